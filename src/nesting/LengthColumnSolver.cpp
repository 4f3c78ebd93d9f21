#include "nesting/LengthColumnSolver.h"

#include "nesting/LengthCuttingStockCommon.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace twk::cuttingstock {

// Column generation and the run that orders the steps.

void TSolver::AddColumn(const TColumn &column) {
    pending_.push_back(column);
}

bool TSolver::AppendColumnEntries(const TColumn &column, std::vector<int> &rows,
                                  std::vector<double> &elements) const {
    for (const auto &[piece, units] : column.Units) {
        rows.push_back(piece);
        elements.push_back(double(units));
    }
    const int q = quantityRow_[std::size_t(column.Stock)];
    if (q >= 0) {
        rows.push_back(q);
        elements.push_back(1.0);
    }
    rows.push_back(stockRow_);
    elements.push_back(Units(column.Stock));
    return q >= 0;
}

// The new columns into the LP in one go: adding them one by one copies the matrix each time.
void TSolver::FlushColumns() {
    if (pending_.empty())
        return;
    std::vector<CoinBigIndex> starts{0};
    std::vector<int> rows;
    std::vector<double> elements, lower, upper, objective;
    for (const TColumn &column : pending_) {
        AppendColumnEntries(column, rows, elements);
        starts.push_back(CoinBigIndex(rows.size()));
        lower.push_back(0.0);
        upper.push_back(COIN_DBL_MAX);
        objective.push_back(Cost(column.Stock));
        columns_.push_back(column);
    }
    lp_->addColumns(int(pending_.size()), lower.data(), upper.data(), objective.data(), starts.data(),
                    rows.data(), elements.data());
    pending_.clear();
}

void TSolver::AgeColumns() {
    idle_.resize(columns_.size(), 0);
    const double *reduced = lp_->getReducedCost();
    for (std::size_t j = 0; j < columns_.size(); ++j) {
        const int k = artificials_ + int(j);
        const bool idle = lp_->getColumnStatus(k) != ClpSimplex::basic &&
                          reduced[k] > PruneMargin * Cost(columns_[j].Stock);
        idle_[j] = idle ? idle_[j] + 1 : 0;
    }
}

// A new LP of the patterns kept, in their order, from the old one's basis and solution:
// Clp's own column deletion would leave the table and the LP's indexes to be kept in step.
void TSolver::PruneColumns() {
    idle_.resize(columns_.size(), 0);
    const double *reduced = lp_->getReducedCost();
    std::vector<std::size_t> worst;
    for (std::size_t j = 0; j < columns_.size(); ++j)
        if (idle_[j] >= PruneAge)
            worst.push_back(j);
    std::stable_sort(worst.begin(), worst.end(), [&](std::size_t a, std::size_t b) {
        return reduced[artificials_ + int(a)] > reduced[artificials_ + int(b)];
    });
    const std::size_t target = pruneLimit_ / 2;
    const std::size_t drop = std::min(worst.size(), columns_.size() > target ? columns_.size() - target : 0);
    std::vector<bool> dropped(columns_.size(), false);
    for (std::size_t k = 0; k < drop; ++k)
        dropped[worst[k]] = true;
    std::vector<std::size_t> keep;
    for (std::size_t j = 0; j < columns_.size(); ++j)
        if (!dropped[j])
            keep.push_back(j);
    pruneAbove_ = std::max(pruneLimit_, keep.size() + pruneLimit_ / 2);
    if (drop == 0)
        return;
    const int cols = artificials_ + int(keep.size());
    std::vector<CoinBigIndex> starts{0};
    std::vector<int> rows;
    std::vector<double> elements, lower, upper, objective, solution;
    std::vector<unsigned char> status;
    const double *oldLower = lp_->getColLower(), *oldUpper = lp_->getColUpper();
    const double *oldObjective = lp_->getObjCoefficients(), *oldSolution = lp_->getColSolution();
    const auto copyColumn = [&](int k) {
        lower.push_back(oldLower[k]);
        upper.push_back(oldUpper[k]);
        objective.push_back(oldObjective[k]);
        solution.push_back(oldSolution[k]);
        status.push_back(lp_->statusArray()[k]);
    };
    for (int j = 0; j < artificials_; ++j) {
        if (j < int(p_.Pieces.size())) {
            rows.push_back(j);
            elements.push_back(1.0);
        } else {
            const auto &[larger, smaller] = exchanges_[std::size_t(j) - p_.Pieces.size()];
            rows.push_back(larger);
            elements.push_back(-1.0);
            rows.push_back(smaller);
            elements.push_back(1.0);
        }
        starts.push_back(CoinBigIndex(rows.size()));
        copyColumn(j);
    }
    std::vector<TColumn> kept;
    std::vector<int> idle;
    for (const std::size_t j : keep) {
        AppendColumnEntries(columns_[j], rows, elements);
        starts.push_back(CoinBigIndex(rows.size()));
        copyColumn(artificials_ + int(j));
        kept.push_back(std::move(columns_[j]));
        idle.push_back(idle_[j]);
    }
    const int oldColumns = lp_->numberColumns();
    for (int i = 0; i < rows_; ++i)
        status.push_back(lp_->statusArray()[oldColumns + i]);
    const std::vector<double> rowLower(lp_->getRowLower(), lp_->getRowLower() + rows_),
        rowUpper(lp_->getRowUpper(), lp_->getRowUpper() + rows_);
    auto fresh = std::make_unique<ClpSimplex>();
    fresh->setLogLevel(0);
    fresh->messageHandler()->setLogLevel(0);
    fresh->setRandomSeed(1234567);
    fresh->loadProblem(cols, rows_, starts.data(), rows.data(), elements.data(), lower.data(), upper.data(),
                       objective.data(), rowLower.data(), rowUpper.data());
    fresh->copyinStatus(status.data());
    fresh->setColSolution(solution.data());
    lp_ = std::move(fresh);
    warm_ = false; // Clp's kept work areas were the old LP's
    columns_ = std::move(kept);
    idle_ = std::move(idle);
}

