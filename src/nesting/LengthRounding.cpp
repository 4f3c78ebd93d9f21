#include "nesting/LengthColumnSolver.h"

#include "nesting/LengthCuttingStockCommon.h"

#include <CbcStrategy.hpp>
#include <CoinMessageHandler.hpp>
#include <CoinWarmStartBasis.hpp>
#include <OsiClpSolverInterface.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace twk::cuttingstock {

// Whole patterns from the LP: greedy residuals, rounding, dives and Cbc.

// The fullest pattern per unit of stock length, cut as often as it lasts, until the
// residual is cut; new patterns become columns. False when the stock runs out first.
// longestFirst: every pattern holds the longest piece left, so that pieces only a few
// limited stocks can take are served from them before other pieces use them up.
void TSolver::DemandAndQuantityRows(std::vector<double> &rowLower, std::vector<double> &rowUpper) const {
    rowLower.assign(std::size_t(rows_), -COIN_DBL_MAX);
    rowUpper.assign(std::size_t(rows_), COIN_DBL_MAX);
    for (std::size_t i = 0; i < p_.Pieces.size(); ++i)
        rowLower[i] = p_.Pieces[i].Demand;
    for (std::size_t s = 0; s < p_.Stocks.size(); ++s)
        if (quantityRow_[s] >= 0)
            rowUpper[std::size_t(quantityRow_[s])] = p_.Stocks[s].Quantity;
}

bool TSolver::GreedyResidual(std::vector<int32_t> &residual, std::vector<int32_t> &quantityLeft,
                             std::vector<int32_t> &counts, bool longestFirst) {
    const int n = int(p_.Pieces.size());
    TKnapsack knapsack;
    std::vector<TKnapsackItem> items;
    for (;;) {
        items.clear();
        for (int i = 0; i < n; ++i)
            if (residual[std::size_t(i)] > 0)
                items.push_back({i, Size(i), double(Size(i)), residual[std::size_t(i)]});
        if (items.empty())
            return true;
        std::sort(items.begin(), items.end(),
                  [](const TKnapsackItem &a, const TKnapsackItem &b) { return a.Size > b.Size; });
        int bestStock = -1;
        double bestRatio = 0.0;
        std::vector<std::pair<int, int32_t>> bestUnits;
        std::vector<TKnapsackItem> fitting;
        // Sizes fall, so the longest piece left is the first item.
        const TKnapsackItem longest = items.front();
        for (const int s : stocks_) {
            if (quantityLeft[std::size_t(s)] <= 0 || (longestFirst && !Fits(longest.Piece, s)))
                continue;
            fitting.clear();
            for (const TKnapsackItem &item : items)
                if (Fits(item.Piece, s))
                    fitting.push_back(item);
            int32_t room = Capacity(s);
            if (longestFirst) { // one unit of it is placed before the rest is chosen
                room -= longest.Size;
                if (--fitting.front().Most == 0)
                    fitting.erase(fitting.begin());
            }
            double filled = knapsack.Solve(fitting, room, 0.0, GreedyKnapsackNodeLimit);
            if (!knapsack.Found() && !longestFirst)
                continue;
            std::vector<std::pair<int, int32_t>> units;
            if (knapsack.Found())
                for (const auto &[k, u] : knapsack.Take())
                    units.emplace_back(fitting[std::size_t(k)].Piece, u);
            else
                filled = 0.0;
            if (longestFirst) {
                filled += longest.Size;
                auto at = std::find_if(units.begin(), units.end(), [&](const std::pair<int, int32_t> &u) {
                    return u.first == longest.Piece;
                });
                if (at != units.end())
                    ++at->second;
                else
                    units.emplace_back(longest.Piece, 1);
            }
            const double ratio = filled / double(p_.Stocks[std::size_t(s)].Length);
            if (bestStock < 0 || ratio > bestRatio + 1e-12) {
                bestStock = s;
                bestRatio = ratio;
                bestUnits = std::move(units);
            }
        }
        if (bestStock < 0)
            return false;
        std::sort(bestUnits.begin(), bestUnits.end());
        int32_t repetitions = quantityLeft[std::size_t(bestStock)];
        for (const auto &[piece, units] : bestUnits)
            repetitions = std::min(repetitions, residual[std::size_t(piece)] / units);
        repetitions = std::max(repetitions, 1);
        for (const auto &[piece, units] : bestUnits)
            residual[std::size_t(piece)] = std::max(0, residual[std::size_t(piece)] - units * repetitions);
        if (quantityLeft[std::size_t(bestStock)] < Unlimited)
            quantityLeft[std::size_t(bestStock)] -= repetitions;
        AddColumn(TColumn{bestStock, bestUnits});
        FlushColumns();
        counts.resize(columns_.size(), 0);
        counts.back() += repetitions;
    }
}

