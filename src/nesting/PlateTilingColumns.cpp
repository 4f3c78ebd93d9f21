#include "nesting/PlateTilingColumns.h"

#include <CbcModel.hpp>
#include <CoinMessageHandler.hpp>
#include <OsiClpSolverInterface.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace twk {

namespace {

// Blocks kept per size, more for the whole sheet: each is one column the cover may choose.
// Few per size and more builds under new prices reach the tiling with less work than many.
constexpr std::size_t BlocksPerSize = 2;
constexpr std::size_t SheetsPerBuild = 40;
// Joins waiting for a size are cut back to the best this many once there are twice as many.
constexpr std::size_t JoinsKept = 256;
// Joins held at once over all sizes waiting: a build that needs more ends there, so the
// stage's memory stays some tens of megabytes however many pieces it is given.
constexpr std::size_t MostJoinsHeld = 600000;
// Branch-and-bound nodes per exact cover: a count, not a time, so every machine agrees.
constexpr int CoverNodes = 3000;
// Builds in a row after which the relaxation needs no fewer sheets before the prices are
// shaken, and before the sheets taken are given back (or, with none taken, the stage ends).
constexpr int IdleBuildsBeforeShaking = 2;
constexpr int IdleBuildsBeforeBackingUp = 6;

// Sizes grown by the kerf. With turning a block is kept with W <= H and may be laid either
// way; the frame it was built in may be its own turned (Swapped).
struct TBlock {
    int32_t W = 0;
    int32_t H = 0;
    double Value = 0;
    int Piece = -1; // a piece, or two blocks:
    int First = -1;
    int Second = -1;
    int32_t FirstW = 0; // the first's extent in the frame built in
    int32_t FirstH = 0;
    bool AlongX = false; // the second beside the first along x, else above it
    bool FirstSwap = false;
    bool SecondSwap = false;
    bool Swapped = false;
    std::vector<int> Units; // the pieces it holds, ascending, once per unit
};

struct TJoin {
    double Value = 0;
    int64_t Order = 0; // ties go to the earlier join, so the choice is the same everywhere
    int Piece = -1;
    int First = -1;
    int Second = -1;
    int32_t FirstW = 0;
    int32_t FirstH = 0;
    bool AlongX = false;
    bool FirstSwap = false;
    bool SecondSwap = false;
    bool Swapped = false;
};

bool Better(const TJoin &a, const TJoin &b) {
    return a.Value > b.Value || (a.Value == b.Value && a.Order < b.Order);
}

struct TSize {
    int32_t W = 0;
    int32_t H = 0;
    std::vector<TJoin> Joins;
    std::vector<int> Blocks;
};

// The lengths along x (and along y) that some of the pieces, each grown by the kerf, fill
// side by side, up to the sheet's longer side; with turning a piece lies either way.
void AddSides(std::vector<char> &sums, int32_t a, int32_t b) {
    for (std::size_t s = sums.size(); s-- > 0;)
        if (sums[s]) {
            if (s + std::size_t(a) < sums.size())
                sums[s + std::size_t(a)] = 1;
            if (s + std::size_t(b) < sums.size())
                sums[s + std::size_t(b)] = 1;
        }
}

void SideSums(const TTilingProblem &p, std::vector<char> &xSums, std::vector<char> &ySums) {
    const int32_t most = std::max(p.SheetWidth, p.SheetLength) + p.Kerf;
    xSums.assign(std::size_t(std::max(most, 0)) + 1, 0);
    ySums.assign(std::size_t(std::max(most, 0)) + 1, 0);
    xSums[0] = ySums[0] = 1;
    for (const TTilingPiece &piece : p.Pieces) {
        const int32_t a = piece.Width + p.Kerf, b = piece.Length + p.Kerf;
        // Copies past the longer sheet side reach no new sum.
        const int32_t copies = std::min(piece.Quantity, most / std::max(1, std::min(a, b)) + 1);
        for (int32_t q = 0; q < copies; ++q) {
            AddSides(xSums, a, p.FlipsAllowed ? b : a);
            AddSides(ySums, b, p.FlipsAllowed ? a : b);
        }
    }
}

class TColumnTiler {
public:
    TColumnTiler(const TTilingProblem &problem, const std::function<bool()> &stop)
        : p_(problem), stop_(stop), width_(problem.SheetWidth + problem.Kerf),
          length_(problem.SheetLength + problem.Kerf), turning_(problem.FlipsAllowed) {
        // The sides a block leaves beside it on the sheet must be filled by other pieces.
        SideSums(p_, xSums_, ySums_);
    }