void TSolver::SetTieMode(bool tie) {
    tieMode_ = tie;
    for (std::size_t j = 0; j < columns_.size(); ++j)
        lp_->setObjectiveCoefficient(artificials_ + int(j), Cost(columns_[j].Stock));
    double mostTie = 0.0;
    for (const int s : stocks_)
        mostTie = std::max(mostTie, std::fabs(double(p_.Stocks[std::size_t(s)].Tie)));
    int64_t pieces = 0;
    for (const TCuttingStockPiece &piece : p_.Pieces)
        pieces += piece.Demand;
    const double cost = tie ? (mostTie + 1.0) * double(pieces + 1) * ArtificialCostFactor : artificialCost_;
    for (int j = 0; j < int(p_.Pieces.size()); ++j)
        lp_->setObjectiveCoefficient(j, cost);
}

// One pattern per piece (as many units as fit and are wanted, on the stock that holds them
// most cheaply), and the bars of First Fit Decreasing on every stock length: the first LP
// then starts near its end.
void TSolver::InitialColumns() {
    const int n = int(p_.Pieces.size());
    for (int i = 0; i < n; ++i) {
        int bestStock = -1;
        int32_t bestUnits = 0;
        double bestCost = 0.0;
        for (const int s : stocks_) {
            if (!Fits(i, s))
                continue;
            const int32_t units = std::min(p_.Pieces[std::size_t(i)].Demand, Capacity(s) / Size(i));
            const double cost = Units(s) / units;
            if (bestStock < 0 || cost < bestCost) {
                bestStock = s;
                bestUnits = units;
                bestCost = cost;
            }
        }
        if (bestStock >= 0)
            AddColumn(TColumn{bestStock, {{i, bestUnits}}});
    }
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return Size(a) > Size(b); });
    std::set<std::vector<std::pair<int, int32_t>>> seen;
    for (const int s : stocks_) {
        std::vector<int32_t> room;
        std::vector<std::vector<std::pair<int, int32_t>>> bars;
        bool all = true;
        for (const int i : order) {
            if (!Fits(i, s)) {
                all = false;
                continue;
            }
            for (int32_t u = 0; u < p_.Pieces[std::size_t(i)].Demand; ++u) {
                std::size_t b = 0;
                while (b < room.size() && room[b] < Size(i))
                    ++b;
                if (b == room.size()) {
                    room.push_back(Capacity(s));
                    bars.emplace_back();
                }
                room[b] -= Size(i);
                if (!bars[b].empty() && bars[b].back().first == i)
                    ++bars[b].back().second;
                else
                    bars[b].emplace_back(i, 1);
            }
        }
        for (std::vector<std::pair<int, int32_t>> &units : bars) {
            std::sort(units.begin(), units.end());
            if (units.size() > 1 && seen.insert(units).second)
                AddColumn(TColumn{s, units});
        }
        // A whole answer on this stock alone: the first LP ends once its bound meets it.
        const int64_t worth = int64_t(bars.size()) * int64_t(Units(s));
        if (all &&
            (!Limited(p_.Stocks[std::size_t(s)]) ||
             int64_t(bars.size()) <= p_.Stocks[std::size_t(s)].Quantity) &&
            (firstFitBars_.empty() || worth < firstFitUnits_)) {
            firstFitUnits_ = worth;
            firstFitBars_.clear();
            for (const std::vector<std::pair<int, int32_t>> &units : bars)
                firstFitBars_.push_back(TColumn{s, units});
        }
    }
}

// With several stock lengths, a first LP still going after LeastWasteRound rounds gets the
// bars of each stock length filled one at a time with the least waste (of the pieces it
// holds): its answer is made of such bars, which pricing otherwise reaches only in a long
// tail of rounds.
void TSolver::AddLeastWasteColumns() {
    std::set<std::pair<int, std::vector<std::pair<int, int32_t>>>> known;
    for (const TColumn &column : columns_)
        known.insert({column.Stock, column.Units});
    for (const TColumn &column : pending_)
        known.insert({column.Stock, column.Units});
    int64_t work = 0; // over all stock lengths
    for (const int s : stocks_) {
        std::vector<std::pair<int64_t, int64_t>> sized;
        std::vector<int> piece; // of each entry of sized
        int64_t units = 0;
        for (int i = 0; i < int(p_.Pieces.size()); ++i)
            if (Fits(i, s)) {
                sized.emplace_back(Size(i), p_.Pieces[std::size_t(i)].Demand);
                piece.push_back(i);
                units += p_.Pieces[std::size_t(i)].Demand;
            }
        if (units * (Capacity(s) / 64 + 1) > LeastWasteTableWords)
            continue;
        const auto filled = LeastWasteBars(sized, Capacity(s), INT64_MAX, LeastWasteColumnsWork, work);
        for (const std::vector<std::pair<int, int32_t>> &bar : filled) {
            std::vector<std::pair<int, int32_t>> held;
            for (const auto &[k, count] : bar)
                held.emplace_back(piece[std::size_t(k)], count);
            std::sort(held.begin(), held.end());
            if (known.insert({s, held}).second)
                AddColumn(TColumn{s, held});
        }
    }
}

