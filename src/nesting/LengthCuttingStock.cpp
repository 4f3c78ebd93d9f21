#include "nesting/LengthCuttingStock.h"

#include <CbcEventHandler.hpp>
#include <CbcModel.hpp>
#include <CbcStrategy.hpp>
#include <ClpSimplex.hpp>
#include <CoinMessageHandler.hpp>
#include <OsiClpSolverInterface.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <utility>

namespace twk {
namespace {

constexpr int32_t Unlimited = 32767;
constexpr int64_t KnapsackNodeLimit = 400000;
constexpr int64_t GreedyKnapsackNodeLimit = 20000;
constexpr int64_t ForcedKnapsackNodeLimit = 2000;
constexpr int64_t KnapsackTableCells = 64000000;
constexpr int64_t TableCellsPerNode = 32; // a node of the search costs about so many cells of the table
constexpr std::size_t ForcedPieces = 15;  // extra columns per stock and LP
constexpr int DiveBranches = 3;           // shares of the LP tried at one choice of a dive
constexpr double DiveRoundUp = 0.9;       // a share taken whole along with the dive's choice
constexpr int GroupRecutBars = 5;         // the most bars cut again onto one stock fewer
constexpr int64_t GroupPackNodes = 200;   // of packing one such group's pieces
constexpr int64_t TieRecutShare = 16;     // of the tie-break's re-cut work, the part of a first try
constexpr int64_t MaterialDpWorkLimit = 40000000;
constexpr int64_t MostStocksStateLimit = 4000000;
// Once the first LP holds more than PruneAbove patterns (or PrunePerRow per row), those
// left out of its answer with a reduced cost above PruneMargin for PruneAge rounds in a row
// go, the dearest first, down to half that: with many stock lengths it otherwise grows to
// many thousands of columns and every solve slows. Pricing brings back any that is wanted.
constexpr int PruneAge = 3;
constexpr std::size_t PruneAbove = 1500;
constexpr std::size_t PrunePerRow = 10;
constexpr double PruneMargin = 1e-6; // of the stock's cost
// An artificial column per piece keeps the first LPs feasible; it must cost more than
// any stock could save.
constexpr double ArtificialCostFactor = 1000.0;
// The columns of an LP whose simplex iteration counts as one unit of work.
constexpr int64_t WorkColumns = 2000;
constexpr double SmoothingWeight = 0.8; // of the best bound's prices in the blend
constexpr int64_t CoverRounds = 32;     // of the first LP before an exact cover may end it
constexpr int64_t CoverShare = 2;       // the part of the cover's nodes the first LP's searches share
constexpr int64_t CoverTryShare = 128;  // and the part one of them gets
constexpr int64_t CoverGap = 2;         // rounds of the first LP from one such search to the next
constexpr int64_t RoundingRounds = 16;  // of the first LP between two roundings onto the bound

bool Limited(const TCuttingStockStock &stock) {
    return stock.Quantity < Unlimited;
}

int64_t GcdOfLengths(const std::vector<TCuttingStockStock> &stocks, const std::vector<int> &which) {
    int64_t g = 0;
    for (const int s : which)
        g = std::gcd(g, int64_t(stocks[std::size_t(s)].Length));
    return g == 0 ? 1 : g;
}

// Sets bit i + shift for every set bit i, in place.
void ShiftOr(std::vector<uint64_t> &bits, int64_t shift) {
    const int64_t words = int64_t(bits.size());
    const int64_t ws = shift / 64;
    const int bs = int(shift % 64);
    for (int64_t i = words - 1; i >= ws; --i) {
        uint64_t add = bits[std::size_t(i - ws)] << bs;
        if (bs > 0 && i - ws - 1 >= 0)
            add |= bits[std::size_t(i - ws - 1)] >> (64 - bs);
        bits[std::size_t(i)] |= add;
    }
}

// ---------------------------------------------------------------------------------------
// Bounded knapsack: the most value of pieces on one stock, by depth-first search over the
// pieces in falling value per length with the relaxation as the bound.

struct TKnapsackItem {
    int Piece = 0;
    int32_t Size = 0; // length plus one kerf
    double Value = 0.0;
    int32_t Most = 0; // units available
};

class TKnapsack {
public:
    // Items must be in falling value per size. Finds a filling worth more than floor when
    // there is one; Exact() tells whether the search ran to its end.
    double Solve(const std::vector<TKnapsackItem> &items, int32_t capacity, double floor, int64_t nodeLimit) {
        items_ = &items;
        best_ = floor;
        nodes_ = 0;
        nodeLimit_ = nodeLimit;
        exhausted_ = false;
        found_ = false;
        stack_.clear();
        bestTake_.clear();
        // Per item, the next one of a smaller size: the items between are no shorter, so a
        // room too small for the one is too small for them all.
        smaller_.assign(items.size(), items.size());
        least_.assign(items.size() + 1, std::numeric_limits<int32_t>::max());
        open_.clear();
        for (std::size_t k = items.size(); k-- > 0;) {
            while (!open_.empty() && items[open_.back()].Size >= items[k].Size)
                open_.pop_back();
            smaller_[k] = open_.empty() ? items.size() : open_.back();
            open_.push_back(k);
            least_[k] = std::min(least_[k + 1], items[k].Size);
        }
        Dfs(0, capacity, 0.0);
        return best_;
    }
    // The same by a table over the room left, whatever the values: for when the search
    // gives up, as on pieces whose values are nearly in proportion to their lengths. False
    // (and nothing changed) when the table would hold more than cellLimit cells.
    bool SolveByTable(const std::vector<TKnapsackItem> &items, int32_t capacity, double floor,
                      int64_t cellLimit) {
        const std::vector<std::pair<int, int32_t>> chunks = Chunks(items, capacity);
        const std::size_t width = std::size_t(capacity) + 1;
        if (int64_t(chunks.size()) * int64_t(width) > cellLimit)
            return false;
        std::vector<double> most(width, 0.0); // the best value within each room
        std::vector<bool> taken(chunks.size() * width, false);
        for (std::size_t c = 0; c < chunks.size(); ++c) {
            const TKnapsackItem &item = items[std::size_t(chunks[c].first)];
            const int32_t size = item.Size * chunks[c].second;
            const double value = item.Value * chunks[c].second;
            for (int32_t room = capacity; room >= size; --room) {
                const double with = most[std::size_t(room - size)] + value;
                if (with > most[std::size_t(room)]) {
                    most[std::size_t(room)] = with;
                    taken[c * width + std::size_t(room)] = true;
                }
            }
        }
        exhausted_ = false;
        found_ = most[std::size_t(capacity)] > floor + 1e-12 * std::max(1.0, std::fabs(floor));
        best_ = found_ ? most[std::size_t(capacity)] : floor;
        bestTake_.clear();
        if (!found_)
            return true;
        std::map<int, int32_t> units;
        int32_t room = capacity;
        for (std::size_t c = chunks.size(); c-- > 0;)
            if (taken[c * width + std::size_t(room)]) {
                units[chunks[c].first] += chunks[c].second;
                room -= items[std::size_t(chunks[c].first)].Size * chunks[c].second;
            }
        bestTake_.assign(units.begin(), units.end());
        return true;
    }
    // The cells of that table.
    static int64_t TableCells(const std::vector<TKnapsackItem> &items, int32_t capacity) {
        return int64_t(Chunks(items, capacity).size()) * (int64_t(capacity) + 1);
    }
    double Best() const { return best_; }
    bool Found() const { return found_; }
    bool Exact() const { return !exhausted_; }
    // (item index, units) of the best filling.
    const std::vector<std::pair<int, int32_t>> &Take() const { return bestTake_; }

private:
    // (item, units): each item that fits in powers of two, for the table.
    static std::vector<std::pair<int, int32_t>> Chunks(const std::vector<TKnapsackItem> &items,
                                                       int32_t capacity) {
        std::vector<std::pair<int, int32_t>> chunks;
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (items[k].Size > capacity)
                continue;
            const int32_t most = std::min(items[k].Most, capacity / items[k].Size);
            for (int32_t u = 1, left = most; left > 0; u *= 2) {
                chunks.emplace_back(int(k), std::min(u, left));
                left -= chunks.back().second;
            }
        }
        return chunks;
    }