    std::vector<TTilingSheet> Run();

private:
    bool PlacesOnSheet(int32_t w, int32_t h) const {
        return w <= width_ && h <= length_ && xSums_[std::size_t(width_ - w)] &&
               ySums_[std::size_t(length_ - h)];
    }
    bool Fits(int32_t w, int32_t h) const { return PlacesOnSheet(w, h) || (turning_ && PlacesOnSheet(h, w)); }
    bool OutOfWork() {
        return work_ > p_.ColumnWork || joinsHeld_ > MostJoinsHeld || ((checks_++ & 1023) == 0 && stop_());
    }

    static constexpr std::size_t NoSize = SIZE_MAX;
    // The size a block of w x h is kept under (turned to it when turning), made when new;
    // NoSize when the block has no place on a sheet.
    std::size_t SizeFor(int32_t &w, int32_t &h, bool &swapped);
    void Offer(std::size_t size, TJoin join);
    void JoinBlocks(std::size_t a, std::size_t b, int32_t w, int32_t h, TJoin join);
    void JoinSizes(std::size_t s, std::size_t q, int32_t side);
    std::vector<std::vector<TTilingPlacement>> Build(const std::vector<int32_t> &left,
                                                     const std::vector<double> &values);
    void Emit(int id, int32_t x, int32_t y, bool swap, std::vector<TTilingPlacement> &out) const;