bool TSolver::ColumnGeneration(double &bound, int64_t rounds) {
    const int n = int(p_.Pieces.size());
    bool converged = false;
    double bestBound = -COIN_DBL_MAX;
    // Wentges smoothing: patterns are priced at a blend of the LP's prices and those of
    // the best Lagrangian bound so far, which damps the prices' swings and cuts the rounds
    // of a long tail several times over. A blend that finds nothing the LP wants is
    // priced again at the LP's own prices. Only in the first LP: the dive follows the
    // patterns its LPs end with, and smoothed ones led it away from optima.
    std::vector<double> center, blend(static_cast<std::size_t>(n), 0.0);
    std::vector<double> priced(p_.Stocks.size(), 0.0);
    bool solved = false;
    while (!OutOfTime()) {
        if (pruning_ && columns_.size() > pruneAbove_)
            PruneColumns();
        if (pruning_ && stocks_.size() > 1 && work_.PricingRounds - roundsLeft_ == LeastWasteRound)
            AddLeastWasteColumns();
        FlushColumns();
        // Later solves keep Clp's work areas and factorization: most of a solve of a few
        // new columns is otherwise spent setting them up.
        lp_->primal(1, warm_ ? 7 : 1);
        warm_ = true;
        lpWork_ += int64_t(lp_->numberIterations()) * WorkColumns / 1000;
        solved = true;
        --roundsLeft_;
        if (clock_.RoundSolved)
            clock_.RoundSolved();
        if (lp_->status() != 0)
            return false;
        if (pruning_)
            AgeColumns();
        if (roundsLeft_ <= 0 || --rounds <= 0 || lpWork_ >= lpWorkLimit_)
            break;
        if (CoverEndsLp())
            break;
        const double *duals = lp_->getRowPrice();
        const double stockPrice = duals[stockRow_]; // at most 0, and 0 unless the stock is held
        const bool bounding = !tieMode_ && stockPrice == 0.0;
        bool smooth = bounding && pruning_ && !center.empty();
        TPricing pricing;
        for (;;) {
            for (int i = 0; i < n; ++i)
                blend[std::size_t(i)] =
                    smooth ? SmoothingWeight * center[std::size_t(i)] + (1.0 - SmoothingWeight) * duals[i]
                           : duals[i];
            pricing = Price(blend, duals, priced);
            if (pricing.Exact && bounding) {
                const double lagrangian = LagrangianBound(blend.data(), priced);
                if (lagrangian > bestBound) {
                    bestBound = lagrangian;
                    center = blend;
                }
            }
            if (!smooth || pricing.Improving)
                break;
            smooth = false; // mispriced
        }
        if (!pricing.Added) {
            converged = pricing.Exact;
            break;
        }
        // The Lagrangian bound, scaled so that no unlimited stock prices above its cost,
        // holds before the LP is solved to the end, and ends the search once it rounds up
        // to the LP's value.
        if (bestBound > -COIN_DBL_MAX &&
            std::ceil(bestBound - 1e-6) >= std::ceil(lp_->objectiveValue() - 1e-6)) {
            converged = true;
            break;
        }
        // Nor does a long one, its least-waste bars in, once its value is within the stock
        // already proven: it can raise no bound, and its tail of rounds would only reshape
        // the answer it rounds to. (As with an exact cover, only where the LP may end before
        // its own bound is proven.)
        if (pruning_ && work_.ExactFillNodes > 0 && work_.PricingRounds - roundsLeft_ > LeastWasteRound &&
            int64_t(std::ceil(lp_->objectiveValue() - 1e-6)) <= boundUnits_)
            break;
        // Nor does the first LP go on once its bound proves First Fit Decreasing's answer:
        // nothing it could find would be taken.
        if (pruning_ && !firstFitBars_.empty() && bestBound > -COIN_DBL_MAX &&
            int64_t(std::ceil(bestBound - 1e-6)) >= firstFitUnits_)
            break;
        if (!pricing.Improving) { // the LP's prices price nothing new: it is at its end
            converged = pricing.Exact;
            break;
        }
    }
    pending_.clear(); // priced after the last LP: the solution does not know them
    if (!solved || lp_->status() != 0)
        return false;
    bound = converged ? std::max(bestBound, lp_->objectiveValue()) : bestBound;
    const double *x = lp_->getColSolution();
    double artificial = 0.0;
    for (int j = 0; j < int(p_.Pieces.size()); ++j)
        artificial += x[j];
    return artificial <= 1e-7; // else the stock cannot cover the pieces (or the LP was cut short)
}

// The bars of the one stock length that the pieces' sizes fill, rounded up, in units.
int64_t TSolver::LengthsBoundUnits() const {
    const int s = stocks_[0];
    int64_t total = 0;
    for (std::size_t i = 0; i < p_.Pieces.size(); ++i)
        total += int64_t(Size(int(i))) * p_.Pieces[i].Demand;
    return (total + Capacity(s) - 1) / Capacity(s) * int64_t(Units(s));
}

