/*
 * Fills in new material items, turns metric text and millimetres into numbers, takes grades apart
 * and puts them together again, and looks up material type names. The text parsers reset their
 * outputs before reading anything and report bad input through an error flag or code, so callers
 * test that before using the values. ParseGradeText leans on GradeMetalClass to decide whether a
 * bare number gets a prefix, and FormatGrade turns the three grade parts back into text.
 */
#include "core/MaterialItemHelpers.h"

#include "core/Math2.h"
#include "core/Strings2.h"
#include "platform/FormatSettings.h"

#include <cmath>
#include <limits>

namespace twk {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsUpperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLowerLetter(char c) {
    return c >= 'a' && c <= 'z';
}

// Asked before a cast, because converting a double outside the int32 range is undefined. NaN fails
// both comparisons and so does not fit.
bool FitsInt32(double value) {
    return value >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
           value <= static_cast<double>(std::numeric_limits<int32_t>::max());
}

// Upper-cased, with the first " MM.", " MM", "MM." and "MM" removed in that order.
std::string WithoutMillimetreMark(const std::string &text) {
    std::string result = AsciiUpperCase(text);
    // The longer marks go first so that their blank and point leave with them: "12 mm." becomes
    // "12", where taking "MM" first would leave "12 .". Each mark is removed once at most.
    for (const char *mark : {" MM.", " MM", "MM.", "MM"}) {
        const std::size_t at = result.find(mark);
        if (at != std::string::npos)
            result.erase(at, std::char_traits<char>::length(mark));
    }
    return TrimBlanks(result);
}

} // namespace

void InitNewMaterialItem(TMaterialItem &item, const sequence_type &defaultSequence,
                         const TDefaultGradePrefixList &defaultGradePrefixes,
                         const TDefaultGradeList &defaultGrades,
                         const TDefaultGradeSuffixList &defaultGradeSuffixes,
                         const TPriceUnitArray &priceUnits) {
    // The caller sets MaterialType beforehand; it selects the defaults below and is itself left
    // unchanged.
    const int32_t type = item.MaterialType;
    item.PieceMark.clear();
    item.MillMark.clear();
    item.Remarks.clear();
    item.Sequence = TrimControlsAndBlanks(FixedTextToString(defaultSequence));
    item.Quantity = 1;
    item.Desc3 = 0;
    item.ItemLength = 0;
    // The default lists are indexed by type from 1, so this range test also guards the three
    // lookups.
    if (type >= 1 && type <= TDefaultGradeList::LastIndex) {
        item.GradePrefix = defaultGradePrefixes[type];
        item.Grade = defaultGrades[type];
        item.GradeSuffix = defaultGradeSuffixes[type];
    } else {
        // Main members carry no grade.
        item.GradePrefix = ' ';
        item.Grade = 0;
        item.GradeSuffix.clear();
    }
    if (IsDescriptionType(type)) {
        // For description types Camber carries the price unit instead of starting at 0.
        item.Camber = priceUnits[type];
        item.Desc1 = 100;
        item.Desc2 = 100;
    } else {
        item.Camber = 0;
        item.Desc1 = 0;
        item.Desc2 = 0;
    }
    item.WholePrice = 0;
    item.DecimalPrice = 0;
    item.WholeShop = 0;
    item.DecimalShop = 0;
    item.WholeField = 0;
    item.DecimalField = 0;
}

int32_t MillimetresToSixteenthsReal(double millimetres) {
    // One inch is 25.4 mm or 16 sixteenths, so 100 mm gives 62.99 and rounds to 63.
    const double sixteenths = RoundToDecimals(millimetres / 25.4 * 16.0, 0, false);
    // NaN has to be caught first: it does not fit an int32 either, and the next test would turn it
    // into the largest value.
    if (std::isnan(sixteenths))
        return 0;
    // Lengths out of range, infinities included, stop at the nearest int32 limit.
    if (!FitsInt32(sixteenths))
        return sixteenths < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(sixteenths);
}

int32_t MillimetresToSixteenths(int32_t millimetres) {
    return MillimetresToSixteenthsReal(static_cast<double>(millimetres));
}

