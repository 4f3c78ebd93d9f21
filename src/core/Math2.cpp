/*
 * Turns typed amounts into numbers, and rounds or zero-pads numbers. An amount is trimmed, freed
 * of well-placed thousands separators, parsed, and then split into a whole part and fraction
 * digits. The public amount parsers share one routine and differ only in how many fraction digits
 * they keep. The separator and decimal characters are fetched from the format settings at each
 * call, so the same text can read differently once those settings change.
 */
#include "core/Math2.h"

#include "core/Strings2.h"
#include "platform/FormatSettings.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace twk {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Each thousands separator needs a digit before it and three digits after it, followed
// by the end of the integer part or the next separator.
bool SeparatorsWellPlaced(const std::string &integerPart, char separator) {
    for (size_t i = 0; i < integerPart.size(); ++i) {
        if (integerPart[i] != separator)
            continue;
        if (i == 0 || !IsDigit(integerPart[i - 1]))
            return false;
        if (i + 3 >= integerPart.size() || !IsDigit(integerPart[i + 1]) || !IsDigit(integerPart[i + 2]) ||
            !IsDigit(integerPart[i + 3]))
            return false;
        // In "1,2345" the separator is at index 1 and index 5 still holds a digit, so the group
        // has four digits and the text fails. In "12,345,678" index 6 holds the next separator,
        // and that one is then checked on its own turn.
        if (i + 4 < integerPart.size() && integerPart[i + 4] != separator)
            return false;
    }
    return true;
}

// maxDigits 2 gives hundredths, 4 ten-thousandths.
void ParseAmount(const std::string &text, int32_t maximumWhole, int maxDigits, bool &invalid,
                 bool &wholeTooLarge, bool &tooManyDecimals, double &value, int32_t &whole,
                 int32_t &fraction) {
    invalid = false;
    wholeTooLarge = false;
    tooManyDecimals = false;
    value = 0;
    whole = 0;
    fraction = 0;

    std::string cleaned = TrimControlsAndBlanks(text);
    NormalizeNumericText(cleaned);
    std::optional<double> parsed = TryParseFloat(cleaned);
    // A negative amount is refused rather than split into a negative whole part and
    // positive hundredths; a whole part beyond 32 bits cannot be returned.
    if (!parsed || *parsed < 0 || std::trunc(*parsed) > std::numeric_limits<int32_t>::max()) {
        invalid = true;
        return;
    }
    value = *parsed;
    whole = static_cast<int32_t>(std::trunc(value));

    // The fraction digits come from the shortest fixed-notation text of the value, so
    // trailing zeros ("12.500") do not count and no exponent ever appears.
    char buffer[400];
    // A tiny value such as 1e-300 needs over 300 characters in fixed notation, hence the large
    // buffer. If the conversion failed, the text would be empty and the fraction would stay 0.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    const std::string shortest(buffer, result.ec == std::errc() ? result.ptr : buffer);
    const size_t point = shortest.find('.');
    if (point != std::string::npos) {
        int digits = 0;
        for (size_t i = point + 1; i < shortest.size() && IsDigit(shortest[i]); ++i) {
            // Digits beyond maxDigits are counted but not stored, so the excess can be reported.
            // With two digits allowed, 12.345 leaves fraction 34, cut and not rounded, while value
            // keeps 12.345.
            ++digits;
            if (digits <= maxDigits)
                fraction = fraction * 10 + (shortest[i] - '0');
        }
        // A short fraction is scaled up to the full unit: 12.5 gives 50 for two digits and 5000
        // for four. 12.05 already has two digits and gives 5.
        if (digits > maxDigits)
            tooManyDecimals = true;
        else
            for (int d = digits; d < maxDigits; ++d)
                fraction *= 10;
    }
    // Only the whole part is held against the limit, so with a maximum of 100 the amount 100.99
    // passes and 101 does not.
    if (!tooManyDecimals && maximumWhole > 0 && whole > maximumWhole)
        wholeTooLarge = true;
}

} // namespace

double RoundToDecimals(double value, int decimals, bool roundUp) {
    if (decimals < 0)
        decimals = 0;
    if (decimals > 9)
        decimals = 9;
    // The scale is built in single precision; every power up to 10^9 is exact there.
    float scale = 1.0f;
    for (int i = 0; i < decimals; ++i)
        scale *= 10.0f;
    const double factor = std::trunc(static_cast<double>(scale));
    // The round-up bias stays just below 1 so that a value already exact is not raised. With one
    // decimal, 1.201 becomes 12.01 + 0.99999, cut to 13, giving 1.3, while 1.5 becomes 15.99999,
    // cut to 15, and stays 1.5.
    const double bias = roundUp ? 0.99999 : 0.5;
    return std::trunc(value * factor + bias) / factor;
}

std::string ZeroPaddedNumber(long long value, int width) {
    const bool negative = value < 0;
    // The negation is done in unsigned arithmetic because the smallest long long has no positive
    // counterpart in its own type.
    unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    // The width covers the digits alone and the sign comes on top, so -7 with width 4 gives
    // "-0007". A number longer than the width is kept whole.
    if (width > 0 && digits.size() < static_cast<size_t>(width))
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

void NormalizeNumericText(std::string &text) {
    const char separator = GetFormatSettings().thousandSeparator;
    const char decimal = GetFormatSettings().decimalSeparator;
    // A text without separators returns untouched, surrounding blanks included.
    if (separator == '\0' || text.find(separator) == std::string::npos)
        return;
    const std::string trimmed = TrimBlanks(text);
    std::string bare = trimmed;
    RemoveAllOccurrences(bare, separator);
    // The separators are stripped from a copy first; if even that is no number, the caller's text
    // stays exactly as it was, untrimmed.
    if (!TryParseFloat(bare))
        return;
    // Separators are removed only before the decimal mark; one among the fraction digits stays in
    // the text. Without a decimal mark, the whole text counts as the integer part.
    const size_t point = trimmed.find(decimal);
    std::string integerPart = trimmed.substr(0, point);
    const std::string rest = point == std::string::npos ? std::string() : trimmed.substr(point);
    if (SeparatorsWellPlaced(integerPart, separator))
        RemoveAllOccurrences(integerPart, separator);
    text = integerPart + rest;
}

void ParseAmountWithTwoDecimals(const std::string &text, int32_t maximumWhole, bool &invalid,
                                bool &wholeTooLarge, bool &tooManyDecimals, double &value, int32_t &whole,
                                int32_t &hundredths) {
    ParseAmount(text, maximumWhole, 2, invalid, wholeTooLarge, tooManyDecimals, value, whole, hundredths);
}

void ParseAmountWithFourDecimals(const std::string &text, int32_t maximumWhole, bool &invalid,
                                 bool &wholeTooLarge, bool &tooManyDecimals, double &value, int32_t &whole,
                                 int32_t &tenThousandths) {
    ParseAmount(text, maximumWhole, 4, invalid, wholeTooLarge, tooManyDecimals, value, whole, tenThousandths);
}

} // namespace twk