// The exchanges' flow moved into the patterns it came from: each unit of a longer piece
// that a share of a pattern gives up to a shorter one becomes a pattern with the shorter
// piece in its place, which holds it as well. The exchanges are then shut and the LP
// solved again from that answer of the same value, so that what follows sees patterns
// alone. False when the LP no longer solves.
bool TSolver::DropExchanges() {
    const int n = int(p_.Pieces.size());
    const double *solution = lp_->getColSolution();
    struct TShare {
        TColumn Column;
        double Value = 0.0;
    };
    std::vector<TShare> shares;
    for (std::size_t j = 0; j < columns_.size(); ++j)
        if (solution[artificials_ + int(j)] > 1e-9)
            shares.push_back({columns_[j], solution[artificials_ + int(j)]});
    for (std::size_t k = 0; k < exchanges_.size(); ++k) {
        // Named, not bound: a lambda below takes them, which clang before 16 refuses for bindings.
        const int larger = exchanges_[k].first, smaller = exchanges_[k].second;
        double flow = solution[n + int(k)];
        // A share changed here is looked at again further on: it may give up another unit.
        for (std::size_t h = 0; h < shares.size() && flow > 1e-9; ++h) {
            const auto holds = [&](const std::pair<int, int32_t> &u) { return u.first == larger; };
            const std::vector<std::pair<int, int32_t>> &held = shares[h].Column.Units;
            if (shares[h].Value <= 1e-12 || std::none_of(held.begin(), held.end(), holds))
                continue;
            const double moved = std::min(flow, shares[h].Value);
            TShare changed{shares[h].Column, moved};
            shares[h].Value -= moved;
            flow -= moved;
            auto &units = changed.Column.Units;
            const auto from = std::find_if(units.begin(), units.end(), holds);
            if (--from->second == 0)
                units.erase(from);
            const auto to = std::find_if(units.begin(), units.end(), [&](const std::pair<int, int32_t> &u) {
                return u.first == smaller;
            });
            if (to != units.end())
                ++to->second;
            else
                units.emplace_back(smaller, 1);
            std::sort(units.begin(), units.end());
            shares.push_back(std::move(changed));
        }
    }
    std::set<std::pair<int, std::vector<std::pair<int, int32_t>>>> known;
    for (const TColumn &column : columns_)
        known.insert({column.Stock, column.Units});
    for (const TShare &share : shares)
        if (share.Value > 1e-12 && !share.Column.Units.empty() &&
            known.insert({share.Column.Stock, share.Column.Units}).second)
            AddColumn(share.Column);
    FlushColumns();
    for (std::size_t k = 0; k < exchanges_.size(); ++k)
        lp_->setColumnUpper(n + int(k), 0.0);
    lp_->primal(1, 7);
    lpWork_ += int64_t(lp_->numberIterations()) * WorkColumns / 1000;
    return lp_->status() == 0;
}

// On one stock length the LP's tail is long where an exact cover at the bound it
// cannot beat is quick once the LP is within a bar of it: after CoverRounds rounds a
// short search for one follows every few rounds (CoverGapAfter) on the LP's shares as they
// stand (a search either ends soon or wanders long, and the shares change), all on one
// share of the nodes; a cover ends the LP. So does the LP rounded onto the bound,
// which costs little and is tried when the LP first comes within a bar of it, every
// RoundingRounds rounds and again after twice the rounds.
bool TSolver::CoverEndsLp() {
    ++coverRounds_;
    if (pruning_ && stocks_.size() == 1 && coverRounds_ >= CoverRounds &&
        lp_->objectiveValue() < double(boundUnits_ + 1) - 1e-6) {
        const bool first = nextRounding_ == 0 || coverRounds_ == nextRounding_;
        if (first)
            nextRounding_ = 2 * coverRounds_;
        if ((first || coverRounds_ % RoundingRounds == 0) && RoundsToBound(coverBars_))
            return true;
        if (coverRounds_ >= nextCover_) {
            nextCover_ = coverRounds_ + CoverGapAfter(coverMisses_);
            if (CoverDuringLp(coverBars_))
                return true;
            ++coverMisses_;
        }
    }
    return false;
}

// Patterns of every stock priced at the pieces' prices (value): the best filling of each
// and more. They are added when they beat their stock's cost; Improving tells whether one
// also beats it at the LP's own prices (duals).
TSolver::TPricing TSolver::Price(const std::vector<double> &value, const double *duals,
                                 std::vector<double> &priced) {
    const int n = int(p_.Pieces.size());
    const double stockPrice = duals[stockRow_];
    items_.clear();
    const double *demand = lp_->getRowLower();
    for (int i = 0; i < n; ++i)
        if (value[std::size_t(i)] > 1e-9)
            items_.push_back({i, Size(i), value[std::size_t(i)], int32_t(std::ceil(demand[i] - 1e-9))});
    std::sort(items_.begin(), items_.end(), [](const TKnapsackItem &a, const TKnapsackItem &b) {
        const double ra = a.Value / a.Size, rb = b.Value / b.Size;
        return ra != rb ? ra > rb : a.Size > b.Size;
    });
    TPricing pricing;
    std::vector<TKnapsackItem> fitting;
    std::set<std::vector<std::pair<int, int32_t>>> seen;
    const std::size_t before = pending_.size();
    for (const int s : stocks_) {
        const int q = quantityRow_[std::size_t(s)];
        const double mu = q >= 0 ? duals[q] : 0.0; // at most 0
        const double threshold = Cost(s) - mu - stockPrice * Units(s);
        fitting.clear();
        for (const TKnapsackItem &item : items_)
            if (Fits(item.Piece, s))
                fitting.push_back(item);
        const double floor = threshold + 1e-9 * std::max(1.0, std::fabs(threshold));
        // The search gets about the work of the table, which then settles what it leaves.
        const int64_t cells = TKnapsack::TableCells(fitting, Capacity(s));
        const int64_t nodes =
            cells > KnapsackTableCells
                ? KnapsackNodeLimit
                : std::clamp(cells / TableCellsPerNode, ForcedKnapsackNodeLimit, KnapsackNodeLimit);
        priced[std::size_t(s)] = knapsack_.Solve(fitting, Capacity(s), floor, nodes);
        if (!knapsack_.Exact() && knapsack_.SolveByTable(fitting, Capacity(s), floor, KnapsackTableCells))
            priced[std::size_t(s)] = knapsack_.Best();
        pricing.Exact = pricing.Exact && knapsack_.Exact();
        if (!knapsack_.Found())
            continue;
        TColumn column{s, {}};
        for (const auto &[k, units] : knapsack_.Take())
            column.Units.emplace_back(fitting[std::size_t(k)].Piece, units);
        std::sort(column.Units.begin(), column.Units.end());
        if (banned_.count({s, column.Units}) > 0) {
            pricing.Exact = false; // the best pattern is left out: the LP is not the whole one
            continue;
        }
        if (!seen.insert(column.Units).second)
            continue;
        AddColumn(column);
        AddForcedColumns(s, fitting, floor, knapsack_, seen);
    }
    for (std::size_t k = before; k < pending_.size(); ++k) {
        const TColumn &column = pending_[k];
        const int q = quantityRow_[std::size_t(column.Stock)];
        double reduced = Cost(column.Stock) - (q >= 0 ? duals[q] : 0.0) - stockPrice * Units(column.Stock);
        for (const auto &[piece, units] : column.Units)
            reduced -= duals[piece] * units;
        if (reduced < -1e-9 * std::max(1.0, Cost(column.Stock)))
            pricing.Improving = true;
    }
    pricing.Added = pending_.size() > before;
    return pricing;
}

