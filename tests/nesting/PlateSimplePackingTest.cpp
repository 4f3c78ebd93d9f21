// The simple packers the plate optimiser keeps as a candidate: layouts worked out by hand.
#include "nesting/PlateSimplePacking.h"

#include "nesting/PlateTiling.h"

#include <gtest/gtest.h>

#include <tuple>

namespace twk {
namespace {

TEST(PlateSimplePacking, GuillotinePackerKeepsTheKerfAndCutsRightAcross) {
    // Four 49 x 49 pieces on 100 x 100 with a kerf of 2 (grown: 51 x 51 on 102 x 102): one
    // sheet, the pieces in its corners 2 apart. Best short side puts the second beside the
    // first, where it fills the room exactly; the cut under them leaves the upper strip.
    TSimplePackProblem problem;
    problem.Pieces.assign(4, TSheetFillPiece{49, 49});
    problem.Stocks = {{100, 100, false, 3}};
    problem.Kerf = 2;
    problem.Guillotine = true;
    const TSimplePackResult packed = PackBySimpleRules(problem);
    ASSERT_EQ(packed.Sheets.size(), 1u);
    EXPECT_EQ(packed.StockArea, 10000);
    EXPECT_EQ(packed.LeftArea, 0);
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> at;
    std::vector<TTilingPlacement> asTiling;
    for (const TSheetFillPlacement &p : packed.Sheets[0].Placements) {
        at.emplace_back(p.XStart, p.YStart, p.XSize, p.YSize);
        asTiling.push_back({p.Piece, p.XStart, p.YStart, p.XSize, p.YSize});
    }
    EXPECT_EQ(at, (std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>>{
                      {1, 1, 49, 49}, {52, 1, 49, 49}, {1, 52, 49, 49}, {52, 52, 49, 49}}));
    EXPECT_TRUE(SplitsByGuillotineCuts(asTiling, 2));
}

TEST(PlateSimplePacking, StockThatRunsOutLeavesThePiecesThatFitNoSheetLeft) {
    // One 100 x 100 sheet holds two of three 60 x 45 pieces (unturned: 60 + 60 > 100 across,
    // 45 + 45 along); the third is left.
    TSimplePackProblem problem;
    problem.Pieces.assign(3, TSheetFillPiece{60, 45});
    problem.Stocks = {{100, 100, false, 1}};
    const TSimplePackResult packed = PackBySimpleRules(problem);
    ASSERT_EQ(packed.Sheets.size(), 1u);
    EXPECT_EQ(packed.Sheets[0].Placements.size(), 2u);
    EXPECT_EQ(packed.Left.size(), 1u);
    EXPECT_EQ(packed.LeftArea, 2700);
}

} // namespace
} // namespace twk