    const TTilingProblem &p_;
    const std::function<bool()> &stop_;
    const int32_t width_;
    const int32_t length_;
    const bool turning_;
    std::vector<char> xSums_, ySums_;
    int64_t work_ = 0;
    int64_t checks_ = 0;
    std::size_t joinsHeld_ = 0;
    int64_t order_ = 0;
    std::vector<int32_t> left_;
    std::vector<TBlock> blocks_;
    std::vector<TSize> sizes_;
    std::map<std::pair<int32_t, int32_t>, std::size_t> sizeAt_;
    std::set<std::tuple<int64_t, int32_t, int32_t>> waiting_; // by area: a block's halves come first
    std::map<int32_t, std::vector<std::size_t>> bySide_;      // the sizes built, by each side
};

std::size_t TColumnTiler::SizeFor(int32_t &w, int32_t &h, bool &swapped) {
    if (turning_ && w > h) {
        std::swap(w, h);
        swapped = !swapped;
    }
    if (!Fits(w, h))
        return NoSize;
    auto [at, added] = sizeAt_.try_emplace({w, h}, sizes_.size());
    if (added) {
        sizes_.push_back({w, h, {}, {}});
        waiting_.insert({int64_t{w} * h, w, h});
    }
    return at->second;
}

void TColumnTiler::Offer(std::size_t size, TJoin join) {
    ++work_;
    join.Order = order_++;
    std::vector<TJoin> &joins = sizes_[size].Joins;
    joins.push_back(join);
    ++joinsHeld_;
    if (joins.size() >= 2 * JoinsKept) {
        std::partial_sort(joins.begin(), joins.begin() + JoinsKept, joins.end(), Better);
        joinsHeld_ -= joins.size() - JoinsKept;
        joins.resize(JoinsKept);
    }
}

// Joins every block of size a to every block of size b, the second beside the first along
// x (w x h the whole in the frame it is built in), each laid as `join` says.
void TColumnTiler::JoinBlocks(std::size_t a, std::size_t b, int32_t w, int32_t h, TJoin join) {
    const std::size_t size = SizeFor(w, h, join.Swapped);
    if (size == NoSize)
        return;
    // No size is added below, so the lists stay where they are.
    const std::vector<int> &first = sizes_[a].Blocks, &second = sizes_[b].Blocks;
    for (std::size_t i = 0; i < first.size(); ++i)
        for (std::size_t j = (a == b ? i : 0); j < second.size(); ++j) {
            join.Value = blocks_[std::size_t(first[i])].Value + blocks_[std::size_t(second[j])].Value;
            join.First = first[i];
            join.Second = second[j];
            Offer(size, join);
        }
}

// Joins the blocks of sizes s and q along their common side.
void TColumnTiler::JoinSizes(std::size_t s, std::size_t q, int32_t side) {
    ++work_;
    const int32_t aW = sizes_[s].W, aH = sizes_[s].H, bW = sizes_[q].W, bH = sizes_[q].H;
    // Each laid so that `side` is its height, then side by side along x; with turning that
    // covers stacking too.
    for (const bool aTurned : {false, true}) {
        if ((aTurned && (!turning_ || aW == aH)) || (aTurned ? aW : aH) != side)
            continue;
        const int32_t aWidth = aTurned ? aH : aW;
        for (const bool bTurned : {false, true}) {
            if ((bTurned && (!turning_ || bW == bH)) || (bTurned ? bW : bH) != side)
                continue;
            TJoin join;
            join.FirstW = aWidth;
            join.FirstH = side;
            join.AlongX = true;
            join.FirstSwap = aTurned;
            join.SecondSwap = bTurned;
            JoinBlocks(s, q, aWidth + (bTurned ? bH : bW), side, join);
        }
    }
    // Without turning, blocks of one width also stand one above the other.
    if (!turning_ && aW == side && bW == side) {
        TJoin join;
        join.FirstW = side;
        join.FirstH = aH;
        JoinBlocks(s, q, side, aH + bH, join);
    }
}

// The best few whole sheets of the pieces left by the values of their pieces: sizes are
// settled smallest first, each keeping its best blocks of different pieces, and every size
// settled is joined to those settled before that share a side with it.
std::vector<std::vector<TTilingPlacement>> TColumnTiler::Build(const std::vector<int32_t> &left,
                                                               const std::vector<double> &values) {
    left_ = left;
    blocks_.clear();
    sizes_.clear();
    sizeAt_.clear();
    waiting_.clear();
    bySide_.clear();
    joinsHeld_ = 0;
    for (std::size_t t = 0; t < p_.Pieces.size(); ++t) {
        if (left[t] <= 0)
            continue;
        TJoin leaf;
        leaf.Value = values[t];
        leaf.Piece = int(t);
        int32_t w = p_.Pieces[t].Width + p_.Kerf, h = p_.Pieces[t].Length + p_.Kerf;
        const std::size_t size = SizeFor(w, h, leaf.Swapped);
        if (size != NoSize)
            Offer(size, leaf);
    }
    const std::pair<int32_t, int32_t> sheet =
        turning_ && width_ > length_ ? std::make_pair(length_, width_) : std::make_pair(width_, length_);
    std::vector<int> units, run;
    while (!waiting_.empty() && !OutOfWork()) {
        const auto [area, w, h] = *waiting_.begin();
        waiting_.erase(waiting_.begin());
        const std::size_t s = sizeAt_.at({w, h});
        std::vector<TJoin> joins = std::move(sizes_[s].Joins);
        sizes_[s].Joins = {};
        joinsHeld_ -= joins.size();
        std::stable_sort(joins.begin(), joins.end(), Better);
        const std::size_t keep = std::make_pair(w, h) == sheet ? SheetsPerBuild : BlocksPerSize;
        for (const TJoin &join : joins) {
            if (sizes_[s].Blocks.size() >= keep)
                break;
            units.clear();
            if (join.Piece >= 0) {
                units.push_back(join.Piece);
            } else {
                if (!MergedBlocksFit(blocks_[std::size_t(join.First)].Units,
                                     blocks_[std::size_t(join.Second)].Units, left_, units))
                    continue;
            }
            work_ += int64_t(units.size());
            if (std::any_of(sizes_[s].Blocks.begin(), sizes_[s].Blocks.end(),
                            [&](int k) { return blocks_[std::size_t(k)].Units == units; }))
                continue;
            sizes_[s].Blocks.push_back(int(blocks_.size()));
            blocks_.push_back({w, h, join.Value, join.Piece, join.First, join.Second, join.FirstW,
                               join.FirstH, join.AlongX, join.FirstSwap, join.SecondSwap, join.Swapped,
                               units});
        }
        if (sizes_[s].Blocks.empty() || std::make_pair(w, h) == sheet)
            continue;
        bySide_[w].push_back(s);
        if (h != w)
            bySide_[h].push_back(s);
        for (int k = 0; k < (w == h ? 1 : 2); ++k) {
            const int32_t side = k == 0 ? w : h;
            // Joins add sizes waiting, never sizes settled: the list stays as it is.
            const std::vector<std::size_t> &partners = bySide_[side];
            for (const std::size_t q : partners)
                JoinSizes(s, q, side);
        }
    }
    std::vector<std::vector<TTilingPlacement>> sheets;
    const auto whole = sizeAt_.find(sheet);
    if (whole == sizeAt_.end())
        return sheets;
    // The sheet lies as built when its width is the shorter side or turning is off.
    const bool swap = turning_ && width_ > length_;
    for (const int block : sizes_[whole->second].Blocks) {
        sheets.emplace_back();
        Emit(block, 0, 0, swap, sheets.back());
    }
    return sheets;
}

// Lays block `id` out with its corner at (x, y); `swap`: its own frame's axes swapped.
void TColumnTiler::Emit(int id, int32_t x, int32_t y, bool swap, std::vector<TTilingPlacement> &out) const {
    const TBlock &b = blocks_[std::size_t(id)];
    if (b.Piece >= 0) {
        const int32_t w = swap ? b.H : b.W, h = swap ? b.W : b.H;
        out.push_back({b.Piece, x + 1, y + 1, w - p_.Kerf, h - p_.Kerf});
        return;
    }
    const bool built = swap != b.Swapped; // the frame it was built in, against the sheet's
    const int32_t dx = b.AlongX ? b.FirstW : 0, dy = b.AlongX ? 0 : b.FirstH;
    Emit(b.First, x, y, built != b.FirstSwap, out);
    Emit(b.Second, x + (built ? dy : dx), y + (built ? dx : dy), built != b.SecondSwap, out);
}

std::vector<TTilingSheet> TColumnTiler::Run() {
    const std::size_t n = p_.Pieces.size();
    TTilingShake shake(0x9E3779B97F4A7C15ull);
    std::vector<int32_t> left(n);
    std::vector<double> values(n);
    const double sheetArea = double(width_) * length_;
    auto startValues = [&] {
        for (std::size_t t = 0; t < n; ++t)
            values[t] = double(p_.Pieces[t].Width + p_.Kerf) * (p_.Pieces[t].Length + p_.Kerf) / sheetArea *
                        (0.9 + 0.2 * shake.Next());
    };
    for (std::size_t t = 0; t < n; ++t)
        left[t] = p_.Pieces[t].Quantity;
    startValues();
    int32_t sheetsLeft = ExactTilingSheets(p_);
    std::vector<std::vector<TTilingPlacement>> layouts;
    TLayoutCounts counts;
    std::set<std::vector<int32_t>> seen;
    std::vector<bool> banned;
    std::vector<std::size_t> taken;
    int idle = 0;
    double fewest = 1e300; // the fewest sheets the relaxation has needed since the last change
    TRelaxedCover cover;
    while (!OutOfWork()) {
        for (std::vector<TTilingPlacement> &layout : Build(left, values)) {
            std::vector<int32_t> count(n, 0);
            for (const TTilingPlacement &placement : layout)
                ++count[std::size_t(placement.Piece)];
            if (!seen.insert(count).second)
                continue;
            counts.push_back(std::move(count));
            layouts.push_back(std::move(layout));
            banned.push_back(false);
        }
        if (OutOfWork())
            break;
        std::vector<bool> usable(layouts.size());
        for (std::size_t c = 0; c < layouts.size(); ++c)
            usable[c] = !banned[c];
        if (!RelaxCover(counts, left, usable, cover))
            return {};
        work_ += int64_t(layouts.size());
        idle = cover.Sheets < fewest - 1e-9 ? 0 : idle + 1;
        fewest = std::min(fewest, cover.Sheets);
        if (cover.Sheets <= sheetsLeft + 1e-6) {
            // Only whole sheets are in the relaxation's answer: Cbc among them, else the one
            // it uses most is taken and the rest of the pieces go on the same way.
            std::vector<int32_t> repeats;
            TLayoutCounts usableCounts;
            std::vector<std::size_t> columns;
            for (std::size_t c = 0; c < layouts.size(); ++c)
                if (cover.Use[c] >= 0) {
                    usableCounts.push_back(counts[c]);
                    columns.push_back(c);
                }
            work_ += int64_t(usableCounts.size()) * 16;
            if (CoverExactly(usableCounts, left, CoverNodes, repeats)) {
                std::vector<TTilingSheet> sheets;
                for (const std::size_t c : taken)
                    sheets.push_back({layouts[c], 1});
                for (std::size_t i = 0; i < columns.size(); ++i)
                    if (repeats[i] > 0)
                        sheets.push_back({layouts[columns[i]], repeats[i]});
                return sheets;
            }
            const std::size_t most =
                std::size_t(std::max_element(cover.Use.begin(), cover.Use.end()) - cover.Use.begin());
            if (cover.Use[most] <= 0)
                return {};
            taken.push_back(most);
            for (std::size_t t = 0; t < n; ++t)
                left[t] -= counts[most][t];
            --sheetsLeft;
            idle = 0;
            fewest = 1e300;
            continue;
        }
        values = cover.Prices;
        if (idle >= IdleBuildsBeforeShaking)
            for (double &value : values)
                value *= 0.8 + 0.4 * shake.Next();
        if (idle < IdleBuildsBeforeBackingUp)
            continue;
        // The sheets taken leave pieces no sheet built covers: all are given back and the
        // first one taken is never taken again.
        if (taken.empty())
            return {};
        banned[taken.front()] = true;
        taken.clear();
        for (std::size_t t = 0; t < n; ++t)
            left[t] = p_.Pieces[t].Quantity;
        sheetsLeft = ExactTilingSheets(p_);
        startValues();
        idle = 0;
        fewest = 1e300;
    }
    return {};
}

} // namespace