// More columns per LP: the best filling that holds each piece in turn. Far fewer LPs are
// solved that way.
void TSolver::AddForcedColumns(int s, std::vector<TKnapsackItem> &fitting, double floor, TKnapsack &knapsack,
                               std::set<std::vector<std::pair<int, int32_t>>> &seen) {
    // Fewer for each of many stock lengths: the LP grows by all of them each round.
    const std::size_t forcedPieces =
        std::max<std::size_t>(2, ForcedPieces * 3 / std::max<std::size_t>(3, stocks_.size()));
    for (std::size_t k = 0; k < std::min<std::size_t>(fitting.size(), forcedPieces); ++k) {
        TKnapsackItem &forced = fitting[k];
        if (forced.Size > Capacity(s))
            continue;
        --forced.Most;
        knapsack.Solve(fitting, Capacity(s) - forced.Size, floor - forced.Value, ForcedKnapsackNodeLimit);
        ++forced.Most;
        if (!knapsack.Found())
            continue;
        TColumn more{s, {}};
        bool merged = false;
        for (const auto &[j, units] : knapsack.Take()) {
            const bool same = j == int(k);
            more.Units.emplace_back(fitting[std::size_t(j)].Piece, units + (same ? 1 : 0));
            merged = merged || same;
        }
        if (!merged)
            more.Units.emplace_back(forced.Piece, 1);
        std::sort(more.Units.begin(), more.Units.end());
        if (banned_.count({s, more.Units}) == 0 && seen.insert(more.Units).second)
            AddColumn(more);
    }
}

// Of the rows as they stand: a dive lowers the demands and the quantities left.
double TSolver::LagrangianBound(const double *duals, const std::vector<double> &priced) const {
    const int n = int(p_.Pieces.size());
    const double *demand = lp_->getRowLower();
    const double *quantity = lp_->getRowUpper();
    double scale = 1.0;
    for (const int s : stocks_)
        if (!Limited(p_.Stocks[std::size_t(s)]) && priced[std::size_t(s)] > Cost(s))
            scale = std::min(scale, Cost(s) / priced[std::size_t(s)]);
    double bound = 0.0;
    for (int i = 0; i < n; ++i)
        bound += scale * std::max(0.0, duals[i]) * demand[i];
    for (const int s : stocks_)
        if (Limited(p_.Stocks[std::size_t(s)]))
            bound += quantity[quantityRow_[std::size_t(s)]] *
                     std::min(0.0, Cost(s) - scale * priced[std::size_t(s)]);
    return bound;
}

TWorth TSolver::Worth(const std::vector<int32_t> &counts) const {
    TWorth worth;
    for (std::size_t j = 0; j < counts.size(); ++j) {
        const TCuttingStockStock &stock = p_.Stocks[std::size_t(columns_[j].Stock)];
        worth.Units += int64_t(counts[j]) * (stock.Length / unit_);
        worth.Tie += int64_t(counts[j]) * stock.Tie;
    }
    return worth;
}

bool TSolver::Covers(const std::vector<int32_t> &counts) const {
    std::vector<int64_t> cut(p_.Pieces.size(), 0), taken(p_.Stocks.size(), 0);
    for (std::size_t j = 0; j < counts.size(); ++j) {
        if (counts[j] < 0)
            return false;
        for (const auto &[piece, units] : columns_[j].Units)
            cut[std::size_t(piece)] += int64_t(units) * counts[j];
        taken[std::size_t(columns_[j].Stock)] += counts[j];
    }
    for (std::size_t i = 0; i < p_.Pieces.size(); ++i)
        if (cut[i] < p_.Pieces[i].Demand)
            return false;
    for (std::size_t s = 0; s < p_.Stocks.size(); ++s)
        if (Limited(p_.Stocks[s]) && taken[s] > p_.Stocks[s].Quantity)
            return false;
    return true;
}

