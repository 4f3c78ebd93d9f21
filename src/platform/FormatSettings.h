#pragma once
// Number and date formats of the process, built once at start (tests pin the US
// settings). Every parse and format of numbers goes through here, never through the
// C library's locale-dependent routines.
#include <optional>
#include <string>

namespace twk {

struct FormatSettings {
    char decimalSeparator = '.';
    char thousandSeparator = ',';
    char dateSeparator = '/';
    std::string shortDateFormat = "m/d/yyyy";
    // Two-digit years read as TwoDigitYearCenturyWindow .. +99 (1980 to 2079).
    int twoDigitYearWindowStart = 1980;

    static FormatSettings US();
};

const FormatSettings &GetFormatSettings();
void SetFormatSettings(const FormatSettings &settings);

// Whole text must be an optionally signed decimal integer (leading and trailing blanks
// are not allowed, as with the design's StrToInt). Out of range is a failure.
std::optional<long long> TryParseInteger(const std::string &text);
std::optional<int> TryParseInt32(const std::string &text);
// Optionally signed decimal number with the settings' decimal separator; "." is always
// accepted as well. An exponent (e/E) is accepted. No thousands separators.
std::optional<double> TryParseFloat(const std::string &text);

// Shortest round-trip text of a double, with the decimal separator (like FloatToStr).
std::string FormatFloat(double value);
// Fixed number of decimals (like FloatToStrF(ffFixed)), rounding half away from zero.
std::string FormatFixed(double value, int decimals);
// Fixed with thousands separators (like FloatToStrF(ffNumber)).
std::string FormatNumber(double value, int decimals);

} // namespace twk
