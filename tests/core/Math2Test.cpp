/*
 * Checks rounding, zero padding, the clean-up of typed numbers and the splitting of amounts into
 * whole and fraction. The amount tests go through small wrappers that gather the parser's many
 * output parameters in one struct, which is then compared field by field. Number parsing follows
 * the format settings, which are shared by the whole program, so the tests with a decimal comma
 * change them only for the length of a scope.
 */
#include "core/Math2.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

using namespace twk;

namespace {

// Settings with a comma decimal separator and a point for thousands, restored after.
class ScopedEuropeanSettings {
public:
    ScopedEuropeanSettings() {
        FormatSettings s = FormatSettings::US();
        s.decimalSeparator = ',';
        s.thousandSeparator = '.';
        SetFormatSettings(s);
    }
    // Puts back the US settings, whatever was set before, so the other tests can count on US
    // separators.
    ~ScopedEuropeanSettings() { SetFormatSettings(FormatSettings::US()); }
};

// The tests fill this by position, so the order of the fields is part of every expected value.
struct AmountResult {
    bool invalid, tooLarge, tooMany;
    double value;
    int32_t whole, fraction;
};

// A maximum of 0 means no limit, which is why it can serve as the default.
AmountResult Two(const std::string &text, int32_t maximum = 0) {
    AmountResult r{};
    ParseAmountWithTwoDecimals(text, maximum, r.invalid, r.tooLarge, r.tooMany, r.value, r.whole, r.fraction);
    return r;
}

AmountResult Four(const std::string &text, int32_t maximum = 0) {
    AmountResult r{};
    ParseAmountWithFourDecimals(text, maximum, r.invalid, r.tooLarge, r.tooMany, r.value, r.whole,
                                r.fraction);
    return r;
}

void ExpectAmount(const AmountResult &r, const AmountResult &expected, const std::string &text) {
    EXPECT_EQ(r.invalid, expected.invalid) << text;
    EXPECT_EQ(r.tooLarge, expected.tooLarge) << text;
    EXPECT_EQ(r.tooMany, expected.tooMany) << text;
    EXPECT_DOUBLE_EQ(r.value, expected.value) << text;
    EXPECT_EQ(r.whole, expected.whole) << text;
    // With too many decimals there is no fraction to rely on, so it is left out of the comparison.
    if (!expected.tooMany) {
        EXPECT_EQ(r.fraction, expected.fraction) << text;
    }
}

} // namespace

// Rounding up ignores a tiny excess: 2.000001 stays 2 but 2.0001 becomes 3. A negative value moves
// toward zero after the half is added: -2.346 is -234.6 hundredths, plus 0.5 is -234.1, cut to
// -234. A negative number of decimals acts like 0.
TEST(Math2, RoundToDecimals) {
    struct Case {
        double value;
        int decimals;
        bool roundUp;
        double expected;
    };
    const Case cases[] = {
        {2.375, 2, false, 2.38},
        {2.341, 2, true, 2.35},
        {2.341, 2, false, 2.34},
        {-2.346, 2, false, -2.34},
        {2.000001, 0, true, 2.0},
        {2.0001, 0, true, 3.0},
        {2.5, 0, false, 3.0},
        {2.4999, 0, false, 2.0},
        {1.23456789012, 9, false, 1.23456789},
        {2.5, -3, false, 3.0},
        {1e12 + 0.25, 1, false, 1e12 + 0.3},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.value, c.decimals, c.roundUp), c.expected)
            << c.value << " to " << c.decimals << " round up " << c.roundUp;
    EXPECT_DOUBLE_EQ(RoundToDecimals(2.375, 2), 2.38);
}

