#include "nesting/PlateValueCorrection.h"

#include "PlateLayoutValidator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace twk {
namespace {

using TPlaced = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>; // piece, x, y, x size, y size

std::vector<TPlaced> Placed(const std::vector<TSheetFillPlacement> &layout) {
    std::vector<TPlaced> placed;
    for (const TSheetFillPlacement &p : layout)
        placed.emplace_back(p.Piece, p.XStart, p.YStart, p.XSize, p.YSize);
    std::sort(placed.begin(), placed.end());
    return placed;
}

// Each pool piece an item of quantity 1, for the shared layout check.
std::string SheetFault(const TValueCorrectionStock &stock, bool guillotine,
                       const std::vector<TSheetFillPiece> &pool,
                       const std::vector<TSheetFillPlacement> &layout) {
    PlateLayoutRecord record;
    record.SheetWidth = stock.Width;
    record.SheetLength = stock.Length;
    record.SheetArea = int64_t{stock.Width} * stock.Length;
    record.FlipsAllowed = stock.FlipsAllowed;
    record.Kerf = stock.Kerf;
    record.UnusedArea = record.SheetArea;
    std::vector<TPlatePlacementItem> items;
    for (const TSheetFillPiece &p : pool)
        items.push_back({p.Width, p.Length, 1});
    for (const TSheetFillPlacement &p : layout) {
        record.Pieces[record.PieceCount++] = {static_cast<int16_t>(p.Piece + 1), p.XStart, p.YStart, p.XSize,
                                              p.YSize};
        record.UnusedArea -= int64_t{p.XSize} * p.YSize;
    }
    return test::PlateLayoutFault(record, items, guillotine);
}

// A 10 x 10 sheet, no kerf, no flips. The fullest first sheet (5x10, 5x5, 4x5: 95) leaves
// 10x4 and 4x10, which cross on any sheet: three sheets. After that pass those two are
// worth 1.75 per unit of area and the others 1.026, so the first sheet takes 4x10 beside
// 5x10 (121.3, more than 10x4 with 5x5 and 4x5, 116.2) and the rest fill the second: the
// bound of 175 square units, two sheets.
TValueCorrectionProblem CrossingStrips() {
    TValueCorrectionProblem problem;
    problem.Pieces = {{10, 4}, {4, 10}, {5, 10}, {4, 5}, {5, 5}};
    problem.Stocks = {{10, 10, false, 0, 9}};
    problem.StockAreaBound = 200;
    return problem;
}

TEST(PlateValueCorrection, ALaterPassReachesTheBoundTheFullestFirstSheetMisses) {
    TValueCorrectionProblem problem = CrossingStrips();
    problem.WorkBudget = 1; // one pass
    const TValueCorrectionResult first = NestByValueCorrection(problem, {});
    EXPECT_EQ(first.PassesRun, 1);
    EXPECT_EQ(first.StockArea, 300);
    ASSERT_EQ(first.Sheets.size(), 3u);
    EXPECT_EQ(Placed(first.Sheets[0].Placements),
              (std::vector<TPlaced>{{2, 6, 1, 5, 10}, {3, 1, 6, 4, 5}, {4, 1, 1, 5, 5}}));

    problem.WorkBudget = 1000000;
    const TValueCorrectionResult found = NestByValueCorrection(problem, {});
    EXPECT_EQ(found.PassesRun, 2); // the bound ends the run
    EXPECT_EQ(found.StockArea, 200);
    ASSERT_EQ(found.Sheets.size(), 2u);
    EXPECT_EQ(Placed(found.Sheets[0].Placements), (std::vector<TPlaced>{{1, 1, 1, 4, 10}, {2, 5, 1, 5, 10}}));
    EXPECT_EQ(Placed(found.Sheets[1].Placements),
              (std::vector<TPlaced>{{0, 1, 1, 10, 4}, {3, 6, 5, 4, 5}, {4, 1, 5, 5, 5}}));
}

// A run whose answer went unwanted ends before its first sheet; with the flag down the
// same run, its fills on three threads, reaches the bound.
TEST(PlateValueCorrection, AnUnwantedRunEndsWithoutSheets) {
    TValueCorrectionProblem problem = CrossingStrips();
    problem.WorkBudget = 1000000;
    problem.Threads = 3;
    std::atomic<bool> unwanted{true};
    problem.Unwanted = &unwanted;
    EXPECT_TRUE(NestByValueCorrection(problem, {}).Sheets.empty());
    unwanted = false;
    EXPECT_EQ(NestByValueCorrection(problem, {}).StockArea, 200);
}

// Each sheet is the stock its fill covers fullest: the first of the list here (all of it,
// against a quarter of the second).
TEST(PlateValueCorrection, TheSheetIsTheStockCoveredFullest) {
    TValueCorrectionProblem problem;
    problem.Pieces = {{10, 10}};
    problem.Stocks = {{10, 10, false, 0, 1}, {20, 20, false, 0, 1}};
    problem.WorkBudget = 1;
    const TValueCorrectionResult result = NestByValueCorrection(problem, {});
    ASSERT_EQ(result.Sheets.size(), 1u);
    EXPECT_EQ(result.Sheets[0].Stock, 0);
    EXPECT_EQ(result.StockArea, 100);
    // Listed second, it is still the one.
    std::swap(problem.Stocks[0], problem.Stocks[1]);
    const TValueCorrectionResult second = NestByValueCorrection(problem, {});
    ASSERT_EQ(second.Sheets.size(), 1u);
    EXPECT_EQ(second.Sheets[0].Stock, 1);
    EXPECT_EQ(second.StockArea, 100);
}

TEST(PlateValueCorrection, MoreWorkOrPatienceNeverTakesMoreStockAndLayoutsStaySound) {
    // 40 pieces of many sizes on two entries, with a kerf, flips, and cut layouts.
    std::vector<TSheetFillPiece> pieces;
    for (int32_t i = 0; i < 40; ++i)
        pieces.push_back({40 + (i * 37) % 230, 30 + (i * 53) % 310});
    for (bool guillotine : {false, true}) {
        TValueCorrectionProblem problem;
        problem.Pieces = pieces;
        problem.Stocks = {{480, 960, true, 2, 20}, {600, 720, true, 2, 3}};
        problem.Guillotine = guillotine;
        int64_t previous = 0;
        int previousPasses = 0;
        for (int step = 1; step <= 6; ++step) {
            problem.WorkBudget = int64_t{step} * 2000000;
            problem.StallPasses = 2 * step;
            const TValueCorrectionResult result = NestByValueCorrection(problem, {});
            ASSERT_FALSE(result.Sheets.empty());
            if (step > 1) {
                EXPECT_LE(result.StockArea, previous) << step;
                EXPECT_GE(result.PassesRun, previousPasses) << step;
            }
            previous = result.StockArea;
            previousPasses = result.PassesRun;
            std::size_t placed = 0;
            for (const TValueCorrectionSheet &sheet : result.Sheets) {
                placed += sheet.Placements.size();
                EXPECT_EQ(SheetFault(problem.Stocks[static_cast<std::size_t>(sheet.Stock)], guillotine,
                                     pieces, sheet.Placements),
                          "");
            }
            EXPECT_EQ(placed, pieces.size());
        }
    }
}

} // namespace
} // namespace twk

