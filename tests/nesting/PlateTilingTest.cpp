#include "nesting/PlateTiling.h"

#include "TilingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>

namespace twk {
namespace {

using test::ExpectTilingSound;
using test::PiecesOfEachSheet;
using test::SheetsIn;

TEST(PlateTiling, FourSheetsCutAtFreeSizesAreJoinedBackTogether) {
    // Four 100 x 160 sheets cut right across at sizes on no common grid:
    //   A: at y 37, the upper part at x 41;      B: at y 71, the parts at x 23 and x 66;
    //   C: at y 50, the upper part at x 13 and its right part at y 29;
    //   D: at y 140, the lower part at x 58.
    // The fills and the blocks get no work, so only the joining finds them: the pieces
    // sharing an inner side become strips as wide as the sheet (37, 123; 71, 89; 50, 110;
    // 140, 20), and the strips fill sheets only as 37 + 123, 71 + 89, 50 + 110 and 140 + 20.
    TTilingProblem problem;
    problem.SheetWidth = 100;
    problem.SheetLength = 160;
    problem.StepLimit = 0;
    problem.Pieces = {{100, 37, 1}, {41, 123, 1}, {59, 123, 1},                  // A: 0-2
                      {23, 71, 1},  {77, 71, 1},  {66, 89, 1},  {34, 89, 1},     // B: 3-6
                      {100, 50, 1}, {13, 110, 1}, {87, 29, 1},  {87, 81, 1},     // C: 7-10
                      {58, 140, 1}, {42, 140, 1}, {100, 20, 1}};                 // D: 11-13
    const std::vector<TTilingSheet> sheets = TileSheetsWithoutWaste(problem, [] { return false; });
    ASSERT_EQ(SheetsIn(sheets), 4);
    ExpectTilingSound(problem, sheets);
    for (const TTilingSheet &sheet : sheets)
        EXPECT_TRUE(SplitsByGuillotineCuts(sheet.Placements, 0));
    EXPECT_EQ(PiecesOfEachSheet(sheets),
              (std::vector<std::vector<int>>{{0, 1, 2}, {3, 4, 5, 6}, {7, 8, 9, 10}, {11, 12, 13}}));
}

// The fills and the columns get no work, so only the joining can find these sheets.
TEST(PlateTiling, JoiningAloneFillsOneSheet) {
    struct Case {
        const char *what;
        int32_t width, length;
        bool flips;
        std::vector<TTilingPiece> pieces;
    };
    const Case cases[] = {
        // 15 x 10, 10 x 15 and 15 x 20 (600 of 600): the first two share no side as listed;
        // the 10 x 15 turned lies on the 15 x 10 as a 15 x 20 beside the other, laid 15
        // across and 10 up.
        {"a piece joined turned", 30, 20, true, {{15, 10, 1}, {10, 15, 1}, {15, 20, 1}}},
        // Three strips as wide as the sheet: only all three stacked (30 + 30 + 30) fill it.
        {"three strips of one depth", 100, 90, false, {{100, 30, 3}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TTilingProblem problem;
        problem.SheetWidth = c.width;
        problem.SheetLength = c.length;
        problem.FlipsAllowed = c.flips;
        problem.StepLimit = 0;
        problem.Pieces = c.pieces;
        const std::vector<TTilingSheet> sheets = TileSheetsWithoutWaste(problem, [] { return false; });
        ASSERT_EQ(SheetsIn(sheets), 1);
        ExpectTilingSound(problem, sheets);
        for (const TTilingPlacement &p : sheets[0].Placements)
            if (c.flips && p.Piece == 1) {
                EXPECT_EQ(std::make_pair(p.XSize, p.YSize), std::make_pair(15, 10));
            }
    }
}

TEST(PlateTiling, PiecesGrownByTheKerfMustFillWholeSheets) {
    // Sheet 100 x 60. Kerf 0: four 50 x 60 pieces are two sheets; three 40 x 50 pieces
    // (6,000 of 6,000) one. Kerf 2: a piece grows to 52 x 62 and the sheet to 102 x 62,
    // 4 x 3,224 = 12,896 is not a multiple of 6,324; two 49 x 60 pieces (51 x 62 each)
    // are exactly 6,324.
    struct Case {
        std::vector<TTilingPiece> Pieces;
        int32_t Kerf;
        int32_t Sheets;
    };
    const std::vector<Case> cases = {
        {{{50, 60, 4}}, 0, 2},
        {{{40, 50, 3}}, 0, 1},
        {{{50, 60, 4}}, 2, 0},
        {{{49, 60, 2}}, 2, 1},
        {{{50, 60, 3}}, 0, 0},
    };
    for (const Case &c : cases) {
        TTilingProblem problem;
        problem.SheetWidth = 100;
        problem.SheetLength = 60;
        problem.Kerf = c.Kerf;
        problem.Pieces = c.Pieces;
        EXPECT_EQ(ExactTilingSheets(problem), c.Sheets) << c.Pieces.front().Width << " kerf " << c.Kerf;
    }
}

TEST(PlateTiling, LayoutsThatSplitByEdgeToEdgeCuts) {
    using P = TTilingPlacement;
    struct Case {
        std::vector<P> Placements;
        int32_t Kerf;
        bool Splits;
    };
    // Forty 10 x 10 one above the other: all share one start across, where no cut goes.
    std::vector<P> column;
    for (int32_t y = 1; y <= 391; y += 10)
        column.push_back({0, 1, y, 10, 10});
    const std::vector<Case> cases = {
        {column, 0, true},
        // Four 10 x 10 in a square: two cuts.
        {{{0, 1, 1, 10, 10}, {0, 11, 1, 10, 10}, {0, 1, 11, 10, 10}, {0, 11, 11, 10, 10}}, 0, true},
        // A pinwheel of four 20 x 10 round a 10 x 10: no cut goes right across.
        {{{0, 1, 1, 20, 10}, {0, 21, 1, 10, 20}, {0, 11, 21, 20, 10}, {0, 1, 11, 10, 20}, {0, 11, 11, 10, 10}},
         0,
         false},
        // Side by side 2 apart: a cut of kerf 2 fits between them, one of kerf 3 does not.
        {{{0, 1, 1, 10, 10}, {0, 13, 1, 10, 10}}, 2, true},
        {{{0, 1, 1, 10, 10}, {0, 13, 1, 10, 10}}, 3, false},
        // The same one above the other.
        {{{0, 1, 1, 10, 10}, {0, 1, 13, 10, 10}}, 2, true},
        {{{0, 1, 1, 10, 10}, {0, 1, 13, 10, 10}}, 3, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(SplitsByGuillotineCuts(cases[i].Placements, cases[i].Kerf), cases[i].Splits) << i;
}

TEST(PlateTiling, PiecesThatFillThreeSheetsAreTiledOnThreeWithAndWithoutCuts) {
    // Sheet 60 x 40: 40 x 40 + 20 x 40, 30 x 40 twice, 60 x 20 twice: 7,200 = 3 x 2,400.
    TTilingProblem problem;
    problem.SheetWidth = 60;
    problem.SheetLength = 40;
    problem.FlipsAllowed = true;
    problem.Pieces = {{40, 40, 1}, {20, 40, 1}, {30, 40, 2}, {60, 20, 2}};
    for (const bool guillotine : {false, true}) {
        problem.Guillotine = guillotine;
        const std::vector<TTilingSheet> sheets = TileSheetsWithoutWaste(problem, [] { return false; });
        EXPECT_EQ(SheetsIn(sheets), 3) << guillotine;
        ExpectTilingSound(problem, sheets);
    }
}

// Eight 60" x 120" sheets, each cut edge to edge into 7 to 14 pieces (whole inches): the
// 81 pieces, as width x length in inches, fill exactly eight sheets again.
TTilingProblem EightCutApartSheets() {
    const std::vector<std::pair<int32_t, int32_t>> inches = {
        {12, 36}, {13, 38}, {22, 46}, {48, 36}, {38, 46}, {20, 38}, {27, 38}, {34, 6},  {11, 19}, {19, 13}, {8, 42},
        {34, 11}, {9, 42},  {9, 42},  {13, 37}, {34, 25}, {19, 46}, {41, 22}, {49, 19}, {28, 15}, {28, 22}, {60, 6},
        {49, 8},  {11, 57}, {23, 57}, {37, 57}, {49, 26}, {49, 23}, {28, 18}, {32, 16}, {32, 26}, {32, 26}, {32, 30},
        {28, 38}, {28, 42}, {10, 22}, {50, 22}, {6, 34},  {15, 26}, {16, 26}, {36, 18}, {29, 26}, {25, 34}, {36, 25},
        {29, 34}, {60, 17}, {24, 29}, {24, 14}, {6, 31},  {31, 6},  {43, 8},  {13, 41}, {30, 19}, {60, 11}, {30, 22},
        {23, 31}, {31, 25}, {27, 29}, {17, 49}, {21, 29}, {12, 29}, {28, 7},  {18, 22}, {32, 13}, {42, 11}, {28, 20},
        {28, 24}, {20, 36}, {22, 36}, {18, 47}, {42, 22}, {32, 30}, {32, 8},  {12, 48}, {60, 10}, {60, 10}, {60, 12},
        {60, 14}, {60, 26}, {48, 33}, {48, 15}};
    TTilingProblem problem;
    problem.SheetWidth = 60 * 16;
    problem.SheetLength = 120 * 16;
    for (const auto &[width, length] : inches)
        problem.Pieces.push_back({width * 16, length * 16, 1});
    return problem;
}

TEST(PlateTiling, EightSheetsCutApartByRandomCutsAreTiledOnEightAgain) {
    TTilingProblem problem = EightCutApartSheets();
    ASSERT_EQ(ExactTilingSheets(problem), 8);
    for (const bool flips : {false, true}) {
        problem.FlipsAllowed = flips;
        const std::vector<TTilingSheet> sheets = TileSheetsWithoutWaste(problem, [] { return false; });
        EXPECT_EQ(SheetsIn(sheets), 8) << flips;
        ExpectTilingSound(problem, sheets);
    }
}

TEST(PlateTiling, EightSheetsCutApartAreTiledOnEightSheetsThatSplitByCuts) {
    TTilingProblem problem = EightCutApartSheets();
    problem.Guillotine = true;
    for (const bool flips : {false, true}) {
        problem.FlipsAllowed = flips;
        const std::vector<TTilingSheet> sheets = TileSheetsWithoutWaste(problem, [] { return false; });
        EXPECT_EQ(SheetsIn(sheets), 8) << flips;
        ExpectTilingSound(problem, sheets);
    }
}

TEST(PlateTiling, APinwheelFillsItsSheetOnlyWithoutCuts) {
    // Sheet 30 x 30: 20 x 10 twice, 10 x 20 twice and 10 x 10, none turned, fill it only as a
    // pinwheel round the 10 x 10. A first cut across the sheet would leave a 10-wide strip:
    // along y it holds 10 x 20 + 10 x 10, and the 20 x 30 left can't place the other 10 x 20
    // without a 10 x 20 gap beside it; along x the 30 x 10 strip holds 20 x 10 + 10 x 10, and
    // the 30 x 20 left can't place the other 20 x 10. The same in inches as sixteenths
    // (30" = 480), where the widths run past a machine word.
    for (const int32_t unit : {1, 16}) {
        TTilingProblem problem;
        problem.SheetWidth = 30 * unit;
        problem.SheetLength = 30 * unit;
        problem.Pieces = {{20 * unit, 10 * unit, 2}, {10 * unit, 20 * unit, 2}, {10 * unit, 10 * unit, 1}};
        problem.StepLimit = 20000;
        const std::vector<TTilingSheet> free = TileSheetsWithoutWaste(problem, [] { return false; });
        ASSERT_EQ(SheetsIn(free), 1) << unit;
        ExpectTilingSound(problem, free);
        EXPECT_FALSE(SplitsByGuillotineCuts(free[0].Placements, 0));
        problem.Guillotine = true;
        EXPECT_TRUE(TileSheetsWithoutWaste(problem, [] { return false; }).empty()) << unit;

        // Turned, one 10 x 20 lies as a third 20 x 10: three across a 20 x 30 part, and the
        // other 10 x 20 over the 10 x 10 in the 10 x 30 beside it, cut apart.
        problem.FlipsAllowed = true;
        const std::vector<TTilingSheet> cut = TileSheetsWithoutWaste(problem, [] { return false; });
        ASSERT_EQ(SheetsIn(cut), 1) << unit;
        ExpectTilingSound(problem, cut);
        EXPECT_TRUE(SplitsByGuillotineCuts(cut[0].Placements, 0));
    }
}

TEST(PlateTiling, BlocksCutApartTurnPiecesThatFillTheSheetOnlyTurned) {
    // Sheet 30 x 20; 20 x 15, 20 x 10 and 20 x 5 (600 of 600). As listed, every piece is 20
    // wide and leaves 10 beside it that none fills; turned, 15 + 10 + 5 stand side by side
    // (or the 20 x 15 and 20 x 5 as listed beside the 10 x 20). The joining, the columns and
    // the fills get no work, so only the blocks cut apart can find it.
    TTilingProblem problem;
    problem.SheetWidth = 30;
    problem.SheetLength = 20;
    problem.FlipsAllowed = true;
    problem.Guillotine = true;
    problem.JoinSteps = 0;
    problem.StepLimit = 0;
    problem.Pieces = {{20, 15, 1}, {20, 10, 1}, {20, 5, 1}};
    const std::vector<TTilingSheet> sheets = TileSheetsWithoutWaste(problem, [] { return false; });
    ASSERT_EQ(SheetsIn(sheets), 1);
    ExpectTilingSound(problem, sheets);
}

TEST(PlateTiling, BlocksCutApartKeepMoreWholeSheetsThanPartsOfASize) {
    // Two 90 x 60 sheets cut apart (10,800), none turned, with the blocks cut apart alone.
    // Of the blocks the size of the whole sheet each build keeps more than of any other
    // size; kept to ten, as the other sizes are, they give no cover of these pieces.
    TTilingProblem problem;
    problem.SheetWidth = 90;
    problem.SheetLength = 60;
    problem.Guillotine = true;
    problem.JoinSteps = 0;
    problem.StepLimit = 0;
    problem.Pieces = {{10, 10, 13}, {10, 20, 3}, {10, 30, 11}, {10, 40, 1}, {10, 50, 1},
                      {20, 10, 3},  {20, 30, 1}, {30, 10, 1},  {40, 10, 1}, {70, 40, 1}};
    const std::vector<TTilingSheet> sheets = TileSheetsWithoutWaste(problem, [] { return false; });
    ASSERT_EQ(SheetsIn(sheets), 2);
    ExpectTilingSound(problem, sheets);
}

TEST(PlateTiling, ASheetLaidOutAgainByCutsIsTakenBackWhenTheSheetsAfterItFail) {
    // Four 100 x 80 sheets cut apart (32,000 of pieces), turning allowed, under shearing, with
    // the fills alone: sheet after sheet, a full sheet that does not split by cuts is laid
    // out again by cuts, and taken back off piece by piece when the sheets after it can't
    // be filled.
    TTilingProblem problem;
    problem.SheetWidth = 100;
    problem.SheetLength = 80;
    problem.FlipsAllowed = true;
    problem.Guillotine = true;
    problem.JoinSteps = 0;
    problem.Pieces = {{100, 80, 1}, {30, 10, 2}, {50, 10, 1}, {10, 10, 8},  {100, 20, 2}, {80, 30, 1},
                      {80, 10, 1},  {70, 10, 1}, {20, 50, 1}, {10, 60, 3},  {40, 80, 1},  {20, 80, 1},
                      {10, 80, 1},  {10, 20, 1}, {40, 10, 1}, {20, 10, 1},  {100, 50, 1}};
    const std::vector<TTilingSheet> sheets = TileSheetsWithoutWaste(problem, [] { return false; });
    EXPECT_EQ(SheetsIn(sheets), 4);
    ExpectTilingSound(problem, sheets);
}

TEST(PlateTiling, SheetsFilledOneAtATimeAreChosenByTheCoverWhenTheWholeFillsRunOut) {
    // Four 20 x 20 sheets cut apart (1,600 of pieces), none turned, the joining and the
    // columns given no work. Sheet after sheet the fills run out of their steps in every
    // order; the single sheets filled after them, chosen by the cover, take every piece on
    // four sheets. Steps just past those of the whole fills keep the test short.
    TTilingProblem problem;
    problem.SheetWidth = 20;
    problem.SheetLength = 20;
    problem.JoinSteps = 0;
    problem.StepLimit = 4010000;
    problem.Pieces = {{1, 1, 3},  {1, 18, 1}, {1, 20, 5}, {2, 2, 1},  {2, 18, 1},  {2, 20, 2},  {3, 1, 2},
                      {4, 1, 2},  {4, 18, 1}, {4, 20, 1}, {5, 1, 2},  {10, 1, 1},  {15, 1, 1},  {19, 1, 2},
                      {20, 1, 2}, {20, 3, 1}, {20, 7, 1}, {20, 9, 1}, {20, 17, 1}, {20, 18, 1}};
    const std::vector<TTilingSheet> sheets = TileSheetsWithoutWaste(problem, [] { return false; });
    ASSERT_EQ(SheetsIn(sheets), 4);
    ExpectTilingSound(problem, sheets);
}

TEST(PlateTiling, BlocksCutApartStopAfterTheirRoundsAndLeaveTheTimeToTheFills) {
    // Four 80 x 40 sheets cut apart into strips and squares (12,800), none turned, under
    // shearing, the joining and the columns given no work. The blocks cut apart spend their
    // rounds without a cover; the fills find one. The deadline comes at the 2,500th look,
    // well after those rounds: blocks that went on past them would leave the fills no time.
    TTilingProblem problem;
    problem.SheetWidth = 80;
    problem.SheetLength = 40;
    problem.Guillotine = true;
    problem.JoinSteps = 0;
    problem.Pieces = {{10, 10, 32}, {10, 20, 3}, {10, 30, 5}, {10, 40, 3}, {20, 10, 1}, {30, 10, 2},
                      {30, 30, 1},  {40, 10, 2}, {50, 10, 2}, {60, 10, 1}, {70, 10, 2}, {80, 10, 1}};
    int looks = 0;
    const std::vector<TTilingSheet> sheets = TileSheetsWithoutWaste(problem, [&] { return ++looks > 2500; });
    ASSERT_EQ(SheetsIn(sheets), 4);
    ExpectTilingSound(problem, sheets);
}

TEST(PlateTiling, AFullSheetThatNoCutSplitsIsLaidOutAgainByCuts) {
    // A 2950 x 700 and a 50 x 660 leave a 50 x 40 corner of the 3000 x 700 sheet for a
    // 20 x 30, a 40 x 10 and two each of 20 x 10, 10 x 20 and 10 x 10, none turned. Filled
    // from its lowest spot, the corner comes out as a pinwheel that no cut crosses: the
    // 20 x 30 at the bottom left, the 20 x 10s at the bottom right, a 10 x 20 between them,
    // the 10 x 10s side by side above those, the other 10 x 20 at the top right and the
    // 40 x 10 along the top. By cuts: the 10 x 20s in a column at the right, the 40 x 10 along
    // the bottom of the rest, then the 20 x 30 beside the 20 x 10s with the 10 x 10s over
    // them. Sides on a 10 grid across 3000 x 700 make too many sizes for the blocks cut
    // apart, and the joining and the columns get no work, so only the fills find it, laying
    // that sheet out again by cuts.
    TTilingProblem problem;
    problem.SheetWidth = 3000;
    problem.SheetLength = 700;
    problem.Guillotine = true;
    problem.JoinSteps = 0;
    problem.StepLimit = 1000;
    problem.Pieces = {{2950, 700, 1}, {50, 660, 1}, {10, 10, 2}, {20, 30, 1},
                      {10, 20, 2},    {20, 10, 2},  {40, 10, 1}};
    const std::vector<TTilingSheet> sheets = TileSheetsWithoutWaste(problem, [] { return false; });
    EXPECT_EQ(SheetsIn(sheets), 1);
    ExpectTilingSound(problem, sheets);
}

TEST(PlateTiling, TheKerfSeparatesPiecesButNotFromTheBorder) {
    // Sheet 60 x 40, kerf 2: two 29 x 40 pieces at x 1 and x 32 (columns 30 and 31 cut).
    TTilingProblem problem;
    problem.SheetWidth = 60;
    problem.SheetLength = 40;
    problem.Kerf = 2;
    problem.Pieces = {{29, 40, 2}};
    const std::vector<TTilingSheet> sheets = TileSheetsWithoutWaste(problem, [] { return false; });
    ASSERT_EQ(sheets.size(), 1u);
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> got;
    for (const TTilingPlacement &p : sheets[0].Placements)
        got.emplace_back(p.XStart, p.YStart, p.XSize, p.YSize);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>>{{1, 1, 29, 40}, {32, 1, 29, 40}}));
    EXPECT_EQ(sheets[0].Repeats, 1);
}

TEST(PlateTiling, NothingWhenThePiecesCannotFillTheSheetsOrWhenStopped) {
    TTilingProblem problem;
    problem.SheetWidth = 60;
    problem.SheetLength = 40;
    // Full-length pieces 45, 45 and 30 wide make 120 = 2 x 60, but a sheet holding a 45
    // has 15 left that no piece fills.
    problem.Pieces = {{45, 40, 2}, {30, 40, 1}};
    EXPECT_EQ(ExactTilingSheets(problem), 2);
    EXPECT_TRUE(TileSheetsWithoutWaste(problem, [] { return false; }).empty());

    // Three 25 x 25s, two 5 x 15s and three 25 x 5s make 2,400 = 60 x 40, but no square
    // fits above another in 40, nor three beside each other in 60.
    problem.FlipsAllowed = true;
    problem.Pieces = {{25, 25, 3}, {5, 15, 2}, {25, 5, 3}};
    EXPECT_EQ(ExactTilingSheets(problem), 1);
    EXPECT_TRUE(TileSheetsWithoutWaste(problem, [] { return false; }).empty());
    problem.FlipsAllowed = false;

    // Four 35 x 35s, a 30 x 70 and a 30 x 100 make 100 x 100, cut apart or not. Beside the
    // full-length piece, the rows through the 30 x 70 need 30 plus squares of 35, the other
    // rows squares alone: no width holds both.
    TTilingProblem square;
    square.SheetWidth = 100;
    square.SheetLength = 100;
    square.Guillotine = true;
    square.Pieces = {{35, 35, 4}, {30, 70, 1}, {30, 100, 1}};
    EXPECT_EQ(ExactTilingSheets(square), 1);
    EXPECT_TRUE(TileSheetsWithoutWaste(square, [] { return false; }).empty());

    problem.Pieces = {{30, 40, 4}};
    EXPECT_TRUE(TileSheetsWithoutWaste(problem, [] { return true; }).empty());
}

} // namespace
} // namespace twk