// A tie goes to the even side, so 89.5 and 90.5 both give 90; anything off the tie, such as
// 2.5001, rounds to the nearest.
TEST(Math2, RoundHalfToEvenSendsTiesToTheEvenNeighbour) {
    struct Case {
        double value;
        int64_t rounded;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                 {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {0, 0}, {89.5, 90}, {90.5, 90}};
    for (const Case &c : cases)
        EXPECT_EQ(RoundHalfToEven(c.value), c.rounded) << c.value;
}

// The width counts digits, not the sign, so -7 takes five characters. Longer numbers are never
// cut.
TEST(Math2, ZeroPaddedNumber) {
    EXPECT_EQ(ZeroPaddedNumber(7, 4), "0007");
    EXPECT_EQ(ZeroPaddedNumber(12345, 4), "12345");
    EXPECT_EQ(ZeroPaddedNumber(0, 4), "0000");
    EXPECT_EQ(ZeroPaddedNumber(-7, 4), "-0007");
    EXPECT_EQ(ZeroPaddedNumber(5, 0), "5");
}

// Commas are removed only when they all separate proper groups of three, so "1,234,5" keeps both.
// Outer blanks go when there is a comma, even if it stays, as in " 1,2345 "; " 12.5 " has none and
// comes back untouched.
TEST(Math2, NormalizeNumericText) {
    const std::pair<const char *, const char *> cases[] = {
        {"1,234.56", "1234.56"}, {"12,34", "12,34"},     {" 1,234 ", "1234"}, {"1,234,567", "1234567"},
        {"-1,234", "-1234"},     {" 1,2345 ", "1,2345"}, {",123", ",123"},    {"1,234,5", "1,234,5"},
        {"abc,def", "abc,def"},  {" 12.5 ", " 12.5 "},
    };
    for (const auto &[in, out] : cases) {
        std::string text = in;
        NormalizeNumericText(text);
        EXPECT_EQ(text, out) << in;
    }
    // Created after the loop, since the cases above need the US separators. Here the point is the
    // one removed and the comma stays as the decimal sign.
    ScopedEuropeanSettings european;
    std::string text = "1.234,5";
    NormalizeNumericText(text);
    EXPECT_EQ(text, "1234,5");
}

// The fraction is in hundredths, so 12.05 gives 5 and .5 gives 50. Trailing zeros do not count as
// extra decimals: 12.000 is accepted.
TEST(Math2, ParseAmountWithTwoDecimals) {
    ExpectAmount(Two("12.5"), {false, false, false, 12.5, 12, 50}, "12.5");
    ExpectAmount(Two("12.000"), {false, false, false, 12, 12, 0}, "12.000");
    ExpectAmount(Two("12.05"), {false, false, false, 12.05, 12, 5}, "12.05");
    ExpectAmount(Two(".5"), {false, false, false, 0.5, 0, 50}, ".5");
    ExpectAmount(Two(" 7.25\t\r\n"), {false, false, false, 7.25, 7, 25}, "7.25 with white space");
    ExpectAmount(Two("1,234.99"), {false, false, false, 1234.99, 1234, 99}, "1,234.99");
    ExpectAmount(Two("12.345"), {false, false, true, 12.345, 12, 0}, "12.345");
    ExpectAmount(Two("0.00001"), {false, false, true, 0.00001, 0, 0}, "0.00001");
    // Too many decimals is reported ahead of too large: 250.123 is also over 200, yet only the one
    // flag is set.
    ExpectAmount(Two("250.123", 200), {false, false, true, 250.123, 250, 0}, "250.123 max 200");
    ExpectAmount(Two("250", 200), {false, true, false, 250, 250, 0}, "250 max 200");
    // The maximum itself is still allowed.
    ExpectAmount(Two("200", 200), {false, false, false, 200, 200, 0}, "200 max 200");
    ExpectAmount(Two("250", 0), {false, false, false, 250, 250, 0}, "250 no max");
    ExpectAmount(Two("1e1"), {false, false, false, 10, 10, 0}, "1e1");
    // Invalid text leaves the value and both parts at 0. The last entry is a proper number, but
    // its whole part does not fit in int32_t.
    for (const char *bad : {"abc", "", "   ", "12.5.1", "12a", "1,2,3", "1,234.5,6", "99999999999"})
        ExpectAmount(Two(bad), {true, false, false, 0, 0, 0}, bad);
    // Negative amounts are refused, not split into -12 and 50.
    for (const char *negative : {"-12.5", "-0.5", "-3"})
        ExpectAmount(Two(negative), {true, false, false, 0, 0, 0}, negative);
}

// The fraction is in ten-thousandths, so 0.001 gives 10 and 1.5 gives 5000.
TEST(Math2, ParseAmountWithFourDecimals) {
    ExpectAmount(Four("1.5"), {false, false, false, 1.5, 1, 5000}, "1.5");
    ExpectAmount(Four("1.25"), {false, false, false, 1.25, 1, 2500}, "1.25");
    ExpectAmount(Four("0.001"), {false, false, false, 0.001, 0, 10}, "0.001");
    ExpectAmount(Four("1.2345"), {false, false, false, 1.2345, 1, 2345}, "1.2345");
    ExpectAmount(Four("1.23456"), {false, false, true, 1.23456, 1, 0}, "1.23456");
    ExpectAmount(Four("100", 99), {false, true, false, 100, 100, 0}, "100 max 99");
    ExpectAmount(Four("-1.5"), {true, false, false, 0, 0, 0}, "-1.5");
}

TEST(Math2, ParseAmountFollowsDecimalSeparatorOfSettings) {
    ScopedEuropeanSettings european;
    ExpectAmount(Two("1.234,5"), {false, false, false, 1234.5, 1234, 50}, "1.234,5");
    ExpectAmount(Two("12,75"), {false, false, false, 12.75, 12, 75}, "12,75");
}
