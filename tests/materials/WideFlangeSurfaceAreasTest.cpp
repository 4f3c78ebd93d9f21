/*
 * Checks the three wide-flange tables one at a time, each through its own exact-key lookup, and
 * then the tees cut from them. Only the first lookup also reports a web thickness, which a tee's
 * area needs, so LookupWTSurfaceArea finds a tee only when its parent is in the first table.
 */
#include "materials/WideFlangeSurfaceAreas.h"
#include "materials/WideFlangeSurfaceAreaTables.h"

#include <gtest/gtest.h>

using namespace twk;

TEST(WideFlangeSurfaceAreas, TableEntryCounts) {
    EXPECT_EQ(kWideFlangeSurfaceAreas.size(), 409u);
    EXPECT_EQ(kSecondWideFlangeSurfaceAreas.size(), 133u);
    EXPECT_EQ(kThirdWideFlangeSurfaceAreas.size(), 15u);
}

TEST(WideFlangeSurfaceAreas, EachTableByExactKey) {
    struct Case {
        int table; // 1, 2 or 3
        int32_t depth, weight;
        // Compared for table 1 only, because the other two lookups have no web output; their rows
        // carry 0 as a filler.
        double area, web;
    };
    // The same key is tried in several tables to show that they do not fall back on each other:
    // 1400 x 920 gives 6.82 in the second and 0 in the first and third.
    const Case cases[] = {
        {1, 4400, 3350, 12.4, 1.02},  {1, 400, 130, 1.95, 0.28}, {1, 600, 85, 2.22, 0.17},
        {1, 1400, 8080, 9.25, 3.074}, {1, 1400, 920, 0, 0},      {1, 4400, 3351, 0, 0},
        {2, 1400, 920, 6.82, 0},      {2, 7900, 4900, 20.2, 0},  {2, 3900, 1410, 0, 0},
        {3, 3900, 1410, 12.1, 0},     {3, 7100, 3650, 17.3, 0},  {3, 1400, 920, 0, 0},
    };
    for (const Case &c : cases) {
        double area = -1, web = -1;
        if (c.table == 1) {
            LookupWideFlangeSurfaceArea(c.depth, c.weight, area, web);
            EXPECT_DOUBLE_EQ(web, c.web) << c.depth << " x " << c.weight;
        } else if (c.table == 2) {
            LookupSecondWideFlangeSurfaceArea(c.depth, c.weight, area);
        } else {
            LookupThirdWideFlangeSurfaceArea(c.depth, c.weight, area);
        }
        EXPECT_DOUBLE_EQ(area, c.area) << "table " << c.table << ": " << c.depth << " x " << c.weight;
    }
}

TEST(WideFlangeSurfaceAreas, TeesAreCutFromTheFirstTableOnly) {
    struct Case {
        int32_t depth, weight;
        double area;
    };
    // The codes are doubled to find the parent: 2200 x 1675 becomes 4400 x 3350, and 12.4 / 2 +
    // 1.02 / 12 = 6.285.
    const Case cases[] = {
        {2200, 1675, 6.285}, // WT 22 x 167.5 from W 44 x 335
        {700, 4040, 9.25 / 2 + 3.074 / 12},
        {200, 65, 1.95 / 2 + 0.28 / 12}, // WT 2 x 6.5 from W 4 x 13
        {700, 460, 0},                   // parent W 14 x 92 is only in the second table
        {1950, 705, 0},                  // parent W 39 x 141 is only in the third table
        {2200, 1676, 0},
    };
    for (const Case &c : cases) {
        double area = -1;
        LookupWTSurfaceArea(c.depth, c.weight, area);
        EXPECT_DOUBLE_EQ(area, c.area) << c.depth << " x " << c.weight;
    }
    // Every first-table W with even codes gives its tee.
    for (const ShapeSurfaceArea &w : kWideFlangeSurfaceAreas) {
        // An odd code does not survive halving: weight 85 becomes 42, which doubles to 84, a
        // different key.
        if (w.depthCode % 2 != 0 || w.weightCode % 2 != 0)
            continue;
        double area = 0;
        LookupWTSurfaceArea(w.depthCode / 2, w.weightCode / 2, area);
        EXPECT_DOUBLE_EQ(area, w.area / 2 + w.webThickness / 12) << w.depthCode << " x " << w.weightCode;
    }
}