    // The relaxation: whole items while they fit, then a share of the next. Only items
    // longer than the whole room are passed over; one that is only longer than what the
    // items before it leave must be shared, or the bound would not hold.
    double Bound(std::size_t k, int32_t left, double value) const {
        const std::vector<TKnapsackItem> &items = *items_;
        const int32_t room = left;
        for (k = FirstFitting(k, room); k < items.size() && left > 0; k = FirstFitting(k + 1, room)) {
            const TKnapsackItem &item = items[k];
            const int64_t all = int64_t(item.Most) * item.Size;
            if (all <= left) {
                left -= int32_t(all);
                value += item.Value * item.Most;
            } else {
                return value + item.Value * double(left) / double(item.Size);
            }
        }
        return value;
    }

    // The first item from k on that fits room. Deep in the search most rooms hold none,
    // which the shortest size from k on tells at once.
    std::size_t FirstFitting(std::size_t k, int32_t room) const {
        const std::vector<TKnapsackItem> &items = *items_;
        if (k >= items.size() || least_[k] > room)
            return items.size();
        while (items[k].Size > room)
            k = smaller_[k];
        return k;
    }

    void Dfs(std::size_t k, int32_t left, double value) {
        if (++nodes_ > nodeLimit_) {
            exhausted_ = true;
            return;
        }
        if (value > best_ + 1e-12 * std::max(1.0, std::fabs(best_))) {
            best_ = value;
            bestTake_ = stack_;
            found_ = true;
        }
        const std::vector<TKnapsackItem> &items = *items_;
        k = FirstFitting(k, left);
        if (k == items.size() || Bound(k, left, value) <= best_ + 1e-12 * std::max(1.0, std::fabs(best_)))
            return;
        const TKnapsackItem &item = items[k];
        const int32_t most = std::min(item.Most, left / item.Size);
        for (int32_t c = most; c >= 0 && !exhausted_; --c) {
            if (c > 0)
                stack_.emplace_back(int(k), c);
            Dfs(k + 1, left - c * item.Size, value + c * item.Value);
            if (c > 0)
                stack_.pop_back();
        }
    }

    const std::vector<TKnapsackItem> *items_ = nullptr;
    std::vector<std::pair<int, int32_t>> stack_, bestTake_;
    std::vector<std::size_t> smaller_, open_; // open_: the items of the stack that builds smaller_
    std::vector<int32_t> least_;              // per item: the shortest size from it on
    double best_ = 0.0;
    int64_t nodes_ = 0, nodeLimit_ = 0;
    bool exhausted_ = false, found_ = false;
};

// Exact cover on one stock length: every pattern that wastes no more than the target's bars
// hold beyond the pieces, then a depth-first choice of patterns, always for the piece with
// the fewest patterns still open. With little to spare, as when the bound is met only by
// filled bars, few patterns qualify and the search is fast where the LP's rounding and
// Cbc wander. Every pattern enumerated and every choice counts as a node.
class TExactCover {
public:
    // The LP's patterns as (index, units), ascending, each with its share in the LP's answer.
    using TShares = std::vector<std::pair<std::vector<std::pair<int, int32_t>>, double>>;

    // sizes: falling, each the length plus one kerf; need: units of each.
    // stopped: the caller's ceiling, asked now and then.
    TExactCover(std::vector<int32_t> sizes, std::vector<int32_t> need, int32_t capacity, int64_t waste,
                std::function<bool()> stopped)
        : size_(std::move(sizes)), need_(std::move(need)), capacity_(capacity), wasteLeft_(waste),
          stopped_(std::move(stopped)) {}

    // The patterns, within nodeLimit nodes; false when they run out.
    bool Prepare(int64_t nodeLimit) {
        nodeLimit_ = nodeLimit;
        const std::size_t n = size_.size();
        suffix_.assign(n + 1, 0);
        for (std::size_t i = n; i-- > 0;)
            suffix_[i] = suffix_[i + 1] + int64_t(size_[i]) * need_[i];
        std::vector<std::pair<int, int32_t>> units;
        Enumerate(0, capacity_, units);
        if (nodes_ > nodeLimit_)
            return false;
        holders_.assign(n, {});
        for (std::size_t o = 0; o < patterns_.size(); ++o) {
            for (const auto &[i, u] : patterns_[o].Units)
                holders_[std::size_t(i)].emplace_back(int(o), u);
            index_.emplace(patterns_[o].Units, int(o));
        }
        favourites_.assign(n, {});
        share_.assign(patterns_.size(), 0.0);
        // Every pattern is open: it was enumerated within the needs and the waste.
        closed_.assign(patterns_.size(), 0);
        openCount_.assign(n, 0);
        for (std::size_t i = 0; i < n; ++i)
            openCount_[i] = int64_t(holders_[i].size());
        byWaste_.resize(patterns_.size());
        std::iota(byWaste_.begin(), byWaste_.end(), 0);
        std::stable_sort(byWaste_.begin(), byWaste_.end(), [&](int a, int b) {
            return patterns_[std::size_t(a)].Waste > patterns_[std::size_t(b)].Waste;
        });
        overWaste_ = 0;
        counted_ =
            std::none_of(patterns_.begin(), patterns_.end(), [](const TPattern &p) { return p.Waste > 0; });
        return true;
    }
    // A search, until nodeLimit nodes in all (the patterns' count included): true when it
    // covers the pieces. The patterns of the higher shares go first, the rest in their
    // order. A search that fails leaves all as it found it, so another may follow on other
    // shares; only the patterns of a share cost anything before it starts.
    bool Search(int64_t nodeLimit, const TShares &shares) {
        nodeLimit_ = nodeLimit;
        for (const int o : liked_) {
            share_[std::size_t(o)] = 0.0;
            for (const auto &[i, u] : patterns_[std::size_t(o)].Units)
                favourites_[std::size_t(i)].clear();
        }
        liked_.clear();
        for (const auto &[units, share] : shares) {
            const auto it = index_.find(units);
            if (it == index_.end() || share <= 0.0)
                continue;
            if (share_[std::size_t(it->second)] == 0.0)
                liked_.push_back(it->second);
            share_[std::size_t(it->second)] += share;
        }
        std::vector<std::size_t> touched;
        for (const int o : liked_)
            for (const auto &[i, u] : patterns_[std::size_t(o)].Units) {
                if (favourites_[std::size_t(i)].empty())
                    touched.push_back(std::size_t(i));
                favourites_[std::size_t(i)].push_back(o);
            }
        const auto byShare = [this](int a, int b) {
            const double x = share_[std::size_t(a)], y = share_[std::size_t(b)];
            return x != y ? x > y : a < b;
        };
        for (const std::size_t i : touched)
            std::sort(favourites_[i].begin(), favourites_[i].end(), byShare);
        return Choose();
    }
    int64_t Nodes() const { return nodes_; }
    // The patterns chosen, each as (index, units).
    std::vector<std::vector<std::pair<int, int32_t>>> Bars() const {
        std::vector<std::vector<std::pair<int, int32_t>>> bars;
        for (const int o : chosen_)
            bars.push_back(patterns_[std::size_t(o)].Units);
        return bars;
    }

private:
    struct TPattern {
        std::vector<std::pair<int, int32_t>> Units;
        int64_t Waste = 0;
    };

