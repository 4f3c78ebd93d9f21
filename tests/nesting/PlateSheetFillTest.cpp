#include "nesting/PlateSheetFill.h"

#include "PlateLayoutValidator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace twk {
namespace {

int64_t Covered(const std::vector<TSheetFillPlacement> &layout) {
    int64_t area = 0;
    for (const TSheetFillPlacement &p : layout)
        area += int64_t{p.XSize} * p.YSize;
    return area;
}

// The layout as the optimiser would hold it, for the shared layout check; each pool piece
// an item of quantity 1.
std::string FillFault(const TSheetFillProblem &problem, const std::vector<TSheetFillPiece> &pool,
                      const std::vector<TSheetFillPlacement> &layout) {
    PlateLayoutRecord record;
    record.SheetWidth = problem.SheetWidth;
    record.SheetLength = problem.SheetLength;
    record.SheetArea = int64_t{problem.SheetWidth} * problem.SheetLength;
    record.FlipsAllowed = problem.FlipsAllowed;
    record.Kerf = problem.Kerf;
    std::vector<TPlatePlacementItem> items;
    for (const TSheetFillPiece &p : pool)
        items.push_back({p.Width, p.Length, 1});
    for (const TSheetFillPlacement &p : layout) {
        const TSheetFillPiece &piece = pool[std::size_t(p.Piece)];
        if (!((p.XSize == piece.Width && p.YSize == piece.Length) ||
              (p.XSize == piece.Length && p.YSize == piece.Width)))
            return "a placement is not its piece's size";
        record.Pieces[record.PieceCount++] = {static_cast<int16_t>(p.Piece + 1), p.XStart, p.YStart, p.XSize,
                                              p.YSize};
    }
    record.UnusedArea = record.SheetArea - Covered(layout);
    return test::PlateLayoutFault(record, items, problem.Guillotine);
}

// The pool laid largest first, each piece worth its area.
std::vector<TSheetFillPlacement> FillByArea(const TSheetFillProblem &problem,
                                            const std::vector<TSheetFillPiece> &pool) {
    std::vector<int32_t> order(pool.size());
    std::vector<double> values(pool.size());
    for (std::size_t i = 0; i < pool.size(); ++i) {
        order[i] = static_cast<int32_t>(i);
        values[i] = static_cast<double>(int64_t{pool[i].Width} * pool[i].Length);
    }
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return values[a] > values[b]; });
    int64_t work = 0;
    return FillOneSheetInOrder(problem, pool, order, values, work);
}

std::vector<int32_t> PiecesOf(const std::vector<TSheetFillPlacement> &layout) {
    std::vector<int32_t> pieces;
    for (const TSheetFillPlacement &p : layout)
        pieces.push_back(p.Piece);
    std::sort(pieces.begin(), pieces.end());
    return pieces;
}