// The LP covers the pieces within the stock's quantities but its rounding overran them:
// pieces that fit only the longest stocks first, else whole patterns by Cbc with the
// quantities as constraints. Empty when neither finds a cover.
std::vector<int32_t> TSolver::CoverWithinQuantities(const std::vector<double> &x) {
    std::vector<int32_t> counts = RoundAndRepair(x, true);
    if (!counts.empty() || OutOfTime())
        return counts;
    counts.assign(columns_.size(), 0);
    ImproveByMip(counts, false, double(boundUnits_), {}, 0.0);
    if (!Covers(counts))
        counts.clear();
    return counts;
}

// The stock cannot hold every piece: whole patterns by Cbc that leave out as few pieces as
// it finds, of those as short ones, and of those use the least stock; it starts from the
// LP's whole stocks. Empty when it finds nothing that cuts a piece.
std::vector<int32_t> TSolver::MostWithinQuantities(const std::vector<double> &x) {
    const int n = int(p_.Pieces.size());
    const int m = int(columns_.size());
    if (work_.MipNodes <= 0 || m == 0)
        return {};
    // A piece left out costs more than any stock and any longer piece: its size plus every
    // piece's size, in steps of the most stock there is.
    double stockUnits = 1.0, sizes = 1.0;
    for (const int s : stocks_)
        stockUnits +=
            Units(s) * (Limited(p_.Stocks[std::size_t(s)]) ? p_.Stocks[std::size_t(s)].Quantity : 1);
    for (int i = 0; i < n; ++i)
        sizes += double(Size(i)) * p_.Pieces[std::size_t(i)].Demand;
    std::vector<CoinBigIndex> starts{0};
    std::vector<int> rows;
    std::vector<double> elements, lower(std::size_t(m + n), 0.0), upper(std::size_t(m + n), COIN_DBL_MAX),
        objective;
    std::vector<double> first(std::size_t(m + n), 0.0);
    std::vector<int64_t> cut(std::size_t(n), 0);
    for (int j = 0; j < m; ++j) {
        const TColumn &column = columns_[std::size_t(j)];
        if (AppendColumnEntries(column, rows, elements))
            upper[std::size_t(j)] = double(p_.Stocks[std::size_t(column.Stock)].Quantity);
        starts.push_back(CoinBigIndex(rows.size()));
        objective.push_back(Units(column.Stock));
        if (std::size_t(j) < x.size()) {
            first[std::size_t(j)] = std::floor(x[std::size_t(j)] + 1e-7);
            for (const auto &[piece, units] : column.Units)
                cut[std::size_t(piece)] += int64_t(units) * int64_t(first[std::size_t(j)]);
        }
    }
    for (int i = 0; i < n; ++i) {
        rows.push_back(i);
        elements.push_back(1.0);
        starts.push_back(CoinBigIndex(rows.size()));
        upper[std::size_t(m + i)] = p_.Pieces[std::size_t(i)].Demand;
        objective.push_back((sizes + double(Size(i))) * stockUnits);
        first[std::size_t(m + i)] =
            double(std::max<int64_t>(0, p_.Pieces[std::size_t(i)].Demand - cut[std::size_t(i)]));
    }
    std::vector<double> rowLower, rowUpper;
    DemandAndQuantityRows(rowLower, rowUpper);
    OsiClpSolverInterface solver;
    solver.messageHandler()->setLogLevel(0);
    solver.getModelPtr()->setLogLevel(0);
    solver.getModelPtr()->setRandomSeed(1234567);
    solver.loadProblem(m + n, rows_, starts.data(), rows.data(), elements.data(), lower.data(), upper.data(),
                       objective.data(), rowLower.data(), rowUpper.data());
    for (int j = 0; j < m + n; ++j)
        solver.setInteger(j);
    CbcModel model(solver);
    model.setLogLevel(0);
    model.messageHandler()->setLogLevel(0);
    model.setNumberThreads(1);
    model.setRandomSeed(1234567);
    model.setMaximumNodes(work_.MipNodes);
    const int64_t columns = std::max<int64_t>(WorkColumns, m + n);
    const int64_t iterations = work_.MipIterations * WorkColumns / columns;
    model.setStopNumberIterations(int(std::min<int64_t>(iterations, INT32_MAX)));
    model.setUseElapsedTime(true);
    model.setMaximumSeconds(std::max<double>(0.05, double(deadline_ - clock_.Milliseconds()) / 1000.0));
    model.setNumberStrong(0);
    model.setNumberBeforeTrust(0);
    TCbcStop stop(clock_, deadline_, -COIN_DBL_MAX, iterations, 0);
    model.passInEventHandler(&stop);
    double startValue = 0.0;
    for (int j = 0; j < m + n; ++j)
        startValue += first[std::size_t(j)] * objective[std::size_t(j)];
    model.setBestSolution(first.data(), m + n, startValue, true);
    model.branchAndBound();
    const double *best = model.bestSolution();
    if (best == nullptr)
        return {};
    std::vector<int32_t> found(columns_.size(), 0);
    std::vector<int64_t> taken(p_.Stocks.size(), 0);
    bool any = false;
    for (int j = 0; j < m; ++j) {
        found[std::size_t(j)] = int32_t(std::lround(best[j]));
        taken[std::size_t(columns_[std::size_t(j)].Stock)] += found[std::size_t(j)];
        any = any || (found[std::size_t(j)] > 0 && !columns_[std::size_t(j)].Units.empty());
    }
    // Cbc's tolerances are not ours: the quantities are checked before the bars are taken.
    for (std::size_t s = 0; s < p_.Stocks.size(); ++s)
        if (found.empty() || (Limited(p_.Stocks[s]) && taken[s] > p_.Stocks[s].Quantity))
            return {};
    if (!any)
        return {};
    return found;
}

