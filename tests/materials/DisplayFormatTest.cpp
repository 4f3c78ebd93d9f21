/*
 * Pins the exact text, blanks included, that the display calls write for numbers, money,
 * fractions, gauges and lengths. A call writes into a TDisplayBuffer at a position passed by
 * reference and moves that position past its text, which is how the line can be read back
 * afterwards. The usual route is Written, which supplies buffer and position; the money and
 * clipping checks hold their own buffer because they look beyond the written text. Calls that can
 * warn also take a prompt, whose records prove silence as well as warnings.
 */
#include "materials/DisplayFormat.h"
#include "core/Globals.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <functional>

using namespace twk;

namespace {

// Runs one formatting call on a fresh buffer from position 1 and answers the line.
std::string Written(const std::function<void(TDisplayBuffer &, int32_t &)> &format, int32_t *end = nullptr) {
    TDisplayBuffer buffer;
    int32_t position = 1;
    format(buffer, position);
    if (end)
        *end = position;
    // The position now stands one past the last character, so it bounds the line: after "  5" it
    // is 4.
    return buffer.Line(position);
}

} // namespace

TEST(DisplayFormat, LongIntRightAlignsInItsWidth) {
    struct Case {
        int32_t value;
        bool align;
        int width;
        const char *text;
    };
    // The width is a minimum, never a cut: 1234 in width 3 is written whole, and a width of -2
    // just adds no blanks. Without align the width is ignored.
    const Case cases[] = {
        {5, true, 3, "  5"},    {0, true, 3, "  0"},
        {123, true, 3, "123"},  {1234, true, 3, "1234"},
        {5, false, 3, "5"},     {0, false, 0, "0"},
        {5, true, 1, "5"},      {5, true, -2, "5"},
        {99, true, 5, "   99"}, {2147483647, true, 12, "  2147483647"},
        {100, true, 2, "100"},
        // Negative: the sign directly before the digits, counted in the width.
        {-5, true, 3, " -5"},   {-123, true, 3, "-123"},
        {-7, false, 3, "-7"},   {-2147483647 - 1, true, 12, " -2147483648"},
    };
    ScriptedPrompt prompt;
    for (const Case &c : cases)
        EXPECT_EQ(Written([&](auto &b, auto &p) {
                      FORMAT_LONGINT_ON_DISPLAY(b, p, c.value, c.align, c.width, prompt);
                  }),
                  c.text)
            << c.value << " " << c.width;
    // One prompt serves the whole loop, so this covers each case, including width 12, the widest
    // that passes without a warning.
    EXPECT_TRUE(prompt.records.empty());
}

TEST(DisplayFormat, LongIntWidthAboveTwelveWarnsAndAlignsAsTwelve) {
    ScriptedPrompt prompt;
    EXPECT_EQ(Written([&](auto &b, auto &p) { FORMAT_LONGINT_ON_DISPLAY(b, p, 5, true, 13, prompt); }),
              std::string(11, ' ') + "5");
    // Stops the test here if nothing was recorded, since the next check indexes the first text.
    ASSERT_EQ(prompt.Texts(PromptKind::Error).size(), 1u);
    EXPECT_EQ(prompt.Texts(PromptKind::Error)[0],
              "A field width > 12 was passed to the FORMAT_LONGINT_ON_DISPLAY "
              "procedure.  Display/print formatting will be affected.");
    // A real's whole part (16 - 2 - 1 = 13 positions) is held to the same 12.
    EXPECT_EQ(Written([&](auto &b, auto &p) { FormatRealOnDisplay(b, p, 5, 16, 2, prompt); }),
              std::string(11, ' ') + "5.00");
    // The prompt still holds the first warning, so 2 means the real added exactly one.
    EXPECT_EQ(prompt.Texts(PromptKind::Error).size(), 2u);
}

TEST(DisplayFormat, RealAndMoney) {
    struct Case {
        double value;
        int width;
        int decimals;
        const char *text;
    };
    // 1.005 is 1.00499... as a double, so it rounds down.
    const Case reals[] = {
        {0.125, 4, 2, "0.13"}, {5, 1, 0, "5."},       {12.5, 1, 2, "12.50"}, {12.5, 7, 2, "  12.50"},
        {0.1, 5, 3, "0.100"},  {1.005, 4, 2, "1.00"}, {2.999, 4, 2, "3.00"}, {1234.56, 7, 2, "1234.56"},
        {-2.5, 7, 2, "  -2.50"}, {-0.5, 6, 2, " -0.50"}, {-0.004, 5, 2, " 0.00"}, {-1.005, 6, 2, " -1.00"},
    };
    ScriptedPrompt prompt;
    for (const Case &c : reals)
        EXPECT_EQ(Written([&](auto &b, auto &p) {
                      FormatRealOnDisplay(b, p, c.value, c.width, c.decimals, prompt);
                  }),
                  c.text)
            << c.value;
    EXPECT_TRUE(prompt.records.empty());

    TDisplayBuffer buffer;
    // Position 200 lies far past the money text, so finding it blank later shows that more than
    // the written columns was cleared.
    buffer.Put(200, 'Z'); // money blank-fills the whole buffer first
    int32_t position = 1;
    FormatMoneyOnDisplay(buffer, position, 12.5, 7, 2);
    EXPECT_EQ(buffer.Line(position), " $12.50");
    EXPECT_EQ(buffer[200], ' ');
    // The first call moved the position on; without this reset the second amount would start after
    // it. 1234.50 fills all 7 columns, which leaves none for the sign.
    position = 1;
    FormatMoneyOnDisplay(buffer, position, 1234.5, 7, 2);
    EXPECT_EQ(buffer.Line(position), "1234.50") << "no room: no dollar sign";
}