TEST(PlateSheetFill, TakesThePiecesThatCoverTheMostOfTheSheet) {
    struct Case {
        const char *name;
        int32_t kerf;
        bool flips;
        std::vector<TSheetFillPiece> pool;
        int64_t covered;
        std::vector<int32_t> pieces;
    };
    // All on a 100 x 50 sheet.
    const std::vector<Case> cases = {
        // Largest first would take the 60 and nothing beside it (3,000); the two 50s fill it.
        {"two 50s, not the largest", 0, false, {{60, 50}, {50, 50}, {50, 50}}, 5000, {1, 2}},
        // Grown by the kerf: 51 + 51 fit the 102 grown sheet, 52 + 51 do not.
        {"kerf between", 2, false, {{49, 50}, {49, 50}, {50, 50}}, 4900, {0, 1}},
        {"turned to fit", 0, true, {{50, 100}, {50, 50}}, 5000, {0}},
        {"never turned without flips", 0, false, {{50, 100}, {50, 50}}, 2500, {1}},
        {"nothing fits", 0, false, {{101, 10}, {10, 51}}, 0, {}},
        // Ten across and two along, many of one size.
        {"twenty of one size",
         0,
         true,
         std::vector<TSheetFillPiece>(20, TSheetFillPiece{10, 25}),
         5000,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    };
    for (const Case &c : cases) {
        TSheetFillProblem problem;
        problem.SheetWidth = 100;
        problem.SheetLength = 50;
        problem.Kerf = c.kerf;
        problem.FlipsAllowed = c.flips;
        const std::vector<TSheetFillPlacement> layout = FillByArea(problem, c.pool);
        EXPECT_EQ(Covered(layout), c.covered) << c.name;
        EXPECT_EQ(PiecesOf(layout), c.pieces) << c.name;
        EXPECT_EQ(FillFault(problem, c.pool, layout), "") << c.name;
    }
}

// A sheet holds at most MostPieces pieces, the room for more left empty.
TEST(PlateSheetFill, NoMorePiecesThanASheetMayHold) {
    TSheetFillProblem problem;
    problem.SheetWidth = 100;
    problem.SheetLength = 50;
    problem.MostPieces = 2;
    const std::vector<TSheetFillPiece> pool = {{25, 50}, {25, 50}, {25, 50}, {25, 50}};
    const std::vector<TSheetFillPlacement> layout = FillByArea(problem, pool);
    EXPECT_EQ(layout.size(), 2u);
    EXPECT_EQ(Covered(layout), 2500);
}

TEST(PlateSheetFill, GuillotineLayoutsAreCutRightAcross) {
    // Four 3 x 2 pieces and a 1 x 1 fill a 5 x 5 sheet only as a pinwheel, which no
    // straight cut splits. By cuts the best is three of them and the 1 x 1: a first cut
    // leaves a strip of width 1, 2 or 3 holding at most 1 + 2 pieces of 3 x 2 between the
    // two parts (19 of 25).
    const std::vector<TSheetFillPiece> pool = {{3, 2}, {3, 2}, {3, 2}, {3, 2}, {1, 1}};
    TSheetFillProblem problem;
    problem.SheetWidth = 5;
    problem.SheetLength = 5;
    problem.FlipsAllowed = true;
    problem.Guillotine = true;
    const std::vector<TSheetFillPlacement> layout = FillByArea(problem, pool);
    EXPECT_EQ(Covered(layout), 19);
    EXPECT_EQ(FillFault(problem, pool, layout), "");

    // With a kerf, on a larger mixed pool: still cuttable.
    std::vector<TSheetFillPiece> mixed;
    for (int32_t i = 0; i < 24; ++i)
        mixed.push_back({40 + (i * 37) % 150, 30 + (i * 53) % 170});
    problem.SheetWidth = 480;
    problem.SheetLength = 960;
    problem.Kerf = 2;
    const std::vector<TSheetFillPlacement> cut = FillByArea(problem, mixed);
    EXPECT_GT(cut.size(), 5u);
    EXPECT_EQ(FillFault(problem, mixed, cut), "");
}

TEST(PlateSheetFill, TakesThePiecesWorthMostNotTheMostArea) {
    // A 100 x 50 sheet: the 60 x 50 alone, or the two 50 x 50s side by side.
    using TPlaced = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>; // piece, x, y, x size, y size
    const std::vector<TSheetFillPiece> pool = {{60, 50}, {50, 50}, {50, 50}};
    struct Case {
        const char *name;
        std::vector<double> values;
        std::vector<TPlaced> placed;
    };
    const std::vector<Case> cases = {
        {"values as areas: the two 50s", {3000, 2500, 2500}, {{1, 1, 1, 50, 50}, {2, 51, 1, 50, 50}}},
        {"the 60 worth more than both", {10000, 2500, 2500}, {{0, 1, 1, 60, 50}}},
    };
    TSheetFillProblem problem;
    problem.SheetWidth = 100;
    problem.SheetLength = 50;
    for (const Case &c : cases) {
        int64_t work = 0;
        std::vector<TPlaced> placed;
        for (const TSheetFillPlacement &p : FillOneSheetInOrder(problem, pool, {0, 1, 2}, c.values, work))
            placed.emplace_back(p.Piece, p.XStart, p.YStart, p.XSize, p.YSize);
        std::sort(placed.begin(), placed.end());
        EXPECT_EQ(placed, c.placed) << c.name;
        EXPECT_GT(work, 0) << c.name;
    }
}

// A sheet without width or length holds nothing, not even a piece without width, and
// nothing is tried on it.
TEST(PlateSheetFill, ASheetWithoutWidthOrLengthHoldsNothing) {
    const std::vector<TSheetFillPiece> pool = {{0, 10}, {10, 0}, {10, 10}};
    const std::vector<double> values = {1, 1, 1};
    for (const auto &[width, length] : {std::pair{0, 50}, {50, 0}, {0, 0}, {-10, 50}}) {
        TSheetFillProblem problem;
        problem.SheetWidth = width;
        problem.SheetLength = length;
        problem.Kerf = 10;
        int64_t work = 0;
        EXPECT_TRUE(FillOneSheetInOrder(problem, pool, {0, 1, 2}, values, work).empty()) << width << length;
        EXPECT_EQ(work, 0) << width << length;
    }
}

// Of layouts worth the same the one found first is kept, and of the rules' layouts worth
// the same, the first rule's.
TEST(PlateSheetFill, OfLayoutsWorthTheSameTheFirstFoundIsKept) {
    using TPlaced = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>; // piece, x, y, x size, y size
    struct Case {
        const char *name;
        int32_t sheetLength;
        std::vector<TSheetFillPiece> pool;
        std::vector<double> values;
        std::vector<TPlaced> placed;
    };
    const std::vector<Case> cases = {
        // On 100 x 50 the 50 x 50 leaves room beside it for the 50 x 45 or the 50 x 40 (worth 5
        // each), not for the 60 and 70 wide ones between them in the order; the pilot tries the
        // 50 x 40 there last.
        {"by the pilot",
         50,
         {{50, 50}, {60, 50}, {70, 50}, {50, 45}, {50, 40}},
         {10, 1, 1, 5, 5},
         {{0, 1, 1, 50, 50}, {3, 51, 1, 50, 45}}},
        // On 100 x 80 the 30 x 20 goes above the 60 x 60 by the best short side (and by area),
        // beside it by bottom left.
        {"by the rules", 80, {{60, 60}, {30, 20}}, {10, 1}, {{0, 1, 1, 60, 60}, {1, 1, 61, 30, 20}}},
        // Beside or above the 60 x 60 the 40 x 20 leaves the same short side: the first free
        // rectangle (beside) is kept.
        {"by the first free rectangle",
         80,
         {{60, 60}, {40, 20}},
         {10, 1},
         {{0, 1, 1, 60, 60}, {1, 61, 1, 40, 20}}},
    };
    for (const Case &c : cases) {
        TSheetFillProblem problem;
        problem.SheetWidth = 100;
        problem.SheetLength = c.sheetLength;
        std::vector<int32_t> order(c.pool.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int32_t>(i);
        int64_t work = 0;
        std::vector<TPlaced> placed;
        for (const TSheetFillPlacement &p : FillOneSheetInOrder(problem, c.pool, order, c.values, work))
            placed.emplace_back(p.Piece, p.XStart, p.YStart, p.XSize, p.YSize);
        std::sort(placed.begin(), placed.end());
        EXPECT_EQ(placed, c.placed) << c.name;
    }
}

// Free room held inside other free room is dropped, so each piece goes where the largest
// rooms fit it best. On 100 x 50, by best short side: the 50 x 30 at the corner leaves
// 50 x 50 beside it and 100 x 20 above it; the 60 x 10 goes above and cuts the room beside
// it into 40 x 50 (from x 60), 50 x 30 (below it) and 50 x 10 (above it, inside the
// 100 x 10 left above both). The 50 x 10 fits the 50 x 30 on its short side (0, 20) better
// than the 100 x 10 (0, 50); only the dropped 50 x 10 would fit it exactly.
TEST(PlateSheetFill, RoomInsideOtherRoomIsDropped) {
    TSheetFillProblem problem;
    problem.SheetWidth = 100;
    problem.SheetLength = 50;
    const std::vector<TSheetFillPiece> pool = {{50, 30}, {60, 10}, {50, 10}};
    const std::vector<double> values = {1, 1, 1};
    int64_t work = 0;
    using TPlaced = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>; // piece, x, y, x size, y size
    std::vector<TPlaced> placed;
    for (const TSheetFillPlacement &p : FillOneSheetInOrder(problem, pool, {0, 1, 2}, values, work))
        placed.emplace_back(p.Piece, p.XStart, p.YStart, p.XSize, p.YSize);
    EXPECT_EQ(placed, (std::vector<TPlaced>{{0, 1, 1, 50, 30}, {1, 1, 31, 60, 10}, {2, 51, 1, 50, 10}}));
}

// A straight cut splits the room a piece leaves into a part beside it and a part above it;
// the best short side and area rules cut along the shorter leftover side, bottom left along
// the longer. On 100 x 50 the 60 x 30 at the corner leaves 40 beside and 20 above: cut along
// the shorter (40 x 50 beside, 60 x 20 above), the 40 x 20 fits the room above best; along
// the longer (40 x 30 beside, 100 x 20 above), the 80 x 20 fits the room above, and only it.
TEST(PlateSheetFill, GuillotineRulesCutAlongTheirOwnLeftoverSide) {
    using TPlaced = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>; // piece, x, y, x size, y size
    struct Case {
        int rule;
        std::vector<TSheetFillPiece> pool;
        std::vector<TPlaced> placed;
    };
    const std::vector<Case> cases = {
        {0, {{60, 30}, {40, 20}}, {{0, 1, 1, 60, 30}, {1, 1, 31, 40, 20}}},
        {1, {{60, 30}, {40, 20}}, {{0, 1, 1, 60, 30}, {1, 1, 31, 40, 20}}},
        {2, {{60, 30}, {80, 20}}, {{0, 1, 1, 60, 30}, {1, 1, 31, 80, 20}}},
        // A 60 x 10 leaves 40 beside and 40 above: bottom left still cuts right across, and
        // the 80 x 20 fits the 100 x 40 above.
        {2, {{60, 10}, {80, 20}}, {{0, 1, 1, 60, 10}, {1, 1, 11, 80, 20}}},
    };
    for (const Case &c : cases) {
        TSheetFillProblem problem;
        problem.SheetWidth = 100;
        problem.SheetLength = 50;
        problem.Guillotine = true;
        const std::vector<double> values = {1, 1};
        std::vector<TPlaced> placed;
        for (const TSheetFillPlacement &p : FillOneSheetByRule(problem, c.pool, {0, 1}, values, c.rule).Layout)
            placed.emplace_back(p.Piece, p.XStart, p.YStart, p.XSize, p.YSize);
        std::sort(placed.begin(), placed.end());
        EXPECT_EQ(placed, c.placed) << "rule " << c.rule;
    }
}

// The work is the pieces tried and the free rectangles tested, the same on every machine.
// One piece on a 100 x 50 sheet, by each of the three rules: the piece tried, the one free
// rectangle tested, then every pair of what is left of it (a part only where room is left).
// Under shearing two pieces of one size, laid in turn at each of the pilot's two places:
// both tried, one rectangle tested for each, as the cut leaves no empty room beside or
// above the first. Where pieces may turn, a piece is tested both ways round, even when
// turned it fits nowhere.
TEST(PlateSheetFill, WorkCountsThePiecesTriedAndTheRectanglesTested) {
    struct Case {
        TSheetFillPiece piece;
        int64_t work;
        int count = 1;
        bool guillotine = false;
        bool flips = false;
    } cases[] = {
        {{50, 30}, 3 * (1 + 1 + 4)},  // room beside and above
        {{100, 30}, 3 * (1 + 1 + 1)}, // above only
        {{40, 50}, 3 * (1 + 1 + 1)},  // beside only
        {{100, 50}, 3 * (1 + 1)},     // none
        {{100, 25}, 3 * 2 * (2 + 1 + 1), 2, true}, // none beside
        {{50, 50}, 3 * 2 * (2 + 1 + 1), 2, true},  // none above
        {{100, 20}, 3 * (1 + 2 + 1), 1, false, true}, // above only; turned 100 long
    };
    for (const Case &c : cases) {
        TSheetFillProblem problem;
        problem.SheetWidth = 100;
        problem.SheetLength = 50;
        problem.Guillotine = c.guillotine;
        problem.FlipsAllowed = c.flips;
        const std::vector<TSheetFillPiece> pool(std::size_t(c.count), c.piece);
        const std::vector<double> values(std::size_t(c.count), 1);
        std::vector<int32_t> order;
        for (int32_t i = 0; i < c.count; ++i)
            order.push_back(i);
        int64_t work = 0;
        EXPECT_EQ(FillOneSheetInOrder(problem, pool, order, values, work).size(), std::size_t(c.count))
            << c.piece.Width;
        EXPECT_EQ(work, c.work) << c.piece.Width << " x " << c.piece.Length;
    }
}

} // namespace
} // namespace twk
