#pragma once

// The length optimiser: column generation over cutting patterns, then whole patterns by
// rounding, dives, exact covers, re-cuts and Cbc. Its steps live in files of their own;
// this is the class they share.

#include "nesting/LengthCuttingStock.h"
#include "nesting/LengthExactCover.h"
#include "nesting/LengthKnapsack.h"

#include <CbcEventHandler.hpp>
#include <CbcModel.hpp>
#include <ClpSimplex.hpp>

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace twk::cuttingstock {

// A pattern as units per piece, sparse.
struct TColumn {
    int Stock = 0;
    std::vector<std::pair<int, int32_t>> Units; // (piece, units)
};

// Ends Cbc at the caller's ceiling or stop, after its simplex iterations (its own limit is
// looked at too seldom) or so many of them without a better answer (stall, 0: no such
// limit), and as soon as its best answer meets the bound it is after (Cbc's own proof may
// lag behind a bound it cannot see).
class TCbcStop : public CbcEventHandler {
public:
    TCbcStop(const TCuttingStockClock &clock, int64_t deadline, double target, int64_t iterations,
             int64_t stall)
        : clock_(clock), deadline_(deadline), target_(target), iterations_(iterations), stall_(stall) {}
    CbcAction event(CbcEvent) override {
        if (clock_.Stopped() || clock_.Milliseconds() >= deadline_)
            return stop;
        if (model_ == nullptr)
            return noAction;
        const int64_t done = model_->getIterationCount();
        if (done >= iterations_)
            return stop;
        if (model_->bestSolution() != nullptr) {
            const double value = model_->getObjValue();
            if (std::round(value) <= target_)
                return stop;
            if (value < best_ - 0.5) {
                best_ = value;
                improved_ = done;
            }
        }
        if (stall_ > 0 && done - improved_ >= stall_)
            return stop;
        return noAction;
    }
    CbcEventHandler *clone() const override { return new TCbcStop(*this); }

private:
    const TCuttingStockClock &clock_;
    int64_t deadline_;
    double target_;
    int64_t iterations_, stall_;
    double best_ = COIN_DBL_MAX;
    int64_t improved_ = 0; // iterations when the best answer was found
};

// What an answer is worth: stock first, then the tie terms.
struct TWorth {
    int64_t Units = 0; // stock length in units of the lengths' gcd
    int64_t Tie = 0;
    bool operator<(const TWorth &o) const { return Units != o.Units ? Units < o.Units : Tie < o.Tie; }
};

struct TDiveState {
    std::vector<int32_t> Fixed, Residual, QuantityLeft;
    int64_t FixedUnits = 0;
};

class TSolver {
public:
    TSolver(const TCuttingStockProblem &problem, const TCuttingStockWork &work, int64_t budget,
            const TCuttingStockClock &clock)
        : p_(problem), work_(work), clock_(clock), deadline_(clock.Milliseconds() + budget),
          roundsLeft_(work.PricingRounds) {}

    TCuttingStockResult Run();

private:
    bool Setup();
    bool OutOfTime() {
        if (clock_.Stopped())
            return true;
        ceilingReached_ = ceilingReached_ || clock_.Milliseconds() >= deadline_;
        return ceilingReached_;
    }
    int32_t Size(int piece) const { return p_.Pieces[std::size_t(piece)].Length + p_.Kerf; }
    int32_t Capacity(int s) const { return p_.Stocks[std::size_t(s)].Usable + p_.Kerf; }
    bool Fits(int piece, int s) const {
        return p_.Pieces[std::size_t(piece)].Length <= p_.Stocks[std::size_t(s)].Usable;
    }
    double Units(int s) const { return double(p_.Stocks[std::size_t(s)].Length / unit_); }
    // The LP's cost of a stock: its length, or in the tie-break its tie term.
    double Cost(int s) const { return tieMode_ ? double(p_.Stocks[std::size_t(s)].Tie) : Units(s); }
    void InitialColumns();
    void AddLeastWasteColumns();
    // Prices patterns until none improves the LP or the rounds run out; false when the LP
    // needs the artificial columns (the stock cannot cover the pieces). bound is a proven
    // lower bound on the LP over all patterns, -COIN_DBL_MAX when there is none.
    bool ColumnGeneration(double &bound, int64_t rounds = INT64_MAX);
    // An exact cover or the LP rounded onto the bound, when either ends the first LP.
    bool CoverEndsLp();
    // The first LP's exchanges shut, their flow moved into patterns; false when the LP
    // then fails to solve.
    bool DropExchanges();
    int64_t LengthsBoundUnits() const;
    struct TPricing {
        bool Added = false, Improving = false, Exact = true;
    };
    TPricing Price(const std::vector<double> &value, const double *duals, std::vector<double> &priced);
    void AddForcedColumns(int s, std::vector<TKnapsackItem> &fitting, double floor, TKnapsack &knapsack,
                          std::set<std::vector<std::pair<int, int32_t>>> &seen);
    double LagrangianBound(const double *duals, const std::vector<double> &priced) const;
    void AddColumn(const TColumn &column);
    void FlushColumns();
    void AgeColumns();
    void PruneColumns();
    // A column's matrix entries: its pieces' rows, its stock's quantity row if limited, and
    // the stock row. Returns whether the stock has a quantity row.
    bool AppendColumnEntries(const TColumn &column, std::vector<int> &rows,
                             std::vector<double> &elements) const;
    // Every piece's row at least its demand, every limited stock's row at most its quantity.
    void DemandAndQuantityRows(std::vector<double> &rowLower, std::vector<double> &rowUpper) const;
    void SetTieMode(bool tie);
    std::vector<int32_t> RoundAndRepair(const std::vector<double> &x, bool longestFirst = false);
    bool GreedyResidual(std::vector<int32_t> &residual, std::vector<int32_t> &quantityLeft,
                        std::vector<int32_t> &counts, bool longestFirst = false);
    std::vector<int32_t> CoverWithinQuantities(const std::vector<double> &x);
    std::vector<double> LpSolution() const {
        const double *solution = lp_->getColSolution();
        return {solution + artificials_, solution + artificials_ + columns_.size()};
    }
    std::vector<int32_t> MostWithinQuantities(const std::vector<double> &x);
    void SetRows(const TDiveState &state);
    bool Take(TDiveState &state, std::size_t j, int32_t times) const;
    void Ban(std::size_t j, bool ban);
    void Offer(TDiveState &state, std::vector<int32_t> &best);
    bool DiveFrom(TDiveState state, std::vector<int32_t> &best);
    // roundUp: the least share taken whole along with each choice.
    void Dive(std::vector<int32_t> &best, int64_t nodes, int64_t offerNodes, int64_t lpWork, double roundUp);
    // True when it meets the tie bound (counts: its answer); else nothing has changed.
    bool QuickTieDive(std::vector<int32_t> &counts);
    void LessMaterial(std::vector<int32_t> &counts, const std::vector<double> &duals, double lpValue);
    bool Settled(const std::vector<int32_t> &best) const;
    bool Open(const TDiveState &state, const std::vector<int32_t> &best) const;
    bool ExactCover(int64_t nodes, std::vector<TColumn> &bars);
    // The exact cover of the one stock length at the bound (order: the piece at each of its
    // indexes); none when the bound is no count of bars the pieces can fill.
    std::unique_ptr<TExactCover> NewCover(std::vector<int> &order);
    TExactCover::TShares CoverShares(const std::vector<int> &order) const;
    void CoverBars(const TExactCover &cover, const std::vector<int> &order, std::vector<TColumn> &bars) const;
    bool CoverDuringLp(std::vector<TColumn> &bars);
    bool RoundsToBound(std::vector<TColumn> &bars);
    std::vector<int32_t> CountsOfBars(const std::vector<TColumn> &bars);
    void TakeBars(const std::vector<TColumn> &bars, std::vector<int32_t> &counts);
    struct TBar {
        int Stock = 0;
        std::vector<int> Pieces; // one per unit, only the units still wanted
    };
    // material: onto stocks of less total length (target: the bound in units), else of
    // the same total and a lower tie sum (target: the tie bound, INT64_MIN: none).
    // onlyAtTarget: the bars are kept only when they meet the target (else nothing changes),
    // within a part (share) of the work.
    void RecutBars(std::vector<int32_t> &counts, bool material, int64_t target, bool onlyAtTarget = false,
                   int64_t share = 1);
    std::vector<TBar> BarsOfCounts(const std::vector<int32_t> &counts, std::vector<int64_t> &used) const;
    std::vector<std::vector<std::pair<int, int>>> RecutOptions(bool material) const;
    bool DealOnto(const std::vector<int> &both, int c, int d, std::vector<int> &piecesC,
                  std::vector<int> &piecesD, std::vector<int> &onC, int64_t &work) const;
    static void ReplaceBars(std::vector<TBar> &bars, std::vector<int64_t> &used, std::size_t i, std::size_t j,
                            TBar onC, TBar onD);
    int64_t PiecesSize(const std::vector<int> &pieces) const;
    void AdoptRecutBars(const std::vector<TBar> &bars, std::vector<int32_t> &counts);
    bool RecutGroups(std::vector<TBar> &bars, std::vector<int64_t> &used, int64_t &work, int64_t limit) const;
    std::vector<std::pair<std::vector<int>, std::vector<int>>> GroupMoves() const;
    bool PackOnto(std::vector<int> pieces, const std::vector<int> &stocks,
                  std::vector<std::vector<int>> &packed, int64_t &work) const;
    bool SplitOnto(const std::vector<int> &pieces, int c, int d, std::vector<int> &onC, int64_t &work) const;
    // duals and lpValue: of an LP solved to the end for the same objective (none: empty).
    void ImproveByMip(std::vector<int32_t> &counts, bool tie, double target, const std::vector<double> &duals,
                      double lpValue);
    bool Covers(const std::vector<int32_t> &counts) const;
    // The least tie sum of stocks, within their quantities, whose total length in units
    // is from lo to hi; INT64_MIN when there is none or finding out would take too long.
    int64_t LeastTieAtTotals(int64_t lo, int64_t hi) const;
    void BreakTies(std::vector<int32_t> &counts, bool &tieBounded, int64_t &tieBound);
    int64_t CountedBound(int64_t material) const;
    void LeastWasteAtBound(int64_t counted);
    // The tie-break, then the answer with the bounds proven (result: the first LP's).
    TCuttingStockResult Finish(std::vector<int32_t> &counts, const TCuttingStockResult &result,
                               int64_t bound);
    TWorth Worth(const std::vector<int32_t> &counts) const;
    TCuttingStockResult Patterns(const std::vector<int32_t> &counts) const;

    const TCuttingStockProblem &p_;
    const TCuttingStockWork work_;
    const TCuttingStockClock &clock_;
    int64_t deadline_;
    bool ceilingReached_ = false; // the clock's ceiling ended a step before its work
    int steps_ = 0;               // started after the first LP
    int64_t roundsLeft_;
    std::vector<int> stocks_; // usable stocks: quantity above 0 and some piece fits
    int coverStock_ = 0;      // the one stock length of an exact cover
    int64_t unit_ = 1;        // gcd of their lengths: every total is a multiple
    std::vector<int> quantityRow_;
    int stockRow_ = 0; // the stock length of a cutting: bounded in the tie-break
    int rows_ = 0;
    std::unique_ptr<ClpSimplex> lp_ = std::make_unique<ClpSimplex>();
    std::vector<TColumn> columns_; // after the artificial ones
    std::vector<TColumn> pending_; // not yet in the LP
    std::vector<TKnapsackItem> items_;
    TKnapsack knapsack_;
    int artificials_ = 0; // the pieces' artificial columns, then the exchanges
    // Of the first LP on one stock length: (longer piece, next shorter piece), a column
    // each after the pieces' artificial ones.
    std::vector<std::pair<int, int>> exchanges_;
    double artificialCost_ = 0.0;
    bool tieMode_ = false;
    int64_t boundUnits_ = 0; // the best lower bound on the stock, in units
    int64_t coverRounds_ = 0, nextCover_ = 0, nextRounding_ = 0, coverMisses_ = 0;
    std::vector<TColumn> coverBars_; // an exact cover that ended the first LP
    // First Fit Decreasing's bars on the one stock length where they cost least (none where
    // no stock length holds every piece), and their stock in units.
    std::vector<TColumn> firstFitBars_;
    int64_t firstFitUnits_ = 0;
    // The first LP's exact cover, its patterns enumerated once for all its searches.
    std::unique_ptr<TExactCover> lpCover_;
    std::vector<int> lpCoverOrder_;
    bool lpCoverFailed_ = false;
    int64_t coverNodes_ = 0; // of every exact cover's enumeration and searches
    int64_t diveNodes_ = 0, diveOfferNodes_ = 0, diveNodesLeft_ = 0;
    double diveRoundUp_ = 1.0; // of the dive under way
    // In the tie-break's dive: the stock every answer is held to, and the tie bound that ends it.
    int64_t diveTieUnits_ = 0;
    int64_t diveTieTarget_ = INT64_MIN;
    bool warm_ = false;
    // Simplex iterations times WorkColumns, in thousands: counted apart from the LP's size,
    // which pruning changes.
    int64_t lpWork_ = 0, lpWorkLimit_ = INT64_MAX;
    std::set<std::pair<int, std::vector<std::pair<int, int32_t>>>> banned_;
    // Only while nothing refers to a column by its index: the first LP.
    bool pruning_ = false;
    std::vector<int> idle_; // per column: rounds in a row out of the answer at a reduced cost
    std::size_t pruneAbove_ = 0, pruneLimit_ = 0;
};

} // namespace twk::cuttingstock
