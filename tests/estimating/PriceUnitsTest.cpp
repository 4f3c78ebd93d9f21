/*
 * Checks the price unit helpers: converting units to names and back, extending a line's cost by
 * unit, packing a weight into the remarks text, and storing one default unit per material type in
 * Estimate.Def. Expected values are mostly literals worked out by hand, held in tables that a loop
 * feeds to the function under test. The defaults test instead writes a real file into a temporary
 * directory and reads it back, with a scripted prompt collecting the error texts.
 */
#include "common/TempDir.h"
#include "materials/PriceUnits.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace twk;

// Codes outside 1 to 6, here 0, 7 and 255, all give "Error" instead of failing. With blanks kept,
// each name fills exactly five characters, so "Lb." comes back with two trailing blanks.
TEST(PriceUnits, NamesOfEveryUnit) {
    struct Case {
        int unit;
        std::string plain;      // no flags
        std::string upperKept;  // upper case, trailing blanks kept
        std::string keptBlanks; // trailing blanks kept
    };
    const std::vector<Case> cases = {
        {0, "Error", "ERROR", "Error"}, {1, "Each", "EACH ", "Each "},  {2, "100", "100  ", "100  "},
        {3, "Lb.", "LB.  ", "Lb.  "},   {4, "CWT", "CWT  ", "CWT  "},   {5, "Foot", "FOOT ", "Foot "},
        {6, "Sq Ft", "SQ FT", "Sq Ft"}, {7, "Error", "ERROR", "Error"}, {255, "Error", "ERROR", "Error"},
    };
    for (const auto &c : cases) {
        const auto unit = static_cast<TPriceUnitInteger>(c.unit);
        EXPECT_EQ(PriceUnitName(unit, false, false), c.plain) << c.unit;
        EXPECT_EQ(PriceUnitName(unit, true, true), c.upperKept) << c.unit;
        EXPECT_EQ(PriceUnitName(unit, false, true), c.keptBlanks) << c.unit;
        EXPECT_EQ(PriceUnitName(unit, false, true).size(), 5u) << c.unit;
    }
    EXPECT_EQ(PriceUnitName(puFt, true, false), "FOOT");
}

// The last six of the 30 characters hold the weight: four digits of whole units, then two of
// hundredths. "123450" gives 1234 and 50, so 1234.5.
TEST(PriceUnits, MiscWeightDigits) {
    struct Case {
        std::string remarks;
        int32_t whole;
        int32_t hundredths;
        double weight;
    };
    const std::vector<Case> cases = {
        {"GUSSET PLATE SET        123450", 1234, 50, 1234.5},
        {"ANCHOR BOLT KIT         000725", 7, 25, 7.25},
        {"NO WEIGHT               000000", 0, 0, 0.0},
        // Not checked: blanks count as their code minus '0'.
        {"DESCRIPTION ONLY", -17776, -176, -17776 - 1.76},
    };
    for (const auto &c : cases) {
        int32_t whole = 0;
        int32_t hundredths = 0;
        double weight = 0;
        ReadMiscWeightDigits(ToRemarksType(c.remarks), whole, hundredths, weight);
        EXPECT_EQ(whole, c.whole) << c.remarks;
        EXPECT_EQ(hundredths, c.hundredths) << c.remarks;
        EXPECT_DOUBLE_EQ(weight, c.weight) << c.remarks;
    }
}

TEST(PriceUnits, StoreMiscWeightDigitsPadsOrCutsToThirtyCharacters) {
    std::string text = "16 character txt";
    twk::StoreMiscWeightDigits(text, 12, 5);
    // The text is padded to 24 characters before the digits are added. Both numbers are
    // zero-filled, 12 to "0012" and 5 to "05", since the reader goes by position.
    EXPECT_EQ(text, "16 character txt" + std::string(8, ' ') + "001205");
    std::string longer(35, 'x');
    twk::StoreMiscWeightDigits(longer, 9999, 99);
    EXPECT_EQ(longer, std::string(24, 'x') + "999999");
    // The string is reused from here on, so each call must replace the previous six digits and
    // leave the length at 30.
    twk::StoreMiscWeightDigits(longer, 7, 20);
    EXPECT_EQ(longer, std::string(24, 'x') + "000720");
    twk::StoreMiscWeightDigits(longer, 1100, 56);
    EXPECT_EQ(longer, std::string(24, 'x') + "110056");
    twk::StoreMiscWeightDigits(longer, 1000, 0);
    EXPECT_EQ(longer, std::string(24, 'x') + "100000");
    // Each digit apart: tens and hundredths of 90, a hundreds digit 0 after 2 thousands.
    const struct {
        int32_t whole, hundredths;
        const char *digits;
    } rows[] = {{4990, 90, "499090"}, {2098, 47, "209847"}, {3100, 3, "310003"}, {50, 60, "005060"}};
    for (const auto &row : rows) {
        twk::StoreMiscWeightDigits(longer, row.whole, row.hundredths);
        EXPECT_EQ(longer.substr(24), row.digits) << row.whole;
    }
}

