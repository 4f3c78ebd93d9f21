// The simple packers the plate optimiser keeps as a candidate: layouts worked out by hand.
#include "nesting/PlateSimplePacking.h"

#include "PlateLayoutValidator.h"
#include "nesting/PlateTiling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace twk {
namespace {

int64_t PieceArea(const TSheetFillPiece &piece) {
    return int64_t{piece.Width} * piece.Length;
}

// Every sheet sound by the shared layout check, each piece laid once or left, the sheets of
// a stock within its quantity, and the two areas the sums of their parts.
std::string PackingFault(const TSimplePackProblem &problem, const TSimplePackResult &result) {
    std::vector<int> laid(problem.Pieces.size(), 0);
    std::vector<int> sheetsOf(problem.Stocks.size(), 0);
    int64_t stockArea = 0;
    for (std::size_t s = 0; s < result.Sheets.size(); ++s) {
        const TSimplePackSheet &sheet = result.Sheets[s];
        const TSimplePackStock &stock = problem.Stocks.at(std::size_t(sheet.Stock));
        ++sheetsOf[std::size_t(sheet.Stock)];
        stockArea += int64_t{stock.Width} * stock.Length;
        PlateLayoutRecord record;
        record.SheetWidth = stock.Width;
        record.SheetLength = stock.Length;
        record.SheetArea = int64_t{stock.Width} * stock.Length;
        record.FlipsAllowed = stock.FlipsAllowed;
        record.Kerf = problem.Kerf;
        std::vector<TPlatePlacementItem> items;
        for (const TSheetFillPiece &p : problem.Pieces)
            items.push_back({p.Width, p.Length, 1});
        int64_t covered = 0;
        for (const TSheetFillPlacement &p : sheet.Placements) {
            const TSheetFillPiece &piece = problem.Pieces.at(std::size_t(p.Piece));
            if (!((p.XSize == piece.Width && p.YSize == piece.Length) ||
                  (p.XSize == piece.Length && p.YSize == piece.Width)))
                return "sheet " + std::to_string(s) + ": a placement is not its piece's size";
            ++laid[std::size_t(p.Piece)];
            covered += PieceArea(piece);
            record.Pieces[record.PieceCount++] = {static_cast<int16_t>(p.Piece + 1), p.XStart, p.YStart, p.XSize,
                                                  p.YSize};
        }
        record.UnusedArea = record.SheetArea - covered;
        const std::string fault = test::PlateLayoutFault(record, items, problem.Guillotine);
        if (!fault.empty())
            return "sheet " + std::to_string(s) + ": " + fault;
    }
    int64_t leftArea = 0;
    for (const int32_t piece : result.Left) {
        ++laid[std::size_t(piece)];
        leftArea += PieceArea(problem.Pieces[std::size_t(piece)]);
    }
    for (std::size_t i = 0; i < laid.size(); ++i)
        if (laid[i] != 1)
            return "piece " + std::to_string(i) + " laid or left " + std::to_string(laid[i]) + " times";
    for (std::size_t s = 0; s < sheetsOf.size(); ++s)
        if (sheetsOf[s] > problem.Stocks[s].Quantity)
            return "stock " + std::to_string(s) + " used " + std::to_string(sheetsOf[s]) + " times";
    if (leftArea != result.LeftArea)
        return "left area " + std::to_string(result.LeftArea) + ", not " + std::to_string(leftArea);
    if (stockArea != result.StockArea)
        return "stock area " + std::to_string(result.StockArea) + ", not " + std::to_string(stockArea);
    return "";
}

TEST(PlateSimplePacking, FourQuartersFillOneSheet) {
    TSimplePackProblem problem;
    problem.Pieces = {{50, 50}, {50, 50}, {50, 50}, {50, 50}};
    problem.Stocks = {{100, 100, false, 2}};
    for (const bool guillotine : {false, true}) {
        problem.Guillotine = guillotine;
        const TSimplePackResult result = PackBySimpleRules(problem);
        ASSERT_EQ(result.Sheets.size(), 1u) << guillotine;
        EXPECT_EQ(result.Sheets[0].Placements.size(), 4u);
        EXPECT_TRUE(result.Left.empty());
        EXPECT_EQ(result.LeftArea, 0);
        EXPECT_EQ(result.StockArea, 10000);
        EXPECT_EQ(PackingFault(problem, result), "") << guillotine;
    }
}

// A piece the stock holds neither way, or only turned where turning is not allowed, is
// left, and no sheet is taken for it alone.
TEST(PlateSimplePacking, PieceThatFitsNoStockIsLeft) {
    struct Case {
        const char *name;
        std::vector<TSheetFillPiece> pieces;
        TSimplePackStock stock;
        int32_t left;
        int64_t leftArea;
        std::size_t sheets;
        int64_t stockArea;
    } cases[] = {
        {"too long among others", {{30, 40}, {120, 10}, {60, 40}}, {100, 50, false, 1}, 1, 1200, 1, 5000},
        {"too long either way", {{120, 10}}, {100, 50, true, 2}, 0, 1200, 0, 0},
        {"fits only turned", {{50, 100}}, {100, 50, false, 2}, 0, 5000, 0, 0},
    };
    for (const Case &c : cases) {
        TSimplePackProblem problem;
        problem.Pieces = c.pieces;
        problem.Stocks = {c.stock};
        const TSimplePackResult result = PackBySimpleRules(problem);
        EXPECT_EQ(result.Left, std::vector<int32_t>{c.left}) << c.name;
        EXPECT_EQ(result.LeftArea, c.leftArea) << c.name;
        EXPECT_EQ(result.Sheets.size(), c.sheets) << c.name;
        EXPECT_EQ(result.StockArea, c.stockArea) << c.name;
        EXPECT_EQ(PackingFault(problem, result), "") << c.name;
    }
}

// A piece the stock's own size fills a sheet, laid as it is or turned where the stock allows.
TEST(PlateSimplePacking, APieceTheSizeOfTheStockFillsASheet) {
    for (const TSheetFillPiece piece : {TSheetFillPiece{100, 50}, TSheetFillPiece{50, 100}}) {
        TSimplePackProblem problem;
        problem.Pieces = {piece};
        problem.Stocks = {{100, 50, piece.Width == 50, 1}};
        const TSimplePackResult result = PackBySimpleRules(problem);
        EXPECT_TRUE(result.Left.empty()) << piece.Width;
        EXPECT_EQ(result.StockArea, 5000) << piece.Width;
        EXPECT_EQ(PackingFault(problem, result), "") << piece.Width;
    }
}

// A mixed pool on two stocks, one of them turning its pieces, with a kerf: sound layouts by
// every rule's winner, with and without shearing.
TEST(PlateSimplePacking, MixedPoolGivesSoundLayouts) {
    TSimplePackProblem problem;
    for (int32_t i = 0; i < 40; ++i)
        problem.Pieces.push_back({20 + (i * 37) % 70, 15 + (i * 53) % 110});
    problem.Stocks = {{96, 240, true, 3}, {48, 96, false, 6}};
    problem.Kerf = 2;
    for (const bool guillotine : {false, true}) {
        problem.Guillotine = guillotine;
        const TSimplePackResult result = PackBySimpleRules(problem);
        EXPECT_GE(result.Sheets.size(), 2u) << guillotine;
        EXPECT_EQ(PackingFault(problem, result), "") << guillotine;
    }
}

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
    // 45 + 45 along); the third is left. Two pieces the size of the one 100 x 100 sheet, with a
    // 50 x 50 sheet beside it that holds neither: one is laid, the other left, though two such
    // sheets would hold them both.
    struct Case {
        const char *name;
        std::vector<TSheetFillPiece> pieces;
        std::vector<TSimplePackStock> stocks;
        std::size_t laid;
        int64_t leftArea;
    } cases[] = {
        {"one stock", {{60, 45}, {60, 45}, {60, 45}}, {{100, 100, false, 1}}, 2, 2700},
        {"one of each of two stocks",
         {{100, 100}, {100, 100}},
         {{100, 100, false, 1}, {50, 50, false, 1}},
         1,
         10000},
    };
    for (const Case &c : cases) {
        TSimplePackProblem problem;
        problem.Pieces = c.pieces;
        problem.Stocks = c.stocks;
        const TSimplePackResult packed = PackBySimpleRules(problem);
        ASSERT_EQ(packed.Sheets.size(), 1u) << c.name;
        EXPECT_EQ(packed.Sheets[0].Stock, 0) << c.name;
        EXPECT_EQ(packed.Sheets[0].Placements.size(), c.laid) << c.name;
        EXPECT_EQ(packed.Left.size(), 1u) << c.name;
        EXPECT_EQ(packed.LeftArea, c.leftArea) << c.name;
        EXPECT_EQ(PackingFault(problem, packed), "") << c.name;
    }
}

