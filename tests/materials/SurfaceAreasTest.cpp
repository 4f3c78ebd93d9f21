/*
 * Checks the surface area per foot of rolled shapes and the perimeter of computed sections against
 * expected figures and against the tables themselves. The designation cases go through
 * LookupShapeSurfaceAreaPerFoot, which takes a shape type, depth and weight codes and a grade, and
 * reports an area and a found flag that ExpectShape compares. Further tests call the S and M
 * lookups directly for their web thickness, since a tee's area is built from its parent's area and
 * web. The last tests cover the tee arithmetic, then angles, tubes, rods and rebar, whose
 * perimeters are calculated from their sizes.
 */
#include "materials/SurfaceAreas.h"
#include "core/MaterialItemHelpers.h"
#include "core/Math2.h"
#include "materials/SurfaceAreaTables.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace twk;

namespace {

// Depth codes are hundredths of an inch. Weight codes are tenths of a pound for W and WT (3350 is
// 335) but hundredths for the other rolled shapes (12100 is 121 for an S). An area of 0 stands for
// a shape that must not be found.
struct ShapeCase {
    int32_t type, depth, weight, grade;
    double area;
    const char *what;
};

void ExpectShape(const ShapeCase &c, bool customAluminumIBeamSizes = false) {
    // Both outputs start with values that are wrong for a miss, so a lookup that leaves them
    // untouched when it finds nothing fails the test.
    double area = -1;
    bool found = true;
    LookupShapeSurfaceAreaPerFoot(c.type, c.depth, c.weight, c.grade, area, found, customAluminumIBeamSizes);
    EXPECT_DOUBLE_EQ(area, c.area) << c.what;
    EXPECT_EQ(found, c.area > 0) << c.what;
}

} // namespace

TEST(SurfaceAreas, TableEntryCounts) {
    struct Count {
        const char *name;
        size_t size;
        size_t expected;
    };
    // The sizes pin the tables row for row. Adding or removing an entry on purpose means changing
    // the count here as well.
    const Count counts[] = {
        {"S", kSShapeSurfaceAreas.size(), 38},
        {"aluminium S 6061", kAluminumSShapeSurfaceAreas6061.size(), 88},
        {"aluminium S 5086", kAluminumSShapeSurfaceAreas5086.size(), 1},
        {"custom aluminium S 6061", kCustomAluminumSShapeSurfaceAreas6061.size(), 3},
        {"M", kMShapeSurfaceAreas.size(), 21},
        {"HP", kHPShapeSurfaceAreas.size(), 15},
        {"MC", kMiscChannelSurfaceAreas.size(), 50},
        {"C", kChannelSurfaceAreas.size(), 57},
        {"aluminium C", kAluminumChannelSurfaceAreas.size(), 30},
        {"aluminium C 5086", kAluminumChannelSurfaceAreas5086.size(), 6},
        {"aluminium C 6063", kAluminumChannelSurfaceAreas6063.size(), 35},
        {"aluminium C 6061", kAluminumChannelSurfaceAreas6061.size(), 86},
        {"small ST", kSmallTeeSurfaceAreas.size(), 15},
        {"aluminium ST 5086", kAluminumTeeSurfaceAreas5086.size(), 3},
        {"aluminium ST 6061", kAluminumTeeSurfaceAreas6061.size(), 40},
        {"aluminium ST 6063", kAluminumTeeSurfaceAreas6063.size(), 6},
    };
    for (const Count &c : counts)
        EXPECT_EQ(c.size, c.expected) << c.name;
}