TEST(PriceUnits, EstimatingDefaultsRoundTripAndFailuresLeaveErrorUnits) {
    twk::test::TempDir dir;
    twk::ScopedScriptedPrompt prompt;
    twk::TPriceUnitArray units;
    EXPECT_FALSE(twk::ReadEstimatingDefaults(dir.str(), units, *prompt));
    EXPECT_EQ(units[1], twk::puError);
    // Must be an ASSERT, because the next check indexes the first text.
    ASSERT_EQ(prompt->Texts(twk::PromptKind::Error).size(), 1u);
    EXPECT_EQ(prompt->Texts(twk::PromptKind::Error)[0],
              "Some problem occurred in opening the stream to read the following file: \r\n\r\n" + dir.str() +
                  "/Estimate.Def");
    // Entries are indexed from 1. The formula yields only valid units 1 to 6 and gives neighbours
    // different values (type 1 gets 2, type 6 gets 1), so a read shifted by one entry would show
    // up.
    for (int type = 1; type <= twk::MaterialTypeCount; ++type)
        units[type] = twk::TPriceUnitInteger(type % 6 + 1);
    ASSERT_TRUE(twk::WriteEstimatingDefaults(dir.str(), units, *prompt));
    // One byte is stored per material type.
    EXPECT_EQ(twk::test::ReadAllBytes(dir / "Estimate.Def").size(), 24u);
    twk::TPriceUnitArray back;
    ASSERT_TRUE(twk::ReadEstimatingDefaults(dir.str(), back, *prompt));
    for (int type = 1; type <= twk::MaterialTypeCount; ++type)
        EXPECT_EQ(back[type], units[type]);
    twk::test::WriteAllBytes(dir / "Estimate.Def", std::string(22, '\x04')); // an older, shorter layout
    // Every byte in the file is a valid unit (4), yet 22 bytes are too few. The array still holds
    // units from the good read, so the next check proves that a failed read resets them.
    EXPECT_FALSE(twk::ReadEstimatingDefaults(dir.str(), back, *prompt));
    EXPECT_EQ(back[1], twk::puError);
}


TEST(PriceUnits, ExtendItemCostByUnit) {
    // Price 2.50, 4 pieces, 12 in (192/16) wide, 10 ft (1920/16) long, 300 lb on the line.
    struct Case {
        TPriceUnitInteger unit;
        double expected;
    } cases[] = {{puEach, 10.0}, {pu100, 0.1}, {puLb, 750.0}, {puCWT, 7.5}, {puFt, 100.0}, {puSqFt, 100.0}};
    // By hand: Each 4 * 2.5; 100 is that divided by 100; Lb. 300 * 2.5; CWT 300 / 100 * 2.5; Foot
    // 4 * 10 * 2.5; Sq Ft the same, as the width is 1 ft.
    for (const Case &c : cases) {
        // Starts at an impossible cost, so a unit that failed to set it would be noticed.
        double cost = -1;
        ExtendItemCost(c.unit, false, 4, 192, 1920, 300.0, 2.5, cost);
        EXPECT_DOUBLE_EQ(cost, c.expected) << int(c.unit);
    }
    // 3048 mm is exactly 10 ft; 1000 mm is 393701 ten-thousandths of an inch.
    double cost = 0;
    ExtendItemCost(puFt, true, 1, 0, 3048, 0, 1.0, cost);
    EXPECT_DOUBLE_EQ(cost, 10.0);
    // A foot is 120000 ten-thousandths of an inch, hence the divisor for the width; the length
    // supplies the 10.
    ExtendItemCost(puSqFt, true, 1, 1000, 3048, 0, 1.0, cost);
    EXPECT_DOUBLE_EQ(cost, 393701 / 120000.0 * 10.0);
    // A unit outside 1..6 leaves the cost alone.
    cost = 42;
    ExtendItemCost(puError, false, 4, 192, 1920, 300.0, 2.5, cost);
    EXPECT_EQ(cost, 42);
    ExtendItemCost(static_cast<TPriceUnitInteger>(7), false, 4, 192, 1920, 300.0, 2.5, cost);
    EXPECT_EQ(cost, 42);
}

