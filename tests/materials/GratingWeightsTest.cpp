/*
 * Checks the weight and surface area of bar grating against hand-worked figures. A type name is
 * first turned into its code, which then goes with the bearing bar, width, length and grade into
 * GratingWeightAndArea. The weight is per foot of length, while the area covers the whole piece.
 * When no weight is listed, both results are 0 and found is false.
 */
#include "materials/GratingWeights.h"
#include "materials/GratingWeightTables.h"
#include "materials/SizeLookup.h"

#include <gtest/gtest.h>

#include <string>

using namespace twk;

namespace {

int32_t GratingCode(const char *text) {
    std::string t = text;
    int32_t code = 0;
    double bearing = 0, cross = 0;
    bool found = false;
    LookupGratingType(t, code, true, bearing, cross, found);
    // The check is non-fatal and sits in the helper, so an unknown type is reported by name and
    // the calling test carries on.
    EXPECT_TRUE(found) << text;
    return code;
}

} // namespace

TEST(GratingWeights, TableHoldsEveryBearingBar) {
    EXPECT_EQ(ThinBarGratingRows().size() + ThickBarGratingRows().size(), 62u);
}

TEST(GratingWeights, EveryTableTypeIsAGratingType) {
    for (const char *type : ThinBarGratingTypes())
        GratingCode(type);
    for (const GratingThickBarColumn &column : ThickBarGratingColumns()) {
        GratingCode(column.Type);
        // AlsoType is null for a column that serves a single type; otherwise it names a second
        // type sharing the column's weights, as 19H4 does with 19W4.
        if (column.AlsoType)
            GratingCode(column.AlsoType);
    }
}

TEST(GratingWeights, WeightAreaAndFound) {
    struct Case {
        const char *name;
        int32_t bearingBar;
        int32_t width;
        const char *type;
        int32_t length;
        int32_t grade;
        bool metric;
        double weight;
        double area;
    };
    // A bearing bar code is depth x 100 + thickness in sixteenths: 2003 is 1 1/4 x 3/16, with a
    // perimeter of 2 x (20 + 3) = 46. Width 576 is 3 ft, so 19W4 needs 576 / 19 = 30.3, counted as
    // 31 bars, and weighs 9.03 x 3 = 27.09.
    const Case cases[] = {
        // 31 bearing bars of 46/192 ft by 10 ft, 30 cross bars of 16/192 ft by 3 ft.
        {"19W4 1 1/4 x 3/16", 2003, 576, "19W4", 1920, 36, false, 27.09,
         46 / 192.0 * 31 * 10 + 16 / 192.0 * 30 * 3},
        // 10 ft at 2 in gives exactly 60 cross bars.
        {"19W2 exact multiple", 2003, 576, "19W2", 1920, 36, false, 29.01,
         46 / 192.0 * 31 * 10 + 16 / 192.0 * 60 * 3},
        {"19H4 shares the 19W4 value", 1604, 192, "19H4", 192, 36, false, 9.71,
         40 / 192.0 * 11 + 24 / 192.0 * 3},
        // This row's cross bar is 3/8 in while the other 3 1/2 in rows use 1/2 in.
        {"3 1/2 x 5/16", 5605, 192, "19W4", 192, 36, false, 40.8, 122 / 192.0 * 11 + 24 / 192.0 * 3},
        {"3 1/2 x 1/2 cross bar 1/2", 5608, 192, "19W4", 192, 36, false, 62.67,
         128 / 192.0 * 11 + 32 / 192.0 * 3},
        {"thin bar, 3/16 x 2 1/2 row", 4003, 192, "38W4", 192, 36, false, 9.39,
         86 / 192.0 * 6 + 20 / 192.0 * 3},
        {"metric piece", 2003, 1000, "19W4", 3000, 36, true, 9.03 * 393701 / 120000.0,
         46 / 192.0 * 34 * (1181102 / 120000.0) + 16 / 192.0 * 30 * (393701 / 120000.0)},
        {"19H4 not in the thin-bar rows", 1602, 192, "19H4", 192, 36, false, 0, 0},
        {"3 1/2 x 1/2 lists no 19W2", 5608, 192, "19W2", 192, 36, false, 0, 0},
        {"8W4 has no H twin", 1604, 192, "8H4", 192, 36, false, 0, 0},
        {"aluminium", 2003, 576, "19W4", 1920, 6061, false, 0, 0},
        {"stainless", 2003, 576, "19W4", 1920, 304, false, 0, 0},
        {"thickness 0", 2000, 576, "19W4", 1920, 36, false, 0, 0},
        {"width 0", 2003, 0, "19W4", 1920, 36, false, 0, 0},
    };
    for (const Case &c : cases) {
        double weight = -1, area = -1;
        // Starts as the opposite of the expected result, and the numbers at -1, so the not-found
        // cases prove that the zeros are really written.
        bool found = !c.weight;
        GratingWeightAndArea(c.bearingBar, c.width, GratingCode(c.type), c.length, c.grade, c.metric, weight,
                             area, found);
        EXPECT_NEAR(weight, c.weight, 1e-9) << c.name;
        EXPECT_NEAR(area, c.area, 1e-9) << c.name;
        EXPECT_EQ(found, c.weight > 0) << c.name;
    }
}

TEST(GratingWeights, CodeOutsideTheTypeListIsNotFound) {
    for (int32_t code : {0, 1, 9, 114}) {
        double weight = -1, area = -1;
        bool found = true;
        GratingWeightAndArea(2003, 576, code, 1920, 36, false, weight, area, found);
        EXPECT_FALSE(found) << code;
        EXPECT_EQ(weight, 0) << code;
        EXPECT_EQ(area, 0) << code;
    }
}
