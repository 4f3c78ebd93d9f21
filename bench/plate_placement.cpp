// The plate placement search on benchmark instances (the neutral format of the nesting
// benchmarks), sheet by sheet, beside a MaxRects best-short-side-fit packer as the
// baseline. Each sheet takes the best layout of a normal search (first cycle, one layout
// kept) on the pieces left, cut as often as the pieces allow. The plate optimiser's own
// choices (stock order, alternatives, cycles) are not used here.
//
//   bench_plate_placement INSTANCE.json SOLUTION.json [--intensity N] [--shearing]
//                         [--speed F] [--maxrects]
//
// --speed F runs the search's clock F times faster than the wall clock, so the time
// limits shrink by that factor; --maxrects writes the baseline's solution instead.
#include "nesting/PlatePlacementSearch.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace twk;

namespace {

struct Stock {
    QString id;
    int32_t length, width; // along the benchmark's x and y
    int quantity;          // -1: unlimited
    bool turning;
};

struct Piece {
    QString id;
    int32_t length, width;
};

struct Placement {
    QString piece;
    int32_t x, y;
    bool turned;
};

struct Sheet {
    QString stock;
    std::vector<Placement> placements;
};

struct Instance {
    int32_t kerf = 0;
    std::vector<Stock> stocks;
    std::vector<Piece> units; // one entry per unit to cut
};

Instance ReadInstance(const char *path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(2);
    }
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    Instance in;
    in.kerf = root.value("kerf").toInt();
    const bool turning = root.value("turning").toBool();
    for (const QJsonValue &v : root.value("stocks").toArray()) {
        const QJsonObject s = v.toObject();
        in.stocks.push_back({s.value("id").toString(), s.value("length").toInt(), s.value("width").toInt(),
                             s.value("quantity").isNull() ? -1 : s.value("quantity").toInt(),
                             s.contains("turning") ? s.value("turning").toBool() : turning});
    }
    for (const QJsonValue &v : root.value("pieces").toArray()) {
        const QJsonObject p = v.toObject();
        for (int q = 0; q < p.value("quantity").toInt(); ++q)
            in.units.push_back({p.value("id").toString(), p.value("length").toInt(), p.value("width").toInt()});
    }
    return in;
}

void WriteSolution(const char *path, const std::vector<Sheet> &sheets, const std::vector<Piece> &unplaced,
                   double seconds) {
    QJsonArray sheetArray;
    for (const Sheet &sheet : sheets) {
        QJsonArray placements;
        for (const Placement &p : sheet.placements)
            placements.append(QJsonObject{{"piece", p.piece}, {"x", p.x}, {"y", p.y}, {"turned", p.turned}});
        sheetArray.append(QJsonObject{{"stock", sheet.stock}, {"placements", placements}});
    }
    QJsonArray left;
    for (const Piece &p : unplaced)
        left.append(p.id);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", path);
        std::exit(2);
    }
    file.write(QJsonDocument(QJsonObject{{"sheets", sheetArray}, {"unplaced", left}, {"wall_seconds", seconds}})
                   .toJson(QJsonDocument::Compact));
}

// The wall clock, run faster by a factor.
class ScaledClock : public TNestClock {
public:
    explicit ScaledClock(double speed) : speed_(speed) {}
    LocalDateTime Now() override { return system_.Now(); }
    int64_t Milliseconds() override { return static_cast<int64_t>(static_cast<double>(system_.Milliseconds()) * speed_); }

private:
    TSystemNestClock system_;
    double speed_;
};

// The engine as a lone program needs it: a clock and a pass count, nothing to show.
class BenchLink : public TNestingEngineLink {
public:
    explicit BenchLink(double speed) : clock_(speed) {}
    TNestClock &Clock() override { return clock_; }
    void RecordNestStart() override {}
    void FinishModule() override {}
    bool Aborted() override { return false; }
    void ReportLimit(const std::string &) override {}
    void SetCurrentMaterialType(int32_t) override {}
    void ActivateType(int32_t, int32_t) override {}
    void DeactivateType(int32_t) override {}
    void StartGroup() override {}
    void ShowGroupCount(int32_t) override {}
    void ShowGauge(int32_t, int32_t) override {}
    void PassCompleted() override { ++passes; }
    uint32_t GroupPasses() override { return static_cast<uint32_t>(passes); }
    void EndGroup() override {}
    void KeepWindowAlive() override {}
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

// ---- MaxRects, best short side fit, several sheets open at once

struct Rect {
    int32_t x, y, w, h; // w along x (length), h along y (width)
};

struct MaxRectsBin {
    int32_t length, width;
    std::vector<Rect> free;
    Sheet sheet;

