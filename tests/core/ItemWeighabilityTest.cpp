/*
 * Checks whether an item's weight can be computed, using one table of items that covers the
 * material types. Each row builds an item from its type, size codes, length and grade, and states
 * the expected answer. Many accepted rows sit beside a near twin that is refused for a single
 * changed value, such as a zero thickness, an untabulated size or another alloy, which shows what
 * the answer depends on.
 */
#include "materials/ItemWeighability.h"

#include <gtest/gtest.h>

#include <string>

using namespace twk;

namespace {

// Size-list codes: "6" 2310, "5.563" 2273, "0.5" 675, "5/16" 465, wire gauge "16G" 26;
// grating type "19W4" 5.

TMaterialItem Item(int32_t type, int32_t desc1, int32_t desc2, int32_t desc3, int32_t length, int32_t grade) {
    // Sets only the fields that the rows vary; the others, quantity and grade prefix among them,
    // keep their defaults. The meaning of the three size values changes with the type, so a row
    // must follow the coding of its own type.
    TMaterialItem item;
    item.MaterialType = type;
    item.Desc1 = desc1;
    item.Desc2 = desc2;
    item.Desc3 = desc3;
    item.ItemLength = length;
    item.Grade = grade;
    return item;
}

} // namespace

TEST(ItemWeighability, EveryMaterialType) {
    struct Case {
        const char *name;
        TMaterialItem item;
        // Passed on as the second argument. The metric plate row is the one that sets it, with its
        // width and length given as 1000 and 3000.
        bool metric;
        bool expected;
    };
    // Rolled shapes carry their depth in hundredths (44 is 4400). W and WT weights are in tenths
    // (335 is 3350) and the other rolled weights in hundredths, cut and not rounded: 7.375 becomes
    // 737. Plates, bars and angles use sixteenths, so 1/2 x 48 is 8 and 768. A plate thickness of
    // 256 + 8 counts as 8 because only its low byte is used. A weight of 3351 beside 3350 shows
    // that a near match is not enough.
    const Case cases[] = {
        {"W 44 x 335", Item(mtW, 4400, 3350, 0, 192, 36), false, true},
        {"W unknown weight", Item(mtW, 4400, 3351, 0, 192, 36), false, false},
        {"W in aluminium", Item(mtW, 4400, 3350, 0, 192, 6061), false, false},
        {"S 24 x 121", Item(mtS, 2400, 12100, 0, 192, 36), false, true},
        {"M 14 x 18", Item(mtM, 1400, 1800, 0, 192, 36), false, true},
        {"HP 14 x 73", Item(mtHP, 1400, 7300, 0, 192, 36), false, true},
        {"WT 22 x 167.5", Item(mtWT, 2200, 1675, 0, 192, 36), false, true},
        {"WT 7 x 46", Item(mtWT, 700, 460, 0, 192, 36), false, false},
        {"ST 2.5 x 7.375", Item(mtST, 250, 737, 0, 192, 36), false, true},
        {"MT 7 x 9", Item(mtMT, 700, 900, 0, 192, 36), false, true},
        {"C 3 x 3.5", Item(mtC, 300, 350, 0, 192, 36), false, true},
        {"MC 18 x 42.7", Item(mtMC, 1800, 4270, 0, 192, 36), false, true},
        {"shape with weight code 0", Item(mtW, 4400, 0, 0, 192, 36), false, false},
        {"plate 1/2 x 48", Item(mtPlate, 8, 768, 0, 192, 36), false, true},
        {"plate thickness taken as a byte", Item(mtPlate, 256 + 8, 768, 0, 192, 36), false, true},
        {"plate in an alloy without a table", Item(mtPlate, 8, 768, 0, 192, 6005), false, false},
        {"plate thickness 0", Item(mtPlate, 0, 768, 0, 192, 36), false, false},
        {"plate width 0", Item(mtPlate, 8, 0, 0, 192, 36), false, false},
        {"metric plate", Item(mtPlate, 8, 1000, 0, 3000, 36), true, true},
        {"checkered plate 1/4", Item(mtCheckeredPlate, 4, 768, 0, 192, 36), false, true},
        {"checkered plate 1/16", Item(mtCheckeredPlate, 1, 768, 0, 192, 36), false, false},
        {"grating 19W4 1 1/4 x 3/16", Item(mtBarGrating, 2003, 576, 5, 1920, 36), false,
         true},
        {"grating in aluminium", Item(mtBarGrating, 2003, 576, 5, 1920, 6061), false,
         false},
        {"bar 4 x 1", Item(mtBar, 64, 16, 0, 192, 36), false, true},
        {"bar in an alloy without a table", Item(mtBar, 64, 16, 0, 192, 6005), false, false},
        {"angle 4 x 4 x 1/4", Item(mtAngle, 64, 64, 4, 192, 36), false, true},
        {"angle thickness 0", Item(mtAngle, 64, 64, 0, 192, 36), false, false},
        {"angle in a gauge", Item(mtAngle, 64, 64, 219, 192, 36), false, false},
        {"tube 4 x 4 x 1/4", Item(mtTube, 64, 64, 4, 192, 36), false, true},
        {"tube wall 0", Item(mtTube, 64, 64, 0, 192, 36), false, false},
        {"tube in alloy 3003", Item(mtTube, 64, 64, 2, 192, 3003), false, false},
        {"HSS of no standard size is forced", Item(mtHSS, 192, 320, 5, 192, 36), false, true},
        {"HSS wall 0", Item(mtHSS, 320, 192, 0, 192, 36), false, false},
        {"round tube 6 x 16G",
         Item(mtRoundTube, 2310, 26, 0, 192, 36), false, true},
        {"round tube 6 x 16G in 304",
         Item(mtRoundTube, 2310, 26, 0, 192, 304), false, false},
        {"round HSS 5.563 x 0.5",
         Item(mtRoundHSS, 2273, 675, 0, 192, 36), false, true},
        {"round HSS 5.563 x 5/16",
         Item(mtRoundHSS, 2273, 465, 0, 192, 36), false, false},
        {"pipe 2 in std", Item(mtPipe, 32, 1, 0, 192, 36), false, true},
        {"pipe 7 in sch 40", Item(mtPipe, 112, 40, 0, 192, 36), false, false},
        {"rod 1 in", Item(mtRod, 16, 0, 0, 192, 36), false, true},
        {"rod in alloy 3003", Item(mtRod, 16, 0, 0, 192, 3003), false, false},
        {"rebar #3", Item(mtRebar, 6, 0, 0, 192, 60), false, true},
        {"rebar of any size", Item(mtRebar, 5, 0, 0, 192, 60), false, true},
        {"rebar size 0", Item(mtRebar, 0, 0, 0, 192, 60), false, false},
        {"bolt 1/2 x 1", Item(mtShopBolt, 8, 0, 0, 16, 307), false, true},
        {"bolt of a length not tabulated", Item(mtShopBolt, 8, 0, 0, 18, 325), false, false},
        {"misc item", Item(mtMiscItem, 0, 0, 0, 0, 0), false, true},
        {"main member", Item(mtMainMember, 0, 0, 0, 0, 0), false, true},
    };
    // The rows run with the last argument false, so a new row's expected value must hold for that
    // setting. A failed row prints its name and the loop goes on, so one run reports all the rows
    // that disagree.
    for (const Case &c : cases)
        EXPECT_EQ(ItemWeightComputable(c.item, c.metric, false), c.expected) << c.name;
}
