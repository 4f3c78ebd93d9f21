#include "nesting/PlateTilingBlocks.h"

#include <algorithm>
#include <utility>

namespace twk {

// Every block left is a whole sheet or a strip; the strips of each kind are shared out
// into sheets whose strips fill them exactly.
bool TTilingBlocks::StackStrips() {
    sheets_.clear();
    std::vector<int> across, along;
    for (const int block : active_) {
        const TNode &n = nodes_[std::size_t(block)];
        if (Whole(n))
            sheets_.push_back({block});
        else if (StripAcross(n))
            across.push_back(block);
        else if (StripAlong(n))
            along.push_back(block);
        else
            return false;
    }
    auto depth = [&](int block, bool isAcross) { return StripDepth(nodes_[std::size_t(block)], isAcross); };
    for (const bool isAcross : {true, false}) {
        std::vector<int> &strips = isAcross ? across : along;
        std::stable_sort(strips.begin(), strips.end(),
                         [&](int a, int b) { return depth(a, isAcross) > depth(b, isAcross); });
        std::vector<int32_t> sizes;
        for (const int block : strips)
            sizes.push_back(depth(block, isAcross));
        std::vector<std::vector<std::size_t>> bins;
        if (!ShareIntoExactBins(sizes, isAcross ? length_ : width_, [this] { return !OutOfSteps(); },
                                [this] { return StepsSpent(); }, bins))
            return false;
        for (const std::vector<std::size_t> &bin : bins) {
            std::vector<int> sheet;
            for (const std::size_t i : bin)
                sheet.push_back(strips[i]);
            sheets_.push_back(std::move(sheet));
        }
    }
    return true;
}

namespace {

struct TExactBins {
    const std::vector<int32_t> &sizes;
    const int32_t whole;
    const std::function<bool()> &step, &spent;
    std::vector<std::vector<std::size_t>> &bins;
    std::vector<bool> used = std::vector<bool>(sizes.size(), false);

    bool Open() {
        std::size_t first = 0;
        while (first < used.size() && used[first])
            ++first;
        if (first == used.size())
            return true;
        used[first] = true;
        std::vector<std::size_t> bin{first};
        const bool done = Complete(whole - sizes[first], first + 1, bin);
        used[first] = false;
        return done;
    }

    bool Complete(int32_t room, std::size_t from, std::vector<std::size_t> &bin) {
        if (!step())
            return false;
        if (room == 0) {
            bins.push_back(bin);
            if (Open())
                return true;
            bins.pop_back();
            return false;
        }
        int32_t tried = -1;
        for (std::size_t i = from; i < sizes.size(); ++i) {
            if (used[i] || sizes[i] > room || sizes[i] == tried)
                continue;
            tried = sizes[i]; // an equal size next would give the same bins
            used[i] = true;
            bin.push_back(i);
            const bool done = Complete(room - sizes[i], i + 1, bin);
            bin.pop_back();
            used[i] = false;
            if (done)
                return true;
            if (spent())
                return false;
        }
        return false;
    }
};

} // namespace

bool ShareIntoExactBins(const std::vector<int32_t> &sizes, int32_t whole, const std::function<bool()> &step,
                        const std::function<bool()> &spent, std::vector<std::vector<std::size_t>> &bins) {
    bins.clear();
    return TExactBins{sizes, whole, step, spent, bins}.Open();
}

// Lays block `id` out with its corner at (x, y); `across`: its frame's axes swapped.
void TTilingBlocks::Emit(int id, int32_t x, int32_t y, bool across,
                         std::vector<TTilingPlacement> &out) const {
    const TNode &n = nodes_[std::size_t(id)];
    if (n.Piece >= 0) {
        const int32_t w = across ? n.H : n.W, h = across ? n.W : n.H;
        out.push_back({n.Piece, x + 1, y + 1, w - p_.Kerf, h - p_.Kerf});
        return;
    }
    const TNode &first = nodes_[std::size_t(n.First)];
    const int32_t dx = n.AlongX ? first.W : 0, dy = n.AlongX ? 0 : first.H;
    Emit(n.First, x, y, across, out);
    Emit(n.Second, x + (across ? dy : dx), y + (across ? dx : dy), across != n.SecondAcross, out);
}

std::vector<TTilingSheet> TTilingBlocks::LaidOut() const {
    std::vector<TTilingSheet> sheets;
    for (const std::vector<int> &sheet : sheets_) {
        TTilingSheet out{{}, 1};
        int32_t at = 0;
        for (const int block : sheet) {
            const TNode &n = nodes_[std::size_t(block)];
            if (StripAcross(n) || Whole(n)) { // as wide as the sheet: stacked along y
                const bool across = n.W != width_;
                Emit(block, 0, at, across, out.Placements);
                at += across ? n.W : n.H;
            } else { // as long as the sheet: side by side along x
                const bool across = n.H != length_;
                Emit(block, at, 0, across, out.Placements);
                at += across ? n.H : n.W;
            }
        }
        sheets.push_back(std::move(out));
    }
    return sheets;
}

} // namespace twk