// The LP's whole stocks, and the rest cut greedily.
std::vector<int32_t> TSolver::RoundAndRepair(const std::vector<double> &x, bool longestFirst) {
    std::vector<int32_t> counts(columns_.size(), 0);
    std::vector<int32_t> residual(p_.Pieces.size());
    for (std::size_t i = 0; i < p_.Pieces.size(); ++i)
        residual[i] = p_.Pieces[i].Demand;
    std::vector<int32_t> quantityLeft(p_.Stocks.size());
    for (std::size_t s = 0; s < p_.Stocks.size(); ++s)
        quantityLeft[s] = p_.Stocks[s].Quantity;
    for (std::size_t j = 0; j < x.size() && j < columns_.size(); ++j) {
        const int32_t whole = int32_t(std::floor(x[j] + 1e-7));
        if (whole <= 0)
            continue;
        counts[j] = whole;
        for (const auto &[piece, units] : columns_[j].Units)
            residual[std::size_t(piece)] = std::max(0, residual[std::size_t(piece)] - units * whole);
        if (quantityLeft[std::size_t(columns_[j].Stock)] < Unlimited)
            quantityLeft[std::size_t(columns_[j].Stock)] -= whole;
    }
    if (!GreedyResidual(residual, quantityLeft, counts, longestFirst))
        return {};
    return counts;
}

