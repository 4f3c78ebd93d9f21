#include "nesting/PlateTilingColumns.h"

#include "TilingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>

namespace twk {
namespace {

using test::ExpectTilingSound;
using test::SheetsIn;

// Four 100 x 160 sheets cut right across at sizes on no common grid (width x length):
//   A: at x 47, the right part at y 102:            47x160, 53x102, 53x58;
//   B: at x 52, the right part at y 100, its upper part at x 31:  52x160, 48x100, 31x60, 17x60;
//   C: at y 20 and y 119:                           100x20, 100x99, 100x41;
//   D: at x 70, the right part at y 40 and y 149:   70x160, 30x40, 30x109, 30x11.
// The full-length strips are 47, 52, 70, 53 (A's two), 48 (B's three) and 30 (D's three)
// wide and pair up to 100 only as 47 + 53, 52 + 48 and 70 + 30; C's strips make 160 only
// together: unturned, the tiling is these four sheets and no other.
const std::vector<std::pair<int32_t, int32_t>> FourSheets = {
    {47, 160}, {53, 102}, {53, 58},            // A: 0-2
    {52, 160}, {48, 100}, {31, 60},  {17, 60}, // B: 3-6
    {100, 20}, {100, 99}, {100, 41},           // C: 7-9
    {70, 160}, {30, 40},  {30, 109}, {30, 11}, // D: 10-13
};

TTilingProblem FourSheetProblem(bool flips) {
    TTilingProblem problem;
    problem.SheetWidth = 100;
    problem.SheetLength = 160;
    problem.FlipsAllowed = flips;
    problem.StepLimit = 0; // no fill search behind the stages under test
    for (std::size_t i = 0; i < FourSheets.size(); ++i) {
        const auto [width, length] = FourSheets[i];
        // With turning every other piece is listed the other way round.
        if (flips && i % 2 == 1)
            problem.Pieces.push_back({length, width, 1});
        else
            problem.Pieces.push_back({width, length, 1});
    }
    return problem;
}

bool Overlap(const TTilingPlacement &a, const TTilingPlacement &b) {
    return a.XStart < b.XStart + b.XSize && b.XStart < a.XStart + a.XSize && a.YStart < b.YStart + b.YSize &&
           b.YStart < a.YStart + a.YSize;
}

TEST(PlateTilingColumns, FourSheetsTheJoinsMissAreBuiltFromBlocksAndChosen) {
    for (const bool flips : {false, true}) {
        TTilingProblem problem = FourSheetProblem(flips);
        if (!flips) {
            // B's 48 x 100 has the sheet's width as its length: the joins take it for a
            // strip across the sheet and never join it, so they find no tiling.
            problem.ColumnWork = 0;
            EXPECT_TRUE(TileSheetsWithoutWaste(problem, [] { return false; }).empty());
            problem.ColumnWork = TTilingProblem{}.ColumnWork;
        }
        const std::vector<TTilingSheet> sheets = flips
                                                     ? TileSheetsByColumns(problem, [] { return false; })
                                                     : TileSheetsWithoutWaste(problem, [] { return false; });
        std::vector<std::vector<int>> groups;
        for (const TTilingSheet &sheet : sheets) {
            EXPECT_EQ(sheet.Repeats, 1);
            EXPECT_TRUE(SplitsByGuillotineCuts(sheet.Placements, 0));
            std::vector<int> pieces;
            for (std::size_t i = 0; i < sheet.Placements.size(); ++i) {
                const TTilingPlacement &p = sheet.Placements[i];
                const TTilingPiece &piece = problem.Pieces[std::size_t(p.Piece)];
                EXPECT_TRUE((p.XSize == piece.Width && p.YSize == piece.Length) ||
                            (flips && p.XSize == piece.Length && p.YSize == piece.Width))
                    << flips << " " << p.Piece;
                EXPECT_TRUE(p.XStart >= 1 && p.YStart >= 1 && p.XStart + p.XSize - 1 <= 100 &&
                            p.YStart + p.YSize - 1 <= 160)
                    << flips << " " << p.Piece;
                for (std::size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(Overlap(p, sheet.Placements[j])) << flips << " " << p.Piece;
                pieces.push_back(p.Piece);
            }
            std::sort(pieces.begin(), pieces.end());
            groups.push_back(pieces);
        }
        std::sort(groups.begin(), groups.end());
        std::vector<int> all;
        for (const std::vector<int> &group : groups)
            all.insert(all.end(), group.begin(), group.end());
        std::sort(all.begin(), all.end());
        EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})) << flips;
        EXPECT_EQ(groups.size(), 4u) << flips;
        if (!flips) {
            EXPECT_EQ(groups,
                      (std::vector<std::vector<int>>{{0, 1, 2}, {3, 4, 5, 6}, {7, 8, 9}, {10, 11, 12, 13}}));
        }
    }
}

