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
    // A two-digit year is read as the year of the hundred years that begin here
    // (1980 to 2079).
    int twoDigitYearWindowStart = 1980;

    // The four-digit year of a two-digit year (0..99) in the window; other values unchanged.
    int ExpandTwoDigitYear(int year) const;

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

// A double with 15 significant digits and the decimal separator (like FloatToStr):
// fixed notation, or "1.5E-7" / "1E20" outside 0.0001 .. 10^15.
std::string FormatFloat(double value);
// Fixed number of decimals (like FloatToStrF(ffFixed)), rounding half away from zero.
std::string FormatFixed(double value, int decimals);
// Fixed with thousands separators (like FloatToStrF(ffNumber)).
std::string FormatNumber(double value, int decimals);

} // namespace twk
