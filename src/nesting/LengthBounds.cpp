/*
 * Bounds from below the stock a cutting problem needs, fills bars greedily, and counts how many
 * bars of one length fit an exact total. Sizes carry one kerf per piece and MaterialLowerBound
 * adds one kerf to each bar, as the last piece on a bar needs no cut after it. The bar bounds feed
 * the material bound, which takes the largest of several. Exact sums of lengths are settled by
 * tables whose size is checked against a limit first, so a large problem gets a weaker answer or
 * none.
 */
#include "nesting/LengthCuttingStock.h"

#include "nesting/LengthCuttingStockCommon.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace twk {
namespace {

using cuttingstock::GcdOfLengths;
using cuttingstock::Limited;
using cuttingstock::MaterialDpWorkLimit;
using cuttingstock::MostStocksStateLimit;
using cuttingstock::ShiftOr;

// Martello and Toth's L2 bound on the bars of one capacity: pieces longer than half a bar
// never share one, and the shorter ones fill what they leave at best exactly.
int64_t BarsBoundL2(std::vector<std::pair<int64_t, int64_t>> sized, int64_t capacity) {
    // Sorting lets the two running arrays answer the units and total size of any range of sizes by
    // one subtraction.
    std::sort(sized.begin(), sized.end());
    const std::size_t n = sized.size();
    std::vector<int64_t> count(n + 1, 0), sum(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        count[i + 1] = count[i] + sized[i].second;
        sum[i + 1] = sum[i] + sized[i].first * sized[i].second;
    }
    // INT64_MAX as the unit count puts the probe behind every entry of that size, so equal sizes
    // count as not above.
    auto firstAbove = [&](int64_t size) {
        return std::size_t(std::upper_bound(sized.begin(), sized.end(), std::make_pair(size, INT64_MAX)) -
                           sized.begin());
    };
    auto firstAtLeast = [&](int64_t size) {
        return std::size_t(std::lower_bound(sized.begin(), sized.end(), std::make_pair(size, int64_t(0))) -
                           sized.begin());
    };
    const std::size_t half = firstAbove(capacity / 2);
    int64_t best = (sum[n] + capacity - 1) / capacity;
    std::vector<int64_t> alphas{0};
    for (const auto &[size, units] : sized)
        if (2 * size <= capacity)
            alphas.push_back(size);
    // Pieces longer than capacity - a can share with nothing of size a or more, so they take n1
    // bars. Capacity 10, sizes 7 twice, 6 once and 4 twice, a = 4: n1 = 2, n2 = 1 with 4 free, and
    // the 8 of short pieces overflow by 4 into one more bar. That makes 4, where the total of 28
    // alone gives 3.
    for (const int64_t a : alphas) {
        const std::size_t big = firstAbove(capacity - a);
        const int64_t n1 = count[n] - count[big];
        const std::size_t middle = std::min(half, big);
        const int64_t n2 = count[big] - count[middle], s2 = sum[big] - sum[middle];
        const std::size_t small = firstAtLeast(a);
        const int64_t s3 = small < half ? sum[half] - sum[small] : 0;
        const int64_t free = n2 * capacity - s2;
        // When the short pieces fit into the free room the difference is negative, and the maximum
        // with 0 keeps it from lowering the count.
        best = std::max(best, n1 + n2 + std::max<int64_t>(0, (s3 - free + capacity - 1) / capacity));
    }
    return best;
}

} // namespace