std::vector<TTilingSheet> TileSheetsByColumns(const TTilingProblem &problem,
                                              const std::function<bool()> &stop) {
    if (problem.ColumnWork <= 0 || ExactTilingSheets(problem) == 0)
        return {};
    // The blocks are built of pieces that lie on the sheet: one that cannot has no size.
    for (const TTilingPiece &piece : problem.Pieces) {
        const bool asIs = piece.Width <= problem.SheetWidth && piece.Length <= problem.SheetLength;
        const bool turned =
            problem.FlipsAllowed && piece.Length <= problem.SheetWidth && piece.Width <= problem.SheetLength;
        if (piece.Quantity > 0 && !asIs && !turned)
            return {};
    }
    return TColumnTiler(problem, stop).Run();
}

bool SidesCanFillSheets(const TTilingProblem &problem) {
    std::vector<char> xSums, ySums;
    SideSums(problem, xSums, ySums);
    const int32_t width = problem.SheetWidth + problem.Kerf, length = problem.SheetLength + problem.Kerf;
    const auto places = [&](int32_t w, int32_t h) {
        return w <= width && h <= length && xSums[std::size_t(width - w)] && ySums[std::size_t(length - h)];
    };
    for (const TTilingPiece &piece : problem.Pieces) {
        const int32_t a = piece.Width + problem.Kerf, b = piece.Length + problem.Kerf;
        if (piece.Quantity > 0 && !places(a, b) && !(problem.FlipsAllowed && places(b, a)))
            return false;
    }
    return true;
}

