/*
 * Pins the weights per foot of rolled shapes, angles, rod and rebar. Rolled shapes get theirs by
 * scaling the weight code of the designation, while angle, aluminium rod and rebar weights are
 * looked up by size, and steel rod is given by diameter. Legs, thicknesses and diameters are in
 * sixteenths of an inch, and 0 means that no weight is known. Hand-picked cases cover the choice
 * of table and the edges; two sweeps then feed the aluminium table rows back through the public
 * functions.
 */
#include "materials/ShapeWeights.h"
#include "materials/ShapeWeightTables.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

using namespace twk;

namespace {

constexpr int32_t kA36 = 36;
constexpr int32_t kStainless304 = 304;
// Together with 304 and 410 this shows that stainless angles get the same weights as A36.
constexpr int32_t kStainless201 = 201;
constexpr int32_t kStainless410 = 410;

} // namespace

TEST(ShapeWeights, TableEntryCounts) {
    struct Count {
        const char *name;
        size_t size;
        size_t expected;
    };
    // The sweeps below walk whatever rows a table holds, so a lost row would go unnoticed there;
    // these counts catch it.
    const Count counts[] = {
        {"general aluminium angles", kGeneralAluminumAngleWeights.size(), 121},
        {"6061 angles", kAngleWeights6061.size(), 146},
        {"5086 angles", kAngleWeights5086.size(), 23},
        {"6063 angles", kAngleWeights6063.size(), 27},
        {"6101 angles", kAngleWeights6101.size(), 5},
        {"steel angles", kSteelAngleWeights.size(), 132},
        {"1100 rod", kAluminumRodWeights1100.size(), 17},
        {"2011 rod", kAluminumRodWeights2011.size(), 60},
        {"2017/2024/7075 rod", kAluminumRodWeights2017_2024_7075.size(), 59},
        {"5086 rod", kAluminumRodWeights5086.size(), 10},
        {"6061/6262 rod", kAluminumRodWeights6061_6262.size(), 70},
        {"6063 rod", kAluminumRodWeights6063.size(), 4},
        {"rebar", kRebarWeights.size(), 11},
    };
    for (const Count &c : counts)
        EXPECT_EQ(c.size, c.expected) << c.name;
}

TEST(ShapeWeights, NominalWeightOfRolledShapes) {
    struct Case {
        // Depth is in hundredths of an inch. The scale of the weight depends on the type: types 1
        // and 5 use tenths of a pound, so 3350 is 335.0, while the other types here use
        // hundredths, so 12100 is 121.0.
        int32_t depth, weight, type;
        double expected;
    };
    // Hundredths cannot hold a third decimal, so 7.375 arrives as 737 and 8.625 as 862. For type 6
    // the lost half hundredth is put back; types 7 and 2 keep the plain 7.37 and 8.62.
    const Case cases[] = {
        {4400, 3350, 1, 335.0},                          // W 44 x 335
        {2400, 12100, 2, 121.0},                         // S 24 x 121
        {250, 737, 6, 7.375},                            // ST 2.5 x 7.375
        {300, 862, 6, 8.625},                            // ST 3 x 8.625
        {250, 737, 7, 7.37},                             // the same codes as an MT get no correction
        {300, 862, 2, 8.62},     {2200, 1675, 5, 167.5}, // WT 22 x 167.5
        {300, 410, 8, 4.1},                              // C 3 x 4.1
        {1800, 5800, 9, 58.0},                           // MC 18 x 58
        {1234, 567, 1, 56.7},                            // a designation no surface table knows
        {1234, 567, 4, 5.67},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ShapeNominalWeightPerFoot(c.depth, c.weight, c.type), c.expected)
            << c.depth << " x " << c.weight << " type " << c.type;
}