namespace cuttingstock {

// Carlier, Clautiaux and Moukrim's dual feasible functions, each step length lam taken from
// the pieces (a short piece's size, a long one's room left): a piece longer than half a bar
// counts as the steps of a bar less the steps its room holds, a shorter one as twice its
// own steps, so two long pieces never share a bar and short ones fill the rest by steps.
// Where most pieces are longer than half a bar this often meets the LP's bound.
int64_t BarsBoundStepped(const std::vector<std::pair<int64_t, int64_t>> &sized, int64_t capacity) {
    std::vector<int64_t> steps;
    for (const auto &[size, units] : sized) {
        const int64_t step = 2 * size > capacity ? capacity - size : size;
        // A piece that fills the bar leaves a step of 0, which would divide by zero below.
        if (step >= 1 && 2 * step <= capacity)
            steps.push_back(step);
    }
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    int64_t best = 0;
    for (const int64_t lam : steps) {
        // Capacity 10, lam 4: whole is 2, so a bar is worth 4. Two pieces of 7 count 4 each, a 6
        // counts 2 and two 4s count 2 each: 14 in all, or 4 bars after rounding up.
        const int64_t whole = capacity / lam;
        int64_t sum = 0;
        for (const auto &[size, units] : sized) {
            int64_t worth = 0;
            if (2 * size > capacity)
                worth = 2 * (whole - (capacity - size) / lam);
            else if (2 * size == capacity)
                worth = whole;
            else
                worth = 2 * (size / lam);
            sum += worth * units;
        }
        // Worths are doubled so that a piece of exactly half a bar counts as a whole number even
        // when whole is odd.
        best = std::max(best, (sum + 2 * whole - 1) / (2 * whole));
    }
    return best;
}

// Both bounds hold for the same bars, so the larger one does too. Sizes and capacity must treat
// the kerf alike.
int64_t BarsBoundOneLength(const std::vector<std::pair<int64_t, int64_t>> &sized, int64_t capacity) {
    return std::max(BarsBoundL2(sized, capacity), BarsBoundStepped(sized, capacity));
}

// Opens each bar with the longest unit left and fills the rest of it as full as a subset-sum table
// allows. Each bar lists pairs of an index into sized and its units. The answer is empty when a
// piece is longer than the bar, when the waste over all bars exceeds spare, or when work passes
// workLimit. The caller's work keeps adding up across calls, so several calls can share one limit.
std::vector<std::vector<std::pair<int, int32_t>>>
LeastWasteBars(const std::vector<std::pair<int64_t, int64_t>> &sized, int64_t capacity, int64_t spare,
               int64_t workLimit, int64_t &work) {
    // One entry per unit, longest first (of equal sizes the lower piece first).
    std::vector<int> units;
    for (std::size_t i = 0; i < sized.size(); ++i)
        for (int64_t u = 0; u < sized[i].second; ++u)
            units.push_back(int(i));
    // Units of one piece stay neighbours in this order, which the merging into counts further down
    // relies on.
    std::stable_sort(units.begin(), units.end(),
                     [&](int a, int b) { return sized[std::size_t(a)].first > sized[std::size_t(b)].first; });
    std::vector<std::vector<std::pair<int, int32_t>>> bars;
    std::vector<uint64_t> table;
    std::vector<int> fitting, left;
    std::vector<bool> taken;
    while (!units.empty()) {
        const int64_t room = capacity - sized[std::size_t(units[0])].first;
        if (room < 0)
            return {};
        fitting.clear();
        for (std::size_t k = 1; k < units.size(); ++k)
            if (sized[std::size_t(units[k])].first <= room)
                fitting.push_back(int(k));
        // Row r: the totals the first r fitting units can make.
        const std::size_t words = std::size_t(room / 64 + 1);
        // Charged before the table is built, so a table beyond the limit is not allocated.
        work += int64_t(fitting.size() + 1) * int64_t(words);
        if (work > workLimit)
            return {};
        table.assign((fitting.size() + 1) * words, 0);
        table[0] = 1;
        std::vector<uint64_t> row(words);
        // A row is kept for each unit instead of one running set, because the walk back must ask
        // which totals were possible without that unit.
        for (std::size_t r = 0; r < fitting.size(); ++r) {
            row.assign(table.begin() + std::ptrdiff_t(r * words),
                       table.begin() + std::ptrdiff_t((r + 1) * words));
            ShiftOr(row, sized[std::size_t(units[std::size_t(fitting[r])])].first);
            std::copy(row.begin(), row.end(), table.begin() + std::ptrdiff_t((r + 1) * words));
        }
        const auto reaches = [&](std::size_t r, int64_t total) {
            return (table[r * words + std::size_t(total / 64)] >> (total % 64)) & 1;
        };
        int64_t total = room;
        // Total 0 is in every row, so this stops at the latest with the opening unit alone on the
        // bar.
        while (!reaches(fitting.size(), total))
            --total;
        if (room - total > spare)
            return {};
        spare -= room - total;
        // Back from the shortest: a unit is left out wherever the total holds without it,
        // so the bar takes the longest units that make it.
        taken.assign(units.size(), false);
        taken[0] = true;
        // With room 10 and units 6, 5, 4, the total 10 needs the 4, as 6 and 5 cannot make it. The
        // remaining 6 holds without the 5, which is left out, and then takes the 6.
        for (std::size_t r = fitting.size(); r > 0 && total > 0; --r) {
            if (reaches(r - 1, total))
                continue;
            taken[std::size_t(fitting[r - 1])] = true;
            total -= sized[std::size_t(units[std::size_t(fitting[r - 1])])].first;
        }
        std::vector<std::pair<int, int32_t>> bar;
        left.clear();
        for (std::size_t k = 0; k < units.size(); ++k) {
            if (!taken[k]) {
                left.push_back(units[k]);
                continue;
            }
            if (!bar.empty() && bar.back().first == units[k])
                ++bar.back().second;
            else
                bar.emplace_back(units[k], 1);
        }
        // Sorted by piece, equal bars compare equal; LeastWasteAtBound looks them up among the
        // columns' sorted units.
        std::sort(bar.begin(), bar.end());
        bars.push_back(std::move(bar));
        units.swap(left);
    }
    return bars;
}

} // namespace cuttingstock