    void Place(const Rect &used) {
        std::vector<Rect> next;
        for (const Rect &f : free) {
            if (used.x >= f.x + f.w || used.x + used.w <= f.x || used.y >= f.y + f.h || used.y + used.h <= f.y) {
                next.push_back(f);
                continue;
            }
            if (used.x > f.x)
                next.push_back({f.x, f.y, used.x - f.x, f.h});
            if (used.x + used.w < f.x + f.w)
                next.push_back({used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
            if (used.y > f.y)
                next.push_back({f.x, f.y, f.w, used.y - f.y});
            if (used.y + used.h < f.y + f.h)
                next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
        }
        free.clear();
        for (size_t i = 0; i < next.size(); ++i) {
            bool contained = false;
            for (size_t j = 0; j < next.size() && !contained; ++j) {
                if (i == j)
                    continue;
                const Rect &a = next[i];
                const Rect &b = next[j];
                const bool inside = a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
                contained = inside && (j < i || !(b.x >= a.x && b.y >= a.y && b.x + b.w <= a.x + a.w &&
                                                  b.y + b.h <= a.y + a.h));
            }
            if (!contained)
                free.push_back(next[i]);
        }
    }
};

// Pieces and sheets grow by the kerf, so pieces packed edge to edge end the kerf apart.
std::vector<Sheet> MaxRectsOrder(const Instance &in, std::vector<Piece> order, std::vector<Piece> &left) {
    const int32_t k = in.kerf;
    const Stock &stock = in.stocks.front();
    std::vector<MaxRectsBin> bins;
    int sheetsLeft = stock.quantity;
    for (const Piece &p : order) {
        int bestBin = -1;
        Rect bestRect{};
        bool bestTurned = false;
        int64_t bestShort = -1, bestLong = -1;
        auto consider = [&](int b, const Rect &f, int32_t w, int32_t h, bool turned) {
            if (w > f.w || h > f.h)
                return;
            const int64_t shortSide = std::min(f.w - w, f.h - h);
            const int64_t longSide = std::max(f.w - w, f.h - h);
            if (bestBin < 0 || shortSide < bestShort || (shortSide == bestShort && longSide < bestLong)) {
                bestBin = b, bestRect = {f.x, f.y, w, h}, bestTurned = turned;
                bestShort = shortSide, bestLong = longSide;
            }
        };
        auto search = [&](int b) {
            for (const Rect &f : bins[b].free) {
                consider(b, f, p.length + k, p.width + k, false);
                if (stock.turning && p.length != p.width)
                    consider(b, f, p.width + k, p.length + k, true);
            }
        };
        for (int b = 0; b < static_cast<int>(bins.size()); ++b)
            search(b);
        if (bestBin < 0 && sheetsLeft != 0) {
            bins.push_back({stock.length, stock.width, {{0, 0, stock.length + k, stock.width + k}}, {stock.id, {}}});
            if (sheetsLeft > 0)
                --sheetsLeft;
            search(static_cast<int>(bins.size()) - 1);
            if (bestBin < 0)
                bins.pop_back();
        }
        if (bestBin < 0) {
            left.push_back(p);
            continue;
        }
        bins[bestBin].Place(bestRect);
        bins[bestBin].sheet.placements.push_back({p.id, bestRect.x, bestRect.y, bestTurned});
    }
    std::vector<Sheet> sheets;
    for (const MaxRectsBin &b : bins)
        sheets.push_back(b.sheet);
    return sheets;
}

std::vector<Sheet> NestWithMaxRects(const Instance &in, std::vector<Piece> &left) {
    using Key = int64_t (*)(const Piece &);
    const Key keys[] = {
        [](const Piece &p) { return int64_t{p.length} * p.width; },
        [](const Piece &p) { return int64_t{std::max(p.length, p.width)}; },
        [](const Piece &p) { return int64_t{p.length} + p.width; },
    };
    std::vector<Sheet> best;
    std::vector<Piece> bestLeft;
    bool first = true;
    for (Key key : keys) {
        std::vector<Piece> order = in.units;
        std::stable_sort(order.begin(), order.end(), [key](const Piece &a, const Piece &b) { return key(a) > key(b); });
        std::vector<Piece> rest;
        std::vector<Sheet> sheets = MaxRectsOrder(in, order, rest);
        if (first || rest.size() < bestLeft.size() ||
            (rest.size() == bestLeft.size() && sheets.size() < best.size())) {
            best = sheets;
            bestLeft = rest;
            first = false;
        }
    }
    left = bestLeft;
    return best;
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