    void Enumerate(std::size_t k, int64_t room, std::vector<std::pair<int, int32_t>> &units) {
        if (!Count())
            return;
        if (!units.empty() && room <= wasteLeft_)
            patterns_.push_back({units, room});
        if (k == size_.size() || room - suffix_[k] > wasteLeft_) // even the rest cannot fill it
            return;
        // A unit either closes the pattern (leaves no more than the waste allowed) or leaves
        // room for the shortest piece: the sizes between do neither and are skipped.
        const int64_t closing = room - wasteLeft_, more = room - size_.back();
        for (std::size_t i = FirstAtMost(k, room); i < size_.size() && nodes_ <= nodeLimit_; ++i) {
            if (size_[i] < closing && size_[i] > more) {
                i = FirstAtMost(i, more) - 1;
                continue;
            }
            if (room - suffix_[i] > wasteLeft_)
                return; // the shorter ones fill less
            const int32_t most = int32_t(std::min<int64_t>(need_[i], room / size_[i]));
            for (int32_t u = 1; u <= most; ++u) {
                units.emplace_back(int(i), u);
                Enumerate(i + 1, room - int64_t(u) * size_[i], units);
                units.pop_back();
            }
        }
    }

    // The first index from k whose size is at most room.
    std::size_t FirstAtMost(std::size_t k, int64_t room) const {
        return std::size_t(
            std::lower_bound(size_.begin() + std::ptrdiff_t(k), size_.end(), room, std::greater<>()) -
            size_.begin());
    }

    // One more node; false once the nodes or the time are spent (the rest then fails at once).
    bool Count() {
        if (++nodes_ > nodeLimit_)
            return false;
        if (nodes_ % 4096 == 0 && stopped_())
            nodes_ = nodeLimit_ + 1;
        return nodes_ <= nodeLimit_;
    }

    // A pattern is open while it wastes no more than is left and needs no more units than
    // are. Where no pattern wastes anything, closed_ counts the reasons it is not and
    // openCount_ the open patterns per piece, kept as patterns are taken and given back;
    // else the waste left closes so many at each step that counting them again at each
    // choice costs less.
    bool Open(int o) const {
        if (counted_)
            return closed_[std::size_t(o)] == 0;
        const TPattern &pattern = patterns_[std::size_t(o)];
        if (pattern.Waste > wasteLeft_)
            return false;
        for (const auto &[i, u] : pattern.Units)
            if (need_[std::size_t(i)] < u)
                return false;
        return true;
    }

    // The open patterns that hold piece i, or at least so many.
    int64_t OpenCount(std::size_t i, int64_t atLeast) const {
        if (counted_)
            return openCount_[i];
        int64_t open = 0;
        for (const auto &[o, u] : holders_[i])
            if (Open(o) && ++open >= atLeast)
                break;
        return open;
    }

    void Close(int o, int step) {
        int &closed = closed_[std::size_t(o)];
        const bool wasOpen = closed == 0;
        closed += step;
        if (wasOpen != (closed == 0))
            for (const auto &[i, u] : patterns_[std::size_t(o)].Units)
                openCount_[std::size_t(i)] += wasOpen ? -1 : 1;
    }

    // The need of piece i from before to after: the patterns holding more units than the one
    // allows and no more than the other change state.
    void SetNeed(std::size_t i, int32_t after) {
        const int32_t before = need_[i];
        need_[i] = after;
        if (!counted_)
            return;
        const int32_t lo = std::min(before, after), hi = std::max(before, after);
        for (const auto &[o, u] : holders_[i])
            if (u > lo && u <= hi)
                Close(o, after < before ? 1 : -1);
    }

    void SetWasteLeft(int64_t after) {
        wasteLeft_ = after;
        if (!counted_)
            return;
        while (overWaste_ < byWaste_.size() &&
               patterns_[std::size_t(byWaste_[overWaste_])].Waste > wasteLeft_)
            Close(byWaste_[overWaste_++], 1);
        while (overWaste_ > 0 && patterns_[std::size_t(byWaste_[overWaste_ - 1])].Waste <= wasteLeft_)
            Close(byWaste_[--overWaste_], -1);
    }

    bool Choose() {
        if (!Count())
            return false;
        int pick = -1;
        int64_t fewest = INT64_MAX;
        for (std::size_t i = 0; i < size_.size(); ++i) {
            if (need_[i] == 0)
                continue;
            const int64_t open = OpenCount(i, fewest);
            if (open >= fewest)
                continue;
            fewest = open;
            pick = int(i);
            if (fewest == 0)
                return false;
        }
        if (pick < 0)
            return true; // every piece is cut
        const std::vector<int> &favourites = favourites_[std::size_t(pick)];
        const std::vector<std::pair<int, int32_t>> &holders = holders_[std::size_t(pick)];
        for (std::size_t k = 0; k < favourites.size() + holders.size(); ++k) {
            const int o = k < favourites.size() ? favourites[k] : holders[k - favourites.size()].first;
            if ((k >= favourites.size() && share_[std::size_t(o)] > 0.0) || !Open(o))
                continue;
            const TPattern &pattern = patterns_[std::size_t(o)];
            for (const auto &[i, u] : pattern.Units)
                SetNeed(std::size_t(i), need_[std::size_t(i)] - u);
            SetWasteLeft(wasteLeft_ - pattern.Waste);
            chosen_.push_back(o);
            if (Choose())
                return true;
            chosen_.pop_back();
            SetWasteLeft(wasteLeft_ + pattern.Waste);
            for (const auto &[i, u] : pattern.Units)
                SetNeed(std::size_t(i), need_[std::size_t(i)] + u);
            if (nodes_ > nodeLimit_)
                return false;
        }
        return false;
    }