// The chosen columns as patterns, with units beyond the demand left out, in stock order.
TCuttingStockResult TSolver::Patterns(const std::vector<int32_t> &counts) const {
    TCuttingStockResult result;
    std::vector<int32_t> left(p_.Pieces.size());
    for (std::size_t i = 0; i < p_.Pieces.size(); ++i)
        left[i] = p_.Pieces[i].Demand;
    std::vector<std::size_t> order(counts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return columns_[a].Stock < columns_[b].Stock; });
    for (const std::size_t j : order) {
        for (int32_t r = 0; r < counts[j]; ++r) {
            std::vector<int> pieces;
            for (const auto &[piece, units] : columns_[j].Units)
                for (int32_t u = 0; u < units && left[std::size_t(piece)] > 0; ++u) {
                    pieces.push_back(piece);
                    --left[std::size_t(piece)];
                }
            if (pieces.empty())
                continue;
            std::sort(pieces.begin(), pieces.end(), [&](int a, int b) {
                return p_.Pieces[std::size_t(a)].Length > p_.Pieces[std::size_t(b)].Length;
            });
            const int stock = columns_[j].Stock;
            if (!result.Patterns.empty() && result.Patterns.back().Stock == stock &&
                result.Patterns.back().Pieces == pieces)
                ++result.Patterns.back().Repetitions;
            else
                result.Patterns.push_back({stock, pieces, 1});
            result.Total += p_.Stocks[std::size_t(stock)].Length;
            result.TieTotal += p_.Stocks[std::size_t(stock)].Tie;
        }
    }
    result.Complete = std::all_of(left.begin(), left.end(), [](int32_t l) { return l == 0; });
    return result;
}

bool TSolver::Setup() {
    const int n = int(p_.Pieces.size());
    for (int s = 0; s < int(p_.Stocks.size()); ++s) {
        const TCuttingStockStock &stock = p_.Stocks[std::size_t(s)];
        if (stock.Quantity <= 0 || stock.Usable <= 0)
            continue;
        bool any = false;
        for (int i = 0; i < n && !any; ++i)
            any = Fits(i, s);
        if (any)
            stocks_.push_back(s);
    }
    if (stocks_.empty() || n == 0)
        return false;
    for (int i = 0; i < n; ++i) {
        bool fits = false;
        for (const int s : stocks_)
            fits = fits || Fits(i, s);
        if (!fits || p_.Pieces[std::size_t(i)].Demand <= 0)
            return false;
    }
    unit_ = GcdOfLengths(p_.Stocks, stocks_);
    coverStock_ = stocks_[0];
    quantityRow_.assign(p_.Stocks.size(), -1);
    rows_ = n;
    for (const int s : stocks_)
        if (Limited(p_.Stocks[std::size_t(s)]))
            quantityRow_[std::size_t(s)] = rows_++;
    stockRow_ = rows_++;

    // Rows: the pieces' demands, the limited stocks' quantities and the stock length; the
    // artificial columns first.
    double mostCost = 0.0;
    for (const int s : stocks_)
        mostCost = std::max(mostCost, Units(s));
    artificialCost_ = ArtificialCostFactor * mostCost;
    std::vector<CoinBigIndex> starts;
    std::vector<int> rowIndex;
    std::vector<double> elements, lower, upper, objective;
    for (int i = 0; i < n; ++i) {
        starts.push_back(CoinBigIndex(rowIndex.size()));
        rowIndex.push_back(i);
        elements.push_back(1.0);
        lower.push_back(0.0);
        upper.push_back(COIN_DBL_MAX);
        objective.push_back(artificialCost_);
    }
    // On one stock length, a column per piece that gives a unit of it up to the next
    // shorter piece at no cost: a pattern may hold a shorter piece in a longer one's place,
    // so the LP's value stays, but its prices can then only fall with the length. Where
    // many pieces differ little, the prices otherwise swing among many equal answers and
    // the first LP's tail is long. Only where First Fit Decreasing is within a tenth of the
    // lengths' bound, so that the LP's work is mostly that tail: far from it (pieces that
    // fill bars exactly three at a time) the exchanges slow the LP on its way down.
    InitialColumns();
    if (stocks_.size() == 1 && n > 1 && !firstFitBars_.empty() &&
        firstFitUnits_ * ExchangeFirstFitShare < (ExchangeFirstFitShare + 1) * LengthsBoundUnits()) {
        std::vector<int> bySize(static_cast<std::size_t>(n));
        std::iota(bySize.begin(), bySize.end(), 0);
        std::stable_sort(bySize.begin(), bySize.end(), [&](int a, int b) { return Size(a) > Size(b); });
        for (std::size_t k = 1; k < bySize.size(); ++k) {
            exchanges_.emplace_back(bySize[k - 1], bySize[k]);
            starts.push_back(CoinBigIndex(rowIndex.size()));
            rowIndex.push_back(bySize[k - 1]);
            elements.push_back(-1.0);
            rowIndex.push_back(bySize[k]);
            elements.push_back(1.0);
            lower.push_back(0.0);
            upper.push_back(COIN_DBL_MAX);
            objective.push_back(0.0);
        }
    }
    starts.push_back(CoinBigIndex(rowIndex.size()));
    std::vector<double> rowLower(std::size_t(rows_), -COIN_DBL_MAX),
        rowUpper(std::size_t(rows_), COIN_DBL_MAX);
    for (int i = 0; i < n; ++i)
        rowLower[std::size_t(i)] = p_.Pieces[std::size_t(i)].Demand;
    for (const int s : stocks_)
        if (quantityRow_[std::size_t(s)] >= 0)
            rowUpper[std::size_t(quantityRow_[std::size_t(s)])] = p_.Stocks[std::size_t(s)].Quantity;
    lp_->setLogLevel(0);
    lp_->messageHandler()->setLogLevel(0);
    lp_->setRandomSeed(1234567);
    artificials_ = n + int(exchanges_.size());
    lp_->loadProblem(artificials_, rows_, starts.data(), rowIndex.data(), elements.data(), lower.data(),
                     upper.data(), objective.data(), rowLower.data(), rowUpper.data());
    return true;
}

