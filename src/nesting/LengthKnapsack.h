#pragma once

// The pricing step of the length optimiser: the most valuable pieces on one stock.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace twk::cuttingstock {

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

} // namespace twk::cuttingstock