bool RelaxCover(const TLayoutCounts &counts, const std::vector<int32_t> &left,
                const std::vector<bool> &usable, TRelaxedCover &cover) {
    const int rows = int(left.size());
    std::vector<CoinBigIndex> starts{0};
    std::vector<int> index, columnLayout;
    std::vector<double> elements, objective;
    for (std::size_t c = 0; c < counts.size(); ++c) {
        bool fits = usable[c];
        for (int r = 0; r < rows && fits; ++r)
            fits = counts[c][std::size_t(r)] <= left[std::size_t(r)];
        if (!fits)
            continue;
        for (int r = 0; r < rows; ++r)
            if (counts[c][std::size_t(r)] > 0) {
                index.push_back(r);
                elements.push_back(double(counts[c][std::size_t(r)]));
            }
        starts.push_back(CoinBigIndex(index.size()));
        objective.push_back(1.0);
        columnLayout.push_back(int(c));
    }
    for (int r = 0; r < rows; ++r) {
        index.push_back(r);
        elements.push_back(1.0);
        starts.push_back(CoinBigIndex(index.size()));
        objective.push_back(1.0);
    }
    const int columns = int(objective.size());
    std::vector<double> lower(std::size_t(columns), 0.0), upper(std::size_t(columns), COIN_DBL_MAX);
    std::vector<double> rowLower, rowUpper(std::size_t(rows), COIN_DBL_MAX);
    for (const int32_t q : left)
        rowLower.push_back(double(q));
    OsiClpSolverInterface solver;
    solver.messageHandler()->setLogLevel(0);
    solver.getModelPtr()->setLogLevel(0);
    solver.loadProblem(columns, rows, starts.data(), index.data(), elements.data(), lower.data(),
                       upper.data(), objective.data(), rowLower.data(), rowUpper.data());
    solver.initialSolve();
    if (!solver.isProvenOptimal())
        return false;
    cover.Sheets = solver.getObjValue();
    const double *prices = solver.getRowPrice();
    cover.Prices.assign(std::size_t(rows), 0.0);
    for (int r = 0; r < rows; ++r)
        cover.Prices[std::size_t(r)] = std::max(0.0, prices[r]);
    const double *values = solver.getColSolution();
    cover.Use.assign(counts.size(), -1.0);
    for (std::size_t c = 0; c < columnLayout.size(); ++c)
        cover.Use[std::size_t(columnLayout[c])] = values[c];
    return true;
}

