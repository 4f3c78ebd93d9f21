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

// Pieces and sheets grow by the kerf, so pieces packed edge to edge end the kerf apart.
inline std::vector<Sheet> MaxRectsOrder(const Instance &in, std::vector<Piece> order, std::vector<Piece> &left) {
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

inline std::vector<Sheet> NestWithMaxRects(const Instance &in, std::vector<Piece> &left) {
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


} // namespace twk::bench
