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

struct TChosenSheet {
    int Stock = -1; // none: the pieces left fit no sheet left
    int64_t Covered = 0;
    std::vector<TSheetFillPlacement> Layout;
};

TChosenSheet ChooseFullestSheet(const TValueCorrectionProblem &problem, const std::vector<int32_t> &used,
                                const std::vector<int32_t> &left, const std::vector<double> &values,
                                int64_t &work) {
    // Of the entries with sheets left, the one whose sheet is filled to the
    // highest share of its area; on equal shares the larger, then the first.
    TChosenSheet chosen;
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
            BestSheetFill(std::span(found).subspan(u * SheetFillRules, SheetFillRules), work);
        if (layout.empty())
            continue;
        const int64_t c = CoveredArea(layout);
        bool better = chosen.Stock < 0;
        if (!better) {
            const int64_t a = StockSheetArea(stock);
            const int64_t b = StockSheetArea(problem.Stocks[static_cast<std::size_t>(chosen.Stock)]);
            const __int128 mine = static_cast<__int128>(c) * b;
            const __int128 theirs = static_cast<__int128>(chosen.Covered) * a;
            better = mine > theirs || (mine == theirs && a > b);
        }
        if (better) {
            chosen.Stock = static_cast<int>(e);
            chosen.Covered = c;
            chosen.Layout = std::move(layout);
        }
    }
    return chosen;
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
            TChosenSheet chosen = ChooseFullestSheet(problem, used, left, values, result.Work);
            if (chosen.Stock < 0)
                break; // the pieces left fit no sheet left
            ++used[static_cast<std::size_t>(chosen.Stock)];
            stockArea += StockSheetArea(problem.Stocks[static_cast<std::size_t>(chosen.Stock)]);
            std::vector<bool> taken(n, false);
            for (const TSheetFillPlacement &p : chosen.Layout)
                taken[static_cast<std::size_t>(p.Piece)] = true;
            std::erase_if(left, [&](int32_t i) { return taken[static_cast<std::size_t>(i)]; });
            covered.push_back(chosen.Covered);
            sheets.push_back({chosen.Stock, std::move(chosen.Layout)});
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