    std::vector<int32_t> size_, need_;
    int32_t capacity_;
    int64_t wasteLeft_;
    int64_t nodes_ = 0, nodeLimit_ = 0;
    std::function<bool()> stopped_;
    std::vector<int64_t> suffix_; // the pieces' total size from each index on
    std::vector<TPattern> patterns_;
    // Per index, the patterns that hold it and their units, and of them those of a share,
    // the highest first.
    std::vector<std::vector<std::pair<int, int32_t>>> holders_;
    std::vector<std::vector<int>> favourites_;
    std::map<std::vector<std::pair<int, int32_t>>, int> index_; // of the patterns
    std::vector<double> share_;                                 // per pattern
    std::vector<int> liked_;                                    // the patterns of a share
    std::vector<int> closed_;
    std::vector<int64_t> openCount_;
    std::vector<int> byWaste_;  // the patterns, the most waste first
    std::size_t overWaste_ = 0; // of them, those that waste more than is left
    bool counted_ = false;      // openCount_ and closed_ are kept
    std::vector<int> chosen_;
};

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
    // Prices patterns until none improves the LP or the rounds run out; false when the LP
    // needs the artificial columns (the stock cannot cover the pieces). bound is a proven
    // lower bound on the LP over all patterns, -COIN_DBL_MAX when there is none.
    bool ColumnGeneration(double &bound, int64_t rounds = INT64_MAX);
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
    void Dive(std::vector<int32_t> &best, int64_t nodes, int64_t offerNodes, int64_t lpWork);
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
    bool RecutGroups(std::vector<TBar> &bars, std::vector<int64_t> &used, int64_t &work, int64_t limit) const;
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
    TWorth Worth(const std::vector<int32_t> &counts) const;
    TCuttingStockResult Patterns(const std::vector<int32_t> &counts) const;