TCuttingStockResult TSolver::Run() {
    TCuttingStockResult result;
    if (!Setup())
        return result;
    double lpBound = -COIN_DBL_MAX;
    const int64_t material = MaterialLowerBound(p_);
    boundUnits_ = material / unit_; // what an exact cover aims at meanwhile
    // A count that proves First Fit Decreasing's bars leaves the LP nothing to find.
    const int64_t counted = CountedBound(material);
    if (counted > 0 && counted < firstFitUnits_ * unit_)
        LeastWasteAtBound(counted);
    if (counted > 0 && counted >= firstFitUnits_ * unit_) {
        boundUnits_ = counted / unit_;
        FlushColumns(); // the first columns, so that only the bars are counted
        std::vector<int32_t> counts = CountsOfBars(firstFitBars_);
        return Finish(counts, result, counted);
    }
    pruning_ = true;
    pruneLimit_ = std::max(PruneAbove, PrunePerRow * std::size_t(rows_));
    pruneAbove_ = pruneLimit_;
    bool lpSolved = ColumnGeneration(lpBound);
    if (!exchanges_.empty() && lp_->status() == 0 && !OutOfTime())
        lpSolved = DropExchanges() && lpSolved;
    // Solved to its end with pieces left to the artificial columns: the stock cannot
    // hold them all.
    const bool lpShort = !lpSolved && lp_->status() == 0 && roundsLeft_ > 0 && !OutOfTime();
    pruning_ = false;
    if (lpSolved && lpBound > 0.0) {
        result.LpProven = true;
        result.LpBound = int64_t(std::ceil(lpBound - 1e-6)) * unit_;
    }
    std::vector<double> x, duals;
    double lpValue = 0.0;
    if (lpShort)
        x = LpSolution();
    if (lpSolved) {
        const double *solution = lp_->getColSolution();
        x.assign(solution + artificials_, solution + artificials_ + columns_.size());
        if (lpBound >= lp_->objectiveValue() - 1e-9) { // solved to the end: its reduced costs hold
            duals.assign(lp_->getRowPrice(), lp_->getRowPrice() + rows_);
            lpValue = lp_->objectiveValue();
        }
    }
    const int64_t bound = std::max<int64_t>(material, result.LpBound);
    boundUnits_ = bound / unit_;
    std::vector<int32_t> counts = RoundAndRepair(x);
    if (counts.empty() && lpSolved)
        counts = CoverWithinQuantities(x);
    // The stock cannot hold every piece: as many as it can.
    if (counts.empty() && lpShort && !OutOfTime()) {
        const std::vector<int32_t> most = MostWithinQuantities(x);
        if (!most.empty()) {
            TCuttingStockResult partial = Patterns(most);
            partial.Partial = !partial.Complete;
            partial.CeilingReached = ceilingReached_;
            return partial;
        }
    }
    std::vector<TColumn> bars;
    if (counts.empty()) {
        // The rest cut greedily may overrun a limited stock that an exact cover still fits.
        result.CeilingReached = ceilingReached_;
        bool covered = !coverBars_.empty();
        if (!covered && !OutOfTime()) {
            ++steps_;
            covered = ExactCover(work_.ExactFillNodes, bars);
        }
        if (!covered) {
            result.CeilingReached = ceilingReached_;
            return result;
        }
        counts = CountsOfBars(coverBars_.empty() ? bars : coverBars_);
        if (!Covers(counts))
            return result;
        bars.clear();
    } else if (!coverBars_.empty()) {
        TakeBars(coverBars_, counts);
    }
    if (!firstFitBars_.empty() && Worth(counts).Units > firstFitUnits_)
        TakeBars(firstFitBars_, counts);
    LessMaterial(counts, duals, lpValue);
    return Finish(counts, result, bound);
}

// One stock length and First Fit Decreasing's bars in hand: the material bound, or a count
// of the pieces by steps of the bar where that is more; else 0. Only while an exact cover
// may end the first LP: like a cover, it ends the LP before its bound is proven.
int64_t TSolver::CountedBound(int64_t material) const {
    if (stocks_.size() != 1 || work_.ExactFillNodes <= 0 || firstFitBars_.empty())
        return 0;
    if (material >= firstFitUnits_ * unit_)
        return material;
    const int s = stocks_[0];
    std::vector<std::pair<int64_t, int64_t>> sized;
    for (std::size_t i = 0; i < p_.Pieces.size(); ++i)
        sized.emplace_back(Size(int(i)), p_.Pieces[i].Demand);
    return std::max(material, BarsBoundStepped(sized, Capacity(s)) * p_.Stocks[std::size_t(s)].Length);
}

// Bars filled one at a time with the least waste, taken in place of First Fit Decreasing's
// when they meet the counted bound: the waste the bound leaves is spread over no more bars.
// Where many pieces have many ways to fill a bar exactly, the LP's tail is long and its
// answer no better.
void TSolver::LeastWasteAtBound(int64_t counted) {
    const int s = stocks_[0];
    const int64_t length = p_.Stocks[std::size_t(s)].Length;
    const int64_t bars = counted / length;
    if (Limited(p_.Stocks[std::size_t(s)]) && bars > p_.Stocks[std::size_t(s)].Quantity)
        return;
    std::vector<std::pair<int64_t, int64_t>> sized;
    int64_t pieces = 0, units = 0;
    for (std::size_t i = 0; i < p_.Pieces.size(); ++i) {
        sized.emplace_back(Size(int(i)), p_.Pieces[i].Demand);
        pieces += int64_t(Size(int(i))) * p_.Pieces[i].Demand;
        units += p_.Pieces[i].Demand;
    }
    const int64_t spare = bars * int64_t(Capacity(s)) - pieces;
    if (spare < 0 || units * (Capacity(s) / 64 + 1) > LeastWasteTableWords)
        return;
    int64_t work = 0;
    auto filled = LeastWasteBars(sized, Capacity(s), spare, LeastWasteWork, work);
    if (filled.empty() || int64_t(filled.size()) > bars) {
        // Filled without the bound's spare they are still most of an answer: the first LP
        // starts from them, far below First Fit Decreasing where pieces fill bars exactly a
        // few at a time, and skips the long way down.
        if (filled.empty())
            filled = LeastWasteBars(sized, Capacity(s), INT64_MAX, LeastWasteWork, work);
        std::set<std::vector<std::pair<int, int32_t>>> known;
        for (const TColumn &column : pending_)
            known.insert(column.Units);
        for (const std::vector<std::pair<int, int32_t>> &bar : filled)
            if (known.insert(bar).second)
                AddColumn(TColumn{s, bar});
        return;
    }
    firstFitBars_.clear();
    for (const std::vector<std::pair<int, int32_t>> &units : filled)
        firstFitBars_.push_back(TColumn{s, units});
    firstFitUnits_ = int64_t(filled.size()) * (length / unit_);
}