TEST(SurfaceAreas, RolledShapesByDesignationAndMetalClass) {
    // The grade picks the metal class, so one designation can be found in steel and missing in
    // aluminium. Tee rows spell out their sum: WT 22 x 167.5 doubles to codes 4400 and 3350, and
    // the parent's 12.4 and web 1.02 give 12.4 / 2 + 1.02 / 12 = 6.285.
    const ShapeCase cases[] = {
        {1, 4400, 3350, 36, 12.4, "W 44 x 335"},
        {1, 4400, 3350, 304, 12.4, "W 44 x 335 stainless"},
        {1, 4400, 3350, 6061, 0, "W 44 x 335 aluminium"},
        {1, 1400, 920, 36, 6.82, "W 14 x 92, second table"},
        {1, 3900, 1410, 36, 12.1, "W 39 x 141, third table"},
        {1, 1400, 1590, 36, 7.43, "W 14 x 159, first table hides the second"},
        {1, 1400, 921, 36, 0, "unknown W"},
        {5, 2200, 1675, 36, 12.4 / 2 + 1.02 / 12, "WT 22 x 167.5"},
        {5, 2200, 1675, 6061, 0, "WT aluminium"},
        {5, 700, 460, 36, 0, "WT 7 x 46, parent only in the second table"},
        {2, 2400, 12100, 36, 6.38, "S 24 x 121"},
        {2, 2400, 12100, 201, 6.38, "S 24 x 121 200-series"},
        {2, 2400, 12100, 410, 6.38, "S 24 x 121 400-series"},
        {2, 2400, 12100, 6061, 0, "S 24 x 121 aluminium"},
        {2, 1206, 1834, 6061, 5.29, "aluminium I-beam 12.06 x 18.34"},
        {2, 1206, 1834, 6063, 0, "aluminium I-beam in an alloy without a table"},
        {2, 300, 254, 5086, 1.28, "aluminium S 3 x 2.54 in 5086"},
        {2, 300, 254, 6061, 0, "aluminium S 3 x 2.54 in 6061"},
        {3, 1400, 1800, 36, 3.63, "M 14 x 18"},
        {3, 1400, 1800, 6061, 0, "M aluminium"},
        {7, 600, 590, 36, 2.97 / 2 + 0.177 / 12, "MT 6 x 5.9 from M 12 x 11.8"},
        {7, 700, 900, 36, 3.63 / 2 + 0.215 / 12, "MT 7 x 9 from M 14 x 18"},
        {7, 600, 590, 6061, 0, "MT aluminium"},
        {7, 600, 591, 36, 0, "MT with no parent"},
        {4, 1400, 11700, 36, 7.12, "HP 14 x 117"},
        {4, 1400, 11700, 300, 7.12, "HP 14 x 117 stainless"},
        {4, 1400, 11700, 6061, 0, "HP aluminium"},
        {9, 1800, 5800, 36, 4.27, "MC 18 x 58"},
        {9, 1800, 5800, 3003, 0, "MC aluminium"},
        {8, 300, 350, 36, 0.908, "C 3 x 3.5"},
        {8, 300, 350, 430, 0.908, "C 3 x 3.5 stainless"},
        {8, 1200, 832, 3003, 3.11, "aluminium C 12 x 8.32, general entry"},
        {8, 1200, 832, 6061, 3.11, "aluminium C 12 x 8.32 in 6061"},
        {8, 1200, 832, 36, 0, "aluminium-only channel in steel"},
        {8, 200, 40, 6063, 0.48, "6063 channel"},
        {8, 200, 40, 6061, 0, "6063 channel in 6061"},
        {8, 1500, 1728, 6061, 3.62, "6061 channel"},
        {8, 600, 277, 5086, 1.61, "5086 channel"},
        {8, 600, 277, 3003, 0, "5086 channel in 3003"},
        {6, 250, 737, 36, 1.85 / 2 + 0.494 / 12, "ST 2.5 x 7.375"},
        {6, 250, 737, 304, 1.85 / 2 + 0.494 / 12, "ST 2.5 x 7.375 stainless"},
        {6, 300, 862, 36, 2.0 / 2 + 0.465 / 12, "ST 3 x 8.625"},
        {6, 75, 61, 36, 0.24, "small tee ST 0.75 x 0.61"},
        {6, 75, 61, 304, 0, "small tee in stainless"},
        {6, 88, 73, 36, 0.24, "small tee ST 0.88 x 0.73"},
        {6, 1200, 6050, 36, 6.38 / 2 + 0.8 / 12, "ST 12 x 60.5 from S 24 x 121"},
        {6, 1200, 6050, 6061, 0, "steel-only tee in aluminium"},
        {6, 750, 946, 6061, 2.46, "aluminium tee 6061"},
        {6, 500, 252, 5086, 1.57, "aluminium tee 5086"},
        {6, 75, 38, 6063, 0.45, "aluminium tee 6063"},
        {6, 750, 946, 3003, 0, "aluminium tee in an alloy without a table"},
        {10, 4400, 3350, 36, 0, "plate is no rolled shape"},
        {0, 4400, 3350, 36, 0, "type 0"},
        {14, 64, 64, 36, 0, "angle"},
    };
    for (const ShapeCase &c : cases)
        ExpectShape(c);
}

