/*
 * Turns the current line of an import into the texts of the entry form's fields.
 * PopulateImportLineFields wraps the line in a reader that hides whether a value comes from a
 * numbered field or from fixed columns, splits the size description into parts, and passes both to
 * helpers for the mark, length, dimensions, camber and grade. The helpers rewrite sixteenths,
 * millimetres and trade spellings into the wording the fields and lists use; text they do not
 * recognise is mostly passed on as written, and a list shows it as invalid. The import state is
 * changed on the way: the last assembly mark, the answers given and a converted camber are written
 * back to it.
 */
#include "mainwindow/ImportLineLayouts.h"

#include "core/MaterialItemHelpers.h"
#include "core/Strings2.h"
#include "mainwindow/ImportExternalData.h"
#include "materials/FeetInchesSixteenths.h"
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

// Each pass searches again from the start, so the replacement must not contain the sought text in
// any letter case, and the sought text must not be empty, or the loop would not end. Upper-casing
// keeps the length, so a position found in the copy is also right in text.
std::string ReplaceEveryIgnoringCase(std::string text, const std::string &sought,
                                     const std::string &replacement) {
    for (;;) {
        const std::size_t p = AsciiUpperCase(text).find(AsciiUpperCase(sought));
        if (p == std::string::npos)
            return text;
        text.replace(p, sought.size(), replacement);
    }
}

// Changes the letters A to Z and leaves accented Windows-1252 letters as they are.
std::string LowerCase(std::string text) {
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A whole number (optional leading minus refused): digits only.
bool ReadWholeNumber(const std::string &text, int32_t &value) {
    // Nine digits give at most 999999999, which fits an int32_t, so the sum below cannot overflow.
    // On false, value may hold a part of the number ("12a" leaves 12), so callers may use it only
    // after true.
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
    // Tested before the sixteenths conversion, which would otherwise turn the code into a real
    // thickness: 220 gives "11G", while 4 goes on as a quarter of an inch.
    if (ReadWholeNumber(text, value) && value >= 209 && value <= 247)
        return std::to_string(value - 209) + "G";
    return SixteenthsText(text, false);
}

std::string LengthFromSixteenths(const std::string &text, bool inchesJob) {
    int32_t value = 0;
    if (!ReadWholeNumber(text, value))
        return text;
    // 1920 sixteenths are 120 inches, written as inches for an inches job and as 10 feet
    // otherwise.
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
    // The unit is taken out before parsing, so "3000 mm" and "3000" read alike. On false, the
    // caller keeps its own text and must not use result.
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

// Brings a written pipe strength to the wording of the strength list. The word lists match the
// whole text only; a schedule is looked for anywhere in it. Text that fits neither comes back
// upper-cased, for SelectOrAppendInvalid to judge.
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
    // The longer markers stand before plain "SCH", which would match first and leave the "/" or
    // "." behind.
    for (const char *schedule : {"SCH/", "SCH.", "SCH", "S/"})
        if (Contains(text, schedule)) {
            text = ReplaceFirst(text, schedule, "Sch.");
            break;
        }
    // The blank after "Sch." is taken out and then put in, so "SCH40" and "SCH 40" both end as
    // "Sch. 40".
    text = ReplaceFirst(text, "Sch. ", "Sch.");
    text = ReplaceFirst(text, "Sch.", "Sch. ");
    const std::size_t p = text.find("Sch.");
    if (p != std::string::npos) {
        // Cuts what stands before the schedule and after its last digit: "SCH 40 PIPE" becomes
        // "Sch. 40".
        text.erase(0, p);
        const std::size_t lastDigit = text.find_last_of("0123456789");
        if (lastDigit != std::string::npos)
            text.erase(lastDigit + 1);
    }
    return text;
}

// "5", "#5" and "# 5" all become "#5". A quarter-inch bar has no number here: "1/4", with or
// without "PLAIN", selects the first entry of the size list.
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
    // A bolt grade may stand in front of the diameter: "325N 3/4" leaves "3/4". The prefixes end
    // in a blank, so a diameter that merely starts with these digits is not cut.
    for (const char *prefix : {"307 ", "325 ", "325N "}) {
        const std::string p = prefix;
        if (text.size() > p.size() && text.compare(0, p.size(), p) == 0) {
            text.erase(0, p.size());
            break;
        }
    }
    // A slash, hyphen or inch mark shows that the text is in inches. A bare number above 3.5 is
    // taken as millimetres: 19.05 is 12 sixteenths, or 3/4 inch, while "1" stays one inch.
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
    // Hyphens are dropped so that "19-W-4" and "19W4" give the same mesh text.
    RemoveAllOccurrences(text, '-');
    return text;
}