bool MergedBlocksFit(const std::vector<int> &first, const std::vector<int> &second,
                     const std::vector<int32_t> &left, std::vector<int> &units) {
    units.clear();
    std::merge(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(units));
    for (std::size_t u = 0; u < units.size();) {
        std::size_t v = u;
        while (v < units.size() && units[v] == units[u])
            ++v;
        if (int32_t(v - u) > left[std::size_t(units[u])])
            return false;
        u = v;
    }
    return true;
}

bool CoverExactly(const TLayoutCounts &counts, const std::vector<int32_t> &left, int nodes,
                  std::vector<int32_t> &repeats) {
    const int rows = int(left.size());
    const int columns = int(counts.size());
    repeats.assign(std::size_t(columns), 0);
    if (std::all_of(left.begin(), left.end(), [](int32_t q) { return q == 0; }))
        return true;
    std::vector<char> covered(std::size_t(rows), 0);
    for (const std::vector<int32_t> &count : counts)
        for (int r = 0; r < rows; ++r)
            covered[std::size_t(r)] |= count[std::size_t(r)] > 0 ? 1 : 0;
    for (int r = 0; r < rows; ++r)
        if (left[std::size_t(r)] > 0 && !covered[std::size_t(r)])
            return false;

    std::vector<CoinBigIndex> starts{0};
    std::vector<int> index;
    std::vector<double> elements, lower(std::size_t(columns), 0.0), upper,
        objective(std::size_t(columns), 1.0);
    for (int c = 0; c < columns; ++c) {
        int32_t most = INT32_MAX;
        for (int r = 0; r < rows; ++r) {
            const int32_t a = counts[std::size_t(c)][std::size_t(r)];
            if (a == 0)
                continue;
            index.push_back(r);
            elements.push_back(double(a));
            most = std::min(most, left[std::size_t(r)] / a);
        }
        starts.push_back(CoinBigIndex(index.size()));
        upper.push_back(most == INT32_MAX ? 0.0 : double(most));
    }
    std::vector<double> rowBounds;
    for (const int32_t q : left)
        rowBounds.push_back(double(q));

    OsiClpSolverInterface solver;
    solver.messageHandler()->setLogLevel(0);
    solver.getModelPtr()->setLogLevel(0);
    solver.loadProblem(columns, rows, starts.data(), index.data(), elements.data(), lower.data(),
                       upper.data(), objective.data(), rowBounds.data(), rowBounds.data());
    for (int c = 0; c < columns; ++c)
        solver.setInteger(c);
    CbcModel model(solver);
    model.setLogLevel(0);
    model.messageHandler()->setLogLevel(0);
    model.setMaximumNodes(nodes);
    model.branchAndBound();
    const double *best = model.bestSolution();
    if (best == nullptr)
        return false;
    // Cbc's tolerances are not ours: the counts must take every piece exactly.
    std::vector<int64_t> taken(std::size_t(rows), 0);
    for (int c = 0; c < columns; ++c) {
        repeats[std::size_t(c)] = int32_t(std::lround(best[c]));
        if (repeats[std::size_t(c)] < 0)
            return false;
        for (int r = 0; r < rows; ++r)
            taken[std::size_t(r)] +=
                int64_t{counts[std::size_t(c)][std::size_t(r)]} * repeats[std::size_t(c)];
    }
    for (int r = 0; r < rows; ++r)
        if (taken[std::size_t(r)] != left[std::size_t(r)])
            return false;
    return true;
}

} // namespace twk