// On error value stays 0. With wholeMillimetres a fraction is rounded away; without it the text
// has to come down to an integer.
void ParseMetricDimension(const std::string &text, bool wholeMillimetres, int32_t &value, bool &error) {
    value = 0;
    error = false;
    std::string rest = WithoutMillimetreMark(text);
    int32_t result = 0;
    if (wholeMillimetres) {
        const auto number = TryParseFloat(rest);
        if (!number || !std::isfinite(*number)) {
            error = true;
            return;
        }
        const double rounded = RoundToDecimals(*number, 0, false);
        if (!FitsInt32(rounded)) {
            error = true;
            return;
        }
        result = static_cast<int32_t>(rounded);
    } else {
        if (rest.find('.') != std::string::npos) {
            // The integer parse below sees the number as FormatFloat writes it, so "12.0" passes
            // only if that drops the fraction. Text that is no number stays as it is.
            if (const auto number = TryParseFloat(rest))
                rest = FormatFloat(*number);
        }
        const auto integer = TryParseInt32(rest);
        if (!integer) {
            error = true;
            return;
        }
        result = *integer;
    }
    // Both branches meet here, so a negative dimension is refused however it was read.
    if (result < 0) {
        error = true;
        return;
    }
    value = result;
}

void ParseMetricDimensionReal(const std::string &text, int decimals, double &value, bool &error) {
    value = 0;
    error = false;
    const auto number = TryParseFloat(WithoutMillimetreMark(text));
    if (!number || !std::isfinite(*number)) {
        error = true;
        return;
    }
    const double rounded = RoundToDecimals(*number, decimals, false);
    // Tested after rounding: -0.3 at 0 decimals has become zero and passes, while -0.6 is refused.
    if (rounded < 0) {
        error = true;
        return;
    }
    value = rounded;
}

// Splits a grade into prefix letter, number and suffix, working from the left and shortening text
// as parts are recognised. "a572-50" gives 'A', 572 and "-50". After an error the outputs may hold
// the parts read so far.
void ParseGradeText(const std::string &input, bool allowBlankGrade, char &prefix, int32_t &grade,
                    std::string &suffix, int32_t &errorCode) {
    prefix = ' ';
    grade = 0;
    suffix.clear();
    errorCode = 0;
    std::string text = TrimControlsAndBlanks(AsciiUpperCase(input));

    if (text.empty()) {
        if (!allowBlankGrade)
            errorCode = InvalidGradeErrorCode;
        return;
    }
    // A digit must follow, so only a numbered A grade loses its "ASTM". Erasing six characters
    // leaves "-36", whose dash is then overwritten.
    if (text.starts_with("ASTM A-") && text.size() >= 8 && IsDigit(text[7])) {
        text.erase(0, 6);
        text[0] = 'A'; // "ASTM A-36" is "A36"
    } else if (text.starts_with("ASTM A") && text.size() >= 7 && IsDigit(text[6])) {
        text.erase(0, 5);
    }
    // text cannot be empty here, as blank input has already returned. It may be empty afterwards,
    // which is why later steps check its size.
    if (IsUpperLetter(text[0])) {
        prefix = text[0];
        text = TrimControlsAndBlanks(text.substr(1));
    }
    // The step above took only the A of "AR400", leaving "R400". The R is dropped and both letters
    // become the single ARGradePrefix; "AR 400" also loses its blank. Without a digit after it,
    // the R stays and the missing number makes the grade invalid.
    if (prefix == 'A' && text.size() >= 2 && text[0] == 'R') {
        if (IsDigit(text[1])) {
            prefix = ARGradePrefix;
            text.erase(0, 1);
        } else if (text.size() >= 3 && text[1] == ' ' && IsDigit(text[2])) {
            prefix = ARGradePrefix;
            text.erase(0, 2);
        }
    }
    std::size_t digitsEnd = 0;
    while (digitsEnd < text.size() && IsDigit(text[digitsEnd]))
        ++digitsEnd;
    suffix = text.substr(digitsEnd);
    const std::string digits = text.substr(0, digitsEnd);

    if (digits.empty()) {
        // "CQ" is the one grade accepted without a number; its grade stays 0.
        if (!(prefix == 'C' && suffix == "Q"))
            errorCode = InvalidGradeErrorCode;
    } else {
        const auto number = TryParseInt32(digits);
        // The parse is tested before the limit, and a refused number leaves grade at 0.
        if (!number || *number > MaxGradeNumber)
            errorCode = InvalidGradeErrorCode;
        else
            grade = *number;
    }

    // A suffix too long for its field is an error rather than being cut short.
    if (static_cast<int>(suffix.size()) > GradeSuffixLength)
        errorCode = InvalidGradeErrorCode;
    if (errorCode == 0 && suffix == "-" && grade > 0)
        suffix.clear(); // "A36-" is "A36"
    // A bare carbon-steel number is an ASTM A grade; 400 (stainless) and 350W (CSA) are not.
    if (errorCode == 0 && prefix == ' ' && grade > 0 && GradeMetalClass(grade) == CarbonSteelClass &&
        grade != 400 && suffix != "W")
        prefix = 'A';
}