void TSolver::SetRows(const TDiveState &state) {
    for (std::size_t i = 0; i < p_.Pieces.size(); ++i)
        lp_->setRowLower(int(i), state.Residual[i]);
    for (const int s : stocks_)
        if (quantityRow_[std::size_t(s)] >= 0)
            lp_->setRowUpper(quantityRow_[std::size_t(s)], state.QuantityLeft[std::size_t(s)]);
    if (tieMode_)
        lp_->setRowUpper(stockRow_, double(diveTieUnits_ - state.FixedUnits));
}

bool TSolver::Take(TDiveState &state, std::size_t j, int32_t times) const {
    const int s = columns_[j].Stock;
    if (Limited(p_.Stocks[std::size_t(s)]))
        times = std::min(times, state.QuantityLeft[std::size_t(s)]);
    if (times <= 0)
        return false;
    state.Fixed.resize(columns_.size(), 0);
    state.Fixed[j] += times;
    state.FixedUnits += int64_t(times) * int64_t(Units(s));
    for (const auto &[piece, units] : columns_[j].Units)
        state.Residual[std::size_t(piece)] = std::max(0, state.Residual[std::size_t(piece)] - units * times);
    if (Limited(p_.Stocks[std::size_t(s)]))
        state.QuantityLeft[std::size_t(s)] -= times;
    return true;
}

// A pattern the dive has tried at a choice and found wanting is left out of the LP, and
// pricing does not bring it back, while the choice's other branches are tried.
void TSolver::Ban(std::size_t j, bool ban) {
    const TColumn &column = columns_[j];
    for (std::size_t k = 0; k < columns_.size(); ++k)
        if (columns_[k].Stock == column.Stock && columns_[k].Units == column.Units)
            lp_->setColumnUpper(artificials_ + int(k), ban ? 0.0 : COIN_DBL_MAX);
    if (ban)
        banned_.insert({column.Stock, column.Units});
    else
        banned_.erase({column.Stock, column.Units});
}

void TSolver::Offer(TDiveState &state, std::vector<int32_t> &best) {
    if (std::any_of(state.Residual.begin(), state.Residual.end(), [](int32_t r) { return r > 0; }) &&
        !GreedyResidual(state.Residual, state.QuantityLeft, state.Fixed))
        return;
    state.Fixed.resize(columns_.size(), 0);
    if (Covers(state.Fixed) && Worth(state.Fixed) < Worth(best)) {
        best = state.Fixed;
    }
}