// Case and trailing blanks are ignored, but a leading blank or a missing period ("Lb") makes the
// name unknown, which yields 0, the same as "Error".
TEST(PriceUnits, PriceUnitFromName) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"sq ft  ", 6}, {"Lb", 0},   {" Each", 0}, {"Each", 1}, {"EACH ", 1}, {"100", 2},
        {"lb.", 3},     {"Cwt", 4},  {"foot", 5},  {"Error", 0}, {"", 0},    {"Feet", 0},
    };
    for (const auto &[text, unit] : cases)
        EXPECT_EQ(PriceUnitFromName(text), unit) << text;
}

TEST(PriceUnits, ExtendItemCostExamples) {
    double cost = 0;
    // 240/16 is 15 in, or 1.25 ft; 3 * 1.25 * 2.0 = 7.50.
    ExtendItemCost(puFt, false, 3, 0, 240, 0, 2.0, cost);
    EXPECT_DOUBLE_EQ(cost, 7.50);
    // 768/16 is 48 in (4 ft) and 1536/16 is 96 in (8 ft), so 32 sq ft * 2 * 1.5 = 96.
    ExtendItemCost(puSqFt, false, 2, 768, 1536, 0, 1.5, cost);
    EXPECT_DOUBLE_EQ(cost, 96.00);
    ExtendItemCost(puFt, true, 1, 0, 1000, 0, 1.0, cost);
    EXPECT_DOUBLE_EQ(cost, 393701 / 120000.0);
    // Metric lengths are rounded to whole ten-thousandths of an inch before pricing, so the result
    // differs from direct division in about the sixth decimal.
    EXPECT_NE(cost, 1000 / 304.8);
    // Weight units ignore quantity, width and length; Sq Ft without a width is 0.
    ExtendItemCost(puLb, false, 7, 999, 999, 250.0, 0.5, cost);
    EXPECT_DOUBLE_EQ(cost, 125.0);
    ExtendItemCost(puCWT, true, 7, 999, 999, 250.0, 40.0, cost);
    EXPECT_DOUBLE_EQ(cost, 100.0);
    ExtendItemCost(puSqFt, false, 2, 0, 1536, 0, 1.5, cost);
    EXPECT_EQ(cost, 0.0);
}

TEST(PriceUnits, ChoicesAndChangesOfTheDialog) {
    EXPECT_EQ(PriceUnitChoices(mtW), (std::vector<std::string>{"Each", "100", "Lb.", "CWT", "Foot"}));
    // Sq Ft is offered only for the types from mtPlate to mtBar, so the order of those constants
    // matters.
    for (int type = 1; type <= MaterialTypeCount; ++type)
        EXPECT_EQ(PriceUnitChoices(type).size(), type >= mtPlate && type <= mtBar ? 6u : 5u) << type;
    TPriceUnitArray units;
    units.Fill(puCWT);
    std::vector<std::string> rows(MaterialTypeCount, "CWT");
    EXPECT_FALSE(PriceUnitsWereChanged(rows, units));
    // Rows count from 0 and units from 1, so row 23 belongs to type 24.
    rows[23] = "Lb.";
    EXPECT_TRUE(PriceUnitsWereChanged(rows, units));
    // A stored error unit matches a row reading "Error", so an entry without a valid unit does not
    // count as a change.
    units[24] = puError;
    rows[23] = "Error";
    EXPECT_FALSE(PriceUnitsWereChanged(rows, units));
}
