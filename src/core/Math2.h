#pragma once
// Number helpers: rounding to decimals, zero-padded numbers, and the parsers of typed
// amounts (prices, hours, limits) into a value, a whole part and a fraction part.
// Parsing goes through the process's FormatSettings.
#include <cmath>
#include <cstdint>
#include <string>

namespace twk {

// Not std::numbers::pi: the stored weight and surface tables were computed with this
// rounded value, and results must match them.
inline constexpr double Pi = 3.1415926536;

// Int(value * 10^decimals + bias) / 10^decimals, bias 0.5 or (roundUp) 0.99999, Int
// dropping the fraction towards zero. decimals is held to 0..9.
double RoundToDecimals(double value, int decimals, bool roundUp = false);

// The nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// The optimisers' scores round through this one helper, so ties come out the same in
// every optimiser and on every floating-point setting. Inline: the placement search scores
// every option through it.
inline int64_t RoundHalfToEven(double value) {
    const double lower = std::floor(value);
    const double fraction = value - lower;
    auto whole = static_cast<int64_t>(lower);
    if (fraction > 0.5 || (fraction == 0.5 && (whole % 2) != 0))
        ++whole;
    return whole;
}

// The value with leading zeros up to width digits: 7 and 4 give "0007".
std::string ZeroPaddedNumber(long long value, int width);

// Removes correctly placed thousands separators ("1,234.56" -> "1234.56"); a text whose
// separators are misplaced is only trimmed of blanks ("12,34" stays).
void NormalizeNumericText(std::string &text);

// Reads a typed amount. maximumWhole 0 means no limit. Every output is cleared first.
// invalid: not a number, or negative. tooManyDecimals: more than 2 fraction digits.
// wholeTooLarge: whole part above a positive maximum (checked only without
// tooManyDecimals). hundredths: the fraction digits, one digit counting as tens.
void ParseAmountWithTwoDecimals(const std::string &text, int32_t maximumWhole, bool &invalid,
                                bool &wholeTooLarge, bool &tooManyDecimals, double &value, int32_t &whole,
                                int32_t &hundredths);
// The same with up to 4 fraction digits, given as ten-thousandths.
void ParseAmountWithFourDecimals(const std::string &text, int32_t maximumWhole, bool &invalid,
                                 bool &wholeTooLarge, bool &tooManyDecimals, double &value, int32_t &whole,
                                 int32_t &tenThousandths);

} // namespace twk