TEST(DisplayFormat, FractionsAndInches) {
    const char *fractions[] = {"1/16", "1/8", "3/16",  "1/4", "5/16",  "3/8", "7/16", "1/2",
                               "9/16", "5/8", "11/16", "3/4", "13/16", "7/8", "15/16"};
    for (int n = 1; n <= 15; ++n)
        EXPECT_EQ(Written([&](auto &b, auto &p) { AppendSixteenthsFraction(b, p, n); }), fractions[n - 1]);
    EXPECT_EQ(Written([](auto &b, auto &p) { AppendSixteenthsFraction(b, p, 16); }), "");

    struct Case {
        int32_t value;
        // Writes a zero whole part before a fraction, so 8 becomes "0 1/2"; a value with whole
        // inches, such as 192, is unaffected.
        bool force;
        bool mark;
        const char *text;
    };
    const Case cases[] = {
        {24, false, false, "1 1/2"},    {8, false, false, "1/2"}, {16, false, false, "1"},
        {8, true, false, "0 1/2"},      {0, false, false, "0"},   {0, false, true, "0\""},
        {200, false, true, "12 1/2\""}, {192, true, false, "12"}, {3, false, true, "3/16\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InchesSixteenthsToText(c.value, c.force, c.mark), c.text) << c.value;
}

TEST(DisplayFormat, SizeOrGauge) {
    // Gauges occupy 209 to 247 and show as value - 209, so 219 is "10 ga". The neighbours 208 and
    // 248 are read as sixteenths again: 248 = 15 x 16 + 8, or 15 1/2.
    const std::pair<int32_t, const char *> cases[] = {
        {219, "10 ga"}, {209, "0 ga"}, {247, "38 ga"}, {208, "13"}, {248, "15 1/2"}, {0, "0"}, {12, "3/4"}};
    for (const auto &[value, text] : cases)
        EXPECT_EQ(Written([&](auto &b, auto &p) { FormatSizeOrGaugeOnDisplay(b, p, value, false, false); }),
                  text)
            << value;
}

TEST(DisplayFormat, LengthColumns) {
    struct Case {
        int32_t type;
        int32_t length;
        bool inchesOnly;
        bool metric;
        const char *text;
    };
    // Imperial lengths are sixteenths: 1032 = 5 x 192 + 4 x 16 + 8, or 5'- 4 1/2. Metric lengths
    // are written unconverted as millimetres, and metric wins over inchesOnly. Shop bolts stay in
    // inches even when metric is set.
    const Case cases[] = {
        {mtW, 192, false, false, "  1'- 0"},
        {mtW, 200, false, false, "  1'- 0 1/2"},
        {mtW, 100, false, false, "  0'- 6 1/4"},
        {mtW, 1032, false, false, "  5'- 4 1/2"},
        {mtW, 32639, false, false, "169'-11 15/16"},
        {mtW, 8, true, false, " 1/2\""},
        {mtW, 24, true, false, "   1 1/2\""},
        {mtW, 32, true, false, "   2\""},
        {mtW, 3048, false, true, " 3048 mm"},
        {mtW, 3048, true, true, " 3048 mm"},
        {mtShopBolt, 1032, false, true, "  5'- 4 1/2"},
        {mtShopBolt, 40, true, true, "   2 1/2\""},
        {mtW, 0, false, false, ""},
        {mtW, -16, true, false, ""},
    };
    for (const Case &c : cases) {
        int32_t end = 0;
        EXPECT_EQ(Written(
                      [&](auto &b, auto &p) {
                          // The last three arguments are column widths: 3 for feet, 4 for whole
                          // inches when only inches are shown, 5 for millimetres.
                          FormatLengthOnDisplay(b, p, c.type, c.length, c.inchesOnly, c.metric, 3, 4, 5);
                      },
                      &end),
                  c.text)
            << c.length;
        if (c.length <= 0) {
            EXPECT_EQ(end, 1) << "nothing written, the position stays";
        }
    }
}

TEST(DisplayFormat, BufferClipsOutsideItsPositions) {
    TDisplayBuffer buffer;
    // Only 254 and 255 can hold text, so "ab" is kept and "cd" dropped, yet the position still
    // advances by the full four. Reading clips the same way: position 0 gives a blank and a
    // reversed range gives an empty text.
    int32_t position = 254;
    AppendTextOnDisplay(buffer, position, "abcd");
    EXPECT_EQ(position, 258);
    EXPECT_EQ(buffer.Text(253, 300), " ab");
    EXPECT_EQ(buffer[0], ' ');
    EXPECT_EQ(buffer.Text(5, 4), "");
}
