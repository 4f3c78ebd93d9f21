/*
 * Checks pipe dimensions, outside perimeter and weight per foot. Nominal sizes are in sixteenths
 * of an inch, so 32 is 2 in pipe, and the strength is a small code such as 1 for standard or a
 * schedule number such as 40. A size, wall or alloy that is not listed gives 0 instead of an
 * error.
 */
#include "materials/PipeWeights.h"
#include "core/Math2.h"
#include "materials/PipeWeightTables.h"

#include <gtest/gtest.h>

using namespace twk;

TEST(PipeWeights, TablesHoldEveryListedRow) {
    EXPECT_EQ(PipeOutsideDiameterTable().size(), 22u);
    EXPECT_EQ(PipeWallTable().size(), 40u);
    EXPECT_EQ(PipeAluminiumWeightTable().size(), 18u);
}

TEST(PipeWeights, DimensionsAndPerimeter) {
    EXPECT_DOUBLE_EQ(PipeOutsideDiameterFeet(32), 2.375 / 12);
    // Wall figures are thousandths of an inch, so dividing by 12000 gives feet: 154 is 0.154 in.
    EXPECT_DOUBLE_EQ(PipeWallThicknessFeet(32, 1), 154 / 12000.0);
    EXPECT_DOUBLE_EQ(PipeWallThicknessFeet(192, 40), 406 / 12000.0);
    EXPECT_DOUBLE_EQ(PipeWallThicknessFeet(960, 2), 500 / 12000.0);
    EXPECT_EQ(PipeWallThicknessFeet(32, 4), 0);
    EXPECT_EQ(PipeWallThicknessFeet(200, 1), 0);

    double perimeter = -1;
    EXPECT_DOUBLE_EQ(PipeOutsidePerimeterFeet(224, perimeter), 14.0 / 12 * Pi);
    EXPECT_DOUBLE_EQ(perimeter, 14.0 / 12 * Pi);
    // Above 12 in the outside diameter equals the nominal size, so 200 / 16 = 12.5 in has a
    // diameter even though it has no wall.
    EXPECT_DOUBLE_EQ(PipeOutsideDiameterFeet(200), 12.5 / 12); // above 12 in, listed walls or not
    EXPECT_EQ(PipeOutsideDiameterFeet(28), 0);
    EXPECT_EQ(PipeOutsidePerimeterFeet(28, perimeter), 0);
    EXPECT_EQ(perimeter, 0);
}

TEST(PipeWeights, WeightPerFoot) {
    struct Case {
        const char *name;
        int32_t nominal;
        int32_t strength;
        int32_t grade;
        double expected;
    };
    // The number of decimals falls as the weight grows: 3.653, 53.53, 160.3. The comparison is
    // nearly exact, so the function itself has to round.
    const Case cases[] = {
        {"2 in std steel, 3 decimals", 32, 1, 36, 3.653},
        {"2 in std stainless", 32, 1, 304, 3.687},
        {"2 in std aluminium", 32, 1, 6061, 1.264},
        {"12 in sch 40, 2 decimals", 192, 40, 36, 53.53},
        {"12 in std uses the 0.375 wall", 192, 1, 36, 49.57},
        {"12 in sch 160, 1 decimal", 192, 160, 36, 160.3},
        {"1/8 in std", 2, 1, 36, 0.245},
        {"12 in xs aluminium has no entry", 192, 2, 6061, 0},
        {"10 in sch 100 aluminium", 160, 100, 6063, 26.61},
        {"7 in std", 112, 1, 36, 23.55},
        {"7 in sch 40 has no wall", 112, 40, 36, 0},
        {"3 1/2 in sch 160", 56, 160, 36, 0},
        {"strength 0", 32, 0, 36, 0},
        {"strength 4", 32, 4, 36, 0},
        {"12 1/2 in, no walls", 200, 1, 36, 0},
        {"1 3/4 in is no pipe", 28, 1, 36, 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(PipeWeightPerFoot(c.nominal, c.strength, c.grade), c.expected) << c.name;
}
