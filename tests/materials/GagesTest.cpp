/*
 * Checks the conversion of typed thickness texts into one-number codes and of decimals into gauge
 * texts. Codes up to 208 count sixteenths of an inch and 209 to 247 stand for gauges 0 to 38, so
 * "1/2" gives 8 and "16G" gives 209 + 16 = 225. The two gauge tables behind the decimals are also
 * tested directly, at their ends and for their order.
 */
#include "materials/Gages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace twk;

TEST(Gages, ThicknessTexts) {
    struct Case {
        std::string text;
        int32_t code; // meaningful when neither flag is set
        bool invalid;
        bool tooLarge;
    };
    // 13 in is the largest size because 13 x 16 = 208; 13 1/16 would be 209, which already means
    // gauge 0.
    const std::vector<Case> cases = {
        {"16 ga.", 225, false, false}, {"16GA", 225, false, false},
        {"16 g", 225, false, false},   {"0G", 209, false, false},
        {"38G", 247, false, false},    {"1/2", 8, false, false},
        {"1/2\"", 8, false, false},    {"13", 208, false, false},
        {"0.134", 219, false, false},  // wire gauge 10
        {"0.1345", 219, false, false}, // sheet gauge 10
        {"0.0598", 225, false, false}, // sheet gauge 16
        {"0.25", 4, false, false},     {"1 1/4", 20, false, false},
        {"13 1/16", 0, false, true},   {"14", 0, false, true},
        {"40G", 0, false, true},       {"39G", 0, false, true},
        {"0", 0, true, false},         {"0.01", 240, false, false}, // wire gauge 31
        {"0.021", 0, true, false},                                  // no gauge, and rounds to no sixteenths
        {"", 0, true, false},          {"G", 0, true, false},
        {"XG", 0, true, false},        {"-16G", 0, true, false},
        {"-1/2", 0, true, false},      {"-0.25", 0, true, false},
        {"abc", 0, true, false},
    };
    for (const auto &c : cases) {
        int32_t code = 99;
        // The flags start opposite to the expected values and the code at 99, so an output left
        // unset fails. The code is compared for rejected texts too, which must give 0.
        bool invalid = !c.invalid;
        bool tooLarge = !c.tooLarge;
        ParseThicknessText(c.text, code, invalid, tooLarge);
        EXPECT_EQ(invalid, c.invalid) << "'" << c.text << "'";
        EXPECT_EQ(tooLarge, c.tooLarge) << "'" << c.text << "'";
        EXPECT_EQ(code, c.code) << "'" << c.text << "'";
    }
}

TEST(Gages, NormalizeAndGaugeTexts) {
    EXPECT_EQ(NormalizeGaugeText(" 16 ga. "), "16G");
    EXPECT_EQ(NormalizeGaugeText("16 GA"), "16G");
    EXPECT_EQ(NormalizeGaugeText("1 1/2"), "1 1/2"); // blanks kept without a G
    // 0.134 is gauge 10 in one table and 0.1345 in the other. A decimal that matches no gauge, or
    // a fraction, comes back as typed.
    EXPECT_EQ(ThicknessToGaugeText(" 0.134 "), "10G");
    EXPECT_EQ(ThicknessToGaugeText("0.1345"), "10G");
    EXPECT_EQ(ThicknessToGaugeText("0.340"), "0G");
    EXPECT_EQ(ThicknessToGaugeText("0.0060"), "38G");
    EXPECT_EQ(ThicknessToGaugeText("0.25"), "0.25");
    EXPECT_EQ(ThicknessToGaugeText("1/2"), "1/2");
    EXPECT_EQ(ThicknessToGaugeText("0.00001"), "0.00001");
}

TEST(Gages, Tables) {
    EXPECT_EQ(GaugeThicknessTableA(2), 0);
    EXPECT_EQ(GaugeThicknessTableA(3), 0.2391);
    EXPECT_EQ(GaugeThicknessTableA(38), 0.0060);
    EXPECT_EQ(GaugeThicknessTableA(39), 0);
    EXPECT_EQ(GaugeThicknessTableA(-1), 0);
    EXPECT_EQ(GaugeThicknessTableB(0), 0.340);
    EXPECT_EQ(GaugeThicknessTableB(36), 0.004);
    EXPECT_EQ(GaugeThicknessTableB(37), 0);
    // Each table thins out as the gauge number rises.
    for (int32_t g = 4; g <= 38; ++g)
        EXPECT_LT(GaugeThicknessTableA(g), GaugeThicknessTableA(g - 1)) << g;
    // Each loop starts one above its table's first gauge, 0 here and 3 for the other table,
    // because a gauge outside the table reads as 0 and would break the comparison.
    for (int32_t g = 1; g <= 36; ++g)
        EXPECT_LT(GaugeThicknessTableB(g), GaugeThicknessTableB(g - 1)) << g;
}
