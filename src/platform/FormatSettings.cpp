/*
 * Keeps the one FormatSettings object of the process and does the number parsing and formatting
 * that depends on it. Parsing ends in std::from_chars, which ignores the locale, and gives a value
 * only when the whole text was used up. Formatting swaps the configured decimal separator in as
 * its last step, and FormatNumber then groups the digits of what FormatFixed returned.
 */
#include "platform/FormatSettings.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace twk {
namespace {
FormatSettings &Current() {
    static FormatSettings settings = FormatSettings::US();
    return settings;
}
} // namespace

FormatSettings FormatSettings::US() {
    return FormatSettings{};
}

int FormatSettings::ExpandTwoDigitYear(int year) const {
    if (year < 0 || year > 99)
        return year;
    // With the window at 1980 the century is 1900: 85 becomes 1985 and stays, while 79 becomes
    // 1979, lies before the window and moves on to 2079.
    int century = twoDigitYearWindowStart - twoDigitYearWindowStart % 100;
    int full = century + year;
    return full < twoDigitYearWindowStart ? full + 100 : full;
}

const FormatSettings &GetFormatSettings() {
    return Current();
}
void SetFormatSettings(const FormatSettings &settings) {
    Current() = settings;
}

std::optional<long long> TryParseInteger(const std::string &text) {
    if (text.empty())
        return std::nullopt;
    const char *b = text.data();
    const char *e = b + text.size();
    // from_chars takes a leading "-" but no "+", so the plus is skipped by hand; the next test
    // then refuses a lone "+" and "+-5".
    if (*b == '+')
        ++b;
    if (b == e || (b != text.data() && *b == '-'))
        return std::nullopt;
    long long v = 0;
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e)
        return std::nullopt;
    return v;
}

std::optional<int> TryParseInt32(const std::string &text) {
    auto v = TryParseInteger(text);
    if (!v || *v < INT32_MIN || *v > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<double> TryParseFloat(const std::string &text) {
    if (text.empty())
        return std::nullopt;
    std::string s = text;
    char dec = GetFormatSettings().decimalSeparator;
    // Points already in the text stay, so "1.5" is also read under a comma setting. "1,234.5" then
    // holds two points, and from_chars stops at the second, which refuses it.
    if (dec != '.')
        for (char &c : s)
            if (c == dec)
                c = '.';
    const char *b = s.data();
    const char *e = b + s.size();
    if (*b == '+')
        ++b;
    if (b == e || (b != s.data() && *b == '-'))
        return std::nullopt;
    // from_chars accepts "inf", "nan" and hexadecimal forms; refuse every letter but the
    // exponent's.
    for (const char *p = b; p != e; ++p) {
        char c = *p;
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    }
    double v = 0;
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e)
        return std::nullopt;
    return v;
}

static std::string ApplyDecimal(std::string s) {
    char dec = GetFormatSettings().decimalSeparator;
    if (dec != '.')
        for (char &c : s)
            if (c == '.')
                c = dec;
    return s;
}

std::string FormatFloat(double value) {
    char buf[64];
    // 15 significant digits, as the design's FloatToStr.
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string s = buf;
    if (s == "-0")
        s = "0";
    // The exponent as the design writes it: "E", a sign only when negative, no leading zeros.
    size_t e = s.find('e');
    if (e != std::string::npos) {
        std::string mantissa = s.substr(0, e);
        bool negative = s[e + 1] == '-';
        // Skips the sign and the leading zeros: "1.5e-07" becomes "1.5E-7" and "1e+20" becomes
        // "1E20".
        size_t digits = s.find_first_not_of("+-0", e + 1);
        std::string exponent = digits == std::string::npos ? "0" : s.substr(digits);
        s = mantissa + "E" + (negative ? "-" : "") + exponent;
    }
    return ApplyDecimal(s);
}

std::string FormatFixed(double value, int decimals) {
    double scale = std::pow(10.0, decimals);
    // Rounding before printing sends halves away from zero: 0.125 with 2 decimals scales to 12.5,
    // rounds to 13 and prints as 0.13, where printf alone would give 0.12.
    double r = std::round(value * scale) / scale;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
    std::string s = buf;
    // A small negative value can round to zero and print as "-0.00"; with only zeros and the point
    // left, the sign goes.
    if (!s.empty() && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return ApplyDecimal(s);
}

std::string FormatNumber(double value, int decimals) {
    std::string fixed = FormatFixed(value, decimals);
    char dec = GetFormatSettings().decimalSeparator;
    char th = GetFormatSettings().thousandSeparator;
    bool neg = !fixed.empty() && fixed[0] == '-';
    // The sign is taken off before grouping, or "-123" would come out as "-,123".
    std::string digits = neg ? fixed.substr(1) : fixed;
    size_t point = digits.find(dec);
    std::string whole = point == std::string::npos ? digits : digits.substr(0, point);
    std::string frac = point == std::string::npos ? "" : digits.substr(point);
    std::string grouped;
    int n = 0;
    for (auto it = whole.rbegin(); it != whole.rend(); ++it) {
        // n counts the digits placed so far from the right, so "1234567" gets separators after 3
        // and 6 digits: "1,234,567". A thousandSeparator of 0 turns grouping off.
        if (n > 0 && n % 3 == 0 && th != 0)
            grouped.insert(grouped.begin(), th);
        grouped.insert(grouped.begin(), *it);
        ++n;
    }
    return (neg ? "-" : "") + grouped + frac;
}

} // namespace twk