// The tie-break among answers of this stock: a second LP holds the stock and prices for the
// least tie terms; its value rounded up bounds every answer's.
TCuttingStockResult TSolver::Finish(std::vector<int32_t> &counts, const TCuttingStockResult &result,
                                    int64_t bound) {
    bool tieBounded = true;
    int64_t tieBound = 0;
    BreakTies(counts, tieBounded, tieBound);
    TCuttingStockResult patterns = Patterns(counts);
    patterns.CeilingReached = ceilingReached_ || (!clock_.Stopped() && clock_.Milliseconds() >= deadline_);
    patterns.LpProven = result.LpProven;
    patterns.LpBound = result.LpBound;
    patterns.Bound = bound;
    patterns.TieBounded = tieBounded;
    patterns.TieBound = tieBound;
    patterns.StepsAfterLp = steps_;
    patterns.CoverNodes = coverNodes_;
    return patterns;
}

// Each step runs only while the answer is above the bound: once it meets it, nothing is left
// to gain in material.
void TSolver::LessMaterial(std::vector<int32_t> &counts, const std::vector<double> &duals, double lpValue) {
    if (Worth(counts).Units > boundUnits_ && !OutOfTime()) {
        ++steps_;
        RecutBars(counts, true, boundUnits_);
    }
    if (coverBars_.empty() && Worth(counts).Units > boundUnits_ && !OutOfTime()) {
        ++steps_;
        std::vector<TColumn> bars;
        if (ExactCover(work_.ExactFillNodes, bars))
            TakeBars(bars, counts);
    }
    if (Worth(counts).Units > boundUnits_ && roundsLeft_ > 0 && !OutOfTime()) {
        ++steps_;
        Dive(counts, work_.DiveNodes, work_.DiveOfferNodes, work_.DiveWork, DiveRoundUp);
    }
    if (Worth(counts).Units > boundUnits_ && !OutOfTime()) {
        ++steps_;
        ImproveByMip(counts, false, double(boundUnits_), duals, lpValue);
    }
}

// The least tie terms at the answer's stock; tieBounded and tieBound: the bound on them
// that was proven.
void TSolver::BreakTies(std::vector<int32_t> &counts, bool &tieBounded, int64_t &tieBound) {
    bool ties = false;
    for (const int s : stocks_)
        ties = ties || p_.Stocks[std::size_t(s)].Tie != 0;
    if (!ties)
        return;
    // The stocks alone, whatever they hold, may already prove the answer's tie terms.
    // tieBound is INT64_MIN exactly while no bound is proven: the tests below need no more.
    tieBound = LeastTieAtTotals(boundUnits_, Worth(counts).Units);
    tieBounded = tieBound > INT64_MIN;
    // Bars cut again onto that bound cost little where they meet it (and the LP and the
    // MIP below then have nothing left to find); where they wander, they stop early.
    if (tieBounded && Worth(counts).Tie > tieBound && !OutOfTime()) {
        ++steps_;
        RecutBars(counts, false, tieBound, true, TieRecutShare);
    }
    if (Worth(counts).Tie > tieBound && !OutOfTime() && roundsLeft_ > 0) {
        ++steps_;
        SetTieMode(true);
        lp_->setRowUpper(stockRow_, double(Worth(counts).Units));
        double tieLp = -COIN_DBL_MAX;
        std::vector<double> tieDuals;
        lpWorkLimit_ = lpWork_ + work_.TieWork;
        if (ColumnGeneration(tieLp, work_.TieRounds) && tieLp > -COIN_DBL_MAX) {
            tieBounded = true;
            tieBound = std::max(tieBound, int64_t(std::ceil(tieLp - 1e-6)));
            tieDuals.assign(lp_->getRowPrice(), lp_->getRowPrice() + rows_);
        }
        if (Worth(counts).Tie > tieBound && !OutOfTime()) {
            ++steps_;
            ImproveByMip(counts, true, tieBounded ? double(tieBound) : -COIN_DBL_MAX, tieDuals,
                         tieLp > -COIN_DBL_MAX ? tieLp : 0.0);
        }
        if (Worth(counts).Tie > tieBound) {
            ++steps_;
            RecutBars(counts, false, tieBound);
        }
        // Still short of its bound: a dive on the tie LP, within the answer's stock.
        if (Worth(counts).Tie > tieBound && roundsLeft_ > 0 && !OutOfTime()) {
            ++steps_;
            diveTieUnits_ = Worth(counts).Units;
            diveTieTarget_ = tieBound;
            if (!QuickTieDive(counts))
                Dive(counts, work_.TieDiveNodes, work_.TieDiveOfferNodes, work_.DiveWork, DiveRoundUp);
        }
    }
}

} // namespace twk::cuttingstock