namespace twk {
namespace {

// A pass starts only while the work so far is below the budget and, with a stall count,
// while fewer passes than that have gone by since the last better one. One 10 x 10 piece
// on a 10 x 10 sheet: each of the three fill rules packs it once (one piece tried, one free
// rectangle tested), so a pass does 6 work; only the first pass is better, and no bound is
// set to end the run.
TEST(PlateValueCorrection, PassesStartWhileTheWorkIsBelowTheBudgetAndTheRunIsNotStalled) {
    struct Case {
        int64_t budget;
        int stall;
        int passes;
        int64_t work;
    } cases[] = {
        {1, 0, 1, 6},
        {6, 0, 1, 6}, // the first pass used it all
        {7, 0, 2, 12},
        {12, 0, 2, 12},
        {13, 0, 3, 18},
        {1000, 1, 2, 12},
        {1000, 2, 3, 18},
        {12, 5, 2, 12},
    };
    for (const Case &c : cases) {
        TValueCorrectionProblem problem;
        problem.Pieces = {{10, 10}};
        problem.Stocks = {{10, 10, false, 0, 1}};
        problem.Guillotine = true;
        problem.WorkBudget = c.budget;
        problem.StallPasses = c.stall;
        const TValueCorrectionResult result = NestByValueCorrection(problem, {});
        EXPECT_EQ(result.PassesRun, c.passes) << c.budget << " " << c.stall;
        EXPECT_EQ(result.Work, c.work) << c.budget << " " << c.stall;
        EXPECT_EQ(result.StockArea, 100) << c.budget << " " << c.stall;
    }
}

// A pass takes no more sheets of an entry than it has: two 10 x 10 pieces, each filling a
// 10 x 10 sheet, need two; with one in stock no pass places both.
TEST(PlateValueCorrection, APassTakesNoMoreSheetsThanTheEntryHas) {
    for (const auto &[quantity, sheets, area] : {std::tuple{1, 0u, 0}, {2, 2u, 200}, {3, 2u, 200}}) {
        TValueCorrectionProblem problem;
        problem.Pieces = {{10, 10}, {10, 10}};
        problem.Stocks = {{10, 10, false, 0, quantity}};
        problem.WorkBudget = 1;
        const TValueCorrectionResult result = NestByValueCorrection(problem, {});
        EXPECT_EQ(result.Sheets.size(), sheets) << quantity;
        EXPECT_EQ(result.StockArea, area) << quantity;
    }
}

} // namespace
} // namespace twk