TEST(PlateTilingColumns, CbcMayTakeLayoutsTheRelaxationLeavesIdle) {
    // Three 100 x 80 sheets, turning allowed: one piece of the sheet's size; 80 x 60 with
    // 20 x 50 over 20 x 10 beside it and 100 x 20 across the top; 100 x 50, two 100 x 10 and
    // two 50 x 10 side by side (16,000 of the other pieces, two sheets' area). The
    // relaxation's answer leaves idle a layout these sheets need: Cbc must choose among
    // every layout built.
    TTilingProblem problem;
    problem.SheetWidth = 100;
    problem.SheetLength = 80;
    problem.FlipsAllowed = true;
    problem.StepLimit = 0;
    problem.Pieces = {{100, 20, 1}, {100, 50, 1}, {50, 10, 2}, {100, 80, 1},
                      {100, 10, 2}, {80, 60, 1},  {20, 50, 1}, {20, 10, 1}};
    const std::vector<TTilingSheet> sheets = TileSheetsByColumns(problem, [] { return false; });
    ExpectTilingSound(problem, sheets);
    EXPECT_EQ(SheetsIn(sheets), 3);
    for (const TTilingSheet &sheet : sheets) {
        int64_t area = 0;
        for (const TTilingPlacement &p : sheet.Placements)
            area += int64_t(p.XSize) * p.YSize;
        EXPECT_EQ(area, 8000);
    }
}

TEST(PlateTilingColumns, ColumnsOfOneLengthFillTwoSheets) {
    // Two 80 x 40 sheets, none turned: 10 x 40 twice, 20 x 40, and 10 x 30 over 10 x 10
    // twice, 10 x 20 over 10 x 20 five times, four 10 x 10 five times: 160 of columns 40
    // long, two sheets' width.
    TTilingProblem problem;
    problem.SheetWidth = 80;
    problem.SheetLength = 40;
    problem.StepLimit = 0;
    problem.Pieces = {{10, 10, 22}, {10, 20, 10}, {10, 30, 2}, {10, 40, 2}, {20, 40, 1}};
    const std::vector<TTilingSheet> sheets = TileSheetsByColumns(problem, [] { return false; });
    ExpectTilingSound(problem, sheets);
    EXPECT_EQ(SheetsIn(sheets), 2);
}

TEST(PlateTilingColumns, TheKerfSeparatesPiecesButNotFromTheBorder) {
    // Sheet 60 x 40, kerf 2, two 29 x 40: grown to 31 x 42 they fill the sheet grown to
    // 62 x 42, at x 1 and x 32 (columns 30 and 31 cut). Listed as two entries of one size
    // (two marks), each block of one piece is a different block of that size.
    for (const std::vector<TTilingPiece> &pieces :
         {std::vector<TTilingPiece>{{29, 40, 2}}, std::vector<TTilingPiece>{{29, 40, 1}, {29, 40, 1}}}) {
        TTilingProblem problem;
        problem.SheetWidth = 60;
        problem.SheetLength = 40;
        problem.Kerf = 2;
        problem.Pieces = pieces;
        const std::vector<TTilingSheet> sheets = TileSheetsByColumns(problem, [] { return false; });
        ASSERT_EQ(sheets.size(), 1u) << pieces.size();
        EXPECT_EQ(sheets[0].Repeats, 1);
        std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> got;
        std::vector<int> laid;
        for (const TTilingPlacement &p : sheets[0].Placements) {
            got.emplace_back(p.XStart, p.YStart, p.XSize, p.YSize);
            laid.push_back(p.Piece);
        }
        std::sort(got.begin(), got.end());
        std::sort(laid.begin(), laid.end());
        EXPECT_EQ(got, (std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>>{{1, 1, 29, 40},
                                                                                    {32, 1, 29, 40}}));
        EXPECT_EQ(laid, pieces.size() == 1 ? (std::vector<int>{0, 0}) : (std::vector<int>{0, 1}));
    }
}

TEST(PlateTilingColumns, NothingWithoutWorkOrWhenStopped) {
    TTilingProblem problem = FourSheetProblem(false);
    problem.ColumnWork = 0;
    EXPECT_TRUE(TileSheetsByColumns(problem, [] { return false; }).empty());
    problem.ColumnWork = TTilingProblem{}.ColumnWork;
    EXPECT_TRUE(TileSheetsByColumns(problem, [] { return true; }).empty());
}

