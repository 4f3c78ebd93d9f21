#include "nesting/LengthColumnSolver.h"

#include "nesting/LengthCuttingStockCommon.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace twk::cuttingstock {

// The solver's use of the exact cover: during the first LP and at the bound.

// One stock length and a bound the answer misses: an exact cover by patterns that waste
// no more than the bound's bars hold beyond the pieces, within the counted nodes, the LP's
// patterns as it stands first. The bars found go to bars.
bool TSolver::ExactCover(int64_t nodes, std::vector<TColumn> &bars) {
    if (nodes <= 0)
        return false;
    // With several stock lengths, the bound may be met by bars of one length alone (the
    // one that leaves no waste): each such length in turn, shortest first.
    for (const int s : stocks_) {
        coverStock_ = s;
        std::vector<int> order;
        const std::unique_ptr<TExactCover> cover = NewCover(order);
        const bool found = cover && cover->Prepare(nodes) && cover->Search(nodes, CoverShares(order));
        coverNodes_ += cover ? cover->Nodes() : 0;
        if (found) {
            CoverBars(*cover, order, bars);
            coverStock_ = stocks_[0];
            return true;
        }
        if (OutOfTime())
            break;
    }
    coverStock_ = stocks_[0];
    return false;
}

std::unique_ptr<TExactCover> TSolver::NewCover(std::vector<int> &order) {
    const int s = coverStock_;
    for (std::size_t i = 0; i < p_.Pieces.size(); ++i)
        if (!Fits(int(i), s))
            return nullptr;
    const int64_t perBar = int64_t(Units(s));
    const int64_t count = boundUnits_ / perBar;
    if (count * perBar != boundUnits_ ||
        (Limited(p_.Stocks[std::size_t(s)]) && count > p_.Stocks[std::size_t(s)].Quantity))
        return nullptr;
    order.resize(p_.Pieces.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Size(a) > Size(b); });
    std::vector<int32_t> sizes, units;
    std::vector<std::pair<int64_t, int64_t>> sized;
    int64_t total = 0;
    for (const int i : order) {
        sizes.push_back(Size(i));
        units.push_back(p_.Pieces[std::size_t(i)].Demand);
        sized.emplace_back(Size(i), p_.Pieces[std::size_t(i)].Demand);
        total += int64_t(Size(i)) * p_.Pieces[std::size_t(i)].Demand;
    }
    const int64_t waste = count * Capacity(s) - total;
    // Beside other stock lengths, one length alone is tried only where its bars leave less
    // than the shortest piece to spare: then few patterns qualify and the search is quick,
    // where with more to spare it wanders long.
    if (waste < 0 || (stocks_.size() > 1 && waste >= sizes.back()))
        return nullptr;
    // Nor where the pieces need more bars of the length than the bound leaves them: the
    // search could only spend its nodes.
    if (BarsBoundOneLength(sized, Capacity(s)) > count)
        return nullptr;
    return std::make_unique<TExactCover>(sizes, units, Capacity(s), waste, [this] { return OutOfTime(); });
}

// The shares of the LP as it stands, by the cover's indexes.
TExactCover::TShares TSolver::CoverShares(const std::vector<int> &order) const {
    const int s = coverStock_;
    std::vector<int> rank(order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        rank[std::size_t(order[k])] = int(k);
    TExactCover::TShares shares;
    const double *x = lp_->getColSolution() + artificials_;
    const std::size_t solved = std::size_t(lp_->numberColumns() - artificials_);
    for (std::size_t j = 0; j < columns_.size() && j < solved; ++j) {
        if (x[j] <= 1e-9 || columns_[j].Stock != s)
            continue;
        std::vector<std::pair<int, int32_t>> units;
        for (const auto &[piece, u] : columns_[j].Units)
            units.emplace_back(rank[std::size_t(piece)], u);
        std::sort(units.begin(), units.end());
        shares.emplace_back(std::move(units), x[j]);
    }
    return shares;
}

void TSolver::CoverBars(const TExactCover &cover, const std::vector<int> &order,
                        std::vector<TColumn> &bars) const {
    bars.clear();
    for (const std::vector<std::pair<int, int32_t>> &bar : cover.Bars()) {
        TColumn column{coverStock_, {}};
        for (const auto &[k, u] : bar)
            column.Units.emplace_back(order[std::size_t(k)], u);
        std::sort(column.Units.begin(), column.Units.end());
        bars.push_back(std::move(column));
    }
}

// A short search of the first LP's cover on the LP's shares as they stand, its patterns
// enumerated at the first; all its searches share one count of nodes.
bool TSolver::CoverDuringLp(std::vector<TColumn> &bars) {
    const int64_t budget = work_.ExactFillNodes / CoverShare;
    if (lpCoverFailed_ || budget <= 0)
        return false;
    if (!lpCover_) {
        lpCover_ = NewCover(lpCoverOrder_);
        const bool prepared = lpCover_ && lpCover_->Prepare(budget);
        coverNodes_ += lpCover_ ? lpCover_->Nodes() : 0;
        if (!prepared) {
            lpCoverFailed_ = true;
            lpCover_.reset();
            return false;
        }
    }
    const int64_t limit = std::min(budget, lpCover_->Nodes() + work_.ExactFillNodes / CoverTryShare);
    if (lpCover_->Nodes() >= limit)
        return false;
    const int64_t before = lpCover_->Nodes();
    const bool found = lpCover_->Search(limit, CoverShares(lpCoverOrder_));
    coverNodes_ += lpCover_->Nodes() - before;
    if (!found)
        return false;
    CoverBars(*lpCover_, lpCoverOrder_, bars);
    return true;
}

// The LP as it stands rounded, the rest cut greedily and bars cut again onto less stock:
// when that meets the bound, its bars go to bars.
bool TSolver::RoundsToBound(std::vector<TColumn> &bars) {
    if (work_.MaterialSwapWork <= 0)
        return false;
    const double *solution = lp_->getColSolution() + artificials_;
    // A rounding that misses takes back the patterns it added: the LP then goes on as if it
    // had not been tried, and its later roundings and its end do not depend on it.
    const std::size_t before = columns_.size();
    const auto undo = [&] {
        if (columns_.size() > before) {
            lp_->resize(rows_, artificials_ + int(before));
            columns_.resize(before);
        }
        return false;
    };
    std::vector<int32_t> counts = RoundAndRepair(std::vector<double>(solution, solution + columns_.size()));
    if (counts.empty())
        return undo();
    RecutBars(counts, true, boundUnits_);
    if (Worth(counts).Units > boundUnits_)
        return undo();
    bars.clear();
    for (std::size_t j = 0; j < counts.size(); ++j)
        for (int32_t r = 0; r < counts[j]; ++r)
            bars.push_back(columns_[j]);
    return true;
}

// The bars as columns, one stock each, and the counts that cut each of them once.
std::vector<int32_t> TSolver::CountsOfBars(const std::vector<TColumn> &bars) {
    const std::size_t first = columns_.size();
    for (const TColumn &column : bars)
        AddColumn(column);
    FlushColumns();
    std::vector<int32_t> found(columns_.size(), 0);
    std::fill(found.begin() + std::ptrdiff_t(first), found.end(), 1);
    return found;
}

// The bars: the answer when it is better.
void TSolver::TakeBars(const std::vector<TColumn> &bars, std::vector<int32_t> &counts) {
    const std::vector<int32_t> found = CountsOfBars(bars);
    counts.resize(columns_.size(), 0);
    if (Covers(found) && Worth(found) < Worth(counts))
        counts = found;
}

} // namespace twk::cuttingstock