// The stock length that no answer can go below: 0 without demand, -1 when the usable stocks are
// shown not to suffice. Any other value does not prove that the pieces can be cut, since pieces
// are mostly treated as one divisible total.
int64_t MaterialLowerBound(const TCuttingStockProblem &problem) {
    int64_t demand = 0;
    int32_t shortest = 0;
    for (const TCuttingStockPiece &piece : problem.Pieces) {
        if (piece.Demand <= 0)
            continue;
        // Three pieces of 40 with a kerf of 1 use 122 of a bar; counted as 3 * 41 = 123 they match
        // its usable length plus one kerf.
        demand += int64_t(piece.Length + problem.Kerf) * piece.Demand;
        shortest = shortest == 0 ? piece.Length : std::min(shortest, piece.Length);
    }
    if (demand == 0)
        return 0;
    std::vector<int> usable;
    for (int s = 0; s < int(problem.Stocks.size()); ++s) {
        const TCuttingStockStock &stock = problem.Stocks[std::size_t(s)];
        if (stock.Quantity > 0 && stock.Usable >= shortest)
            usable.push_back(s);
    }
    if (usable.empty())
        return -1;
    // One stock length: no fewer bars than L2.
    int64_t bars = 0;
    if (usable.size() == 1) {
        const TCuttingStockStock &only = problem.Stocks[std::size_t(usable[0])];
        std::vector<std::pair<int64_t, int64_t>> sized;
        for (const TCuttingStockPiece &piece : problem.Pieces)
            if (piece.Demand > 0)
                sized.emplace_back(int64_t(piece.Length) + problem.Kerf, piece.Demand);
        bars = BarsBoundL2(sized, int64_t(only.Usable) + problem.Kerf);
        if (Limited(only) && bars > only.Quantity)
            return -1;
    }
    const int64_t barsBound = usable.size() == 1 ? bars * problem.Stocks[std::size_t(usable[0])].Length : 0;
    // The relaxation: the cheapest capacity first; its stocks rounded up are a cover.
    std::vector<int> order = usable;
    auto capacity = [&](int s) { return int64_t(problem.Stocks[std::size_t(s)].Usable) + problem.Kerf; };
    // Least length per unit of capacity first makes the fractional filling the cheapest possible,
    // hence a lower bound.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return double(problem.Stocks[std::size_t(a)].Length) / double(capacity(a)) <
               double(problem.Stocks[std::size_t(b)].Length) / double(capacity(b));
    });
    double relaxed = 0.0;
    int64_t rest = demand, cover = 0;
    for (const int s : order) {
        if (rest <= 0)
            break;
        const TCuttingStockStock &stock = problem.Stocks[std::size_t(s)];
        const double need = double(rest) / double(capacity(s));
        const double use = Limited(stock) ? std::min<double>(stock.Quantity, need) : need;
        relaxed += use * stock.Length;
        cover += int64_t(std::ceil(use - 1e-12)) * stock.Length;
        // Rounded up so that a fraction lost in floating point does not leave a rest that looks
        // like unmet demand.
        rest -= int64_t(std::ceil(use * double(capacity(s)) - 1e-9));
    }
    if (rest > 0)
        return -1;
    const int64_t unit = GcdOfLengths(problem.Stocks, usable);
    // Every sum of stock lengths is a multiple of their gcd, so the bound may rise to the next
    // one: with lengths 240 and 192 the unit is 48, and 500 becomes 528.
    const int64_t relaxedBound = int64_t(std::ceil(relaxed / double(unit) - 1e-9)) * unit;
    // Exactly: the most capacity at each total cost, in units of the lengths' gcd.
    const int64_t states = cover / unit;
    std::vector<std::pair<int64_t, int64_t>> items; // (cost units, capacity), bounded ones split
    std::vector<bool> bounded;
    for (const int s : usable) {
        const TCuttingStockStock &stock = problem.Stocks[std::size_t(s)];
        const int64_t cost = stock.Length / unit;
        if (!Limited(stock)) {
            items.emplace_back(cost, capacity(s));
            bounded.push_back(false);
            continue;
        }
        // Splits a quantity into lots that make up every count to it, each used at most once: 13
        // becomes 1, 2, 4 and 6.
        for (int64_t k = 1, left = stock.Quantity; left > 0; k *= 2) {
            const int64_t take = std::min(k, left);
            items.emplace_back(cost * take, capacity(s) * take);
            bounded.push_back(true);
            left -= take;
        }
    }
    if (states * int64_t(items.size()) > MaterialDpWorkLimit)
        return std::max(relaxedBound, barsBound);
    // -1 marks a cost that no choice of stocks makes exactly.
    std::vector<int64_t> best(std::size_t(states + 1), -1);
    best[0] = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const auto [cost, cap] = items[k];
        if (cost > states)
            continue;
        if (bounded[k]) {
            // Downwards, so that the entry read does not yet hold this lot and it is taken once at
            // most.
            for (int64_t t = states; t >= cost; --t)
                if (best[std::size_t(t - cost)] >= 0)
                    best[std::size_t(t)] = std::max(best[std::size_t(t)], best[std::size_t(t - cost)] + cap);
        } else {
            // Upwards, so that an entry may already hold this stock and it can be taken again
            // without limit.
            for (int64_t t = cost; t <= states; ++t)
                if (best[std::size_t(t - cost)] >= 0)
                    best[std::size_t(t)] = std::max(best[std::size_t(t)], best[std::size_t(t - cost)] + cap);
        }
    }
    for (int64_t t = 0; t <= states; ++t)
        if (best[std::size_t(t)] >= demand)
            return std::max({t * unit, relaxedBound, barsBound});
    return std::max(cover, barsBound);
}

