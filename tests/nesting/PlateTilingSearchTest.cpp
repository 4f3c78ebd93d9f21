#include "nesting/PlateTilingSearch.h"

#include "TilingTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace twk {
namespace {

using test::ExpectTilingSound;
using test::PiecesOfEachSheet;
using test::SheetsIn;

// Two 100 x 160 sheets cut with a 2 kerf; grown by it, a sheet is 102 x 162:
//   A: a 32 wide column (32 x 102 below 32 x 60) beside a 70 wide one (70 x 45 below a
//      117 long part cut at 41 into 41 and 29);
//   B: a 50 wide column (50 x 102 below 50 x 60) beside a 52 wide one (52 x 80, 52 x 82).
// The 102 long pieces are as long as the sheet is wide, so joining takes them for strips
// across the sheet and never joins them to the pieces above them; and A's 60 side meets
// B's by chance.
TTilingProblem TwoSheetsWithPiecesAsLongAsTheSheetIsWide() {
    TTilingProblem problem;
    problem.SheetWidth = 100;
    problem.SheetLength = 160;
    problem.Kerf = 2;
    problem.FlipsAllowed = true;
    problem.StepLimit = 0;
    problem.Pieces = {{100, 30, 1}, {30, 58, 1}, {68, 43, 1}, {39, 115, 1}, {115, 27, 1}, // A: 0-4
                      {48, 100, 1}, {58, 48, 1}, {50, 78, 1}, {80, 50, 1}};               // B: 5-8
    return problem;
}

TEST(PlateTilingSearch, PiecesAsLongAsTheSheetIsWideAreJoinedInsideAColumn) {
    TTilingProblem problem = TwoSheetsWithPiecesAsLongAsTheSheetIsWide();
    EXPECT_TRUE(TileSheetsWithoutWaste(problem, [] { return false; }).empty());

    const std::vector<TTilingSheet> sheets =
        TileSheetsBySearch(problem, 10000, 1 << 19, [] { return false; });
    ASSERT_EQ(SheetsIn(sheets), 2);
    ExpectTilingSound(problem, sheets);
    for (const TTilingSheet &sheet : sheets)
        EXPECT_TRUE(SplitsByGuillotineCuts(sheet.Placements, problem.Kerf));
    EXPECT_EQ(PiecesOfEachSheet(sheets), (std::vector<std::vector<int>>{{0, 1, 2, 3, 4}, {5, 6, 7, 8}}));
}

TEST(PlateTilingSearch, StopsWithinItsStepsOrWhenNoTilingIsLeft) {
    const TTilingProblem problem = TwoSheetsWithPiecesAsLongAsTheSheetIsWide();
    TTilingSearchCounts counts;
    EXPECT_TRUE(TileSheetsBySearch(problem, 3, 1000, {}, &counts).empty());
    EXPECT_EQ(counts.Steps, 3);
    EXPECT_TRUE(TileSheetsBySearch(problem, 0, 1000, {}, &counts).empty());

    // Eight 2 x 9 pieces have the area of a 12 x 12 sheet but no way to fill it: a row of
    // 12 takes 2s only, so every piece would lie 9 along y, and 9s never make 12. The search
    // runs out of joins long before its steps.
    TTilingProblem none;
    none.SheetWidth = 12;
    none.SheetLength = 12;
    none.FlipsAllowed = true;
    none.Pieces = {{2, 9, 8}};
    counts = {};
    EXPECT_TRUE(TileSheetsBySearch(none, 1000000, 1000, {}, &counts).empty());
    EXPECT_GT(counts.Steps, 0);
    EXPECT_LT(counts.Steps, 10000);

    // A stop asked for ends the search at its next look.
    counts = {};
    EXPECT_TRUE(TileSheetsBySearch(
                    problem, 100000, 1000, [] { return true; }, &counts)
                    .empty());
    EXPECT_LE(counts.Steps, 256);
}

} // namespace
} // namespace twk