// An 80 x 50 and a 30 x 60 piece, unturned, can't share a 100 x 100 sheet (80 + 30 across,
// 50 + 60 along): the larger is laid, whichever comes first in the list, and the smaller
// (1,800) is left, though it is the longer.
TEST(PlateSimplePacking, OfTwoPiecesThatCantShareTheSheetTheLargerIsLaid) {
    for (const bool guillotine : {false, true}) {
        TSimplePackProblem problem;
        problem.Pieces = {{30, 60}, {80, 50}};
        problem.Stocks = {{100, 100, false, 1}};
        problem.Guillotine = guillotine;
        const TSimplePackResult packed = PackBySimpleRules(problem);
        EXPECT_EQ(packed.Left, std::vector<int32_t>{0}) << guillotine;
        EXPECT_EQ(packed.LeftArea, 1800) << guillotine;
        EXPECT_EQ(PackingFault(problem, packed), "") << guillotine;
    }
}

// Of stocks of equal area that hold the piece, the one listed first is taken, whichever
// way round it lies; by the largest stock first, or, where that wastes more, the smallest.
TEST(PlateSimplePacking, OfStocksOfEqualAreaTheFirstListedIsTaken) {
    struct Case {
        const char *name;
        TSheetFillPiece piece;
        std::vector<TSimplePackStock> stocks;
        int stock;
        int64_t area;
    } cases[] = {
        {"wide first", {40, 40}, {{100, 50, false, 5}, {50, 100, false, 5}}, 0, 5000},
        {"long first", {40, 40}, {{50, 100, false, 5}, {100, 50, false, 5}}, 0, 5000},
        {"the smallest",
         {100, 100},
         {{200, 100, false, 1}, {100, 100, false, 5}, {100, 100, false, 5}},
         1,
         10000},
    };
    for (const Case &c : cases) {
        TSimplePackProblem problem;
        problem.Pieces = {c.piece};
        problem.Stocks = c.stocks;
        const TSimplePackResult packed = PackBySimpleRules(problem);
        ASSERT_EQ(packed.Sheets.size(), 1u) << c.name;
        EXPECT_EQ(packed.Sheets[0].Stock, c.stock) << c.name;
        EXPECT_EQ(packed.StockArea, c.area) << c.name;
    }
}

