/*
 * Converts between typed length texts and whole sixteenths of an inch, in both directions. The
 * parsers trim the text, refuse an empty one or one with a leading minus, bring the accepted
 * spellings to one plain form and then read numbers from it. The feet parser cuts off the feet and
 * hands the rest to the inches parser, so both share one set of fraction rules. Decimal texts take
 * a separate path that scales a floating-point value. The writers split a value by division and
 * take the fraction from a fixed table. Nothing is kept between calls.
 */
#include "materials/FeetInchesSixteenths.h"

#include "core/Math2.h"
#include "core/Strings2.h"
#include "platform/FormatSettings.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace twk {
namespace {

// Every occurrence replaced in one left-to-right pass ("---" with "--" -> "-" gives "--").
std::string ReplaceAllOnce(const std::string &text, const std::string &sought, const std::string &by) {
    // The search resumes behind the match in the source text, so inserted text is not searched
    // again. sought must not be empty, or from would stop advancing.
    std::string result;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(sought, from);
        if (at == std::string::npos)
            break;
        result.append(text, from, at - from);
        result += by;
        from = at + sought.size();
    }
    result.append(text, from, std::string::npos);
    return result;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

struct FractionEntry {
    const char *text;
    int32_t sixteenths;
};

// Unreduced sixteenths are listed beside the lowest terms, so "2/16" and "1/8" both give 2. The
// match is by exact text: "4/8" or "3/32" is refused, not reduced or rounded.
constexpr std::array<FractionEntry, 22> AcceptedFractions = {{
    {"1/16", 1},   {"1/8", 2},  {"2/16", 2},   {"3/16", 3},   {"1/4", 4},  {"4/16", 4},
    {"5/16", 5},   {"3/8", 6},  {"6/16", 6},   {"7/16", 7},   {"1/2", 8},  {"8/16", 8},
    {"9/16", 9},   {"5/8", 10}, {"10/16", 10}, {"11/16", 11}, {"3/4", 12}, {"12/16", 12},
    {"13/16", 13}, {"7/8", 14}, {"14/16", 14}, {"15/16", 15},
}};

// Indexed by sixteenths minus 1, so the order matters: 12 sixteenths picks entry 11, "3/4".
constexpr std::array<const char *, 15> WrittenFractions = {
    "1/16", "1/8", "3/16",  "1/4", "5/16",  "3/8", "7/16",  "1/2",
    "9/16", "5/8", "11/16", "3/4", "13/16", "7/8", "15/16",
};

std::optional<int32_t> FractionSixteenths(const std::string &text) {
    for (const auto &entry : AcceptedFractions)
        if (text == entry.text)
            return entry.sixteenths;
    return std::nullopt;
}

// A count of whole inches or feet: 0 when the part is empty, nothing when it is not a
// whole number of at least 0.
std::optional<long long> WholeCount(const std::string &text) {
    // An empty part is legal because "3/4" has no whole inches. The 64-bit result lets callers
    // multiply by 16 or 192 without overflow before ToSixteenths checks the range.
    if (text.empty())
        return 0;
    const auto parsed = TryParseInt32(text);
    if (!parsed || *parsed < 0)
        return std::nullopt;
    return *parsed;
}

// Sixteenths that fit the 32-bit value; anything larger is refused.
std::optional<int32_t> ToSixteenths(long long value) {
    if (value < 0 || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

// Decimal inches (unitsPerSixteenth 16) or feet (192), with mark '"' or '\''.
void ParseDecimalText(const std::string &input, char mark, int32_t factor, int32_t &sixteenths, bool &error) {
    sixteenths = 0;
    error = false;
    std::string text = TrimControlsAndBlanks(input);
    // The sign is tested on the text because "-0" would pass the later test for values below 0.
    if (text.empty() || text[0] == '-') {
        error = true;
        return;
    }
    // With the inch mark and factor 16, 1.5 " loses its blank, then its mark, and 1.5 * 16 gives
    // 24. A mark that first occurs before the end stays in the text for the number parser to
    // judge.
    text = StringReplaceUntilStable(text, std::string(" ") + mark, std::string(1, mark), rfReplaceAll);
    const std::size_t firstMark = text.find(mark);
    if (firstMark != std::string::npos && firstMark == text.size() - 1)
        text.pop_back();
    const auto value = TryParseFloat(text);
    if (!value || !std::isfinite(*value) || *value < 0) {
        error = true;
        return;
    }
    const double scaled = RoundToDecimals(*value * factor, 0, false);
    // Written as a negated comparison so that a NaN is refused too. The check must come before the
    // cast, which is undefined for a value outside the 32-bit range.
    if (!(scaled <= static_cast<double>(std::numeric_limits<int32_t>::max()))) {
        error = true;
        return;
    }
    sixteenths = static_cast<int32_t>(scaled);
}

} // namespace

void ParseInchesAndFractionText(const std::string &input, int32_t &sixteenths, bool &error) {
    sixteenths = 0;
    error = false;
    std::string text = TrimControlsAndBlanks(input);
    if (text.empty() || text[0] == '-') {
        error = true;
        return;
    }
    // Rewriting the number lets "12.0" pass as the whole count 12. A value such as 12.5 keeps its
    // decimals and fails in WholeCount, since fractions of an inch must be typed as fractions
    // here.
    if (text.find('.') != std::string::npos) {
        if (const auto value = TryParseFloat(text))
            text = FormatFloat(*value);
    }
    text = StringReplaceUntilStable(text, "  ", " ", rfReplaceAll);
    text = StringReplaceUntilStable(text, " \"", "\"", rfReplaceAll);
    if (!text.empty() && text.back() == '"')
        text.pop_back();
    text = ReplaceAllOnce(text, "--", "-");

    const std::size_t hyphen = text.find('-');
    const std::size_t slash = text.find('/');
    if (hyphen != std::string::npos && text.find(' ') == std::string::npos && slash != std::string::npos) {
        // "12-3/4" is read as "12 3/4".
        const bool oneEach = CountCharInString('-', text) == 1 && CountCharInString('/', text) == 1;
        // The hyphen becomes a blank only between a whole number and a fraction, with digits right
        // after the hyphen and on both sides of the slash. Any other hyphen stays and makes the
        // number or fraction lookup fail, as in "12-3".
        if (oneEach && hyphen + 1 < text.size() && IsDigit(text[hyphen + 1]) && slash + 1 < text.size() &&
            IsDigit(text[slash + 1]) && slash >= 2 && IsDigit(text[slash - 1]))
            text[hyphen] = ' ';
    }

    std::string wholeText;
    std::string fractionText;
    // The first blank separates inches from fraction. Without one, a slash decides: "3/4" is all
    // fraction and "12" is all inches. A second blank, as in "1 2 3/4", leaves "2 3/4" as the
    // fraction, which the table does not hold.
    const std::size_t blank = text.find(' ');
    if (blank != std::string::npos) {
        wholeText = text.substr(0, blank);
        fractionText = text.substr(blank + 1);
    } else if (text.find('/') == std::string::npos) {
        wholeText = text;
    } else {
        fractionText = text;
    }

    const std::optional<long long> whole = WholeCount(wholeText);
    if (!whole) {
        error = true;
        return;
    }
    int32_t fraction = 0;
    if (!fractionText.empty()) {
        const auto parsed = FractionSixteenths(fractionText);
        if (!parsed) {
            error = true;
            return;
        }
        fraction = *parsed;
    }
    // "12 3/4" gives 12 * 16 + 12 = 204.
    const auto result = ToSixteenths(*whole * SixteenthsPerInch + fraction);
    if (!result) {
        error = true;
        return;
    }
    sixteenths = *result;
}

void ParseFeetInchesText(const std::string &input, int32_t &sixteenths, bool &error) {
    sixteenths = 0;
    error = false;
    std::string text = TrimControlsAndBlanks(input);
    if (text.empty() || text[0] == '-') {
        error = true;
        return;
    }
    // Runs of blanks must shrink to one first, because the replacements below make a single pass
    // and would leave a blank behind in "12  '".
    text = StringReplaceUntilStable(text, "  ", " ", rfReplaceAll);
    text = ReplaceAllOnce(text, " '", "'");
    text = ReplaceAllOnce(text, "' ", "'");
    text = ReplaceAllOnce(text, " -", "-");
    text = ReplaceAllOnce(text, "- ", "-");
    if (const std::size_t at = text.find("'-"); at != std::string::npos)
        text.replace(at, 2, "-");
    // A closing apostrophe is dropped, so "12'" is plain feet; otherwise it becomes the hyphen
    // that separates feet from inches. A second apostrophe stays and makes the inches part fail.
    if (const std::size_t apostrophe = text.find('\''); apostrophe != std::string::npos) {
        if (apostrophe == text.size() - 1)
            text.pop_back();
        else
            text[apostrophe] = '-';
    }
    text = ReplaceAllOnce(text, "--", "-");

    std::string feetText = text;
    std::string inchesText;
    // The first hyphen ends the feet, so "12-6-1/2" passes "6-1/2" on as inches. Without a hyphen
    // the whole text is feet: "12" gives 2304.
    if (const std::size_t hyphen = text.find('-'); hyphen != std::string::npos) {
        feetText = text.substr(0, hyphen);
        inchesText = text.substr(hyphen + 1);
    }

    const std::optional<long long> feet = WholeCount(feetText);
    if (!feet) {
        error = true;
        return;
    }
    int32_t inches = 0;
    if (!inchesText.empty()) {
        bool inchesError = false;
        ParseInchesAndFractionText(inchesText, inches, inchesError);
        // Inches must stay below one foot once feet are split off: "12'-11 15/16" has 191
        // sixteenths and passes, while "12'-12" has 192 and is refused.
        if (inchesError || inches >= SixteenthsPerFoot) {
            error = true;
            return;
        }
    }
    // "12' 6 1/2" gives 12 * 192 + 104 = 2408.
    const auto result = ToSixteenths(*feet * SixteenthsPerFoot + inches);
    if (!result) {
        error = true;
        return;
    }
    sixteenths = *result;
}

void ParseDecimalInchesText(const std::string &text, int32_t &sixteenths, bool &error) {
    ParseDecimalText(text, '"', SixteenthsPerInch, sixteenths, error);
}

void ParseDecimalFeetText(const std::string &text, int32_t &sixteenths, bool &error) {
    ParseDecimalText(text, '\'', SixteenthsPerFoot, sixteenths, error);
}

std::string SixteenthsToFractionText(int32_t sixteenths) {
    if (sixteenths >= 1 && sixteenths <= 15)
        return WrittenFractions[static_cast<std::size_t>(sixteenths - 1)];
    return "ERROR: Could not convert " + std::to_string(sixteenths) + " to fraction.";
}

void SixteenthsToInchesText(int32_t sixteenths, bool withInchMark, std::string &text, bool &error) {
    text.clear();
    error = false;
    if (sixteenths < 0) {
        error = true;
        return;
    }
    // Zero needs its own branch: it has neither whole inches nor a fraction, so the pop_back below
    // would act on an empty string.
    if (sixteenths == 0) {
        text = "0";
    } else {
        // The blank is added before it is known whether a fraction follows, and is removed again
        // if none does. 200 gives "12 1/2" and 192 gives "12".
        if (sixteenths / SixteenthsPerInch > 0)
            text = std::to_string(sixteenths / SixteenthsPerInch) + " ";
        if (sixteenths % SixteenthsPerInch > 0)
            text += SixteenthsToFractionText(sixteenths % SixteenthsPerInch);
        else
            text.pop_back();
    }
    if (withInchMark)
        text += '"';
}

void SixteenthsToFeetInchesText(int32_t sixteenths, std::string &text, bool &error) {
    text.clear();
    error = false;
    if (sixteenths < 0) {
        error = true;
        return;
    }
    if (sixteenths == 0) {
        text = "0'-0";
        return;
    }
    // 2408 gives 12 feet with 104 left, which is 6 inches, and 8 sixteenths over: "12'-6 1/2". The
    // fraction can be taken from the full value because a foot is a multiple of 16 sixteenths.
    text = std::to_string(sixteenths / SixteenthsPerFoot) + "'-" +
           std::to_string((sixteenths % SixteenthsPerFoot) / SixteenthsPerInch);
    if (sixteenths % SixteenthsPerInch > 0)
        text += " " + SixteenthsToFractionText(sixteenths % SixteenthsPerInch);
}

} // namespace twk