TEST(SurfaceAreas, CustomAluminumIBeamSizesOnlyWhileTheOptionIsOn) {
    // The regular 2.5 x 1.8 entry stands in both lists to show that the option adds sizes and
    // leaves the ordinary 6061 table in use.
    const ShapeCase off[] = {
        {2, 475, 371, 6061, 0, "4.75 x 3.71 off"},
        {2, 250, 230, 6061, 0, "2.5 x 2.3 off"},
        {2, 250, 180, 6061, 1.04, "a regular 6061 entry"},
    };
    const ShapeCase on[] = {
        {2, 475, 371, 6061, 1.5, "4.75 x 3.71 on"},
        {2, 325, 252, 6061, 1.5, "3.25 x 2.52 on"},
        {2, 250, 230, 6061, 1.5, "2.5 x 2.3 on"},
        {2, 475, 371, 5086, 0, "custom sizes are 6061 only"},
        {2, 250, 180, 6061, 1.04, "a regular 6061 entry"},
    };
    for (const ShapeCase &c : off)
        ExpectShape(c, false);
    for (const ShapeCase &c : on)
        ExpectShape(c, true);
}

TEST(SurfaceAreas, SShapeLookupGivesWebThickness) {
    double area = -1, web = -1;
    bool found = false;
    LookupSShapeSurfaceArea(500, 1475, CarbonSteelClass, 36, area, web, found, false);
    EXPECT_DOUBLE_EQ(area, 1.85);
    EXPECT_DOUBLE_EQ(web, 0.494);
    EXPECT_TRUE(found);
    // An aluminium hit reports a web of 0, so a zero web alone does not mean that the shape is
    // missing.
    LookupSShapeSurfaceArea(1206, 1834, AluminumClass, 6061, area, web, found, false);
    EXPECT_DOUBLE_EQ(area, 5.29);
    EXPECT_DOUBLE_EQ(web, 0);
    EXPECT_TRUE(found);
    // The area still holds 5.29 and found is still true from the call before, so this miss proves
    // that the lookup resets them.
    LookupSShapeSurfaceArea(500, 1476, CarbonSteelClass, 36, area, web, found, false);
    EXPECT_EQ(area, 0);
    EXPECT_EQ(web, 0);
    EXPECT_FALSE(found);

    LookupMShapeSurfaceArea(400, 1300, area, web);
    EXPECT_DOUBLE_EQ(area, 1.94);
    EXPECT_DOUBLE_EQ(web, 0.254);
    // This lookup has no found flag, so a miss shows only in the zeros that replace 1.94 and
    // 0.254.
    LookupMShapeSurfaceArea(400, 1301, area, web);
    EXPECT_EQ(area, 0);
    EXPECT_EQ(web, 0);
}

// Every steel tee whose parent S has even codes is half of it plus the web face, for every steel
// and stainless class, unless the small-tee table holds the key first.
TEST(SurfaceAreas, SteelTeesAreDerivedFromEveryParentSShape) {
    for (const ShapeSurfaceArea &s : kSShapeSurfaceAreas) {
        // Integer halving loses the remainder of an odd code: weight 1475 becomes 737, which
        // doubles back to 1474 and no longer names its parent. Such a tee, ST 2.5 x 7.375, has its
        // own row in the designation cases above.
        if (s.depthCode % 2 != 0 || s.weightCode % 2 != 0)
            continue;
        const int32_t depth = s.depthCode / 2, weight = s.weightCode / 2;
        // One carbon steel grade and one grade from each of the 200, 300 and 400 stainless series.
        for (int32_t grade : {36, 201, 304, 410}) {
            double area = 0;
            bool found = false;
            LookupShapeSurfaceAreaPerFoot(6, depth, weight, grade, area, found, false);
            EXPECT_TRUE(found) << depth << " x " << weight << " grade " << grade;
            EXPECT_DOUBLE_EQ(area, s.area / 2 + s.webThickness / 12) << depth << " x " << weight;
        }
    }
    for (const ShapeSurfaceArea &m : kMShapeSurfaceAreas) {
        if (m.depthCode % 2 != 0 || m.weightCode % 2 != 0)
            continue;
        double area = 0;
        LookupMTSurfaceArea(m.depthCode / 2, m.weightCode / 2, area);
        EXPECT_DOUBLE_EQ(area, m.area / 2 + m.webThickness / 12) << m.depthCode << " x " << m.weightCode;
    }
}