// Seven 60 x 60 pieces (25,200) on one sheet each of 180 x 120 (holds six), 120 x 120
// (four), 180 x 60 (three) and 70 x 70 (one). Largest first takes 180 x 120 and
// 120 x 120 (36,000); smallest first 70 x 70, 180 x 60 and 120 x 120 (30,100); best yield
// 180 x 120 and 70 x 70 (26,500). The mix of 120 x 120 and 180 x 60 has just the pieces'
// area and holds them all. An 840 x 30 sheet of that area, too narrow for any piece, is
// the first mix of that area (one sheet); the next is still tried. A second 180 x 60 listed
// last makes a mix just as good with it; the one listed first is taken. The sheets of one
// each make 2^4 = 16 mixes (32 with a fifth): a limit of just that many still lets them be
// tried, one fewer leaves best yield's answer, but for the four stocks alone, whose sets of
// two stocks (the 120 x 120 with the 180 x 60) are packed on their own.
TEST(PlateSimplePacking, AMixOfJustThePiecesAreaIsTried) {
    const std::vector<std::vector<TSimplePackStock>> extras = {{}, {{840, 30, false, 1}}, {{180, 60, false, 1}}};
    for (const std::vector<TSimplePackStock> &extra : extras) {
        const int mixes = extra.empty() ? 16 : 32;
        for (const int most : {4096, mixes, mixes - 1}) {
            TSimplePackProblem problem;
            problem.Pieces.assign(7, TSheetFillPiece{60, 60});
            problem.Stocks = {{180, 120, false, 1}, {120, 120, false, 1}, {180, 60, false, 1}, {70, 70, false, 1}};
            problem.Stocks.insert(problem.Stocks.end(), extra.begin(), extra.end());
            problem.MostMixes = most;
            const bool mixed = most >= mixes || extra.empty();
            const TSimplePackResult packed = PackBySimpleRules(problem);
            const std::string name = std::to_string(extra.empty() ? 0 : extra[0].Width) + " " + std::to_string(most);
            EXPECT_EQ(packed.LeftArea, 0) << name;
            EXPECT_EQ(packed.StockArea, mixed ? 25200 : 26500) << name;
            std::vector<int> stocks;
            for (const TSimplePackSheet &sheet : packed.Sheets)
                stocks.push_back(sheet.Stock);
            std::sort(stocks.begin(), stocks.end());
            EXPECT_EQ(stocks, mixed ? (std::vector<int>{1, 2}) : (std::vector<int>{0, 3})) << name;
            EXPECT_EQ(PackingFault(problem, packed), "") << name;
        }
    }
}