std::string PriceUnitText(const std::string &field) {
    const std::string text = AsciiUpperCase(field);
    // An empty unit counts as "Each". PopulateImportLineFields relies on this for KISS lines, for
    // which it passes an empty text. An unknown unit is returned unchanged and ends up marked
    // invalid in the list.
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
    // An "X" in first place has no size before it, so the text stays whole and b keeps its value,
    // as it does when there is no "X". "1/4 x 12" gives "1/4" and "12".
    const std::size_t p = a.find_first_of("Xx");
    if (p == std::string::npos || p < 1)
        return;
    b = TrimLeadingBlanks(a.substr(p + 1));
    a = TrimTrailingBlanks(a.substr(0, p));
}

void SplitAtLastBlankBeforeFirstLetter(std::string &a, std::string &b) {
    // "mm" is masked so that its letters do not count as the first letter. The mask has the same
    // length, which keeps the positions found in the copy valid in the original text.
    std::string copy = ReplaceFirstIgnoringCase(a, "mm", "//");
    copy = AsciiUpperCase(ReplaceFirstIgnoringCase(copy, "mm", "//"));
    const std::size_t n = copy.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // 1-based: n + 1 of 3 or more; a blank at 1-based k of 2 or more, looking back from n.
    if (n == std::string::npos || n < 2)
        return;
    // Looks back from the letter to index 1. A blank at index 0 is not used, as splitting there
    // would leave the first part empty.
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
    // Done before the markers below, since removing " Dia" first would leave the dot behind.
    if (materialType >= mtRoundTube && materialType <= mtShopBolt)
        a = ReplaceFirstIgnoringCase(a, " Dia.", "");
    for (const char *marker : {" Dia", " O.D.", " O. D.", " OD"})
        a = ReplaceFirstIgnoringCase(a, marker, "");
    // These types are described by a single text, so an "X" inside it must not split it.
    if (materialType == mtRod || materialType == mtRebar || materialType == mtMiscItem ||
        materialType == mtMainMember)
        return parts;
    if (materialType == mtPipe) {
        // Each pair puts a blank before the word and then reduces a double blank to one, so "4STD"
        // and "4 STD" both become "4 STD". The split below needs that blank to find the strength.
        a = ReplaceFirstIgnoringCase(a, "SCH", " SCH");
        a = ReplaceFirstIgnoringCase(a, "  SCH", " SCH");
        a = ReplaceFirstIgnoringCase(a, "STD", " STD");
        a = ReplaceFirstIgnoringCase(a, "  STD", " STD");
        // "XS" is also the end of "XXS". Without this test, "4XXS" would be torn into "4X XS" and
        // lose its double-extra meaning. The test for "XX-STRONG" below does the same for
        // "X-STRONG".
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
    // The second split works on what the first left: an angle "4X3X1/4" gives "4", "3" and "1/4".
    // Types outside the list below keep the rest of the text in Part2.
    SplitAtFirstX(a, parts.Part2);
    if (materialType == mtBarGrating || materialType == mtAngle || materialType == mtTube ||
        materialType == mtHSS || materialType == mtShopBolt)
        SplitAtFirstX(parts.Part2, parts.Part3);
    // The last part of a grating holds both width and mesh. "1X1/8X24 19W4" first leaves "24
    // 19W4", and looking back from the "W" to the blank gives "24" and "19W4".
    if (materialType == mtBarGrating)
        SplitAtLastBlankBeforeFirstLetter(parts.Part3, parts.Part4);
    return parts;
}

// ---------------------------------------------------------------------------------------
// The fields of one line

std::string AssemblyMarkCorrectionQuestion(const std::string &assemblyMark, const std::string &pieceMark) {
    std::string text = "The first item of an assembly has just been imported.  It has assembly mark " +
                       assemblyMark + " ";
    // The piece mark is quoted in the question, so a blank one needs a wording of its own.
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
    // Text that is not a standard entry is appended and selected rather than dropped, so the item
    // does not silently keep a default. The selected index then lies past LastStandardIndex, and
    // the entry reads, for example, "SCH X; invalid".
    list.RemoveExtraItem();
    list.SelectText(text);
    if (list.ItemIndex >= 0 && list.ItemIndex <= list.LastStandardIndex)
        return;
    list.Items.push_back(text.empty() ? "blank; invalid" : text + "; invalid");
    list.ItemIndex = static_cast<int>(list.Items.size()) - 1;
}

namespace {

// The run's current line as the fields read it: a field of a delimited or KISS line, or
// columns of a fixed-column one.
class TImportLineReader {
public:
    // Keeps references into the run, which must outlive the reader. A kind that is neither KISS
    // nor delimited, the unknown one included, is read as fixed columns.
    explicit TImportLineReader(const TImportState &run)
        : Kiss(run.ImportFileKind == ImportKindKISS), Delimited(run.ImportFileKind == ImportKindDelimited),
          Fixed(!Kiss && !Delimited), line_(run.ImportLine),
          list_(Kiss ? run.KISSImportFields : run.DelimitedImportFields) {}

    // Members are initialised in the order they are declared, so Kiss and Delimited must stay
    // above Fixed and list_, whose initialisers read them.
    const bool Kiss;
    const bool Delimited;
    const bool Fixed;

    const std::string &Line() const { return line_; }
    std::size_t FieldCount() const { return list_.size(); }
    // A field the line does not have, or a column past its end, reads as empty.
    std::string Field(std::size_t index) const {
        return index < list_.size() ? TrimBlanks(list_[index]) : std::string();
    }
    // Both columns count from 1 and are included: columns 10 to 14 are five characters from index
    // 9. The first column must not be 0, since first - 1 would wrap around; Source catches that
    // case.
    std::string Columns(std::size_t first, std::size_t last) const {
        if (first > line_.size())
            return std::string();
        return TrimBlanks(line_.substr(first - 1, last - first + 1));
    }
    // Delimited, fixed-column or KISS source of a field; a negative number: none.
    std::string Source(int delimitedField, std::size_t firstColumn, std::size_t lastColumn,
                       int kissField) const {
        if (Fixed)
            return firstColumn == 0 ? std::string() : Columns(firstColumn, lastColumn);
        const int index = Kiss ? kissField : delimitedField;
        return index < 0 ? std::string() : Field(static_cast<std::size_t>(index));
    }

private:
    const std::string &line_;
    const std::vector<std::string> &list_;
};

// The piece mark, with the KISS assembly-mark correction and the SDS/2 heading lines.
std::string ImportedPieceMark(const TImportLineReader &line, TImportState &run,
                              const TImportLineContext &context, Prompt &prompt) {
    std::string pieceMark = line.Source(0, 1, 9, 4);
    if (line.Kiss) {
        const std::string assemblyMark = line.Field(3);
        // The correction is considered only where the assembly mark changes, that is, on an
        // assembly's first line. The new mark is stored whatever the answer, so the detail items
        // that follow keep their own marks.
        if (assemblyMark != run.ImportAssemblyMark) {
            run.ImportAssemblyMark = assemblyMark;
            if (IsMajorPieceMark(assemblyMark, context.NormalMarkScheme) &&
                !IsMajorPieceMark(pieceMark, context.NormalMarkScheme)) {
                // The answer is kept in the run, so the question comes up once and later
                // assemblies reuse it.
                if (run.AssemblyMarkCorrectionAnswer == -1)
                    run.AssemblyMarkCorrectionAnswer =
                        prompt.ConfirmYesNo(AssemblyMarkCorrectionQuestion(assemblyMark, pieceMark)) ==
                                PromptAnswer::Yes
                            ? 1
                            : 0;
                if (run.AssemblyMarkCorrectionAnswer == 1)
                    pieceMark = assemblyMark;
            }
        }
    }
    // Compared after the correction above, so a mark replaced by its assembly mark can match the
    // heading too. The choice stays in the run unless the callback returns NotYetDecided, in which
    // case the next match asks again.
    if (!context.RedundantMajorPieceMarkToWatchFor.empty() && context.RedundantMajorPieceMarkToWatchFor == pieceMark) {
        if (run.SDS2MajorMarkCorrectionMode == TSDS2MajorMarkCorrectionMode::NotYetDecided &&
            context.AskSDS2ImportOptions)
            run.SDS2MajorMarkCorrectionMode = context.AskSDS2ImportOptions();
        if (run.SDS2MajorMarkCorrectionMode ==
            TSDS2MajorMarkCorrectionMode::ConvertMarkOfActualMarkToLowerCase)
            pieceMark = LowerCase(pieceMark);
    }
    return pieceMark;
}

std::string ImportedLength(const TImportLineReader &line, int32_t materialType,
                           const TSizeDescriptionParts &parts, const TImportLineContext &context) {
    if (line.Delimited)
        return line.Field(4);
    if (line.Fixed)
        return LengthFromSixteenths(line.Columns(36, 40), context.InchesJob);
    std::string length = line.Field(9);
    // In a job that is not metric, a KISS length that reads as millimetres is converted; one the
    // conversion refuses stays as written.
    if (!context.MetricJob) {
        std::string converted;
        if (MillimetresToText(length, context.InchesJob, converted))
            length = converted;
    }
    // A KISS bolt without a length has it written after its diameter.
    if (materialType == mtShopBolt && length.empty()) {
        // For a bolt described as "3/4X2", Part2 is "2". It becomes 2" in an inches job and 0'-2
        // otherwise; a text that already has a foot or inch mark is taken as it is.
        const std::string &written = parts.Part2;
        const bool marked = written.find_first_of("'\"") != std::string::npos;
        if (context.InchesJob)
            length = marked ? written : written + "\"";
        else
            length = marked ? written : "0'-" + written;
    }
    return length;
}

std::string ImportedPipeStrength(const TImportLineReader &line, const std::string &written) {
    if (!line.Fixed)
        return PipeStrengthText(written);
    int32_t n = 0;
    if (!ReadWholeNumber(written, n))
        return written;
    // The codes 1 to 3 pick the first three entries of the strength list. A higher number is a
    // schedule, so 40 gives "Sch. 40".
    return n >= 1 && n <= 3 ? PipeStrengthListEntries()[static_cast<std::size_t>(n - 1)]
                            : "Sch. " + std::to_string(n);
}

std::string ImportedRebarSize(const TImportLineReader &line, const std::string &written) {
    if (!line.Fixed)
        return RebarText(written);
    int32_t n = 0;
    // Must come before the even-number rule, which would turn 4 sixteenths into "#2" instead of
    // the quarter-inch entry.
    if (ReadWholeNumber(written, n) && n == 4)
        return RebarSizeListEntries().front();
    // Bar numbers count eighths of an inch, so the sixteenths are halved: 10 gives "#5". An odd
    // number has no bar and is returned as written.
    if (ReadWholeNumber(written, n) && n > 1 && n % 2 == 0)
        return "#" + std::to_string(n / 2);
    return written;
}

std::string ImportedBoltDiameter(const TImportLineReader &line, const std::string &written) {
    if (line.Fixed)
        return SixteenthsText(written, true);
    std::string diameter = line.Kiss ? KISSBoltDiameter(written) : written;
    // A diameter that ends in a digit and has no inch mark gets one, so "3/4" can match a list
    // entry written with the mark. The test for empty text protects the calls to back().
    if (!diameter.empty() && diameter.find('"') == std::string::npos && diameter.back() >= '0' &&
        diameter.back() <= '9')
        diameter += "\"";
    FixHyphenatedFraction(diameter);
    return diameter;
}

// The size fields of the material type, from the description's parts or the fixed columns.
void SetImportedDimensions(TMaterialItemEntryFields &fields, const TImportLineReader &line,
                           int32_t materialType, const TSizeDescriptionParts &parts) {
    const bool fixed = line.Fixed;
    // True when the line reaches its description field, index 7 in KISS and 3 in delimited lines.
    // A pipe without one keeps the strength that the form laid out.
    const bool hasDescription = !fixed && line.FieldCount() > (line.Kiss ? 7u : 3u);
    const std::string d1 = fixed ? line.Columns(18, 23) : parts.Part1;
    const std::string d2 = fixed ? line.Columns(24, 29) : parts.Part2;
    const std::string d3 = fixed ? line.Columns(30, 35) : parts.Part3;
    auto set = [&](C control, const std::string &text) { fields.Text(control) = text; };
    // Fixed columns hold sixteenths and are converted; parts of a description are already written
    // as sizes and go in unchanged. Thicknesses have their own conversion because of the gauge
    // codes.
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
            // Without a mesh in the description, the KISS remarks are used, provided they have at
            // least three characters and start with a digit from 1 to 9, as "19W4" does. Other
            // remarks are not taken for a mesh.
            if (line.Kiss && TrimBlanks(mesh).empty()) {
                const std::string remarks = line.Field(11);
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
        if (fixed || hasDescription)
            SelectOrAppendInvalid(fields.List(C::PipeStrength), ImportedPipeStrength(line, d2));
        break;
    case mtRod:
        set(C::RodDiameter, dimension(d1));
        break;
    case mtRebar:
        SelectOrAppendInvalid(fields.List(C::RebarSize), ImportedRebarSize(line, d1));
        break;
    case mtShopBolt:
        SelectOrAppendInvalid(fields.List(C::BoltDiameter), ImportedBoltDiameter(line, d1));
        break;
    default:
        // Depth and weight go in as written even from fixed columns, without the conversion from
        // sixteenths.
        if (IsRolledShapeType(materialType)) {
            set(C::BeamChannelDepth, d1);
            set(C::BeamChannelWeight, d2);
        }
        break;
    }
}

// Thickness before width (plates) or width before thickness (bars), as the import asked.
void PlaceThicknessAndWidth(TMaterialItemEntryFields &fields, int32_t materialType, const TImportState &run,
                            bool metricJob) {
    const bool standardise =
        (materialType == mtPlate && run.AttemptToPlacePlateThicknessBeforeWidth) ||
        (materialType == mtCheckeredPlate && run.AttemptToPlaceCheckeredPlateThicknessBeforeWidth) ||
        (materialType == mtBar && run.AttemptToPlaceBarWidthBeforeThickness);
    if (!standardise)
        return;
    std::string &thicknessText = fields.Text(C::Thickness);
    std::string &widthText = fields.Text(C::Width);
    // A "G" marks a gauge, which can only be a thickness: found in the thickness field, the order
    // is right; found in the width field, the two are exchanged.
    if (ContainsIgnoringCase(thicknessText, "G"))
        return;
    bool exchange = ContainsIgnoringCase(widthText, "G");
    // Otherwise the smaller size is taken as the thickness: 12 in the thickness field and 1/4 in
    // the width field change places. Equal sizes, texts that do not parse and metric jobs are left
    // alone.
    if (!exchange && !metricJob) {
        int32_t t = 0, w = 0;
        bool tError = false, wError = false;
        ParseInchesAndFractionText(thicknessText, t, tError);
        ParseInchesAndFractionText(widthText, w, wError);
        exchange = !tError && !wError && w < t;
    }
    if (exchange)
        std::swap(thicknessText, widthText);
}

// A KISS camber given in millimetres becomes inches in a job that is not metric; the run
// keeps the converted text.
std::string ImportedCamber(const TImportLineReader &line, TImportState &run, bool metricJob) {
    if (line.Delimited)
        return ReplaceFirstIgnoringCase(line.Field(7), "c=", "");
    if (line.Fixed)
        return SixteenthsText(line.Columns(83, 85), false);
    if (!metricJob) {
        double value = 0;
        bool error = false;
        ParseMetricDimensionReal(run.KISSImportCamber, 3, value, error);
        // Without "mm", a bare number counts as millimetres from about 10 up, so 25.4 becomes one
        // inch while "2", "3/4" and anything with an inch mark stay as inches.
        const bool millimetres =
            ContainsIgnoringCase(run.KISSImportCamber, "mm") ||
            (run.KISSImportCamber.find_first_of("\"/") == std::string::npos && !error && value >= 9.999);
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
    return run.KISSImportCamber;
}

// Empty when the line gives none.
std::string ImportedGrade(const TImportLineReader &line) {
    if (line.Kiss) {
        std::string grade = line.Field(8);
        // A field that holds just the word "GRADE" names no grade and is treated as empty, so the
        // default stays.
        if (AsciiUpperCase(TrimBlanks(grade)) == "GRADE")
            grade.clear();
        return grade;
    }
    if (line.Delimited)
        return line.Field(6);
    const std::string &text = line.Line();
    // Column 41 holds a one-character prefix and columns 42 to 45 the rest, so "A" and "36" give
    // "A36". The length is tested first because index 40 may lie past the end of the line.
    const std::string prefix = text.size() >= 41 && text[40] != ' ' ? std::string(1, text[40]) : "";
    return prefix + line.Columns(42, 45);
}

} // namespace

void PopulateImportLineFields(TMaterialItemEntryFields &fields, int32_t materialType, TImportState &run,
                              const TImportLineContext &context, Prompt &prompt) {
    const TImportLineReader line(run);
    auto set = [&](C control, const std::string &text) { fields.Text(control) = text; };

    // Fixed-column lines have no description to split. Their parts stay empty and the sizes are
    // read from the columns.
    const TSizeDescriptionParts parts =
        line.Fixed ? TSizeDescriptionParts()
                   : SplitSizeDescription(line.Field(line.Kiss ? 7 : 3), materialType);
    set(C::PieceMark, ImportedPieceMark(line, run, context, prompt));
    set(C::Quantity, line.Source(1, 10, 14, 5));

    if (materialType == mtMainMember) {
        set(C::MainMemberDescription, line.Fixed ? line.Columns(46, 75) : parts.Part1);
    } else if (materialType == mtMiscItem) {
        set(C::MiscItemDescription, line.Fixed ? line.Columns(46, 69) : parts.Part1);
        set(C::MiscWeight, line.Source(16, 70, 76, 14));
    } else {
        set(C::Remarks, line.Source(8, 46, 75, 11));
    }
    if (materialType != mtMainMember)
        set(C::Length, ImportedLength(line, materialType, parts, context));

    // The order matters: the thickness and width must be in their fields before the next call can
    // compare and exchange them.
    SetImportedDimensions(fields, line, materialType, parts);
    PlaceThicknessAndWidth(fields, materialType, run, context.MetricJob);
    if (materialType >= mtW && materialType <= mtCheckeredPlate)
        set(C::Camber, ImportedCamber(line, run, context.MetricJob));
    if (materialType == mtMiscItem || materialType == mtMainMember)
        SelectOrAppendInvalid(fields.List(C::PriceUnit),
                              PriceUnitText(line.Kiss ? std::string() : line.Source(10, 83, 83, -1)));
    // The type's default grade stays when the line gives none.
    if (const std::string grade = ImportedGrade(line); !grade.empty())
        set(C::Grade, grade);

    set(C::MillMark, line.Source(5, 77, 82, -1));
    std::string price = line.Source(9, 86, 92, -1);
    // The text price of a delimited line may start with a dollar sign, which is removed so that
    // the field holds the bare number.
    if (line.Delimited && !price.empty() && price[0] == '$')
        price.erase(0, 1);
    set(C::Price, price);
    set(C::ShopHours, line.Source(11, 93, 97, -1));
    set(C::FieldHours, line.Source(12, 98, 102, -1));
    // KISS lines have no source for the sequence, so they take the run's default, as do other
    // lines that leave it blank.
    std::string sequence = AsciiUpperCase(line.Source(13, 103, 106, -1));
    set(C::Sequence, sequence.empty() ? run.ImportDefaultSequence : sequence);
}

} // namespace twk