// Depth first from the LP: its whole patterns are fixed, then one stock of one of its
// largest shares at a time, pricing again after each, the next share tried when a branch
// cannot beat best. Answers true when the search is to end: best meets the bound or the
// counted nodes are spent (the last branch then finished greedily).
bool TSolver::DiveFrom(TDiveState state, std::vector<int32_t> &best) {
    std::vector<double> x;
    for (;;) {
        SetRows(state);
        if (std::none_of(state.Residual.begin(), state.Residual.end(), [](int32_t r) { return r > 0; })) {
            Offer(state, best);
            return Settled(best);
        }
        if (diveNodesLeft_ <= 0 || roundsLeft_ <= 0 || lpWork_ >= lpWorkLimit_ || OutOfTime()) {
            Offer(state, best);
            return true;
        }
        // Where a lower intensity's nodes would end, its answer is offered too: more nodes
        // then never end on a worse branch.
        const int64_t used = diveNodes_ - diveNodesLeft_;
        if (diveOfferNodes_ > 0 && used > 0 && used % diveOfferNodes_ == 0) {
            TDiveState finish = state;
            Offer(finish, best);
            if (Settled(best))
                return true;
        }
        --diveNodesLeft_;
        double bound = -COIN_DBL_MAX;
        if (!ColumnGeneration(bound))
            return false;
        // In the tie-break's dive the LP prices tie terms, within the stock left.
        const TWorth bestWorth = Worth(best);
        const int64_t fixed = tieMode_ ? Worth(state.Fixed).Tie : state.FixedUnits;
        if (bound > -COIN_DBL_MAX &&
            fixed + int64_t(std::ceil(bound - 1e-6)) >= (tieMode_ ? bestWorth.Tie : bestWorth.Units))
            return false;
        const double *solution = lp_->getColSolution() + artificials_;
        x.assign(solution, solution + columns_.size());
        bool any = false;
        for (std::size_t j = 0; j < x.size(); ++j) {
            const int32_t whole = int32_t(std::floor(x[j] + 1e-6));
            if (whole > 0 && Take(state, j, whole))
                any = true;
        }
        if (!Open(state, best))
            return false;
        if (!any)
            break;
    }
    // The choice is how to cut the longest piece left: the hardest to place.
    int longest = -1;
    for (std::size_t i = 0; i < p_.Pieces.size(); ++i)
        if (state.Residual[i] > 0 &&
            (longest < 0 || p_.Pieces[i].Length > p_.Pieces[std::size_t(longest)].Length))
            longest = int(i);
    std::vector<std::size_t> candidates;
    for (std::size_t j = 0; j < x.size(); ++j)
        if (x[j] > 1e-6 && std::any_of(columns_[j].Units.begin(), columns_[j].Units.end(),
                                       [&](const std::pair<int, int32_t> &u) { return u.first == longest; }))
            candidates.push_back(j);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](std::size_t a, std::size_t b) { return x[a] > x[b]; });
    if (candidates.size() > std::size_t(DiveBranches))
        candidates.resize(std::size_t(DiveBranches));
    std::vector<std::size_t> tried;
    bool end = false;
    for (const std::size_t j : candidates) {
        TDiveState child = state;
        // Shares nearly whole are taken along: the dive goes down in fewer steps.
        const bool taken = Take(child, j, 1);
        if (taken)
            for (std::size_t k = 0; k < x.size(); ++k)
                if (k != j && x[k] - std::floor(x[k] + 1e-6) >= diveRoundUp_)
                    Take(child, k, 1);
        if (taken && Open(child, best) && DiveFrom(std::move(child), best)) {
            end = true;
            break;
        }
        Ban(j, true);
        tried.push_back(j);
    }
    for (const std::size_t j : tried)
        Ban(j, false);
    // The tie-break's LP may share out only stocks that do not fit the stock left: the
    // choice then ends greedily, whose best fills may still do.
    if (!end && tieMode_) {
        Offer(state, best);
        end = Settled(best);
    }
    return end;
}

void TSolver::Dive(std::vector<int32_t> &best, int64_t nodes, int64_t offerNodes, int64_t lpWork,
                   double roundUp) {
    TDiveState state;
    for (const TCuttingStockPiece &piece : p_.Pieces)
        state.Residual.push_back(piece.Demand);
    for (const TCuttingStockStock &stock : p_.Stocks)
        state.QuantityLeft.push_back(stock.Quantity);
    diveNodes_ = nodes;
    diveOfferNodes_ = offerNodes;
    diveNodesLeft_ = nodes;
    diveRoundUp_ = roundUp;
    lpWorkLimit_ = lpWork_ + lpWork;
    DiveFrom(std::move(state), best);
    lpWorkLimit_ = INT64_MAX;
    for (std::size_t i = 0; i < p_.Pieces.size(); ++i)
        lp_->setRowLower(int(i), p_.Pieces[i].Demand);
    for (const int s : stocks_)
        if (quantityRow_[std::size_t(s)] >= 0)
            lp_->setRowUpper(quantityRow_[std::size_t(s)], p_.Stocks[std::size_t(s)].Quantity);
    if (tieMode_)
        lp_->setRowUpper(stockRow_, double(diveTieUnits_));
}

