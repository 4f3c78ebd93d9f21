#include "mainwindow/ImportLineLayouts.h"

#include "core/FeetInchesSixteenths.h"
#include "core/MaterialItemHelpers.h"
#include "core/Shipping.h"
#include "core/Strings2.h"
#include "mainwindow/ImportExternalData.h"
#include "materials/SizeLookup.h"
#include "platform/Prompt.h"

#include <algorithm>

namespace twk {

namespace {

using C = TEntryControl;

bool Contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

bool ContainsIgnoringCase(const std::string &text, const std::string &part) {
    return AsciiUpperCase(text).find(AsciiUpperCase(part)) != std::string::npos;
}

std::string ReplaceFirst(const std::string &text, const std::string &sought, const std::string &replacement) {
    return StringReplaceUntilStable(text, sought, replacement, 0);
}

std::string ReplaceFirstIgnoringCase(const std::string &text, const std::string &sought,
                                     const std::string &replacement) {
    return StringReplaceUntilStable(text, sought, replacement, rfIgnoreCase);
}

std::string ReplaceEveryIgnoringCase(std::string text, const std::string &sought,
                                     const std::string &replacement) {
    for (;;) {
        const std::size_t p = AsciiUpperCase(text).find(AsciiUpperCase(sought));
        if (p == std::string::npos)
            return text;
        text.replace(p, sought.size(), replacement);
    }
}

std::string LowerCase(std::string text) {
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A whole number (optional leading minus refused): digits only.
bool ReadWholeNumber(const std::string &text, int32_t &value) {
    if (text.empty() || text.size() > 9)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Sixteenths as inches text; the text as it stands when it is no whole number or the
// conversion refuses it.
std::string SixteenthsText(const std::string &text, bool inchMark) {
    int32_t value = 0;
    if (!ReadWholeNumber(text, value))
        return text;
    std::string result;
    bool error = false;
    SixteenthsToInchesText(value, inchMark, result, error);
    return error ? text : result;
}

// A thickness of 209..247 sixteenths is a gauge: the number less 209 and "G".
std::string ThicknessText(const std::string &text) {
    int32_t value = 0;
    if (ReadWholeNumber(text, value) && value >= 209 && value <= 247)
        return std::to_string(value - 209) + "G";
    return SixteenthsText(text, false);
}

std::string LengthFromSixteenths(const std::string &text, bool inchesJob) {
    int32_t value = 0;
    if (!ReadWholeNumber(text, value))
        return text;
    std::string result;
    bool error = false;
    if (inchesJob)
        SixteenthsToInchesText(value, false, result, error);
    else
        SixteenthsToFeetInchesText(value, result, error);
    return error ? text : result;
}

// A KISS length or camber in millimetres, as inches (or feet-inches) text.
bool MillimetresToText(const std::string &text, bool inchesOnly, std::string &result) {
    double millimetres = 0;
    bool error = false;
    ParseMetricDimensionReal(TrimBlanks(ReplaceEveryIgnoringCase(text, "mm", "")), 3, millimetres, error);
    if (error)
        return false;
    const int32_t sixteenths = MillimetresToSixteenthsReal(millimetres);
    if (inchesOnly)
        SixteenthsToInchesText(sixteenths, false, result, error);
    else
        SixteenthsToFeetInchesText(sixteenths, result, error);
    return !error;
}

std::string PipeStrengthText(std::string text) {
    text = AsciiUpperCase(text);
    for (const char *word : {"ST", "STD", "STD.", "STANDARD"})
        if (text == word)
            return "Standard";
    for (const char *word : {"EH", "XH", "XHEAVY", "X-HEAVY", "EXTRA HEAVY", "EXTRA HEAVY (XH)", "ES", "XS",
                             "XSTRONG", "X-STRONG", "EXTRA STRONG", "EXTRA STRONG (XS)"})
        if (text == word)
            return "Extra Strong (XS)";
    for (const char *word :
         {"XXH", "XXHEAVY", "XX-HEAVY", "DBL EXTRA HEAVY", "DBL. EXTRA HEAVY", "DOUBLE EXTRA HEAVY",
          "DBL EXTRA HEAVY (XXH)", "DBL. EXTRA HEAVY (XXH)", "DOUBLE EXTRA HEAVY (XXH)", "XXS", "XXSTRONG",
          "XX-STRONG", "DBL EXTRA STRONG", "DBL. EXTRA STRONG", "DOUBLE EXTRA STRONG", "DBL EXTRA STRONG (XXS)",
          "DBL. EXTRA STRONG (XXS)", "DOUBLE EXTRA STRONG (XXS)"})
        if (text == word)
            return "Double Extra Strong (XXS)";
    for (const char *schedule : {"SCH/", "SCH.", "SCH", "S/"})
        if (Contains(text, schedule)) {
            text = ReplaceFirst(text, schedule, "Sch.");
            break;
        }
    text = ReplaceFirst(text, "Sch. ", "Sch.");
    text = ReplaceFirst(text, "Sch.", "Sch. ");
    const std::size_t p = text.find("Sch.");
    if (p != std::string::npos) {
        text.erase(0, p);
        const std::size_t lastDigit = text.find_last_of("0123456789");
        if (lastDigit != std::string::npos)
            text.erase(lastDigit + 1);
    }
    return text;
}

std::string RebarText(const std::string &text) {
    if (!Contains(text, "1/4")) {
        std::string rest = TrimLeadingBlanks(ReplaceFirst(text, "#", ""));
        int32_t value = 0;
        return ReadWholeNumber(rest, value) ? "#" + rest : text;
    }
    const std::string rest = TrimTrailingBlanks(ReplaceFirstIgnoringCase(text, "PLAIN", ""));
    if (rest == "1/4" || rest == "1/4\"")
        return RebarSizeListEntries().front();
    return text;
}

std::string KISSBoltDiameter(std::string text) {
    text = AsciiUpperCase(text);
    for (const char *prefix : {"307 ", "325 ", "325N "}) {
        const std::string p = prefix;
        if (text.size() > p.size() && text.compare(0, p.size(), p) == 0) {
            text.erase(0, p.size());
            break;
        }
    }
    if (text.find_first_of("/-\"") == std::string::npos) {
        double value = 0;
        bool error = false;
        ParseMetricDimensionReal(text, 3, value, error);
        if (!error && value > 3.5) {
            std::string inches;
            SixteenthsToInchesText(MillimetresToSixteenthsReal(value), true, inches, error);
            if (!error)
                text = inches;
        }
    }
    return text;
}

std::string MeshText(std::string text) {
    text = AsciiUpperCase(TrimBlanks(text));
    RemoveAllOccurrences(text, '-');
    return text;
}

std::string PriceUnitText(const std::string &field) {
    const std::string text = AsciiUpperCase(field);
    if (text.empty() || text == "E" || text == "EACH")
        return "Each";
    if (text == "H" || text == "100")
        return "100";
    if (text == "L" || text == "LB" || text == "LB.")
        return "Lb.";
    if (text == "C" || text == "CWT")
        return "CWT";
    if (text == "F" || text == "FT" || text == "FT." || text == "FOOT")
        return "Foot";
    return field;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Size descriptions

void SplitAtFirstX(std::string &a, std::string &b) {
    const std::size_t p = a.find_first_of("Xx");
    if (p == std::string::npos || p < 1)
        return;
    b = TrimLeadingBlanks(a.substr(p + 1));
    a = TrimTrailingBlanks(a.substr(0, p));
}

void SplitAtLastBlankBeforeFirstLetter(std::string &a, std::string &b) {
    std::string copy = ReplaceFirstIgnoringCase(a, "mm", "//");
    copy = AsciiUpperCase(ReplaceFirstIgnoringCase(copy, "mm", "//"));
    const std::size_t n = copy.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // 1-based: n + 1 of 3 or more; a blank at 1-based k of 2 or more, looking back from n.
    if (n == std::string::npos || n < 2)
        return;
    for (std::size_t k = n; k-- > 1;) {
        if (copy[k] != ' ')
            continue;
        b = a.substr(k + 1);
        a = TrimTrailingBlanks(a.substr(0, k));
        return;
    }
}

TSizeDescriptionParts SplitSizeDescription(const std::string &description, int32_t materialType) {
    TSizeDescriptionParts parts;
    std::string &a = parts.Part1;
    a = description;
    if (materialType >= mtRoundTube && materialType <= mtShopBolt)
        a = ReplaceFirstIgnoringCase(a, " Dia.", "");
    for (const char *marker : {" Dia", " O.D.", " O. D.", " OD"})
        a = ReplaceFirstIgnoringCase(a, marker, "");
    if (materialType == mtRod || materialType == mtRebar || materialType == mtMiscItem ||
        materialType == mtMainMember)
        return parts;
    if (materialType == mtPipe) {
        a = ReplaceFirstIgnoringCase(a, "SCH", " SCH");
        a = ReplaceFirstIgnoringCase(a, "  SCH", " SCH");
        a = ReplaceFirstIgnoringCase(a, "STD", " STD");
        a = ReplaceFirstIgnoringCase(a, "  STD", " STD");
        if (!Contains(a, "XXS")) {
            a = ReplaceFirstIgnoringCase(a, "XS", " XS");
            a = ReplaceFirstIgnoringCase(a, "  XS", " XS");
        }
        if (!Contains(a, "XX-STRONG")) {
            a = ReplaceFirstIgnoringCase(a, "X-STRONG", " X-STRONG");
            a = ReplaceFirstIgnoringCase(a, "  X-STRONG", " X-STRONG");
        }
        for (const char *word : {"XXS", "XX-STRONG"}) {
            a = ReplaceFirstIgnoringCase(a, word, std::string(" ") + word);
            a = ReplaceFirstIgnoringCase(a, std::string("  ") + word, std::string(" ") + word);
        }
        SplitAtLastBlankBeforeFirstLetter(a, parts.Part2);
        return parts;
    }
    SplitAtFirstX(a, parts.Part2);
    if (materialType == mtBarGrating || materialType == mtAngle || materialType == mtTube ||
        materialType == mtHSS || materialType == mtShopBolt)
        SplitAtFirstX(parts.Part2, parts.Part3);
    if (materialType == mtBarGrating)
        SplitAtLastBlankBeforeFirstLetter(parts.Part3, parts.Part4);
    return parts;
}

// ---------------------------------------------------------------------------------------
// The fields of one line

std::string AssemblyMarkCorrectionQuestion(const std::string &assemblyMark, const std::string &pieceMark) {
    std::string text = "The first item of an assembly has just been imported.  It has assembly mark " +
                       assemblyMark + " ";
    if (!TrimBlanks(pieceMark).empty())
        text += "which is a major piece mark (a shipping mark).  However, that item carries an actual piece mark "
                "of " +
                pieceMark +
                " which is a detail-item mark.  This is a non-standard method of structural detailing.  "
                "Normally, the first item of an assembly is expected to carry a major piece mark matching the "
                "assembly mark.\r\n\r\nTarnwick can automatically correct this situation during import.  In this "
                "case, the detail mark " +
                pieceMark + " will be discarded, and the piece mark will become the assembly mark, " +
                assemblyMark + ", instead.";
    else
        text += "which is a major piece mark (a shipping mark).  However, that item's actual piece mark is "
                "blank.  This is a non-standard method of structural detailing.  Normally, the first item of an "
                "assembly is expected to carry a major piece mark matching the assembly mark.\r\n\r\nTarnwick "
                "can automatically correct this situation during import.  In this case, the blank piece mark "
                "will be replaced by the the assembly mark, " +
                assemblyMark + ".";
    return text + "\r\n\r\nWould you like to apply this adjustment to this item and all further instances of "
                  "this issue that occur during this import session?";
}

void SelectOrAppendInvalid(TDropDownList &list, const std::string &text) {
    list.RemoveExtraItem();
    list.SelectText(text);
    if (list.ItemIndex >= 0 && list.ItemIndex <= list.LastStandardIndex)
        return;
    list.Items.push_back(text.empty() ? "blank; invalid" : text + "; invalid");
    list.ItemIndex = static_cast<int>(list.Items.size()) - 1;
}

void PopulateImportLineFields(TMaterialItemEntryFields &fields, int32_t materialType, TImportState &run,
                              const TImportLineContext &context) {
    const bool kiss = run.ImportFileKind == ImportKindKISS;
    const bool delimited = run.ImportFileKind == ImportKindDelimited;
    const bool fixed = !kiss && !delimited;
    const std::vector<std::string> &list = kiss ? run.KISSImportFields : run.DelimitedImportFields;
    // A field the line does not have, or a column past its end, reads as empty.
    auto field = [&](std::size_t index) { return index < list.size() ? TrimBlanks(list[index]) : std::string(); };
    auto columns = [&](std::size_t first, std::size_t last) {
        if (first > run.ImportLine.size())
            return std::string();
        return TrimBlanks(run.ImportLine.substr(first - 1, last - first + 1));
    };
    // Delimited, fixed-column or KISS source of a field; a negative number: none.
    auto source = [&](int delimitedField, std::size_t firstColumn, std::size_t lastColumn, int kissField) {
        if (fixed)
            return firstColumn == 0 ? std::string() : columns(firstColumn, lastColumn);
        const int index = kiss ? kissField : delimitedField;
        return index < 0 ? std::string() : field(static_cast<std::size_t>(index));
    };
    auto set = [&](C control, const std::string &text) { fields.Text(control) = text; };

    // 1. The size description.
    const bool hasDescription = !fixed && list.size() > (kiss ? 7u : 3u);
    const TSizeDescriptionParts parts =
        fixed ? TSizeDescriptionParts() : SplitSizeDescription(field(kiss ? 7 : 3), materialType);

    // 2. Piece mark, with the KISS assembly-mark correction.
    std::string pieceMark = source(0, 1, 9, 4);
    if (kiss) {
        const std::string assemblyMark = field(3);
        if (assemblyMark != run.ImportAssemblyMark) {
            run.ImportAssemblyMark = assemblyMark;
            if (IsMajorPieceMark(assemblyMark, context.NormalMarkScheme) &&
                !IsMajorPieceMark(pieceMark, context.NormalMarkScheme)) {
                if (run.AssemblyMarkCorrectionAnswer == -1)
                    run.AssemblyMarkCorrectionAnswer =
                        AskYesNo(AssemblyMarkCorrectionQuestion(assemblyMark, pieceMark)) ? 1 : 0;
                if (run.AssemblyMarkCorrectionAnswer == 1)
                    pieceMark = assemblyMark;
            }
        }
    }
    // 3. SDS/2 heading lines.
    if (!context.RedundantMajorPieceMarkToWatchFor.empty() && context.RedundantMajorPieceMarkToWatchFor == pieceMark) {
        if (run.SDS2MajorMarkCorrectionMode == TSDS2MajorMarkCorrectionMode::NotYetDecided &&
            context.AskSDS2ImportOptions)
            run.SDS2MajorMarkCorrectionMode = context.AskSDS2ImportOptions();
        if (run.SDS2MajorMarkCorrectionMode ==
            TSDS2MajorMarkCorrectionMode::ConvertMarkOfActualMarkToLowerCase)
            pieceMark = LowerCase(pieceMark);
    }
    set(C::PieceMark, pieceMark);

    // 4. Quantity.
    set(C::Quantity, source(1, 10, 14, 5));

    // 5. Descriptions and remarks.
    if (materialType == mtMainMember) {
        set(C::MainMemberDescription, fixed ? columns(46, 75) : parts.Part1);
    } else if (materialType == mtMiscItem) {
        set(C::MiscItemDescription, fixed ? columns(46, 69) : parts.Part1);
        set(C::MiscWeight, source(16, 70, 76, 14));
    } else {
        set(C::Remarks, source(8, 46, 75, 11));
    }

    // 6. Length.
    if (materialType != mtMainMember) {
        std::string length;
        if (kiss) {
            length = field(9);
            if (!context.MetricJob) {
                std::string converted;
                if (MillimetresToText(length, context.InchesJob, converted))
                    length = converted;
            }
            if (materialType == mtShopBolt && length.empty()) {
                const std::string &written = parts.Part2;
                const bool marked = written.find_first_of("'\"") != std::string::npos;
                if (context.InchesJob)
                    length = marked ? written : written + "\"";
                else
                    length = marked ? written : "0'-" + written;
            }
        } else if (delimited) {
            length = field(4);
        } else {
            length = LengthFromSixteenths(columns(36, 40), context.InchesJob);
        }
        set(C::Length, length);
    }

    // 7. Dimensions.
    const std::string d1 = fixed ? columns(18, 23) : parts.Part1;
    const std::string d2 = fixed ? columns(24, 29) : parts.Part2;
    const std::string d3 = fixed ? columns(30, 35) : parts.Part3;
    auto dimension = [&](const std::string &text) { return fixed ? SixteenthsText(text, false) : text; };
    auto thickness = [&](const std::string &text) { return fixed ? ThicknessText(text) : text; };
    switch (materialType) {
    case mtPlate:
    case mtCheckeredPlate:
        set(C::Thickness, thickness(d1));
        set(C::Width, dimension(d2));
        break;
    case mtBarGrating:
        if (!fixed) {
            set(C::BearingBarDepthHeight, d1);
            set(C::BearingBarWidthThickness, d2);
            set(C::GratingWidth, d3);
            std::string mesh = parts.Part4;
            if (kiss && TrimBlanks(mesh).empty()) {
                const std::string remarks = field(11);
                if (remarks.size() >= 3 && remarks[0] >= '1' && remarks[0] <= '9')
                    mesh = remarks;
            }
            SelectOrAppendInvalid(fields.List(C::MeshType), MeshText(mesh));
        }
        break;
    case mtBar:
        set(C::Width, dimension(d1));
        set(C::Thickness, thickness(d2));
        break;
    case mtAngle:
        set(C::Leg1, dimension(d1));
        set(C::Leg2, dimension(d2));
        set(C::Thickness, thickness(d3));
        break;
    case mtTube:
    case mtHSS:
        set(C::FaceA, dimension(d1));
        set(C::FaceB, dimension(d2));
        set(C::Thickness, thickness(d3));
        break;
    case mtRoundTube:
        if (!fixed) {
            set(C::TubeDiameter, d1);
            set(C::TubeWall, d2);
        }
        break;
    case mtRoundHSS:
        set(C::TubeDiameter, dimension(d1));
        set(C::TubeWall, dimension(d2));
        break;
    case mtPipe:
        set(C::PipeDiameter, dimension(d1));
        if (fixed) {
            int32_t n = 0;
            std::string strength = d2;
            if (ReadWholeNumber(d2, n))
                strength = n >= 1 && n <= 3 ? PipeStrengthListEntries()[static_cast<std::size_t>(n - 1)]
                                            : "Sch. " + std::to_string(n);
            SelectOrAppendInvalid(fields.List(C::PipeStrength), strength);
        } else if (hasDescription) {
            SelectOrAppendInvalid(fields.List(C::PipeStrength), PipeStrengthText(d2));
        }
        break;
    case mtRod:
        set(C::RodDiameter, dimension(d1));
        break;
    case mtRebar: {
        std::string size = d1;
        if (fixed) {
            int32_t n = 0;
            if (ReadWholeNumber(d1, n) && n == 4)
                size = RebarSizeListEntries().front();
            else if (ReadWholeNumber(d1, n) && n > 1 && n % 2 == 0)
                size = "#" + std::to_string(n / 2);
        } else {
            size = RebarText(d1);
        }
        SelectOrAppendInvalid(fields.List(C::RebarSize), size);
        break;
    }
    case mtShopBolt: {
        std::string diameter;
        if (fixed) {
            diameter = SixteenthsText(d1, true);
        } else {
            diameter = kiss ? KISSBoltDiameter(d1) : d1;
            if (!diameter.empty() && diameter.find('"') == std::string::npos && diameter.back() >= '0' &&
                diameter.back() <= '9')
                diameter += "\"";
            FixHyphenatedFraction(diameter);
        }
        SelectOrAppendInvalid(fields.List(C::BoltDiameter), diameter);
        break;
    }
    default:
        if (IsRolledShapeType(materialType)) {
            set(C::BeamChannelDepth, d1);
            set(C::BeamChannelWeight, d2);
        }
        break;
    }

    // 8. Thickness before width (plates) or width before thickness (bars).
    const bool standardise =
        (materialType == mtPlate && run.AttemptToPlacePlateThicknessBeforeWidth) ||
        (materialType == mtCheckeredPlate && run.AttemptToPlaceCheckeredPlateThicknessBeforeWidth) ||
        (materialType == mtBar && run.AttemptToPlaceBarWidthBeforeThickness);
    if (standardise) {
        std::string &thicknessText = fields.Text(C::Thickness);
        std::string &widthText = fields.Text(C::Width);
        if (!ContainsIgnoringCase(thicknessText, "G")) {
            bool exchange = ContainsIgnoringCase(widthText, "G");
            if (!exchange && !context.MetricJob) {
                int32_t t = 0, w = 0;
                bool tError = false, wError = false;
                ParseInchesAndFractionText(thicknessText, t, tError);
                ParseInchesAndFractionText(widthText, w, wError);
                exchange = !tError && !wError && w < t;
            }
            if (exchange)
                std::swap(thicknessText, widthText);
        }
    }

    // 9. Camber.
    if (materialType >= mtW && materialType <= mtCheckeredPlate) {
        if (kiss) {
            if (!context.MetricJob) {
                double value = 0;
                bool error = false;
                ParseMetricDimensionReal(run.KISSImportCamber, 3, value, error);
                const bool millimetres = ContainsIgnoringCase(run.KISSImportCamber, "mm") ||
                                         (run.KISSImportCamber.find_first_of("\"/") == std::string::npos &&
                                          !error && value >= 9.999);
                if (millimetres) {
                    const std::string number =
                        TrimTrailingBlanks(ReplaceEveryIgnoringCase(run.KISSImportCamber, "mm", ""));
                    ParseMetricDimensionReal(number, 3, value, error);
                    std::string inches;
                    if (!error)
                        SixteenthsToInchesText(MillimetresToSixteenthsReal(value), false, inches, error);
                    if (!error)
                        run.KISSImportCamber = inches;
                }
            }
            set(C::Camber, run.KISSImportCamber);
        } else if (delimited) {
            set(C::Camber, ReplaceFirstIgnoringCase(field(7), "c=", ""));
        } else {
            set(C::Camber, SixteenthsText(columns(83, 85), false));
        }
    }

    // 10. Price unit of misc items and main members.
    if (materialType == mtMiscItem || materialType == mtMainMember)
        SelectOrAppendInvalid(fields.List(C::PriceUnit), PriceUnitText(kiss ? std::string() : source(10, 83, 83, -1)));

    // 12. Grade; the type's default stays when the line gives none.
    std::string grade;
    if (kiss) {
        grade = field(8);
        if (AsciiUpperCase(TrimBlanks(grade)) == "GRADE")
            grade.clear();
    } else if (delimited) {
        grade = field(6);
    } else {
        const std::string prefix = run.ImportLine.size() >= 41 && run.ImportLine[40] != ' '
                                       ? std::string(1, run.ImportLine[40])
                                       : "";
        grade = prefix + columns(42, 45);
    }
    if (!grade.empty())
        set(C::Grade, grade);

    // 13 to 16. Mill mark, price, hours and sequence.
    set(C::MillMark, source(5, 77, 82, -1));
    std::string price = source(9, 86, 92, -1);
    if (delimited && !price.empty() && price[0] == '$')
        price.erase(0, 1);
    set(C::Price, price);
    set(C::ShopHours, source(11, 93, 97, -1));
    set(C::FieldHours, source(12, 98, 102, -1));
    std::string sequence = AsciiUpperCase(source(13, 103, 106, -1));
    set(C::Sequence, sequence.empty() ? run.ImportDefaultSequence : sequence);
}

} // namespace twk