TEST(SurfaceAreas, HalvingAndDoublingForTees) {
    double area = 4;
    // 4 / 2 + 0.6 / 12 = 2.05: half the parent's area plus the web thickness turned from inches
    // into feet.
    HalveShapeSurfaceForTee(area, 0.6);
    EXPECT_DOUBLE_EQ(area, 2.05);
    // A zero area means that no parent was found and has to stay zero. Adding the web anyway would
    // give 0.05 and make a missing tee look found.
    area = 0;
    HalveShapeSurfaceForTee(area, 0.6);
    EXPECT_EQ(area, 0);

    int32_t depth = 2200, weight = 1675;
    DoubleDepthAndWeightCodes(depth, weight);
    EXPECT_EQ(depth, 4400);
    EXPECT_EQ(weight, 3350);
}

TEST(SurfaceAreas, PerimetersOfComputedSections) {
    struct Case {
        const char *what;
        double perimeter;
        double expected;
    };
    // All the lambdas write to this one variable, but each case stores the returned value, so a
    // later call cannot disturb an earlier result.
    double p = -1;
    auto angle = [&](int32_t a, int32_t b) { return AnglePerimeterFeet(a, b, p); };
    auto tube = [&](int32_t a, int32_t b) { return RectangularTubePerimeterFeet(a, b, p); };
    auto hss = [&](int32_t a, int32_t b) { return RectangularHssPerimeterFeet(a, b, p); };
    auto rod = [&](int32_t d) { return RodPerimeterFeet(d, p); };
    auto rebar = [&](int32_t s) { return RebarPerimeterFeet(s, p); };
    // Sizes are in sixteenths of an inch: an angle of 48 and 32 is 3 x 2 inches, with a perimeter
    // of 2 x (3 + 2) = 10 inches, or 10 / 12 feet. A rebar code is twice the bar number, so 8 is
    // #4 with a diameter of 8 / 192 feet. From #9 upwards the expected diameter is a listed one,
    // 1.128 inches where the plain rule would give 1.125.
    const Case cases[] = {
        {"angle 3 x 2", angle(48, 32), 10.0 / 12},
        {"angle 4 x 4", angle(64, 64), 16.0 / 12},
        {"tube 6 x 4", tube(96, 64), 20.0 / 12},
        {"HSS 6 x 4", hss(96, 64), 20.0 / 12},
        {"rod 1", rod(16), Pi / 12},
        {"rod 0", rod(0), 0},
        {"rebar #4", rebar(8), 8.0 / 192 * Pi},
        {"rebar #8", rebar(16), 16.0 / 192 * Pi},
        {"rebar #9", rebar(18), 1.128 / 12 * Pi},
        {"rebar #10", rebar(20), 1.27 / 12 * Pi},
        {"rebar #11", rebar(22), 1.41 / 12 * Pi},
        {"rebar #14", rebar(28), 1.693 / 12 * Pi},
        {"rebar #18", rebar(36), 2.257 / 12 * Pi},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(c.perimeter, c.expected, 1e-12) << c.what;
    // A rounded figure that does not repeat the formula: half an inch times pi, divided by 12.
    EXPECT_NEAR(rebar(8), 0.1309, 1e-4);
    const double returned = RodPerimeterFeet(32, p);
    EXPECT_EQ(p, returned); // the output argument holds the result too
    // Code 6 is bar #3, still under the plain rule; code 36 is bar #18, whose listed 2.257 inches
    // becomes 2257 / 12000 feet.
    EXPECT_DOUBLE_EQ(RebarDiameterFeet(6), 6.0 / 192);
    EXPECT_DOUBLE_EQ(RebarDiameterFeet(36), 2257 / 12000.0);
}