// Shares of a half and more taken whole along reach a whole answer in a few nodes, which
// meets the tie bound more often than the full dive does where the tie LP has very many
// equal answers. Kept only when it does; else the LP and all counts are as before it (the
// dive worked on a copy), so the full dive that follows runs as if it had not been tried.
bool TSolver::QuickTieDive(std::vector<int32_t> &counts) {
    if (work_.TieQuickDiveNodes <= 0)
        return false;
    const std::size_t columns = columns_.size();
    const bool warm = warm_;
    const int64_t rounds = roundsLeft_, work = lpWork_;
    std::unique_ptr<ClpSimplex> original = std::make_unique<ClpSimplex>(*lp_);
    std::swap(lp_, original);
    warm_ = false; // a copy keeps none of Clp's work areas
    std::vector<int32_t> best = counts;
    Dive(best, work_.TieQuickDiveNodes, work_.TieDiveOfferNodes, work_.DiveWork, QuickDiveRoundUp);
    if (Settled(best) && Worth(best) < Worth(counts)) {
        counts = std::move(best);
        return true;
    }
    std::swap(lp_, original);
    warm_ = warm;
    roundsLeft_ = rounds;
    lpWork_ = work;
    columns_.resize(columns);
    pending_.clear();
    return false;
}

// Whether the dive can end: best meets the bound of what it lowers.
bool TSolver::Settled(const std::vector<int32_t> &best) const {
    return tieMode_ ? Worth(best).Tie <= diveTieTarget_ : Worth(best).Units <= boundUnits_;
}

// Whether a branch with this much fixed may still beat best.
bool TSolver::Open(const TDiveState &state, const std::vector<int32_t> &best) const {
    if (!tieMode_)
        return state.FixedUnits < Worth(best).Units;
    return state.FixedUnits <= diveTieUnits_ &&
           (state.FixedUnits < diveTieUnits_ || Worth(state.Fixed).Tie < Worth(best).Tie);
}

