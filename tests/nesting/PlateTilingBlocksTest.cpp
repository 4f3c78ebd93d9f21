#include "nesting/PlateTilingBlocks.h"

#include "TilingTestSupport.h"

#include <gtest/gtest.h>

namespace twk {
namespace {

using test::ExpectTilingSound;
using test::SheetsIn;

TEST(PlateTilingBlocks, APieceWhoseSidesNoOtherPiecesMakeUpRulesOutATiling) {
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
        // Each piece counts as often as listed: beside the 10 x 30, one 5 makes 5 of the 20 left.
        {"10x30 and 5x30 on 30 wide", 30, 30, 0, false, {{10, 30, 1}, {5, 30, 1}}, false},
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

TEST(PlateTilingBlocks, TheExactCoverTakesEveryPieceExactlyAsOftenAsLeft) {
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
