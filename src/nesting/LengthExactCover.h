#pragma once

// The length optimiser's exact cover of the pieces by patterns on one stock length.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

namespace twk::cuttingstock {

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
        // Counted first and kept only when the count stays within the nodes: most searches
        // that run out do so here, and keeping what they found cost most of their time.
        std::vector<std::pair<int, int32_t>> units;
        const int64_t before = nodes_;
        Enumerate(0, capacity_, units, false);
        if (nodes_ > nodeLimit_)
            return false;
        nodes_ = before;
        Enumerate(0, capacity_, units, true);
        if (nodes_ > nodeLimit_)
            return false;
        Index();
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
            for (const auto &[i, u] : Units(o))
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
            for (const auto &[i, u] : Units(o)) {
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
            bars.push_back(UnitsCopy(o));
        return bars;
    }

private:
    void Index() {
        const std::size_t n = size_.size();
        holders_.assign(n, {});
        for (std::size_t o = 0; o < patterns_.size(); ++o) {
            for (const auto &[i, u] : Units(int(o)))
                holders_[std::size_t(i)].emplace_back(int(o), u);
            index_.emplace(UnitsCopy(int(o)), int(o));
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
    }

    // Patterns are many and short: their units share one pool, where a vector each spent
    // most of the enumeration on allocations.
    struct TPattern {
        uint32_t Begin = 0, End = 0; // of pool_
        int64_t Waste = 0;
    };
    std::span<const std::pair<int, int32_t>> Units(int o) const {
        const TPattern &pattern = patterns_[std::size_t(o)];
        return {pool_.data() + pattern.Begin, pattern.End - pattern.Begin};
    }
    std::vector<std::pair<int, int32_t>> UnitsCopy(int o) const {
        const auto units = Units(o);
        return {units.begin(), units.end()};
    }

    void Enumerate(std::size_t k, int64_t room, std::vector<std::pair<int, int32_t>> &units, bool keep) {
        if (!Count())
            return;
        if (keep && !units.empty() && room <= wasteLeft_) {
            const auto begin = uint32_t(pool_.size());
            pool_.insert(pool_.end(), units.begin(), units.end());
            patterns_.push_back({begin, uint32_t(pool_.size()), room});
        }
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
                Enumerate(i + 1, room - int64_t(u) * size_[i], units, keep);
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
        for (const auto &[i, u] : Units(o))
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
            for (const auto &[i, u] : Units(o))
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
            for (const auto &[i, u] : Units(o))
                SetNeed(std::size_t(i), need_[std::size_t(i)] - u);
            SetWasteLeft(wasteLeft_ - pattern.Waste);
            chosen_.push_back(o);
            if (Choose())
                return true;
            chosen_.pop_back();
            SetWasteLeft(wasteLeft_ + pattern.Waste);
            for (const auto &[i, u] : Units(o))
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
    std::vector<std::pair<int, int32_t>> pool_; // the patterns' units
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

} // namespace twk::cuttingstock