// Whole patterns by Cbc from the answer in hand, within the work's nodes: for the least
// stock, or (tie) for the least tie terms with the stock held to the answer's. Kept only
// when it is better.
void TSolver::ImproveByMip(std::vector<int32_t> &counts, bool tie, double target,
                           const std::vector<double> &duals, double lpValue) {
    if (work_.MipNodes <= 0)
        return;
    counts.resize(columns_.size(), 0);
    // Without a cover in hand (the counts cut nothing) any cover Cbc finds is taken.
    const bool haveStart = Covers(counts);
    const TWorth start = haveStart ? Worth(counts) : TWorth{INT64_MAX, INT64_MAX};
    // A pattern whose reduced cost in the LP exceeds what the answer loses to the LP is in
    // no better answer: only the others go to Cbc.
    const double gap = haveStart ? (tie ? double(start.Tie) : double(start.Units)) - lpValue : COIN_DBL_MAX;
    std::vector<int> kept;
    for (std::size_t j = 0; j < columns_.size(); ++j) {
        const TColumn &column = columns_[j];
        bool keep = counts[j] > 0 || duals.empty();
        if (!keep) {
            const int stock = column.Stock;
            double reduced = tie ? double(p_.Stocks[std::size_t(stock)].Tie) : Units(stock);
            for (const auto &[piece, units] : column.Units)
                reduced -= duals[std::size_t(piece)] * units;
            if (quantityRow_[std::size_t(stock)] >= 0)
                reduced -= duals[std::size_t(quantityRow_[std::size_t(stock)])];
            reduced -= duals[std::size_t(stockRow_)] * Units(stock);
            keep = reduced <= gap + 1e-6;
        }
        if (keep)
            kept.push_back(int(j));
    }
    const int m = int(kept.size());
    std::vector<CoinBigIndex> starts{0};
    std::vector<int> rows;
    std::vector<double> elements, lower(std::size_t(m), 0.0), upper(std::size_t(m), COIN_DBL_MAX), objective;
    for (int k = 0; k < m; ++k) {
        const TColumn &column = columns_[std::size_t(kept[std::size_t(k)])];
        if (AppendColumnEntries(column, rows, elements))
            upper[std::size_t(k)] = double(p_.Stocks[std::size_t(column.Stock)].Quantity);
        starts.push_back(CoinBigIndex(rows.size()));
        objective.push_back(tie ? double(p_.Stocks[std::size_t(column.Stock)].Tie) : Units(column.Stock));
    }
    std::vector<double> rowLower, rowUpper;
    DemandAndQuantityRows(rowLower, rowUpper);
    if (tie)
        rowUpper[std::size_t(stockRow_)] = double(start.Units);

    OsiClpSolverInterface solver;
    solver.messageHandler()->setLogLevel(0);
    solver.getModelPtr()->setLogLevel(0);
    solver.getModelPtr()->setRandomSeed(1234567);
    solver.loadProblem(m, rows_, starts.data(), rows.data(), elements.data(), lower.data(), upper.data(),
                       objective.data(), rowLower.data(), rowUpper.data());
    for (int j = 0; j < m; ++j)
        solver.setInteger(j);
    // The tie-break's root LP starts from the basis of its LP, solved to the end over the
    // same rows: solved from scratch it takes thousands of iterations, taken from the MIP's
    // own. (After a dive the LP holds a branch's basis, no start for the whole.)
    if (tie && !duals.empty()) {
        // Clp's statuses as the interface's: its artificials count rows the other way round.
        constexpr CoinWarmStartBasis::Status Structural[] = {
            CoinWarmStartBasis::isFree, CoinWarmStartBasis::basic, CoinWarmStartBasis::atUpperBound,
            CoinWarmStartBasis::atLowerBound, CoinWarmStartBasis::isFree, CoinWarmStartBasis::atLowerBound};
        constexpr CoinWarmStartBasis::Status Artificial[] = {
            CoinWarmStartBasis::isFree, CoinWarmStartBasis::basic, CoinWarmStartBasis::atLowerBound,
            CoinWarmStartBasis::atUpperBound, CoinWarmStartBasis::isFree, CoinWarmStartBasis::atUpperBound};
        CoinWarmStartBasis basis;
        basis.setSize(m, rows_);
        for (int k = 0; k < m; ++k)
            basis.setStructStatus(k, Structural[int(lp_->getColumnStatus(artificials_ + kept[std::size_t(k)])) & 7]);
        for (int r = 0; r < rows_; ++r)
            basis.setArtifStatus(r, Artificial[int(lp_->getRowStatus(r)) & 7]);
        solver.setWarmStart(&basis);
    }
    CbcModel model(solver);
    model.setLogLevel(0);
    model.messageHandler()->setLogLevel(0);
    model.setNumberThreads(1);
    model.setRandomSeed(1234567);
    model.setMaximumNodes(work_.MipNodes);
    // Its iterations cost as much as its columns: a model of many gets fewer.
    const int64_t columns = std::max<int64_t>(WorkColumns, m);
    const int64_t iterations = (tie ? work_.TieMipIterations : work_.MipIterations) * WorkColumns / columns;
    model.setStopNumberIterations(int(std::min<int64_t>(iterations, INT32_MAX)));
    // The clock is a ceiling only: the nodes decide the answer.
    model.setUseElapsedTime(true);
    model.setMaximumSeconds(std::max<double>(0.05, double(deadline_ - clock_.Milliseconds()) / 1000.0));
    // Plain branching: cuts and strong branching cost more time per node than they
    // save on these set-covering models.
    model.setNumberStrong(0);
    model.setNumberBeforeTrust(0);
    const int64_t stall = tie ? work_.TieMipStall * WorkColumns / columns : 0;
    TCbcStop stop(clock_, deadline_, target, iterations, stall);
    model.passInEventHandler(&stop);
    std::vector<double> first;
    for (const int j : kept)
        first.push_back(double(counts[std::size_t(j)]));
    if (haveStart)
        model.setBestSolution(first.data(), m, tie ? double(start.Tie) : double(start.Units), true);
    model.branchAndBound();
    const double *best = model.bestSolution();
    if (best == nullptr)
        return;
    std::vector<int32_t> found(columns_.size(), 0);
    for (int k = 0; k < m; ++k) {
        const std::size_t j = std::size_t(kept[std::size_t(k)]);
        if (!columns_[j].Units.empty()) // an empty stock only fills the relaxation
            found[j] = int32_t(std::lround(best[k]));
    }
    // Cbc's tolerances are not ours: check cover and quantities before taking it.
    if (Covers(found) && Worth(found) < start)
        counts = found;
}

} // namespace twk::cuttingstock