TEST(PlateTilingColumns, NothingWhereAPieceFitsTheSheetNeitherWay) {
    // Three sheets' area, 7,200 on 60 x 40, but a 65 x 45 is too wide as it is and too
    // long turned.
    TTilingProblem problem;
    problem.SheetWidth = 60;
    problem.SheetLength = 40;
    problem.FlipsAllowed = true;
    problem.StepLimit = 0;
    problem.Pieces = {{45, 30, 1}, {65, 45, 2}};
    EXPECT_TRUE(TileSheetsByColumns(problem, [] { return false; }).empty());
}

TEST(PlateTilingColumns, APieceWhoseSidesNoOtherPiecesMakeUpRulesOutATiling) {
    struct Case {
        const char *Name;
        int32_t Width, Length, Kerf;
        bool Flips;
        std::vector<TTilingPiece> Pieces;
        bool CanFill;
    };
    const std::vector<Case> cases = {
        // 100 of area on 10 x 10, but beside the 6 x 6 only 6 or 8 wide pieces stand, not 4.
        {"6x6 and 8x8", 10, 10, 0, false, {{6, 6, 1}, {8, 8, 1}}, false},
        {"four 5x5", 10, 10, 0, false, {{5, 5, 4}}, true},
        // Four 2 x 1 about a 1 x 1 on 3 x 3, no cut right across: every side still made up.
        {"pinwheel", 3, 3, 0, false, {{2, 1, 2}, {1, 2, 2}, {1, 1, 1}}, true},
        // 20 x 5 lies on 10 x 20 only turned.
        {"20x5 turned", 10, 20, 0, true, {{20, 5, 2}}, true},
        {"20x5 not turned", 10, 20, 0, false, {{20, 5, 2}}, false},
        // Grown by the kerf to 7 x 12 on a sheet grown to 12 x 12, a 5 x 10 leaves 5, which
        // two 7s miss; a 3 x 10 beside it (5 x 12 grown) makes it up.
        {"two 5x10, kerf 2", 10, 10, 2, false, {{5, 10, 2}}, false},
        {"3x10 and 5x10, kerf 2", 10, 10, 2, false, {{3, 10, 1}, {5, 10, 1}}, true},
        // A piece listed none is left out.
        {"with a piece of none", 10, 10, 0, false, {{5, 5, 4}, {6, 6, 0}}, true},
    };
    for (const Case &c : cases) {
        TTilingProblem problem;
        problem.SheetWidth = c.Width;
        problem.SheetLength = c.Length;
        problem.Kerf = c.Kerf;
        problem.FlipsAllowed = c.Flips;
        problem.Pieces = c.Pieces;
        EXPECT_EQ(SidesCanFillSheets(problem), c.CanFill) << c.Name;
    }
    // One that passes still tiles: 3 at x 1, 5 at x 6 after the cut.
    TTilingProblem problem;
    problem.SheetWidth = 10;
    problem.SheetLength = 10;
    problem.Kerf = 2;
    problem.Pieces = {{3, 10, 1}, {5, 10, 1}};
    const std::vector<TTilingSheet> sheets = TileSheetsWithoutWaste(problem, [] { return false; });
    ExpectTilingSound(problem, sheets);
    EXPECT_EQ(SheetsIn(sheets), 1);
}

TEST(PlateTilingColumns, TheExactCoverTakesEveryPieceExactlyAsOftenAsLeft) {
    // Layouts holding two of piece 0; one of piece 1; one of each.
    const TLayoutCounts counts = {{2, 0}, {0, 1}, {1, 1}};
    struct Case {
        std::vector<int32_t> Left;
        bool Found;
        std::vector<int32_t> Repeats;
    };
    const std::vector<Case> cases = {
        {{2, 1}, true, {1, 1, 0}}, // the third would leave one piece 0 no layout takes alone
        {{3, 1}, true, {1, 0, 1}},
        {{1, 0}, false, {}},
        {{0, 0}, true, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        std::vector<int32_t> repeats;
        EXPECT_EQ(CoverExactly(counts, c.Left, 100, repeats), c.Found) << c.Left[0] << " " << c.Left[1];
        if (c.Found) {
            EXPECT_EQ(repeats, c.Repeats) << c.Left[0] << " " << c.Left[1];
        }
    }
}

} // namespace
} // namespace twk