// The most bars of preferredStock among allowed stocks whose lengths add up to exactly
// totalLength. It answers -1 when no such set exists, but also when the total has too many units
// for the table, so -1 alone proves nothing. excluded needs an entry for each stock.
int64_t MostStocksOfLengthAtTotal(const TCuttingStockProblem &problem, int preferredStock,
                                  const std::vector<bool> &excluded, int64_t totalLength) {
    std::vector<int> allowed;
    for (int s = 0; s < int(problem.Stocks.size()); ++s)
        if (!excluded[std::size_t(s)] && problem.Stocks[std::size_t(s)].Quantity > 0)
            allowed.push_back(s);
    if (std::find(allowed.begin(), allowed.end(), preferredStock) == allowed.end())
        return totalLength == 0 ? 0 : -1;
    const int64_t unit = GcdOfLengths(problem.Stocks, allowed);
    if (totalLength % unit != 0)
        return -1;
    const int64_t target = totalLength / unit;
    if (target > MostStocksStateLimit)
        return -1;
    // Every total the other stocks can make, as a bit set.
    std::vector<uint64_t> reach(std::size_t(target / 64 + 1), 0);
    reach[0] = 1;
    for (const int s : allowed) {
        if (s == preferredStock)
            continue;
        const TCuttingStockStock &stock = problem.Stocks[std::size_t(s)];
        const int64_t length = stock.Length / unit;
        // More bars than this would pass the target, and the cap also gives an unlimited stock a
        // finite count to split.
        const int64_t most =
            Limited(stock) ? std::min<int64_t>(stock.Quantity, target / length) : target / length;
        for (int64_t k = 1, left = most; left > 0; k *= 2) {
            const int64_t take = std::min(k, left);
            ShiftOr(reach, take * length);
            left -= take;
        }
    }
    const TCuttingStockStock &preferred = problem.Stocks[std::size_t(preferredStock)];
    const int64_t length = preferred.Length / unit;
    int64_t most = target / length;
    if (Limited(preferred))
        most = std::min<int64_t>(most, preferred.Quantity);
    // Counting down makes the first hit the most. With target 10, preferred length 4 and another
    // stock of 3, two bars leave 2, which cannot be made; one leaves 6, which can, so the answer
    // is 1.
    for (int64_t k = most; k >= 0; --k) {
        const int64_t restTotal = target - k * length;
        if ((reach[std::size_t(restTotal / 64)] >> (restTotal % 64)) & 1)
            return k;
    }
    return -1;
}

} // namespace twk
