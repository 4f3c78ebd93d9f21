#pragma once
// What the plate benchmarks share: instances and solutions of the neutral benchmark format,
// a wall clock run faster by a factor, and the MaxRects best-short-side-fit packer that
// serves as the baseline.
#include "nesting/NestingEngine.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace twk::bench {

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

inline Instance ReadInstance(const char *path) {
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

inline void WriteSolution(const char *path, const std::vector<Sheet> &sheets, const std::vector<Piece> &unplaced,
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

// How a free rectangle is chosen for a piece: best short side, best long side, best area
// fit, bottom-left.
enum class MaxRectsFit { ShortSide, LongSide, Area, BottomLeft };
// Which stock a new sheet is cut from: the largest entry left that holds the piece, the
// smallest, or the one that a greedy fill of one fresh sheet with the pieces still to come
// uses best.
enum class MaxRectsStockChoice { Largest, Smallest, BestYield };

struct MaxRectsRule {
    MaxRectsFit fit;
    MaxRectsStockChoice choice;
};

// Pieces and sheets grow by the kerf, so pieces packed edge to edge end the kerf apart.
// Every sheet stays open; each piece goes where the rule fits it best on any open sheet,
// else onto a new sheet chosen by the rule (only stocks allowed[s]).
inline std::vector<Sheet> MaxRectsOrder(const Instance &in, const std::vector<Piece> &order, MaxRectsRule rule,
                                        const std::vector<bool> &allowed, std::vector<Piece> &left) {
    const int32_t k = in.kerf;
    std::vector<MaxRectsBin> bins;
    std::vector<int> binStock;
    std::vector<int> stockLeft;
    for (const Stock &s : in.stocks)
        stockLeft.push_back(s.quantity);
    struct Choice {
        int bin = -1;
        Rect rect{};
        bool turned = false;
        int64_t a = 0, b = 0;
    };
    auto consider = [&](Choice &best, int b, const Rect &f, int32_t w, int32_t h, bool turned) {
        if (w > f.w || h > f.h)
            return;
        int64_t a = 0, c = 0;
        switch (rule.fit) {
        case MaxRectsFit::ShortSide:
            a = std::min(f.w - w, f.h - h), c = std::max(f.w - w, f.h - h);
            break;
        case MaxRectsFit::LongSide:
            a = std::max(f.w - w, f.h - h), c = std::min(f.w - w, f.h - h);
            break;
        case MaxRectsFit::Area:
            a = int64_t{f.w} * f.h - int64_t{w} * h, c = std::min(f.w - w, f.h - h);
            break;
        case MaxRectsFit::BottomLeft:
            a = f.y + h, c = f.x;
            break;
        }
        if (best.bin < 0 || a < best.a || (a == best.a && c < best.b))
            best = {b, {f.x, f.y, w, h}, turned, a, c};
    };
    auto search = [&](Choice &best, int b, const Piece &p) {
        const bool turning = in.stocks[std::size_t(binStock[std::size_t(b)])].turning;
        for (const Rect &f : bins[std::size_t(b)].free) {
            consider(best, b, f, p.length + k, p.width + k, false);
            if (turning && p.length != p.width)
                consider(best, b, f, p.width + k, p.length + k, true);
        }
    };
    auto holds = [&](int s, const Piece &p) {
        const Stock &st = in.stocks[std::size_t(s)];
        return (p.length <= st.length && p.width <= st.width) ||
               (st.turning && p.width <= st.length && p.length <= st.width);
    };
    auto open = [&](int s) {
        const Stock &st = in.stocks[std::size_t(s)];
        bins.push_back({st.length, st.width, {{0, 0, st.length + k, st.width + k}}, {st.id, {}}});
        binStock.push_back(s);
    };
    // The share of a fresh sheet of stock s that a greedy fill with pieces from `from` on
    // covers.
    auto yieldOf = [&](int s, std::size_t from) {
        const Stock &st = in.stocks[std::size_t(s)];
        MaxRectsBin bin{st.length, st.width, {{0, 0, st.length + k, st.width + k}}, {st.id, {}}};
        int64_t used = 0;
        for (std::size_t i = from; i < order.size(); ++i) {
            const Piece &p = order[i];
            Choice best;
            for (const Rect &f : bin.free) {
                consider(best, 0, f, p.length + k, p.width + k, false);
                if (st.turning && p.length != p.width)
                    consider(best, 0, f, p.width + k, p.length + k, true);
            }
            if (best.bin < 0)
                continue;
            bin.Place(best.rect);
            used += int64_t{p.length} * p.width;
        }
        return static_cast<double>(used) / (static_cast<double>(st.length) * st.width);
    };
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Piece &p = order[i];
        Choice best;
        for (int b = 0; b < static_cast<int>(bins.size()); ++b)
            search(best, b, p);
        if (best.bin < 0) {
            int chosen = -1;
            double chosenYield = -1;
            int64_t chosenArea = 0;
            for (int s = 0; s < static_cast<int>(in.stocks.size()); ++s) {
                if (!allowed[std::size_t(s)] || stockLeft[std::size_t(s)] == 0 || !holds(s, p))
                    continue;
                const int64_t area = int64_t{in.stocks[std::size_t(s)].length} * in.stocks[std::size_t(s)].width;
                const double y = rule.choice == MaxRectsStockChoice::BestYield ? yieldOf(s, i) : 0.0;
                bool better = chosen < 0;
                if (!better && rule.choice == MaxRectsStockChoice::Largest)
                    better = area > chosenArea;
                else if (!better && rule.choice == MaxRectsStockChoice::Smallest)
                    better = area < chosenArea;
                else if (!better)
                    better = y > chosenYield || (y == chosenYield && area > chosenArea);
                if (better)
                    chosen = s, chosenYield = y, chosenArea = area;
            }
            if (chosen >= 0) {
                open(chosen);
                if (stockLeft[std::size_t(chosen)] > 0)
                    --stockLeft[std::size_t(chosen)];
                search(best, static_cast<int>(bins.size()) - 1, p);
            }
        }
        if (best.bin < 0) {
            left.push_back(p);
            continue;
        }
        bins[std::size_t(best.bin)].Place(best.rect);
        bins[std::size_t(best.bin)].sheet.placements.push_back({p.id, best.rect.x, best.rect.y, best.turned});
    }
    std::vector<Sheet> sheets;
    for (const MaxRectsBin &b : bins)
        sheets.push_back(b.sheet);
    return sheets;
}

inline int64_t SheetMaterial(const Instance &in, const std::vector<Sheet> &sheets) {
    int64_t total = 0;
    for (const Sheet &sheet : sheets)
        for (const Stock &s : in.stocks)
            if (s.id == sheet.stock) {
                total += int64_t{s.length} * s.width;
                break;
            }
    return total;
}

// The best of MaxRects' rules: five piece orders, four fits, three stock choices over all
// stocks and each stock alone. Best: fewest pieces left, then least material, then fewest
// sheets.
inline std::vector<Sheet> NestWithMaxRects(const Instance &in, std::vector<Piece> &left) {
    using Key = int64_t (*)(const Piece &);
    const Key keys[] = {
        [](const Piece &p) { return int64_t{p.length} * p.width; },
        [](const Piece &p) { return int64_t{std::max(p.length, p.width)}; },
        [](const Piece &p) { return int64_t{p.length} + p.width; },
        [](const Piece &p) { return int64_t{p.length}; },
        [](const Piece &p) { return int64_t{p.width}; },
    };
    std::vector<std::vector<bool>> stockSets{std::vector<bool>(in.stocks.size(), true)};
    if (in.stocks.size() > 1)
        for (std::size_t s = 0; s < in.stocks.size(); ++s) {
            std::vector<bool> one(in.stocks.size(), false);
            one[s] = true;
            stockSets.push_back(one);
        }
    std::vector<Sheet> best;
    std::vector<Piece> bestLeft;
    int64_t bestMaterial = 0;
    bool first = true;
    for (Key key : keys) {
        std::vector<Piece> order = in.units;
        std::stable_sort(order.begin(), order.end(), [key](const Piece &a, const Piece &b) { return key(a) > key(b); });
        for (MaxRectsFit fit : {MaxRectsFit::ShortSide, MaxRectsFit::LongSide, MaxRectsFit::Area, MaxRectsFit::BottomLeft})
            for (const std::vector<bool> &allowed : stockSets)
                for (MaxRectsStockChoice choice :
                     {MaxRectsStockChoice::Largest, MaxRectsStockChoice::Smallest, MaxRectsStockChoice::BestYield}) {
                    if (in.stocks.size() == 1 && choice != MaxRectsStockChoice::Largest)
                        continue; // one stock: the choices are the same
                    std::vector<Piece> rest;
                    std::vector<Sheet> sheets = MaxRectsOrder(in, order, {fit, choice}, allowed, rest);
                    const int64_t material = SheetMaterial(in, sheets);
                    if (first || rest.size() < bestLeft.size() ||
                        (rest.size() == bestLeft.size() &&
                         (material < bestMaterial || (material == bestMaterial && sheets.size() < best.size())))) {
                        best = sheets;
                        bestLeft = rest;
                        bestMaterial = material;
                        first = false;
                    }
                }
    }
    left = bestLeft;
    return best;
}

} // namespace twk::bench