// Guillotine, unturned, on one 90 x 120 (A), two 120 x 50 (B) and one 40 x 80 (C). Only A
// holds the 30 x 90 and the 50 x 60; A can't also take the 40 x 70 (the three, pairwise too
// long to lie one above the other, would share a row 120 wide), so it goes on C, the only
// other sheet that holds it. A and C (14,000) hold no more: C takes nothing else, and on A
// the 30 x 90, the 90 x 20 and each 80 x 20 need rows of their own (90 + 20 + 20 + 20 > 120).
// The rules leave a piece; the mix of A, one B and C (20,000) lays all, larger than what the
// rules' best layout takes: A with 30 x 90, 50 x 60 and 90 x 20, B with both 80 x 20.
TEST(PlateSimplePacking, AMixLargerThanTheRulesBestThatLeavesAPieceIsTried) {
    TSimplePackProblem problem;
    problem.Pieces = {{80, 20}, {90, 20}, {50, 60}, {40, 70}, {30, 90}, {80, 20}};
    problem.Stocks = {{90, 120, false, 1}, {120, 50, false, 2}, {40, 80, false, 1}};
    problem.Guillotine = true;
    const TSimplePackResult packed = PackBySimpleRules(problem);
    EXPECT_TRUE(packed.Left.empty());
    EXPECT_EQ(packed.LeftArea, 0);
    EXPECT_EQ(packed.StockArea, 20000);
    std::vector<int> stocks;
    for (const TSimplePackSheet &sheet : packed.Sheets)
        stocks.push_back(sheet.Stock);
    std::sort(stocks.begin(), stocks.end());
    EXPECT_EQ(stocks, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(PackingFault(problem, packed), "");
}

// Turnable, on one 10 x 6: the pieces (66) exceed the sheet (60) and no set of them covers
// 6 or 7, so the least left is the 4 x 1 and the 2 x 2 (8). The rest fit: 7 x 3 at the
// origin, 3 x 5 turned above it, 3 x 4 beside it on the right, 2 x 5 turned over that.
// Only the rule that favours edges touching the border and other pieces finds it.
TEST(PlateSimplePacking, ContactRuleTakesAllButTheTwoSmallest) {
    TSimplePackProblem problem;
    problem.Pieces = {{4, 1}, {2, 2}, {3, 5}, {7, 3}, {2, 5}, {3, 4}};
    problem.Stocks = {{10, 6, true, 1}};
    const TSimplePackResult packed = PackBySimpleRules(problem);
    EXPECT_EQ(packed.LeftArea, 8);
    EXPECT_EQ(PackingFault(problem, packed), "");
}

} // namespace
} // namespace twk
