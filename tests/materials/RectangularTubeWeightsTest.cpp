/*
 * Pins the weight per foot of rectangular tube and rectangular HSS to fixed figures for steel,
 * stainless and aluminium. Sizes go in as sixteenths of an inch, so 64 is 4 in, and a combination
 * without a weight gives 0. The HSS test takes the plain tube function as its yardstick in several
 * checks, so a change in the tube weights moves both sides there.
 */
#include "materials/RectangularTubeWeights.h"
#include "materials/RectangularTubeWeightTables.h"

#include <gtest/gtest.h>

using namespace twk;

TEST(RectangularTubeWeights, TablesHoldEveryListedEntry) {
    EXPECT_EQ(RectangularTubeStainlessTable().size(), 90u);
    EXPECT_EQ(RectangularTubeAluminium6061Table().size(), 56u);
    EXPECT_EQ(RectangularTubeAluminium6063Table().size(), 66u);
    EXPECT_EQ(RectangularTubeSteelEighthWallTable().size(), 48u);
    EXPECT_EQ(RectangularHssStandardSizeTable().size(), 76u);
}

struct TubeCase {
    const char *name;
    // Small values are sixteenths of an inch. The gauge cases use 209 plus the gauge number, so
    // 220 is 11 gauge and 223 is 14 gauge.
    uint8_t wall;
    int32_t size1;
    int32_t size2;
    int32_t grade;
    double expected;
};

TEST(RectangularTubeWeights, TubeWeightPerFoot) {
    // The thin-wall figures can be worked by hand: 4 x 4 x 1/16 has 16 - 3.875 * 3.875 = 0.984375
    // sq in of metal, and times 489.6 / 144 that is 3.3469, kept as 3.347.
    const TubeCase cases[] = {
        {"steel 2 x 2 x 1/4", 4, 32, 32, 36, 5.41},
        {"steel 4 x 4 x 3/16", 3, 64, 64, 36, 9.42},
        {"steel 4 x 4 x 1/8 from the table", 2, 64, 64, 36, 6.46},
        {"steel 4 x 4 x 1/16 at 489.6", 1, 64, 64, 36, 3.347},
        {"steel 4 x 4 11 gauge at 489.6", 220, 64, 64, 36, 6.332},
        {"steel 4 x 4 gauge 0 by the thick formula", 209, 64, 64, 36, 15.92},
        {"steel thin wall below 1 lb keeps 4 decimals", 1, 16, 16, 36, 0.7969},
        {"steel wall 0", 0, 64, 64, 36, 0},
        {"steel thick wall over 36 in", 4, 592, 64, 36, 0},
        {"steel thick wall at 36 in", 8, 576, 576, 36, 239.41},
        {"steel thin wall over 12 in", 1, 208, 64, 36, 0},
        {"stainless 4 x 4 x 1/8", 2, 64, 64, 304, 6.46},
        {"stainless 3 x 3 14 gauge", 223, 48, 48, 410, 3.29},
        {"stainless size not in the table", 2, 80, 80, 304, 0},
        {"aluminium 6061 4 x 4 x 1/8", 2, 64, 64, 6061, 2.279},
        {"aluminium 6063 2 x 1 x 1/8", 2, 32, 16, 6063, 0.8092},
        {"aluminium 6063 reversed pair is another key", 2, 16, 32, 6063, 0},
        {"aluminium 3003", 2, 64, 64, 3003, 0},
    };
    for (const TubeCase &c : cases)
        EXPECT_DOUBLE_EQ(RectangularTubeWeightPerFoot(c.wall, c.size1, c.size2, c.grade), c.expected)
            << c.name;
}

TEST(RectangularTubeWeights, HssWeightPerFootOnlyForStandardSizesUnlessForced) {
    const double tube20x12 = RectangularTubeWeightPerFoot(5, 320, 192, 36);
    // A tube weight of 0 would let the next comparison hold even if the HSS lookup found nothing,
    // so the test stops here in that case.
    ASSERT_GT(tube20x12, 0);
    EXPECT_DOUBLE_EQ(RectangularHssWeightPerFoot(5, 320, 192, 36, false), tube20x12);
    EXPECT_EQ(RectangularHssWeightPerFoot(5, 192, 320, 36, false), 0);
    EXPECT_DOUBLE_EQ(RectangularHssWeightPerFoot(5, 192, 320, 36, true),
                     RectangularTubeWeightPerFoot(5, 192, 320, 36));
    EXPECT_EQ(RectangularHssWeightPerFoot(3, 320, 192, 36, false), 0); // not a standard wall of that size
    EXPECT_EQ(RectangularHssWeightPerFoot(2, 64, 64, 304, false), 0);
    EXPECT_DOUBLE_EQ(RectangularHssWeightPerFoot(2, 64, 64, 304, true), 6.46);
    EXPECT_DOUBLE_EQ(RectangularHssWeightPerFoot(2, 32, 16, 36, false), 2.2);
}
