/*
 * Checks weights per foot and perimeters of plates, checkered plates and bars. Thickness is a
 * code, either sixteenths of an inch or 209 plus the gauge, and width is in sixteenths or, for
 * metric jobs, in millimetres. The grade picks the material, and a combination without an entry
 * weighs 0. Plate and bar weights come back rounded, checkered plate weights do not.
 */
#include "materials/PlateWeights.h"
#include "materials/PlateWeightTables.h"

#include <gtest/gtest.h>

using namespace twk;

TEST(PlateWeights, TablesHoldEveryListedRow) {
    EXPECT_EQ(PlateSixteenthsWeightTable().size(), 27u);
    EXPECT_EQ(PlateGaugeWeightTable().size(), 27u);
    EXPECT_EQ(CheckeredPlateWeightTable().size(), 17u);
}

TEST(PlateWeights, SizeToFeet) {
    EXPECT_DOUBLE_EQ(SizeToFeet(768, false), 4.0);
    // Millimetres are first rounded to the nearest ten-thousandth of an inch: 1000 / 25.4 =
    // 39.370079 in becomes 393701, and dividing by 120000 gives feet.
    EXPECT_DOUBLE_EQ(SizeToFeet(1000, true), 393701 / 120000.0);
    EXPECT_DOUBLE_EQ(SizeToFeet(3000, true), 1181102 / 120000.0); // 1181102.36 rounds down
    EXPECT_DOUBLE_EQ(SizeToFeet(0, true), 0.0);
}

struct FlatCase {
    const char *name;
    uint8_t code;
    int32_t width;
    int32_t grade;
    bool metric;
    double expected;
};

TEST(PlateWeights, PlateWeightPerFoot) {
    // Weights below 10 keep three decimals and larger ones two, even above 100, as 638.02 shows.
    // Gauge codes end at 247, so 250 is read as 250 sixteenths. Aluminium and stainless without an
    // entry give 0 and do not fall back to steel.
    const FlatCase cases[] = {
        {"steel 1/2 x 48", 8, 768, 36, false, 81.67},
        {"steel 1/4 x 6 keeps 3 decimals", 4, 96, 36, false, 5.104},
        {"steel gauge 10 x 48", 219, 768, 36, false, 22.52},
        {"steel gauge 3 has no entry", 212, 768, 36, false, 0},
        {"steel code above the gauges is sixteenths", 250, 192, 36, false, 638.02},
        {"steel thickness 0", 0, 768, 36, false, 0},
        {"aluminium 6063 1/4 x 48", 4, 768, 6063, false, 14.11},
        {"aluminium 5052 5/8", 10, 768, 5052, false, 0},
        {"aluminium 5052 gauge", 219, 768, 5052, false, 0},
        {"aluminium 3003 gauge 3", 212, 192, 3003, false, 3.6},
        {"aluminium 6061 gauge 5", 214, 192, 6061, false, 2.681},
        {"aluminium alloy without a column", 4, 768, 6005, false, 0},
        {"stainless 1/8", 2, 768, 304, false, 0},
        {"stainless 3/16 x 12", 3, 192, 304, false, 8.579},
        {"stainless 400 gauge 7", 216, 192, 410, false, 0},
        {"stainless 300 gauge 7", 216, 192, 304, false, 7.871},
        {"stainless 400 gauge 10", 219, 192, 410, false, 5.56},
        {"stainless 200 gauge 10", 219, 192, 201, false, 5.67},
        {"metric steel 1/2 x 1000 mm", 8, 1000, 36, true, 66.98},
    };
    for (const FlatCase &c : cases)
        EXPECT_DOUBLE_EQ(PlateWeightPerFoot(c.code, c.width, c.grade, c.metric), c.expected) << c.name;
}

TEST(PlateWeights, CheckeredPlateWeightPerFootIsNotRounded) {
    // Here stainless without its own figure does take the steel one: 304 has a value at 1/4 but
    // not at 5/16. Aluminium has no such fallback and gives 0.
    const FlatCase cases[] = {
        {"steel 1/4 x 48", 4, 768, 36, false, 11.26 * 4.0},
        {"steel gauge 16 on its raw code", 225, 192, 36, false, 3.0},
        {"steel thickness without a row", 1, 192, 36, false, 0},
        {"stainless 300 at 5/16 takes steel", 5, 192, 304, false, 13.81},
        {"stainless 300 at 1/4", 4, 192, 304, false, 11.25},
        {"stainless 400 at 1/4 takes steel", 4, 192, 410, false, 11.26},
        {"aluminium 6061 1/4", 4, 192, 6061, false, 3.67},
        {"aluminium 5086 1/8", 2, 192, 5086, false, 1.86},
        {"aluminium 5052 1/4 has no entry", 4, 192, 5052, false, 0},
        {"aluminium 1100 has no column", 2, 192, 1100, false, 0},
        {"steel 1/8 by a width of 100 (not a whole foot)", 2, 100, 36, false, 6.16 * (100 / 192.0)},
    };
    for (const FlatCase &c : cases)
        EXPECT_DOUBLE_EQ(CheckeredPlateWeightPerFoot(c.code, c.width, c.grade, c.metric), c.expected)
            << c.name;
}

TEST(PlateWeights, BarWeightPerFoot) {
    // Width is in sixteenths, so 64 is 4 in, a third of a foot. Code 220 is gauge 11, and its
    // weight is 0.12 of the 1 in bar's: 13.61 x 0.12 = 1.633.
    const FlatCase cases[] = {
        {"aluminium 6061 1/4 x 2 from the plate table", 4, 32, 6061, false, 0.588},
        {"steel 1 x 4", 16, 64, 36, false, 13.61},
        {"stainless weighs as steel", 16, 64, 304, false, 13.61},
        {"steel 11 gauge at its wire thickness", 220, 64, 36, false, 1.633},
        {"aluminium alloy without a table", 4, 32, 6005, false, 0},
    };
    for (const FlatCase &c : cases)
        EXPECT_DOUBLE_EQ(BarWeightPerFoot(c.code, c.width, c.grade, c.metric), c.expected) << c.name;
}

TEST(PlateWeights, Perimeters) {
    double out = -1;
    // Twice the width plus twice the thickness: 2 x 4 ft + 2 x 8 / 192 ft. The result is both
    // returned and written to the last argument.
    EXPECT_DOUBLE_EQ(PlatePerimeterFeet(8, 768, false, out), 8 + 16 / 192.0);
    EXPECT_DOUBLE_EQ(out, 8 + 16 / 192.0);
    EXPECT_DOUBLE_EQ(PlatePerimeterFeet(219, 768, false, out), 8.0); // a gauge counts as no thickness
    EXPECT_DOUBLE_EQ(PlatePerimeterFeet(8, 1000, true, out), 2 * 393701 / 120000.0 + 16 / 192.0);
    EXPECT_DOUBLE_EQ(BarPerimeterFeet(64, 16, false, out), 160 / 192.0);
    EXPECT_DOUBLE_EQ(out, 160 / 192.0);
}
