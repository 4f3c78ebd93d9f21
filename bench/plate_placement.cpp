// The plate placement search on benchmark instances (the neutral format of the nesting
// benchmarks), sheet by sheet, beside the best MaxRects rule as the
// baseline. Each sheet takes the best layout of a normal search (first cycle, one layout
// kept) on the pieces left, cut as often as the pieces allow. The plate optimiser's own
// choices (stock order, alternatives, cycles) are not used here.
//
//   bench_plate_placement INSTANCE.json SOLUTION.json [--intensity N] [--shearing]
//                         [--speed F] [--maxrects]
//
// --speed F runs the search's clock F times faster than the wall clock, so the time
// limits shrink by that factor; --maxrects writes the baseline's solution instead.
#include "PlateBench.h"

#include "nesting/PlatePlacementSearch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace twk;
using namespace twk::bench;

namespace {

// The engine as a lone program needs it: a clock and a pass count, nothing to show.
class BenchLink : public TQuietNestingEngineLink {
public:
    explicit BenchLink(double speed) : clock_(speed) {}
    TNestClock &Clock() override { return clock_; }
    bool Aborted() override { return false; }
    void PassCompleted() override { ++passes; }
    uint32_t GroupPasses() override { return static_cast<uint32_t>(passes); }
    uint64_t passes = 0;

private:
    ScaledClock clock_;
};

// Sheet by sheet with the placement search. The search's width runs along x, which is
// the benchmark's y (the sheet's width); its length along the benchmark's x.
std::vector<Sheet> NestWithSearch(const Instance &in, int intensity, bool shearing, double speed,
                                  std::vector<Piece> &left, uint64_t &passes) {
    BenchLink link(speed);
    auto search = std::make_unique<TPlatePlacementSearch>(link);
    std::vector<int> stockLeft;
    for (const Stock &s : in.stocks)
        stockLeft.push_back(s.quantity);
    std::vector<Sheet> sheets;
    std::vector<Piece> pending = in.units;
    for (;;) {
        // Items: one per size, in the master list's order (area, width, length descending).
        std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> bySize;
        for (size_t i = 0; i < pending.size(); ++i)
            bySize[{pending[i].width, pending[i].length}].push_back(i);
        std::vector<std::pair<int32_t, int32_t>> sizes;
        for (const auto &entry : bySize)
            sizes.push_back(entry.first);
        std::sort(sizes.begin(), sizes.end(), [](const auto &a, const auto &b) {
            const int64_t areaA = int64_t{a.first} * a.second;
            const int64_t areaB = int64_t{b.first} * b.second;
            return areaA != areaB ? areaA > areaB : a > b;
        });
        std::vector<TPlatePlacementItem> items;
        for (const auto &size : sizes)
            items.push_back({size.first, size.second, static_cast<int32_t>(bySize[size].size())});
        if (items.empty())
            break;

        // The stock whose best layout wastes the least share of its area.
        int chosen = -1;
        double bestWaste = 2;
        PlateLayoutRecord best;
        for (size_t s = 0; s < in.stocks.size(); ++s) {
            if (stockLeft[s] == 0)
                continue;
            TPlatePlacementInput request;
            request.Items = items;
            request.SheetWidth = in.stocks[s].width;
            request.SheetLength = in.stocks[s].length;
            request.FlipsAllowed = in.stocks[s].turning;
            request.Kerf = in.kerf;
            request.Shearing = shearing;
            request.FirstCycle = true;
            request.IntensityLevel = intensity;
            request.PatternsToKeep = 1;
            if (search->PlateNestingPlacementSearch(request, false) == 0)
                continue;
            const PlateLayoutRecord &layout = search->Result(1);
            const double waste = static_cast<double>(layout.UnusedArea) / static_cast<double>(layout.SheetArea);
            if (waste < bestWaste) {
                bestWaste = waste;
                best = layout;
                chosen = static_cast<int>(s);
            }
        }
        if (chosen < 0)
            break;

        // Cut the layout as often as its pieces are left.
        for (;;) {
            std::vector<std::pair<size_t, bool>> taken; // pending index, turned
            std::map<std::pair<int32_t, int32_t>, size_t> used;
            for (int i = 0; i < best.PieceCount; ++i) {
                const PlateLayoutPiece &p = best.Pieces[i];
                bool turned = false;
                auto it = bySize.find({p.XSize, p.YSize});
                if (it == bySize.end() || used[it->first] >= it->second.size()) {
                    it = bySize.find({p.YSize, p.XSize});
                    turned = true;
                }
                if (it == bySize.end() || used[it->first] >= it->second.size())
                    break;
                taken.push_back({it->second[used[it->first]++], turned});
            }
            if (static_cast<int>(taken.size()) != best.PieceCount || stockLeft[chosen] == 0)
                break;
            Sheet sheet{in.stocks[chosen].id, {}};
            for (int i = 0; i < best.PieceCount; ++i) {
                const PlateLayoutPiece &p = best.Pieces[i];
                sheet.placements.push_back({pending[taken[i].first].id, p.YStart - 1, p.XStart - 1, taken[i].second});
            }
            sheets.push_back(sheet);
            if (stockLeft[chosen] > 0)
                --stockLeft[chosen];
            std::vector<bool> gone(pending.size(), false);
            for (const auto &t : taken)
                gone[t.first] = true;
            // Indexes in bySize refer to the old pending list: rebuild both.
            std::vector<Piece> rest;
            for (size_t i = 0; i < pending.size(); ++i)
                if (!gone[i])
                    rest.push_back(pending[i]);
            pending.swap(rest);
            bySize.clear();
            for (size_t i = 0; i < pending.size(); ++i)
                bySize[{pending[i].width, pending[i].length}].push_back(i);
        }
    }
    left = pending;
    passes = link.passes;
    return sheets;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s INSTANCE.json SOLUTION.json [--intensity N] [--shearing] [--speed F] "
                             "[--maxrects]\n",
                     argv[0]);
        return 2;
    }
    int intensity = 5;
    bool shearing = false;
    bool maxRects = false;
    double speed = 1;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--intensity" && i + 1 < argc)
            intensity = std::atoi(argv[++i]);
        else if (arg == "--speed" && i + 1 < argc)
            speed = std::atof(argv[++i]);
        else if (arg == "--shearing")
            shearing = true;
        else if (arg == "--maxrects")
            maxRects = true;
    }
    const Instance in = ReadInstance(argv[1]);
    const auto start = std::chrono::steady_clock::now();
    std::vector<Piece> left;
    uint64_t passes = 0;
    const std::vector<Sheet> sheets =
        maxRects ? NestWithMaxRects(in, left) : NestWithSearch(in, intensity, shearing, speed, left, passes);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    WriteSolution(argv[2], sheets, left, seconds);
    std::printf("sheets %zu unplaced %zu seconds %.1f passes %llu\n", sheets.size(), left.size(), seconds,
                static_cast<unsigned long long>(passes));
    return 0;
}