TEST(ShapeWeights, AngleWeights) {
    struct Case {
        // Thickness is an int so that a failure message prints a number; a uint8_t would be
        // streamed as a character. The values stay within 0 to 255, so the cast in the call loses
        // nothing.
        int thickness, leg1, leg2, grade;
        double expected;
    };
    // With steel, 4 x 4 and 5 x 3 share a weight because 64 + 64 and 80 + 48 are both 128.
    // Aluminium needs the exact leg pair, and a row in the alloy's own table wins over the general
    // one: 3/4 x 3/4 x 1/16 is 0.106 for 6061 but 0.104 for 3003.
    const Case cases[] = {
        // Steel and stainless: keyed by the sum of the legs.
        {4, 64, 64, kA36, 6.6},
        {4, 80, 48, kA36, 6.6},
        {4, 64, 64, kStainless304, 6.6},
        {4, 80, 48, kStainless201, 6.6},
        {4, 64, 64, kStainless410, 6.6},
        {18, 128, 128, kA36, 56.9},
        {2, 8, 8, kA36, 0.38},
        // 11 in at 7/16 in holds only for the 7 x 4 angle; other thicknesses take any pair.
        {7, 112, 64, kA36, 15.7},
        {7, 64, 112, kA36, 0},
        {7, 96, 80, kA36, 0},
        {8, 96, 80, kA36, 17.9},
        // No weight: a gauge code, an untabulated thickness, a zero leg.
        {209, 64, 64, kA36, 0},
        {247, 64, 64, kA36, 0},
        {1, 64, 64, kA36, 0},
        {0, 64, 64, kA36, 0},
        {4, 0, 128, kA36, 0},
        {4, 128, 0, kA36, 0},
        // Aluminium: the alloy's table first, then the general table; legs in order.
        {1, 12, 12, 6061, 0.106},
        {1, 12, 12, 3003, 0.104},
        {1, 12, 12, 6063, 0.107},
        {6, 96, 96, 6061, 5.12},
        {8, 96, 96, 6101, 6.786}, // not in 6101's own table
        {6, 80, 80, 6101, 4.24},
        {4, 64, 64, 5086, 2.24},
        {6, 96, 96, 5086, 5.119},
        {8, 74, 30, 2024, 3.6}, // 4 5/8 x 1 7/8
        {1, 16, 8, 3003, 0.104},
        {1, 8, 16, 3003, 0},     // short leg first
        {16, 128, 128, 3003, 0}, // only 6061 has 8 x 8
        {16, 128, 128, 6061, 17.67},
        {209, 12, 12, 6061, 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(AngleWeightPerFoot(static_cast<uint8_t>(c.thickness), c.leg1, c.leg2, c.grade),
                         c.expected)
            << c.leg1 << " x " << c.leg2 << " x " << c.thickness << " grade " << c.grade;
}

TEST(ShapeWeights, EveryAluminumAngleEntryIsReturnedAsTabulated) {
    // 3003 is used to reach the general table because it gets that table's weights directly; an
    // alloy with its own table would return its own figure where both list a size. Two rows with
    // the same key but different weights cannot both pass, so the sweep also exposes conflicting
    // duplicates.
    const struct {
        int32_t alloy;
        std::span<const AluminumAngleWeight> table;
    } tables[] = {{6061, kAngleWeights6061},
                  {5086, kAngleWeights5086},
                  {6063, kAngleWeights6063},
                  {6101, kAngleWeights6101},
                  {3003, kGeneralAluminumAngleWeights}};
    for (const auto &t : tables)
        for (const AluminumAngleWeight &e : t.table)
            EXPECT_DOUBLE_EQ(AngleWeightPerFoot(static_cast<uint8_t>(e.thickness), e.leg1, e.leg2, t.alloy),
                             e.weight)
                << t.alloy << ": " << e.leg1 << " x " << e.leg2 << " x " << e.thickness;
}

TEST(ShapeWeights, RodWeights) {
    struct Case {
        int32_t diameter, grade;
        double expected;
    };
    // The steel figures fit 490 lb per cubic foot: 1 in gives 0.7854 * 490 / 144 = 2.6725, kept as
    // 2.673, and 2 15/16 in gives 23.061, still with three decimals. Aluminium rod has no general
    // table to fall back on, so 3003 gives 0 here although it has angle weights.
    const Case cases[] = {
        {16, kA36, 2.673},
        {48, kA36, 24.05}, // 2 decimals from 3 in
        {47, kA36, 23.061},
        {16, kStainless304, 2.673},
        {48, kStainless410, 24.05},
        {0, kA36, 0},
        {-16, kA36, 0},
        {16, 6061, 0.924},
        {16, 6262, 0.924},
        {16, 2024, 0.95},
        {16, 2017, 0.95},
        {16, 7075, 0.95},
        {16, 1100, 0.9236},
        {16, 6063, 0.9142},
        {16, 5086, 0.904},
        {16, 2011, 0.9613},
        {16, 3003, 0}, // alloy without a rod table
        {1, 6061, 0},  // diameter the table lacks
        {3, 6061, 0.0332},
        {64, 6061, 14.76},
        {192, 6061, 132.9},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(RodWeightPerFoot(c.diameter, c.grade), c.expected)
            << c.diameter << " grade " << c.grade;
}

TEST(ShapeWeights, EveryAluminumRodEntryIsReturnedAsTabulated) {
    // Alloys that share a table are represented by one of them, 7075 and 6262; the cases above
    // check at 1 in that 2017, 2024 and 6061 give the same weights as their partners.
    const struct {
        int32_t alloy;
        std::span<const RodWeight> table;
    } tables[] = {{1100, kAluminumRodWeights1100},           {2011, kAluminumRodWeights2011},
                  {7075, kAluminumRodWeights2017_2024_7075}, {5086, kAluminumRodWeights5086},
                  {6262, kAluminumRodWeights6061_6262},      {6063, kAluminumRodWeights6063}};
    for (const auto &t : tables)
        for (const RodWeight &e : t.table)
            EXPECT_DOUBLE_EQ(RodWeightPerFoot(e.diameter, t.alloy), e.weight)
                << t.alloy << ": " << e.diameter;
}

TEST(ShapeWeights, RebarWeights) {
    struct Case {
        int32_t size;
        double expected;
    };
    // Sizes are matched exactly, with no rounding to a neighbour: 5 lies between the listed 4 and
    // 6 and still gives 0, as do zero, negative and oversized values.
    const Case cases[] = {{4, 0.167}, {6, 0.376}, {8, 0.668}, {22, 5.313}, {28, 7.65},
                          {36, 13.6}, {5, 0},     {0, 0},     {-8, 0},     {40, 0}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(RebarWeightPerFoot(c.size), c.expected) << c.size;
}
