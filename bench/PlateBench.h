#pragma once
// What the plate benchmarks share: instances and solutions of the neutral benchmark format,
// a wall clock run faster by a factor, and the optimiser's simple packers as the baseline.
#include "nesting/NestingEngine.h"
#include "nesting/PlateSimplePacking.h"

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

// ---- The simple packers of the plate optimiser (MaxRects, or the guillotine packer)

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

// The best of the simple packers' rules, exactly as the optimiser keeps it for a group
// (an unlimited stock: one sheet per piece): MaxRects, or with `guillotine` the guillotine
// packer. The benchmark's length runs along the optimiser's y axis.
inline std::vector<Sheet> NestWithSimpleRules(const Instance &in, bool guillotine, std::vector<Piece> &left) {
    TSimplePackProblem problem;
    problem.Kerf = in.kerf;
    problem.Guillotine = guillotine;
    for (const Piece &p : in.units)
        problem.Pieces.push_back({p.width, p.length});
    for (const Stock &s : in.stocks)
        problem.Stocks.push_back({s.width, s.length, s.turning,
                                  s.quantity < 0 ? static_cast<int32_t>(in.units.size()) : s.quantity});
    const TSimplePackResult packed = PackBySimpleRules(problem);
    std::vector<Sheet> sheets;
    for (const TSimplePackSheet &sheet : packed.Sheets) {
        Sheet out{in.stocks[std::size_t(sheet.Stock)].id, {}};
        for (const TSheetFillPlacement &p : sheet.Placements) {
            const Piece &piece = in.units[std::size_t(p.Piece)];
            out.placements.push_back({piece.id, p.YStart - 1, p.XStart - 1, p.YSize != piece.length});
        }
        sheets.push_back(std::move(out));
    }
    for (int32_t p : packed.Left)
        left.push_back(in.units[std::size_t(p)]);
    return sheets;
}

inline std::vector<Sheet> NestWithMaxRects(const Instance &in, std::vector<Piece> &left) {
    return NestWithSimpleRules(in, false, left);
}

} // namespace twk::bench
