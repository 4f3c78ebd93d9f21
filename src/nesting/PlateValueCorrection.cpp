#include "nesting/PlateValueCorrection.h"

#include "nesting/ParallelWork.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace twk {
namespace {

// The share of its value factor a piece keeps from pass to pass; the rest comes from the
// yield of the sheet it lay on.
constexpr double KeptValueShare = 0.5;

int64_t StockSheetArea(const TValueCorrectionStock &stock) {
    return int64_t{stock.Width} * stock.Length;
}

int64_t CoveredArea(const std::vector<TSheetFillPlacement> &layout) {
    int64_t area = 0;
    for (const TSheetFillPlacement &p : layout)
        area += int64_t{p.XSize} * p.YSize;
    return area;
}

} // namespace

TValueCorrectionResult NestByValueCorrection(const TValueCorrectionProblem &problem,
                                             const std::function<bool()> &stop) {
    TValueCorrectionResult result;
    const std::size_t n = problem.Pieces.size();
    if (n == 0 || problem.Stocks.empty())
        return result;
    std::vector<int64_t> area(n);
    for (std::size_t i = 0; i < n; ++i)
        area[i] = int64_t{problem.Pieces[i].Width} * problem.Pieces[i].Length;
    std::vector<double> factor(n, 1.0);
    std::vector<double> values(n);
    std::vector<int32_t> order(n);
    std::vector<int32_t> used(problem.Stocks.size());
    int64_t bestArea = std::numeric_limits<int64_t>::max();
    int sinceBetter = 0;
    while (result.Work < problem.WorkBudget &&
           (problem.StallPasses == 0 || sinceBetter < problem.StallPasses)) {
        if (stop && stop())
            break;
        ++result.PassesRun;
        for (std::size_t i = 0; i < n; ++i)
            values[i] = factor[i] * static_cast<double>(area[i]);
        std::iota(order.begin(), order.end(), 0);
        // By value: the large pieces still lead, the corrections reorder pieces of like
        // size. By value per unit of area the small pieces of the last sheets would lead and
        // fill the first sheets poorly.
        std::stable_sort(order.begin(), order.end(),
                         [&](int32_t a, int32_t b) { return values[a] > values[b]; });
        std::vector<int32_t> left = order;
        std::fill(used.begin(), used.end(), 0);
        std::vector<TValueCorrectionSheet> sheets;
        std::vector<int64_t> covered;
        int64_t stockArea = 0;
        while (!left.empty()) {
            if (problem.Unwanted && problem.Unwanted->load())
                return result;
            // Of the entries with sheets left, the one whose sheet is filled to the
            // highest share of its area; on equal shares the larger, then the first.
            int chosen = -1;
            int64_t chosenCovered = 0;
            std::vector<TSheetFillPlacement> chosenLayout;
            // Every rule on every entry side by side; picked in entry order, as in turn.
            std::vector<std::size_t> open;
            for (std::size_t e = 0; e < problem.Stocks.size(); ++e)
                if (used[e] < problem.Stocks[e].Quantity)
                    open.push_back(e);
            std::vector<TSheetFillByRule> found(open.size() * SheetFillRules);
            ForEachInParallel(static_cast<int>(found.size()), problem.Threads, [&](int t) {
                const TValueCorrectionStock &stock =
                    problem.Stocks[open[static_cast<std::size_t>(t / SheetFillRules)]];
                TSheetFillProblem fill;
                fill.SheetWidth = stock.Width;
                fill.SheetLength = stock.Length;
                fill.FlipsAllowed = stock.FlipsAllowed;
                fill.Kerf = stock.Kerf;
                fill.Guillotine = problem.Guillotine;
                fill.Unwanted = problem.Unwanted;
                found[static_cast<std::size_t>(t)] =
                    FillOneSheetByRule(fill, problem.Pieces, left, values, t % SheetFillRules);
            });
            for (std::size_t u = 0; u < open.size(); ++u) {
                const std::size_t e = open[u];
                const TValueCorrectionStock &stock = problem.Stocks[e];
                std::vector<TSheetFillPlacement> layout =
                    BestSheetFill(std::span(found).subspan(u * SheetFillRules, SheetFillRules), result.Work);
                if (layout.empty())
                    continue;
                const int64_t c = CoveredArea(layout);
                bool better = chosen < 0;
                if (!better) {
                    const int64_t a = StockSheetArea(stock);
                    const int64_t b = StockSheetArea(problem.Stocks[static_cast<std::size_t>(chosen)]);
                    const __int128 mine = static_cast<__int128>(c) * b;
                    const __int128 theirs = static_cast<__int128>(chosenCovered) * a;
                    better = mine > theirs || (mine == theirs && a > b);
                }
                if (better) {
                    chosen = static_cast<int>(e);
                    chosenCovered = c;
                    chosenLayout = std::move(layout);
                }
            }
            if (chosen < 0)
                break; // the pieces left fit no sheet left
            ++used[static_cast<std::size_t>(chosen)];
            stockArea += StockSheetArea(problem.Stocks[static_cast<std::size_t>(chosen)]);
            std::vector<bool> taken(n, false);
            for (const TSheetFillPlacement &p : chosenLayout)
                taken[static_cast<std::size_t>(p.Piece)] = true;
            std::erase_if(left, [&](int32_t i) { return taken[static_cast<std::size_t>(i)]; });
            covered.push_back(chosenCovered);
            sheets.push_back({chosen, std::move(chosenLayout)});
        }
        ++sinceBetter;
        if (left.empty() && stockArea < bestArea) {
            sinceBetter = 0;
            bestArea = stockArea;
            result.Sheets = sheets;
            result.StockArea = stockArea;
            if (bestArea <= problem.StockAreaBound)
                break;
        }
        for (std::size_t s = 0; s < sheets.size(); ++s) {
            const double yield = static_cast<double>(covered[s]) /
                                 static_cast<double>(StockSheetArea(
                                     problem.Stocks[static_cast<std::size_t>(sheets[s].Stock)]));
            for (const TSheetFillPlacement &p : sheets[s].Placements) {
                double &f = factor[static_cast<std::size_t>(p.Piece)];
                f = KeptValueShare * f + (1 - KeptValueShare) / yield;
            }
        }
        // Pieces no sheet took are the hardest of all.
        for (int32_t i : left)
            factor[static_cast<std::size_t>(i)] *= 2;
    }
    return result;
}

} // namespace twk