// Puts together what ParseGradeText took apart.
std::string FormatGrade(bool removeLeadingBlanks, char prefix, int32_t grade, const std::string &suffix) {
    // Without this case the number 0 would be written out, giving "C0Q".
    if (prefix == 'C' && grade == 0 && suffix == "Q")
        return "CQ";
    if (prefix == ' ' && grade == 0 && suffix.empty())
        return {};
    std::string text = prefix == ARGradePrefix ? std::string("AR") : std::string(1, prefix);
    // A blank prefix otherwise keeps its place: grade 400 reads " 400", or "400" with the blank
    // removed.
    if (removeLeadingBlanks)
        text = TrimLeadingBlanks(text);
    return text + std::to_string(grade) + TrimTrailingBlanks(suffix);
}

// clang-format off
int32_t GradeMetalClass(int32_t grade) {
    // Numbers not listed count as carbon steel, 0 and 400 among them, which is why ParseGradeText
    // excludes 400 by itself.
    switch (grade) {
    case 201: case 202: case 205: case 240: case 276:
        return Stainless200Class;
    case 301: case 302: case 303: case 304: case 305: case 308: case 309: case 310: case 314:
    case 316: case 317: case 321: case 329: case 330: case 347: case 348: case 384:
        return Stainless300Class;
    case 403: case 405: case 409: case 410: case 414: case 416: case 420: case 422: case 429:
    case 430: case 431: case 434: case 436: case 440: case 442: case 446: case 479: case 480:
    case 789: case 790: case 798: case 815: case 904: case 928: case 1049: case 2205:
        return Stainless400Class;
    case 1050: case 1060: case 1100: case 1199: case 2011: case 2014: case 2017: case 2024:
    case 2219: case 3003: case 3004: case 3005: case 3102: case 4041: case 4043: case 5005:
    case 5052: case 5056: case 5059: case 5083: case 5086: case 5154: case 5356: case 5454:
    case 5456: case 5754: case 6005: case 6060: case 6061: case 6063: case 6066: case 6070:
    case 6082: case 6100: case 6101: case 6102: case 6103: case 6105: case 6111: case 6162:
    case 6262: case 6351: case 6463: case 7005: case 7022: case 7046: case 7068: case 7072:
    case 7075: case 7079: case 7116: case 7129: case 7178: case 8000: case 8090:
        return AluminumClass;
    default:
        return CarbonSteelClass;
    }
}
// clang-format on

std::string MaterialTypeCode(int32_t materialType) {
    if (!IsValidMaterialType(materialType))
        return {};
    // Material types count from 1 and the table from 0; the validity check keeps the index inside.
    return MaterialTypeTable[static_cast<std::size_t>(materialType - 1)].Code;
}

std::string MaterialTypeCodeRebar(int32_t materialType) {
    if (materialType == mtRebar)
        return "REBAR";
    return MaterialTypeCode(materialType);
}

std::string MaterialTypeDescription(int32_t materialType, bool plural, bool longForm, bool upperCase) {
    if (!IsValidMaterialType(materialType))
        return {};
    const TMaterialTypeInfo &info = MaterialTypeTable[static_cast<std::size_t>(materialType - 1)];
    std::string text = longForm ? info.LongName : info.ShortName;
    // Names whose entry does not take an s stay the same in the plural. The s is added before
    // upper-casing so that it is raised too.
    if (plural && info.PluralAddsS)
        text += 's';
    return upperCase ? AsciiUpperCase(text) : text;
}

// In the normal scheme a major mark has at least one capital and no small letter anywhere: "B12"
// and "12B" are major, "B12a" and "12" are not. Otherwise only the first character counts, and a
// letter of either case will do, so "b12" is major and "12B" is not.
bool IsMajorPieceMark(const std::string &mark, bool normalScheme) {
    if (mark.empty())
        return false;
    if (!normalScheme)
        return IsUpperLetter(mark[0]) || IsLowerLetter(mark[0]);
    bool upperSeen = false;
    for (const char c : mark) {
        if (IsLowerLetter(c))
            return false;
        if (IsUpperLetter(c))
            upperSeen = true;
    }
    return upperSeen;
}

} // namespace twk
