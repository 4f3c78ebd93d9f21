#include "materials/BoltWeights.h"
#include "materials/BoltWeightTables.h"

#include <gtest/gtest.h>

#include <map>

using namespace twk;

TEST(BoltWeights, TableEntryCounts) {
    // Weights per diameter (sixteenths), general and structural.
    const std::map<int, size_t> general = {{4, 29},  {6, 37},  {8, 45},  {10, 45}, {12, 45},
                                           {14, 43}, {16, 43}, {18, 41}, {20, 39}};
    const std::map<int, size_t> structural = {{8, 21},  {10, 29}, {12, 29}, {14, 30}, {16, 30},
                                              {18, 29}, {20, 31}, {22, 30}, {24, 30}};
    ASSERT_EQ(kGeneralBoltWeightTables.size(), general.size());
    ASSERT_EQ(kStructuralBoltWeightTables.size(), structural.size());
    for (const BoltWeightTable &t : kGeneralBoltWeightTables)
        EXPECT_EQ(t.weightsPer100.size(), general.at(t.diameter)) << "general " << t.diameter;
    for (const BoltWeightTable &t : kStructuralBoltWeightTables)
        EXPECT_EQ(t.weightsPer100.size(), structural.at(t.diameter)) << "structural " << t.diameter;
    // Each table's length steps account for exactly its weights.
    for (const auto &family : {kGeneralBoltWeightTables, kStructuralBoltWeightTables})
        for (const BoltWeightTable &t : family) {
            const size_t steps = static_cast<size_t>((t.lastQuarterStepLength - t.firstLength) / 4 + 1 +
                                                     (t.lastLength - t.lastQuarterStepLength) / 8);
            EXPECT_EQ(steps, t.weightsPer100.size()) << t.diameter;
        }
}

TEST(BoltWeights, WeightOfOneBolt) {
    struct Case {
        int32_t diameter, length, grade;
        double expected;
    };
    const Case cases[] = {
        {8, 16, 307, 0.185},                          // general 1/2 x 1
        {8, 16, 325, 0.186},                          // structural
        {8, 16, 490, 0.186},   {12, 160, 325, 1.626}, // 2 in past the 8 in end at 12.4 per inch
        {12, 128, 325, 1.378},                        // exactly the last length: no extra
        {6, 196, 307, 0.4105},                        // 1/4 in past 12 in at 3 per inch
        {6, 192, 307, 0.403},  {8, 18, 325, 0},       // 1 1/8 in is not tabulated
        {4, 16, 325, 0.0278},                         // 1/4 in is never structural
        {6, 16, 490, 0.0721},  {24, 64, 307, 0},      // no general 1 1/2 in table
        {24, 64, 490, 4.61},   {22, 28, 325, 2.778},  {9, 32, 307, 0}, // odd sixteenths have no table
        {26, 64, 325, 0},      {8, 136, 307, 0.58},                    // half-inch steps past 8 in
        {8, 132, 307, 0},                                              // 8 1/4 in is between half-inch steps
        {8, 112, 325, 0.516},  // structural 1/2 in ends at 6 in: 46.1 + 5.5
        {8, 104, 325, 0.4885}, // 1/2 in past the end: 46.1 + 0.5 x 5.5
        {14, 16, 307, 0},      // shorter than the first length
        {8, 0, 307, 0},        {8, -16, 307, 0},      {20, 40, 307, 2.365},
        {20, 256, 307, 6.865}, {20, 264, 307, 7.033},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(BoltWeight(c.diameter, c.length, c.grade), c.expected)
            << c.diameter << " x " << c.length << " grade " << c.grade;
}

TEST(BoltWeights, ClampBoltLength) {
    struct Case {
        int32_t length, last, lengthAfter, excessAfter;
    };
    const Case cases[] = {{160, 128, 128, 32}, {128, 128, 128, 0}, {100, 128, 100, 0}, {0, 128, 0, 0}};
    for (const Case &c : cases) {
        int32_t length = c.length;
        int32_t excess = 0;
        ClampBoltLength(length, c.last, excess);
        EXPECT_EQ(length, c.lengthAfter) << c.length;
        EXPECT_EQ(excess, c.excessAfter) << c.length;
    }
    int32_t length = 10;
    int32_t excess = 7; // left alone when nothing is clamped
    ClampBoltLength(length, 20, excess);
    EXPECT_EQ(excess, 7);
}