    const TCuttingStockProblem &p_;
    const TCuttingStockWork work_;
    const TCuttingStockClock &clock_;
    int64_t deadline_;
    bool ceilingReached_ = false; // the clock's ceiling ended a step before its work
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
    int artificials_ = 0;
    double artificialCost_ = 0.0;
    bool tieMode_ = false;
    int64_t boundUnits_ = 0; // the best lower bound on the stock, in units
    int64_t coverRounds_ = 0, nextCover_ = 0, nextRounding_ = 0;
    std::vector<TColumn> coverBars_; // an exact cover that ended the first LP
    // First Fit Decreasing's bars on the one stock length where they cost least (none where
    // no stock length holds every piece), and their stock in units.
    std::vector<TColumn> firstFitBars_;
    int64_t firstFitUnits_ = 0;
    // The first LP's exact cover, its patterns enumerated once for all its searches.
    std::unique_ptr<TExactCover> lpCover_;
    std::vector<int> lpCoverOrder_;
    bool lpCoverFailed_ = false;
    int64_t diveNodes_ = 0, diveOfferNodes_ = 0, diveNodesLeft_ = 0;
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
        rows.push_back(j);
        elements.push_back(1.0);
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
    for (int j = 0; j < artificials_; ++j)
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
        // On one stock length the LP's tail is long where an exact cover at the bound it
        // cannot beat is quick once the LP is within a bar of it: after CoverRounds rounds a
        // short search for one follows every CoverGap rounds on the LP's shares as they stand
        // (a search either ends soon or wanders long, and the shares change), all on one
        // share of the nodes; a cover ends the LP. So does the LP rounded onto the bound,
        // which costs little and is tried when the LP first comes within a bar of it, every
        // RoundingRounds rounds and again after twice the rounds.
        ++coverRounds_;
        if (pruning_ && stocks_.size() == 1 && coverRounds_ >= CoverRounds &&
            lp_->objectiveValue() < double(boundUnits_ + 1) - 1e-6) {
            const bool first = nextRounding_ == 0 || coverRounds_ == nextRounding_;
            if (first)
                nextRounding_ = 2 * coverRounds_;
            if ((first || coverRounds_ % RoundingRounds == 0) && RoundsToBound(coverBars_))
                break;
            if (coverRounds_ >= nextCover_) {
                nextCover_ = coverRounds_ + CoverGap;
                if (CoverDuringLp(coverBars_))
                    break;
            }
        }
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
    for (int j = 0; j < artificials_; ++j)
        artificial += x[j];
    return artificial <= 1e-7; // else the stock cannot cover the pieces (or the LP was cut short)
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

// The fullest pattern per unit of stock length, cut as often as it lasts, until the
// residual is cut; new patterns become columns. False when the stock runs out first.
// longestFirst: every pattern holds the longest piece left, so that pieces only a few
// limited stocks can take are served from them before other pieces use them up.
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
    std::vector<double> rowLower(std::size_t(rows_), -COIN_DBL_MAX),
        rowUpper(std::size_t(rows_), COIN_DBL_MAX);
    for (int i = 0; i < n; ++i)
        rowLower[std::size_t(i)] = p_.Pieces[std::size_t(i)].Demand;
    for (std::size_t s = 0; s < p_.Stocks.size(); ++s)
        if (quantityRow_[s] >= 0)
            rowUpper[std::size_t(quantityRow_[s])] = p_.Stocks[s].Quantity;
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
                if (k != j && x[k] - std::floor(x[k] + 1e-6) >= DiveRoundUp)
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

void TSolver::Dive(std::vector<int32_t> &best, int64_t nodes, int64_t offerNodes, int64_t lpWork) {
    TDiveState state;
    for (const TCuttingStockPiece &piece : p_.Pieces)
        state.Residual.push_back(piece.Demand);
    for (const TCuttingStockStock &stock : p_.Stocks)
        state.QuantityLeft.push_back(stock.Quantity);
    diveNodes_ = nodes;
    diveOfferNodes_ = offerNodes;
    diveNodesLeft_ = nodes;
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
        if (cover && cover->Prepare(nodes) && cover->Search(nodes, CoverShares(order))) {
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
    int64_t total = 0;
    for (const int i : order) {
        sizes.push_back(Size(i));
        units.push_back(p_.Pieces[std::size_t(i)].Demand);
        total += int64_t(Size(i)) * p_.Pieces[std::size_t(i)].Demand;
    }
    const int64_t waste = count * Capacity(s) - total;
    // Beside other stock lengths, one length alone is tried only where its bars leave less
    // than the shortest piece to spare: then few patterns qualify and the search is quick,
    // where with more to spare it wanders long.
    if (waste < 0 || (stocks_.size() > 1 && waste >= sizes.back()))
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
        if (!lpCover_ || !lpCover_->Prepare(budget)) {
            lpCoverFailed_ = true;
            lpCover_.reset();
            return false;
        }
    }
    const int64_t limit = std::min(budget, lpCover_->Nodes() + work_.ExactFillNodes / CoverTryShare);
    if (lpCover_->Nodes() >= limit)
        return false;
    if (!lpCover_->Search(limit, CoverShares(lpCoverOrder_)))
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
    std::vector<int32_t> counts = RoundAndRepair(std::vector<double>(solution, solution + columns_.size()));
    if (counts.empty())
        return false;
    RecutBars(counts, true, boundUnits_);
    if (Worth(counts).Units > boundUnits_)
        return false;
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

// One or two bars cut again onto one or two stocks: of less total length (material), or
// of the same total length whose tie terms add up to less, where the stock of the answer
// stays and its tie-break improves. The pairs come in a fixed order and the work is
// counted, so more work only goes further along the same moves.
void TSolver::RecutBars(std::vector<int32_t> &counts, bool material, int64_t target, bool onlyAtTarget,
                        int64_t share) {
    const int64_t limit = (material ? work_.MaterialSwapWork : work_.TieSwapWork) / share;
    if (limit <= 0)
        return;
    counts.resize(columns_.size(), 0);
    std::vector<TBar> bars;
    std::vector<int32_t> left(p_.Pieces.size());
    for (std::size_t i = 0; i < p_.Pieces.size(); ++i)
        left[i] = p_.Pieces[i].Demand;
    std::vector<int64_t> used(p_.Stocks.size(), 0);
    for (std::size_t j = 0; j < counts.size(); ++j)
        for (int32_t r = 0; r < counts[j]; ++r) {
            TBar bar{columns_[j].Stock, {}};
            for (const auto &[piece, units] : columns_[j].Units)
                for (int32_t u = 0; u < units && left[std::size_t(piece)] > 0; ++u) {
                    bar.Pieces.push_back(piece);
                    --left[std::size_t(piece)];
                }
            if (bar.Pieces.empty())
                continue;
            ++used[std::size_t(bar.Stock)];
            bars.push_back(std::move(bar));
        }
    // Per stock and per pair of stocks, one stock or a pair of the same total length with a
    // lower tie sum (-1: no second stock), the lowest first.
    const std::size_t k = p_.Stocks.size();
    const auto tie = [&](int s) { return s < 0 ? int64_t(0) : int64_t(p_.Stocks[std::size_t(s)].Tie); };
    const auto length = [&](int s) { return s < 0 ? int64_t(0) : int64_t(p_.Stocks[std::size_t(s)].Length); };
    std::vector<std::vector<std::pair<int, int>>> options(k * (k + 1));
    const auto list = [&](int a, int b) -> std::vector<std::pair<int, int>> & {
        return options[std::size_t(a) * (k + 1) + std::size_t(b + 1)];
    };
    std::vector<int> some{-1};
    some.insert(some.end(), stocks_.begin(), stocks_.end());
    bool anyOption = false;
    // The shortest first (material), then the lowest tie sum.
    const auto better = [&](const std::pair<int, int> &x, const std::pair<int, int> &y) {
        const int64_t lx = length(x.first) + length(x.second), ly = length(y.first) + length(y.second);
        if (material && lx != ly)
            return lx < ly;
        return tie(x.first) + tie(x.second) < tie(y.first) + tie(y.second);
    };
    for (const int a : stocks_)
        for (const int b : some) {
            if (b >= 0 && b < a)
                continue;
            std::vector<std::pair<int, int>> &replace = list(a, b);
            for (const int c : stocks_)
                for (const int d : some) {
                    if (d >= 0 && c > d)
                        continue;
                    const int64_t before = length(a) + length(b), after = length(c) + length(d);
                    if (material ? after < before
                                 : (b >= 0 || d >= 0) && after == before && tie(c) + tie(d) < tie(a) + tie(b))
                        replace.emplace_back(c, d);
                }
            std::stable_sort(replace.begin(), replace.end(), better);
            anyOption = anyOption || !replace.empty();
        }
    const auto room = [&](int s, int64_t extra) {
        return !Limited(p_.Stocks[std::size_t(s)]) ||
               used[std::size_t(s)] + extra <= p_.Stocks[std::size_t(s)].Quantity;
    };
    int64_t work = 0;
    bool moved = false, more = true;
    // What the moves lower, against target: the total length in units, or the tie sum.
    int64_t reached = 0;
    const auto sum = [&] {
        reached = 0;
        for (const TBar &bar : bars)
            reached += material ? length(bar.Stock) / unit_ : tie(bar.Stock);
    };
    sum();
    const auto going = [&] { return work < limit && reached > target; };
    std::vector<int> both, onC;
    // The pieces of bars i and j (none: -1) onto c and d (none: -1) when they fit; the
    // quantities are checked with i's and j's stocks given back.
    const auto recut = [&](std::size_t i, std::size_t j, int c, int d) {
        if (!(c == d ? room(c, 2) : room(c, 1) && (d < 0 || room(d, 1))))
            return false;
        both = bars[i].Pieces;
        if (j != SIZE_MAX)
            both.insert(both.end(), bars[j].Pieces.begin(), bars[j].Pieces.end());
        std::vector<int> piecesC, piecesD;
        if (d < 0) {
            int64_t total = 0;
            for (const int piece : both) {
                if (!Fits(piece, c))
                    return false;
                total += Size(piece);
            }
            work += int64_t(both.size());
            if (total > Capacity(c))
                return false;
            piecesC = both;
        } else {
            if (!SplitOnto(both, c, d, onC, work))
                return false;
            std::vector<bool> taken(both.size(), false);
            for (const int m : onC)
                taken[std::size_t(m)] = true;
            for (std::size_t m = 0; m < both.size(); ++m)
                (taken[m] ? piecesC : piecesD).push_back(both[m]);
        }
        const int sj = j == SIZE_MAX ? -1 : bars[j].Stock;
        reached -= material ? (length(bars[i].Stock) + length(sj) - length(c) - length(d)) / unit_
                            : tie(bars[i].Stock) + tie(sj) - tie(c) - tie(d);
        bars[i] = TBar{c, std::move(piecesC)};
        ++used[std::size_t(c)];
        if (d >= 0) {
            ++used[std::size_t(d)];
            if (j != SIZE_MAX)
                bars[j] = TBar{d, std::move(piecesD)};
            else
                bars.push_back(TBar{d, std::move(piecesD)});
        } else if (j != SIZE_MAX) {
            bars[j] = TBar{-1, {}}; // merged away
        }
        return true;
    };
    const auto tryReplace = [&](std::size_t i, std::size_t j) {
        const int si = bars[i].Stock, sj = j == SIZE_MAX ? -1 : bars[j].Stock;
        const int a = sj < 0 ? si : std::min(si, sj), b = sj < 0 ? -1 : std::max(si, sj);
        const std::vector<std::pair<int, int>> &replace = list(a, b);
        if (replace.empty())
            return false;
        int64_t total = 0; // what no stocks of less capacity hold
        for (const int piece : bars[i].Pieces)
            total += Size(piece);
        if (j != SIZE_MAX)
            for (const int piece : bars[j].Pieces)
                total += Size(piece);
        --used[std::size_t(si)];
        if (sj >= 0)
            --used[std::size_t(sj)];
        for (const auto &[c, d] : replace)
            if (Capacity(c) + (d < 0 ? 0 : Capacity(d)) >= total && recut(i, j, c, d))
                return true;
        ++used[std::size_t(si)];
        if (sj >= 0)
            ++used[std::size_t(sj)];
        return false;
    };
    while (more && going() && !OutOfTime()) {
        more = false;
        for (std::size_t i = 0; anyOption && i < bars.size() && going(); ++i) {
            if (bars[i].Stock < 0)
                continue;
            if (tryReplace(i, SIZE_MAX)) {
                moved = more = true;
                continue;
            }
            for (std::size_t j = i + 1; j < bars.size() && going(); ++j) {
                if (bars[j].Stock < 0 || !tryReplace(i, j))
                    continue;
                moved = more = true;
                if (bars[i].Stock < 0)
                    break;
            }
        }
        if (!material && !more && going() && !OutOfTime() && RecutGroups(bars, used, work, limit)) {
            moved = more = true;
            sum();
        }
    }
    if (!moved || (onlyAtTarget && reached > target))
        return;
    std::map<std::pair<int, std::vector<std::pair<int, int32_t>>>, std::size_t> index;
    for (std::size_t j = 0; j < columns_.size(); ++j)
        index.emplace(std::make_pair(columns_[j].Stock, columns_[j].Units), j);
    std::vector<std::size_t> chosen;
    for (const TBar &bar : bars) {
        if (bar.Stock < 0)
            continue;
        std::map<int, int32_t> units;
        for (const int piece : bar.Pieces)
            ++units[piece];
        TColumn column{bar.Stock, std::vector<std::pair<int, int32_t>>(units.begin(), units.end())};
        const auto key = std::make_pair(column.Stock, column.Units);
        const auto it = index.find(key);
        if (it != index.end()) {
            chosen.push_back(it->second);
            continue;
        }
        const std::size_t j = columns_.size() + pending_.size();
        index.emplace(key, j);
        chosen.push_back(j);
        AddColumn(column);
    }
    FlushColumns();
    std::vector<int32_t> found(columns_.size(), 0);
    for (const std::size_t j : chosen)
        ++found[j];
    if (Covers(found) && Worth(found) < Worth(counts))
        counts = found;
}

// Three or four bars cut again onto one stock fewer of the same total length and a lower
// tie sum (four 30' bars onto three 40'), which no move of one or two bars reaches. The
// moves go biggest gain first, the bars of a stock emptiest first; true when one was made.
bool TSolver::RecutGroups(std::vector<TBar> &bars, std::vector<int64_t> &used, int64_t &work,
                          int64_t limit) const {
    const auto tie = [&](const std::vector<int> &set) {
        int64_t sum = 0;
        for (const int s : set)
            sum += p_.Stocks[std::size_t(s)].Tie;
        return sum;
    };
    const auto length = [&](const std::vector<int> &set) {
        int64_t sum = 0;
        for (const int s : set)
            sum += p_.Stocks[std::size_t(s)].Length;
        return sum;
    };
    std::vector<std::vector<int>> sets[GroupRecutBars + 1];
    std::vector<int> set;
    const std::function<void(std::size_t, int)> multisets = [&](std::size_t from, int size) {
        sets[std::size_t(size)].push_back(set);
        if (size == GroupRecutBars)
            return;
        for (std::size_t k = from; k < stocks_.size(); ++k) {
            set.push_back(stocks_[k]);
            multisets(k, size + 1);
            set.pop_back();
        }
    };
    multisets(0, 0);
    std::vector<std::pair<std::vector<int>, std::vector<int>>> moves;
    for (int size = 3; size <= GroupRecutBars; ++size)
        for (const std::vector<int> &from : sets[std::size_t(size)])
            for (const std::vector<int> &to : sets[std::size_t(size - 1)])
                if (length(to) == length(from) && tie(to) < tie(from))
                    moves.emplace_back(from, to);
    std::stable_sort(moves.begin(), moves.end(), [&](const auto &a, const auto &b) {
        return tie(a.second) - tie(a.first) < tie(b.second) - tie(b.first);
    });
    std::vector<int64_t> filled(bars.size(), 0);
    for (std::size_t i = 0; i < bars.size(); ++i)
        for (const int piece : bars[i].Pieces)
            filled[i] += Size(piece);
    std::vector<std::vector<std::size_t>> byStock(p_.Stocks.size());
    for (std::size_t i = 0; i < bars.size(); ++i)
        if (bars[i].Stock >= 0)
            byStock[std::size_t(bars[i].Stock)].push_back(i);
    for (std::vector<std::size_t> &list : byStock)
        std::stable_sort(list.begin(), list.end(),
                         [&](std::size_t a, std::size_t b) { return filled[a] < filled[b]; });
    std::vector<int> pieces;
    std::vector<std::vector<int>> packed;
    // Named references, not structured bindings: the lambda below captures them, which
    // older compilers refuse for bindings.
    for (const auto &move : moves) {
        const std::vector<int> &from = move.first;
        const std::vector<int> &to = move.second;
        int64_t capacity = 0;
        for (const int s : to)
            capacity += Capacity(s);
        bool enough = true;
        for (const int s : to) {
            const int64_t given = std::count(from.begin(), from.end(), s);
            const int64_t taken = std::count(to.begin(), to.end(), s);
            if (Limited(p_.Stocks[std::size_t(s)]) &&
                used[std::size_t(s)] - given + taken > p_.Stocks[std::size_t(s)].Quantity)
                enough = false;
        }
        if (!enough)
            continue;
        // The bars of from, one list position per place, increasing within a stock.
        std::vector<std::size_t> at(from.size(), 0), chosen(from.size());
        const std::function<bool(std::size_t, int64_t)> choose = [&](std::size_t k, int64_t total) {
            if (work >= limit)
                return false;
            if (k == from.size()) {
                ++work;
                if (total > capacity)
                    return false;
                pieces.clear();
                for (const std::size_t i : chosen)
                    pieces.insert(pieces.end(), bars[i].Pieces.begin(), bars[i].Pieces.end());
                return PackOnto(pieces, to, packed, work);
            }
            const std::vector<std::size_t> &list = byStock[std::size_t(from[k])];
            const std::size_t first = k > 0 && from[k - 1] == from[k] ? at[k - 1] + 1 : 0;
            for (std::size_t a = first; a < list.size(); ++a) {
                at[k] = a;
                chosen[k] = list[a];
                if (choose(k + 1, total + filled[list[a]]))
                    return true;
                if (work >= limit)
                    return false;
            }
            return false;
        };
        if (!choose(0, 0))
            continue;
        for (std::size_t k = 0; k < from.size(); ++k) {
            --used[std::size_t(from[k])];
            bars[chosen[k]] = k < to.size() ? TBar{to[k], std::move(packed[k])} : TBar{-1, {}};
            if (k < to.size())
                ++used[std::size_t(to[k])];
        }
        return true;
    }
    return false;
}

// The pieces onto one bar of each of the stocks, depth first over the pieces longest
// first within GroupPackNodes nodes (each one unit of work); packed: the pieces per stock.
bool TSolver::PackOnto(std::vector<int> pieces, const std::vector<int> &stocks,
                       std::vector<std::vector<int>> &packed, int64_t &work) const {
    std::stable_sort(pieces.begin(), pieces.end(), [&](int a, int b) { return Size(a) > Size(b); });
    std::vector<int64_t> room;
    for (const int s : stocks)
        room.push_back(Capacity(s));
    std::vector<std::size_t> bin(pieces.size());
    int64_t nodes = GroupPackNodes;
    const std::function<bool(std::size_t)> place = [&](std::size_t m) {
        if (m == pieces.size())
            return true;
        if (--nodes < 0)
            return false;
        ++work;
        for (std::size_t b = 0; b < stocks.size(); ++b) {
            // A bin like an earlier one with the same room left is the same choice.
            bool same = false;
            for (std::size_t e = 0; e < b && !same; ++e)
                same = stocks[e] == stocks[b] && room[e] == room[b];
            if (same || room[b] < Size(pieces[m]) || !Fits(pieces[m], stocks[b]))
                continue;
            room[b] -= Size(pieces[m]);
            bin[m] = b;
            if (place(m + 1))
                return true;
            room[b] += Size(pieces[m]);
            if (nodes < 0)
                return false;
        }
        return false;
    };
    if (!place(0))
        return false;
    packed.assign(stocks.size(), {});
    for (std::size_t m = 0; m < pieces.size(); ++m)
        packed[bin[m]].push_back(pieces[m]);
    return true;
}

// The pieces split onto a stock c and a stock d: a subset that fits c whose rest fits d,
// by the subset sums up to the smaller capacity (each word of them one unit of work).
// onC: the indexes into pieces of the subset.
bool TSolver::SplitOnto(const std::vector<int> &pieces, int c, int d, std::vector<int> &onC,
                        int64_t &work) const {
    onC.clear();
    bool swapped = false;
    if (Capacity(d) < Capacity(c)) {
        std::swap(c, d);
        swapped = true;
    }
    int64_t total = 0;
    for (const int piece : pieces) {
        if (!Fits(piece, c) && !Fits(piece, d))
            return false;
        total += Size(piece);
    }
    const int64_t capC = Capacity(c), capD = Capacity(d);
    if (total > capC + capD)
        return false;
    const int64_t lowest = std::max<int64_t>(0, total - capD); // what c must take at least
    const std::size_t n = pieces.size(), words = std::size_t(capC / 64 + 1);
    std::vector<uint64_t> reach((n + 1) * words, 0);
    reach[0] = 1;
    for (std::size_t m = 0; m < n; ++m) {
        uint64_t *next = &reach[(m + 1) * words];
        const uint64_t *prev = &reach[m * words];
        std::copy(prev, prev + words, next);
        const int64_t size = Size(pieces[m]);
        if (Fits(pieces[m], c) && size <= capC) {
            std::vector<uint64_t> shifted(prev, prev + words);
            ShiftOr(shifted, size);
            for (std::size_t w = 0; w < words; ++w)
                next[w] |= shifted[w];
        }
        work += int64_t(words);
    }
    const uint64_t *last = &reach[n * words];
    int64_t t = -1;
    for (int64_t v = capC; v >= lowest; --v)
        if ((last[std::size_t(v / 64)] >> (v % 64)) & 1) {
            t = v;
            break;
        }
    if (t < 0)
        return false;
    std::vector<bool> inC(n, false);
    for (std::size_t m = n; m-- > 0;) {
        const uint64_t *prev = &reach[m * words];
        if ((prev[std::size_t(t / 64)] >> (t % 64)) & 1)
            continue;
        inC[m] = true;
        t -= Size(pieces[m]);
    }
    for (std::size_t m = 0; m < n; ++m)
        if (inC[m] != swapped) {
            if (!Fits(pieces[m], swapped ? d : c))
                return false;
        } else if (!Fits(pieces[m], swapped ? c : d)) {
            return false;
        }
    for (std::size_t m = 0; m < n; ++m)
        if (inC[m] != swapped)
            onC.push_back(int(m));
    return true;
}

// Whole patterns by Cbc from the answer in hand, within the work's nodes: for the least
// stock, or (tie) for the least tie terms with the stock held to the answer's. Kept only
// when it is better.
void TSolver::ImproveByMip(std::vector<int32_t> &counts, bool tie, double target,
                           const std::vector<double> &duals, double lpValue) {
    if (work_.MipNodes <= 0)
        return;
    const int n = int(p_.Pieces.size());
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
    std::vector<double> rowLower(std::size_t(rows_), -COIN_DBL_MAX),
        rowUpper(std::size_t(rows_), COIN_DBL_MAX);
    for (int i = 0; i < n; ++i)
        rowLower[std::size_t(i)] = p_.Pieces[std::size_t(i)].Demand;
    for (std::size_t s = 0; s < p_.Stocks.size(); ++s)
        if (quantityRow_[s] >= 0)
            rowUpper[std::size_t(quantityRow_[s])] = p_.Stocks[s].Quantity;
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

int64_t TSolver::LeastTieAtTotals(int64_t lo, int64_t hi) const {
    std::vector<std::pair<int64_t, int64_t>> items; // (units, tie), limited stocks split in powers of two
    std::vector<bool> bounded;
    for (const int s : stocks_) {
        const TCuttingStockStock &stock = p_.Stocks[std::size_t(s)];
        const int64_t units = stock.Length / unit_;
        if (!Limited(stock)) {
            items.emplace_back(units, stock.Tie);
            bounded.push_back(false);
            continue;
        }
        for (int64_t k = 1, left = std::min<int64_t>(stock.Quantity, hi / units); left > 0; k *= 2) {
            const int64_t take = std::min(k, left);
            items.emplace_back(units * take, int64_t(stock.Tie) * take);
            bounded.push_back(true);
            left -= take;
        }
    }
    if (hi < 0 || lo > hi || (hi + 1) * int64_t(items.size()) > MaterialDpWorkLimit)
        return INT64_MIN;
    constexpr int64_t None = INT64_MAX;
    std::vector<int64_t> least(std::size_t(hi + 1), None);
    least[0] = 0;
    const auto relax = [&](int64_t t, int64_t units, int64_t tie) {
        if (least[std::size_t(t - units)] != None)
            least[std::size_t(t)] = std::min(least[std::size_t(t)], least[std::size_t(t - units)] + tie);
    };
    for (std::size_t k = 0; k < items.size(); ++k) {
        const auto [units, tie] = items[k];
        if (bounded[k]) {
            for (int64_t t = hi; t >= units; --t)
                relax(t, units, tie);
        } else {
            for (int64_t t = units; t <= hi; ++t)
                relax(t, units, tie);
        }
    }
    int64_t best = None;
    for (int64_t t = std::max<int64_t>(lo, 0); t <= hi; ++t)
        best = std::min(best, least[std::size_t(t)]);
    return best == None ? INT64_MIN : best;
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
    lp_->loadProblem(n, rows_, starts.data(), rowIndex.data(), elements.data(), lower.data(), upper.data(),
                     objective.data(), rowLower.data(), rowUpper.data());
    artificials_ = n;
    InitialColumns();
    return true;
}

TCuttingStockResult TSolver::Run() {
    TCuttingStockResult result;
    if (!Setup())
        return result;
    double lpBound = -COIN_DBL_MAX;
    const int64_t material = MaterialLowerBound(p_);
    boundUnits_ = material / unit_; // what an exact cover aims at meanwhile
    pruning_ = true;
    pruneLimit_ = std::max(PruneAbove, PrunePerRow * std::size_t(rows_));
    pruneAbove_ = pruneLimit_;
    const bool lpSolved = ColumnGeneration(lpBound);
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
        if (coverBars_.empty() && (OutOfTime() || !ExactCover(work_.ExactFillNodes, bars))) {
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
    if (Worth(counts).Units > boundUnits_ && !OutOfTime())
        RecutBars(counts, true, boundUnits_);
    if (coverBars_.empty() && Worth(counts).Units > boundUnits_ && !OutOfTime() &&
        ExactCover(work_.ExactFillNodes, bars))
        TakeBars(bars, counts);
    if (Worth(counts).Units > boundUnits_ && roundsLeft_ > 0 && !OutOfTime()) {
        Dive(counts, work_.DiveNodes, work_.DiveOfferNodes, work_.DiveWork);
    }
    if (Worth(counts).Units > boundUnits_ && !OutOfTime())
        ImproveByMip(counts, false, double(boundUnits_), duals, lpValue);

    // The tie-break among answers of this stock: a second LP holds the stock and prices
    // for the least tie terms; its value rounded up bounds every answer's.
    bool tieBounded = true;
    int64_t tieBound = 0;
    bool ties = false;
    for (const int s : stocks_)
        ties = ties || p_.Stocks[std::size_t(s)].Tie != 0;
    if (ties) {
        // The stocks alone, whatever they hold, may already prove the answer's tie terms.
        tieBound = LeastTieAtTotals(boundUnits_, Worth(counts).Units);
        tieBounded = tieBound > INT64_MIN;
        // Bars cut again onto that bound cost little where they meet it (and the LP and the
        // MIP below then have nothing left to find); where they wander, they stop early.
        if (tieBounded && Worth(counts).Tie > tieBound && !OutOfTime())
            RecutBars(counts, false, tieBound, true, TieRecutShare);
        if (!(tieBounded && Worth(counts).Tie <= tieBound) && !OutOfTime() && roundsLeft_ > 0) {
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
            if (Worth(counts).Tie > (tieBounded ? tieBound : INT64_MIN) && !OutOfTime())
                ImproveByMip(counts, true, tieBounded ? double(tieBound) : -COIN_DBL_MAX, tieDuals,
                             tieLp > -COIN_DBL_MAX ? tieLp : 0.0);
            if (Worth(counts).Tie > (tieBounded ? tieBound : INT64_MIN))
                RecutBars(counts, false, tieBounded ? tieBound : INT64_MIN);
            // Still short of its bound: a dive on the tie LP, within the answer's stock.
            if (Worth(counts).Tie > (tieBounded ? tieBound : INT64_MIN) && roundsLeft_ > 0 && !OutOfTime()) {
                diveTieUnits_ = Worth(counts).Units;
                diveTieTarget_ = tieBounded ? tieBound : INT64_MIN;
                Dive(counts, work_.TieDiveNodes, work_.TieDiveOfferNodes, work_.DiveWork);
            }
        }
    }
    TCuttingStockResult patterns = Patterns(counts);
    patterns.CeilingReached = ceilingReached_ || (!clock_.Stopped() && clock_.Milliseconds() >= deadline_);
    patterns.LpProven = result.LpProven;
    patterns.LpBound = result.LpBound;
    patterns.Bound = bound;
    patterns.TieBounded = tieBounded;
    patterns.TieBound = tieBound;
    return patterns;
}

// Martello and Toth's L2 bound on the bars of one capacity: pieces longer than half a bar
// never share one, and the shorter ones fill what they leave at best exactly.
int64_t BarsBoundL2(std::vector<std::pair<int64_t, int64_t>> sized, int64_t capacity) {
    std::sort(sized.begin(), sized.end());
    const std::size_t n = sized.size();
    std::vector<int64_t> count(n + 1, 0), sum(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        count[i + 1] = count[i] + sized[i].second;
        sum[i + 1] = sum[i] + sized[i].first * sized[i].second;
    }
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
    for (const int64_t a : alphas) {
        const std::size_t big = firstAbove(capacity - a);
        const int64_t n1 = count[n] - count[big];
        const std::size_t middle = std::min(half, big);
        const int64_t n2 = count[big] - count[middle], s2 = sum[big] - sum[middle];
        const std::size_t small = firstAtLeast(a);
        const int64_t s3 = small < half ? sum[half] - sum[small] : 0;
        const int64_t free = n2 * capacity - s2;
        best = std::max(best, n1 + n2 + std::max<int64_t>(0, (s3 - free + capacity - 1) / capacity));
    }
    return best;
}

} // namespace

TCuttingStockResult SolveCuttingStock(const TCuttingStockProblem &problem, const TCuttingStockWork &work,
                                      int64_t budgetMilliseconds, const TCuttingStockClock &clock) {
    TSolver solver(problem, work, budgetMilliseconds, clock);
    return solver.Run();
}

int64_t MaterialLowerBound(const TCuttingStockProblem &problem) {
    int64_t demand = 0;
    int32_t shortest = 0;
    for (const TCuttingStockPiece &piece : problem.Pieces) {
        if (piece.Demand <= 0)
            continue;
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
        rest -= int64_t(std::ceil(use * double(capacity(s)) - 1e-9));
    }
    if (rest > 0)
        return -1;
    const int64_t unit = GcdOfLengths(problem.Stocks, usable);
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
        for (int64_t k = 1, left = stock.Quantity; left > 0; k *= 2) {
            const int64_t take = std::min(k, left);
            items.emplace_back(cost * take, capacity(s) * take);
            bounded.push_back(true);
            left -= take;
        }
    }
    if (states * int64_t(items.size()) > MaterialDpWorkLimit)
        return std::max(relaxedBound, barsBound);
    std::vector<int64_t> best(std::size_t(states + 1), -1);
    best[0] = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const auto [cost, cap] = items[k];
        if (cost > states)
            continue;
        if (bounded[k]) {
            for (int64_t t = states; t >= cost; --t)
                if (best[std::size_t(t - cost)] >= 0)
                    best[std::size_t(t)] = std::max(best[std::size_t(t)], best[std::size_t(t - cost)] + cap);
        } else {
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
    for (int64_t k = most; k >= 0; --k) {
        const int64_t restTotal = target - k * length;
        if ((reach[std::size_t(restTotal / 64)] >> (restTotal % 64)) & 1)
            return k;
    }
    return -1;
}

} // namespace twk
