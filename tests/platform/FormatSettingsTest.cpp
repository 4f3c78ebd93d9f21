/*
 * Checks how numbers are read from text and written to it under the current FormatSettings. A
 * parse that is refused gives an empty optional. The tests without settings of their own rely on
 * US values being current when they start, so a test that sets others must hold a
 * SettingsRestorer.
 */
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

using namespace twk;

namespace {

// Puts the previous settings back when a test changes them.
struct SettingsRestorer {
    // Copied when the restorer is made, so declare it before the first SetFormatSettings; a later
    // one would save the changed values.
    FormatSettings saved = GetFormatSettings();
    ~SettingsRestorer() { SetFormatSettings(saved); }
};

} // namespace

TEST(FormatSettings, USDefaultsHoldTheShortDateAndTheYearWindow) {
    const FormatSettings us = FormatSettings::US();
    EXPECT_EQ(us.shortDateFormat, "m/d/yyyy");
    EXPECT_EQ(us.dateSeparator, '/');
    EXPECT_EQ(us.decimalSeparator, '.');
    EXPECT_EQ(us.thousandSeparator, ',');
    // The window turns at 80: 79 gives 2079 and 80 gives 1980. Values that are not two-digit
    // years, here 2018 and -1, come back unchanged.
    struct Case {
        int in, out;
    } cases[] = {{79, 2079}, {80, 1980}, {0, 2000}, {99, 1999}, {2018, 2018}, {-1, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(us.ExpandTwoDigitYear(c.in), c.out) << c.in;
}

TEST(FormatSettings, IntegersParseWholeTextOnly) {
    EXPECT_EQ(TryParseInteger("42"), 42);
    EXPECT_EQ(TryParseInteger("+42"), 42);
    EXPECT_EQ(TryParseInteger("-42"), -42);
    for (const char *bad : {"", "+", "-", "+-5", "4 2", " 42", "42 ", "4.2", "0x10", "12a"})
        EXPECT_FALSE(TryParseInteger(bad).has_value()) << bad;
    // The largest 32-bit value passes, and one more is refused instead of wrapping round.
    EXPECT_EQ(TryParseInt32("2147483647"), 2147483647);
    EXPECT_FALSE(TryParseInt32("2147483648").has_value());
    // Twenty nines exceed 64 bits as well.
    EXPECT_FALSE(TryParseInteger("99999999999999999999").has_value());
}

TEST(FormatSettings, FloatsUseTheDecimalSeparatorAndRefuseOtherForms) {
    EXPECT_EQ(TryParseFloat("2.5"), 2.5);
    EXPECT_EQ(TryParseFloat("-.5"), -0.5);
    EXPECT_EQ(TryParseFloat("+1e3"), 1000.0);
    EXPECT_EQ(TryParseFloat("5."), 5.0);
    // The comma is refused here because the point is the separator; below, under the German
    // settings, the same text gives 1.5. 1e999 is beyond a double and is refused rather than read
    // as infinity.
    for (const char *bad : {"", ".", "+-1", "inf", "nan", "0x1p3", "1,5", "1.5.2", "e5", "1e999"})
        EXPECT_FALSE(TryParseFloat(bad).has_value()) << bad;
    SettingsRestorer restore;
    FormatSettings german = FormatSettings::US();
    german.decimalSeparator = ',';
    german.thousandSeparator = '.';
    SetFormatSettings(german);
    EXPECT_EQ(TryParseFloat("1,5"), 1.5);
    // The point still reads as a decimal point although it now groups thousands: the result is
    // 1.5, not 15.
    EXPECT_EQ(TryParseFloat("1.5"), 1.5);
    EXPECT_EQ(FormatFixed(2.375, 2), "2,38");
    EXPECT_EQ(FormatNumber(1234567.891, 2), "1.234.567,89");
}

TEST(FormatSettings, FormattingRoundsHalfAwayFromZeroAndGroupsThousands) {
    EXPECT_EQ(FormatFixed(2.375, 2), "2.38");
    EXPECT_EQ(FormatFixed(-2.375, 2), "-2.38");
    // An exact tie that tells the rounding rules apart: half to even would give "0".
    EXPECT_EQ(FormatFixed(0.5, 0), "1");
    // A negative value that rounds to zero loses its sign.
    EXPECT_EQ(FormatFixed(-0.001, 2), "0.00");
    EXPECT_EQ(FormatNumber(1234567.5, 1), "1,234,567.5");
    EXPECT_EQ(FormatNumber(-1234, 0), "-1,234");
    EXPECT_EQ(FormatNumber(999, 2), "999.00");
    // The sum 0.1 + 0.2 is slightly more than 0.3 in binary, so the text must have fewer digits
    // than a double can hold. Large values change to the exponent form between 1e14 and 2.5e15.
    struct Case {
        double in;
        const char *out;
    } cases[] = {{0.1 + 0.2, "0.3"},
                 {-0.0, "0"},
                 {100, "100"},
                 {1e20, "1E20"},
                 {1.5e-7, "1.5E-7"},
                 {0.0001, "0.0001"},
                 {1e14, "100000000000000"},
                 {-2.5e15, "-2.5E15"}};
    for (const auto &c : cases)
        EXPECT_EQ(FormatFloat(c.in), c.out) << c.out;
}
