#include "nesting/PlateTilingSplit.h"

#include "TilingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace twk {
namespace {

using test::ExpectTilingSound;
using test::PiecesOfEachSheet;
using test::SheetsIn;

// Two 100 x 160 sheets cut with a 2 kerf (grown by it, 102 x 162). The second is a
// 100 x 132 piece and two rows 12 long below it: 58 + 40, and 30 + 10 + 20 + 12 + 20 (the
// 12 x 20 piece turned). The first is cut into the eight other pieces. Sides meet by
// chance across the sheets (12, 20 and 40 on both), and a sheet filled first from pieces
// of both leaves pieces that fill no sheet.
TTilingProblem TwoSheetsWhoseSidesMeetByChance() {
    TTilingProblem problem;
    problem.SheetWidth = 100;
    problem.SheetLength = 160;
    problem.Kerf = 2;
    problem.FlipsAllowed = true;
    problem.StepLimit = 100000;
    problem.Pieces = {{30, 12, 1},   {54, 8, 1},  {20, 12, 1}, {58, 12, 1}, {76, 56, 1},  {12, 8, 1},
                      {10, 12, 1},   {12, 20, 1}, {20, 12, 1}, {44, 40, 1}, {42, 118, 1}, {40, 12, 1},
                      {132, 100, 1}, {30, 40, 1}, {56, 40, 1}, {12, 12, 1}};
    return problem;
}

std::vector<std::vector<std::pair<int32_t, int32_t>>>
SizesOfEachSheet(const TTilingProblem &problem, const std::vector<TTilingSheet> &sheets) {
    std::vector<std::vector<std::pair<int32_t, int32_t>>> out;
    for (const TTilingSheet &sheet : sheets) {
        out.emplace_back();
        for (const TTilingPlacement &p : sheet.Placements) {
            const TTilingPiece &piece = problem.Pieces[std::size_t(p.Piece)];
            out.back().push_back(std::minmax(piece.Width, piece.Length));
        }
        std::sort(out.back().begin(), out.back().end());
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(PlateTilingSplit, SharesThePiecesOutAmongTheSheetsTheOtherStagesMiss) {
    TTilingProblem problem = TwoSheetsWhoseSidesMeetByChance();
    EXPECT_TRUE(TileSheetsWithoutWaste(problem, [] { return false; }).empty());

    problem.SplitSteps = 20000;
    const std::vector<TTilingSheet> sheets = TileSheetsWithoutWaste(problem, [] { return false; });
    ASSERT_EQ(SheetsIn(sheets), 2);
    ExpectTilingSound(problem, sheets);
    for (const TTilingSheet &sheet : sheets)
        EXPECT_TRUE(SplitsByGuillotineCuts(sheet.Placements, problem.Kerf));
    // Pieces 2 and 8 are alike: the sizes on each sheet, each shorter side first.
    EXPECT_EQ(SizesOfEachSheet(problem, sheets),
              (std::vector<std::vector<std::pair<int32_t, int32_t>>>{
                  {{8, 12}, {8, 54}, {12, 20}, {30, 40}, {40, 44}, {40, 56}, {42, 118}, {56, 76}},
                  {{10, 12}, {12, 12}, {12, 20}, {12, 20}, {12, 30}, {12, 40}, {12, 58}, {100, 132}}}));

    // The same answer on its own, in far fewer steps than it may take.
    int64_t spent = 0;
    EXPECT_EQ(PiecesOfEachSheet(TileSheetsBySplitting(problem, 20000, {}, &spent)),
              PiecesOfEachSheet(sheets));
    EXPECT_GT(spent, 0);
    EXPECT_LT(spent, 5000);
}

TEST(PlateTilingSplit, AFailedTilingStopsWithinItsSteps) {
    // The 42 x 118 piece one shorter and one 20 x 12 piece two longer: the area still fills
    // two sheets (44 x 119 grown loses 44, 22 x 16 gains it), but 119 is the only odd side,
    // and a line across the sheets through it never sums to 102 or 162.
    TTilingProblem spoilt = TwoSheetsWhoseSidesMeetByChance();
    spoilt.Pieces[10].Length = 117;
    spoilt.Pieces[8].Length = 14;
    ASSERT_EQ(ExactTilingSheets(spoilt), 2);
    const struct {
        int64_t Steps;
        int64_t Spent;
    } cases[] = {{1, 1}, {500, 500}, {3000, 3000}, {0, 0}};
    for (const auto &c : cases) {
        int64_t spent = -1;
        EXPECT_TRUE(TileSheetsBySplitting(spoilt, c.Steps, {}, &spent).empty()) << c.Steps;
        EXPECT_EQ(spent, c.Spent) << c.Steps;
    }

    // A stop asked for ends it at its next look.
    int64_t spent = -1;
    EXPECT_TRUE(TileSheetsBySplitting(
                    TwoSheetsWhoseSidesMeetByChance(), 100000, [] { return true; }, &spent)
                    .empty());
    EXPECT_LE(spent, 256);
}


// One 100 x 300 sheet, no kerf, no turning: fourteen strips as wide as the sheet, 4, 6, ...,
// 30 deep (238 in all), above a 100 x 62 part cut into 60 and 40 wide columns, each cut at
// 40 along y. The strips alone never fill the sheet, however they are stacked.
TTilingProblem StripsAboveFourPieces() {
    TTilingProblem problem;
    problem.SheetWidth = 100;
    problem.SheetLength = 300;
    problem.Pieces = {{60, 40, 1}, {40, 40, 1}, {60, 22, 1}, {40, 22, 1}};
    for (int32_t depth = 4; depth <= 30; depth += 2)
        problem.Pieces.push_back({100, depth, 1});
    return problem;
}

TEST(PlateTilingSplit, ManyStripsThatNeverFillASheetCostLittle) {
    const TTilingProblem problem = StripsAboveFourPieces();
    ASSERT_EQ(ExactTilingSheets(problem), 1);
    int64_t spent = 0;
    const std::vector<TTilingSheet> sheets = TileSheetsBySplitting(problem, 20000, {}, &spent);
    ASSERT_EQ(SheetsIn(sheets), 1);
    ExpectTilingSound(problem, sheets);
    EXPECT_LT(spent, 200);

    // The 60 x 40 piece one wider, the 40 x 22 one shorter: the area still fills the sheet,
    // but 61 is the only odd width, so no row across the sheet through it sums to 100.
    TTilingProblem spoilt = problem;
    spoilt.Pieces[0].Width = 61;
    spoilt.Pieces[3].Length = 21;
    ASSERT_EQ(ExactTilingSheets(spoilt), 1);
    for (const int64_t steps : {int64_t{1}, int64_t{700}, int64_t{20000}}) {
        spent = -1;
        EXPECT_TRUE(TileSheetsBySplitting(spoilt, steps, {}, &spent).empty()) << steps;
        EXPECT_EQ(spent, steps) << steps;
    }
}


// Three 100 x 160 sheets without kerf cut at random, by cuts right across, into 36 pieces;
// four are as wide or as long as the sheet, and many more stack into strips that are.
TTilingProblem ThreeSheetsOfMuchAlike() {
    TTilingProblem problem;
    problem.SheetWidth = 100;
    problem.SheetLength = 160;
    problem.FlipsAllowed = true;
    problem.StepLimit = 100000;
    problem.SplitSteps = 20000;
    problem.Pieces = {{12, 160, 1}, {9, 10, 1},   {8, 160, 1},  {62, 38, 1}, {38, 9, 1},  {6, 83, 1},   {9, 32, 1},
                      {100, 71, 1}, {38, 38, 1},  {9, 8, 1},    {43, 160, 1}, {19, 13, 1}, {36, 64, 1}, {8, 6, 1},
                      {86, 9, 1},   {38, 80, 1},  {64, 42, 1},  {19, 42, 1}, {6, 77, 1},  {6, 9, 1},    {48, 109, 1},
                      {9, 28, 1},   {19, 13, 1},  {8, 8, 1},    {9, 37, 1},  {9, 23, 1},  {36, 96, 1},  {8, 28, 1},
                      {26, 7, 1},   {8, 9, 1},    {38, 42, 1},  {9, 51, 1},  {48, 51, 1}, {9, 13, 1},   {38, 9, 1},
                      {12, 7, 1}};
    return problem;
}

TEST(PlateTilingSplit, StripsSharedOutAndStackedTileWhatWholeSheetsMiss) {
    TTilingProblem problem = ThreeSheetsOfMuchAlike();
    ASSERT_EQ(ExactTilingSheets(problem), 3);
    EXPECT_TRUE(TileSheetsWithoutWaste(problem, [] { return false; }).empty());

    problem.StripSteps = 20000;
    const std::vector<TTilingSheet> sheets = TileSheetsWithoutWaste(problem, [] { return false; });
    ASSERT_EQ(SheetsIn(sheets), 3);
    ExpectTilingSound(problem, sheets);
    for (const TTilingSheet &sheet : sheets)
        EXPECT_TRUE(SplitsByGuillotineCuts(sheet.Placements, problem.Kerf));

    int64_t spent = 0;
    EXPECT_EQ(SheetsIn(TileSheetsByStrips(problem, 20000, {}, &spent)), 3);
    EXPECT_GT(spent, 0);
    EXPECT_LT(spent, 10000);
}

// Two 960 x 480 sheets (no kerf). The first: a 960 x 64 strip made of 500 + 460, then 300 x
// 64 above 300 x 352 beside 660 x 416. The second: 960 x 216, then 660 x 64 above 660 x 200
// beside 300 x 264. The two sheets' 64 deep pieces 300 and 660 make a row across by chance;
// once it is taken, 300 x 352, 660 x 416, 660 x 200 and 300 x 264 share no side that stacks
// them into strips, and nothing is left to go above 660 x 416.
TTilingProblem TwoSheetsWithAThinRowAcrossThem() {
    TTilingProblem problem;
    problem.SheetWidth = 960;
    problem.SheetLength = 480;
    problem.FlipsAllowed = true;
    problem.Pieces = {{300, 64, 1},  {300, 352, 1}, {660, 416, 1}, {500, 64, 1}, {460, 64, 1},
                      {660, 64, 1},  {660, 200, 1}, {300, 264, 1}, {960, 216, 1}};
    return problem;
}

TEST(PlateTilingSplit, AThinRowOfTwoSheetsPiecesIsTakenAfterDeeperStrips) {
    const TTilingProblem problem = TwoSheetsWithAThinRowAcrossThem();
    ASSERT_EQ(ExactTilingSheets(problem), 2);
    int64_t spent = 0;
    const std::vector<TTilingSheet> sheets = TileSheetsByStrips(problem, 20000, {}, &spent);
    ASSERT_EQ(SheetsIn(sheets), 2);
    ExpectTilingSound(problem, sheets);
    for (const TTilingSheet &sheet : sheets)
        EXPECT_TRUE(SplitsByGuillotineCuts(sheet.Placements, problem.Kerf));
    EXPECT_LT(spent, 20000);
    EXPECT_EQ(PiecesOfEachSheet(sheets), (std::vector<std::vector<int>>{{0, 1, 2, 3, 4}, {5, 6, 7, 8}}));

    // 3 of length moved from 300 x 352 to 300 x 264: the area still fills two sheets, no
    // tiling is found, and every step allowed is spent.
    TTilingProblem spoilt = problem;
    spoilt.Pieces[1].Length = 355;
    spoilt.Pieces[7].Length = 261;
    ASSERT_EQ(ExactTilingSheets(spoilt), 2);
    for (const int64_t steps : {int64_t{1}, int64_t{5000}, int64_t{20000}}) {
        spent = -1;
        EXPECT_TRUE(TileSheetsByStrips(spoilt, steps, {}, &spent).empty()) << steps;
        EXPECT_EQ(spent, steps) << steps;
    }
}

TEST(PlateTilingSplit, StripsThatFillNoSheetDeepestFirstAreRestacked) {
    // Pieces as wide as a 60 x 10 sheet, each a strip across it, 5, 4, 3, 3, 3 and 2 deep:
    // the deepest two leave 1, which no strip fills, so 5 goes with 3 + 2 and 4 with 3 + 3.
    TTilingProblem problem;
    problem.SheetWidth = 60;
    problem.SheetLength = 10;
    problem.Pieces = {{60, 5, 1}, {60, 4, 1}, {60, 3, 3}, {60, 2, 1}};
    ASSERT_EQ(ExactTilingSheets(problem), 2);
    const std::vector<TTilingSheet> sheets = TileSheetsByStrips(problem, 20000, {}, nullptr);
    ASSERT_EQ(SheetsIn(sheets), 2);
    ExpectTilingSound(problem, sheets);
    using TSizes = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(SizesOfEachSheet(problem, sheets),
              (std::vector<TSizes>{{{2, 60}, {3, 60}, {5, 60}}, {{3, 60}, {3, 60}, {4, 60}}}));
}

TEST(PlateTilingSplit, StripsOfAFailedTilingStopWithinTheirSteps) {
    // As above: 61 the only odd width, so no row across the sheet through it sums to 100.
    TTilingProblem spoilt = StripsAboveFourPieces();
    spoilt.Pieces[0].Width = 61;
    spoilt.Pieces[3].Length = 21;
    for (const int64_t steps : {int64_t{1}, int64_t{700}, int64_t{20000}}) {
        int64_t spent = -1;
        EXPECT_TRUE(TileSheetsByStrips(spoilt, steps, {}, &spent).empty()) << steps;
        EXPECT_EQ(spent, steps) << steps;
    }
    int64_t spent = -1;
    EXPECT_TRUE(TileSheetsByStrips(spoilt, 0, {}, &spent).empty());
    EXPECT_EQ(spent, 0);

    // A stop asked for ends it at its next look.
    spent = -1;
    EXPECT_TRUE(TileSheetsByStrips(ThreeSheetsOfMuchAlike(), 100000, [] { return true; }, &spent).empty());
    EXPECT_LE(spent, 256);
}

// A 100 x 200 sheet (no kerf): a 90 x 200 piece beside a strip 10 wide cut into four
// pieces 30, 70, 40 and 60 long (two listed turned). 30 + 70 and 40 + 60 each make the
// sheet's width too, so the strips first built of them lie across the sheet, and the 90
// x 200 piece is left with nothing beside it.
TTilingProblem NarrowPiecesThatMakeTheWidthByChance() {
    TTilingProblem problem;
    problem.SheetWidth = 100;
    problem.SheetLength = 200;
    problem.FlipsAllowed = true;
    problem.Pieces = {{90, 200, 1}, {10, 30, 1}, {70, 10, 1}, {10, 40, 1}, {60, 10, 1}};
    return problem;
}

TEST(PlateTilingSplit, NarrowPiecesWhoseLengthsMakeTheSheetsAreOneStrip) {
    const TTilingProblem problem = NarrowPiecesThatMakeTheWidthByChance();
    ASSERT_EQ(ExactTilingSheets(problem), 1);
    int64_t spent = -1;
    const std::vector<TTilingSheet> sheets = TileSheetsByStrips(problem, 20000, {}, &spent);
    ASSERT_EQ(SheetsIn(sheets), 1);
    ExpectTilingSound(problem, sheets);
    EXPECT_LT(spent, 100);
    // The narrow pieces stand end to end along the sheet's length, beside the wide one.
    for (const TTilingPlacement &p : sheets.front().Placements)
        if (p.Piece != 0) {
            EXPECT_EQ(p.XSize, 10) << p.Piece;
        }

    // The whole set turned about: the narrow pieces then lie side by side across the sheet,
    // and the last of them ends on its edge.
    TTilingProblem about = problem;
    std::swap(about.SheetWidth, about.SheetLength);
    for (TTilingPiece &piece : about.Pieces)
        std::swap(piece.Width, piece.Length);
    const std::vector<TTilingSheet> across = TileSheetsByStrips(about, 20000, {}, nullptr);
    ASSERT_EQ(SheetsIn(across), 1);
    ExpectTilingSound(about, across);
    for (const TTilingPlacement &p : across.front().Placements)
        if (p.Piece != 0) {
            EXPECT_EQ(p.YSize, 10) << p.Piece;
        }

    // Without turning, as listed, they make no such strip: two of them lie the other way.
    TTilingProblem unturned = problem;
    unturned.FlipsAllowed = false;
    EXPECT_TRUE(TileSheetsByStrips(unturned, 20000, {}, nullptr).empty());

    // With a second sheet, an 80 x 200 piece listed turned beside 20 x 130 and 20 x 70:
    // four strips, stacked two to a sheet.
    TTilingProblem two = problem;
    two.Pieces.push_back({200, 80, 1});
    two.Pieces.push_back({20, 130, 1});
    two.Pieces.push_back({70, 20, 1});
    ASSERT_EQ(ExactTilingSheets(two), 2);
    const std::vector<TTilingSheet> both = TileSheetsByStrips(two, 20000, {}, nullptr);
    ASSERT_EQ(SheetsIn(both), 2);
    ExpectTilingSound(two, both);
}

TEST(PlateTilingSplit, AFailedTilingAfterAStripOfNarrowPiecesStopsWithinItsSteps) {
    // The narrow pieces still make a strip the sheet's length, but 80 x 150 and 60 x 100
    // cannot fill the 90 x 200 beside it.
    TTilingProblem spoilt = NarrowPiecesThatMakeTheWidthByChance();
    spoilt.Pieces[0] = {80, 150, 1};
    spoilt.Pieces.push_back({60, 100, 1});
    ASSERT_EQ(ExactTilingSheets(spoilt), 1);
    for (const int64_t steps : {int64_t{1}, int64_t{700}, int64_t{20000}}) {
        int64_t spent = -1;
        EXPECT_TRUE(TileSheetsByStrips(spoilt, steps, {}, &spent).empty()) << steps;
        EXPECT_EQ(spent, steps) << steps;
    }
}

} // namespace
} // namespace twk
