/*
 * Turns the blocks left by the joining stages into sheets filled to the edge, and offers the
 * checks and covers that pick sheet layouts. StackStrips sorts the active blocks into whole sheets
 * and two kinds of strip, and has ShareIntoExactBins group each kind into sheets_; LaidOut then
 * walks those lists and Emit unfolds each block into placements, so StackStrips must have returned
 * true first. SidesCanFillSheets rules out hopeless problems without a search. RelaxCover prices
 * the pieces by a linear program, while CoverExactly looks for whole repeat counts and checks them
 * in integers. Sides are grown by the kerf throughout, until Emit takes it off again.
 */
#include "nesting/PlateTilingBlocks.h"

#include <CbcModel.hpp>
#include <CoinMessageHandler.hpp>
#include <OsiClpSolverInterface.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace twk {

// Every block left is a whole sheet or a strip; the strips of each kind are shared out
// into sheets whose strips fill them exactly.
bool TTilingBlocks::StackStrips() {
    // A false return can leave this list partly filled, so it counts only after true.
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
        // Largest first, as the bin search expects. The sort comes before the sizes are read off,
        // because the bins come back as indices that must match positions in strips.
        std::stable_sort(strips.begin(), strips.end(),
                         [&](int a, int b) { return depth(a, isAcross) > depth(b, isAcross); });
        std::vector<int32_t> sizes;
        for (const int block : strips)
            sizes.push_back(depth(block, isAcross));
        std::vector<std::vector<std::size_t>> bins;
        // Strips across stack up to the length, the others up to the width. With a sheet length of
        // 100 and a kerf of 2, two strips of 49 count as 51 each and fill 102 exactly. With no
        // strips of a kind the search succeeds at once with no bins.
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

// Backtracking search in which Open and Complete call each other: Open starts a bin, Complete
// fills it and then opens the next. For sizes 60, 50, 50, 40 and a whole of 100, 60 opens, both
// 50s are too big for the room of 40, and 40 closes the bin; the 50s then make the second.
struct TExactBins {
    const std::vector<int32_t> &sizes;
    const int32_t whole;
    const std::function<bool()> &step, &spent;
    std::vector<std::vector<std::size_t>> &bins;
    // Sized from sizes, which therefore has to be declared before it.
    std::vector<bool> used = std::vector<bool>(sizes.size(), false);

    // The first unused size must land in some bin, so making it the opener loses no solution and
    // avoids trying the same bins in another order.
    bool Open() {
        std::size_t first = 0;
        while (first < used.size() && used[first])
            ++first;
        if (first == used.size())
            return true;
        used[first] = true;
        std::vector<std::size_t> bin{first};
        // A size larger than the whole leaves negative room; no positive size fits that, so the
        // branch fails.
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
            // Undoes the push, so a failed search leaves no bins behind.
            bins.pop_back();
            return false;
        }
        int32_t tried = -1;
        // Starting at from keeps the indices in a bin ascending, so no bin is tried in two orders.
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
            // Checked only once used and bin are restored; without it every level above would go
            // on trying further sizes after the steps ran out.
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
        // Positions become 1-based and the kerf comes off the size. With a kerf of 2, a piece
        // grown to 51 at x = 51 starts at 52 and is 49 wide, so it ends at 100.
        out.push_back({n.Piece, x + 1, y + 1, w - p_.Kerf, h - p_.Kerf});
        return;
    }
    const TNode &first = nodes_[std::size_t(n.First)];
    // The offset is measured in the block's own frame, where the first block is never turned; only
    // the second can be. When the whole block is laid across, the two offsets trade places below.
    const int32_t dx = n.AlongX ? first.W : 0, dy = n.AlongX ? 0 : first.H;
    Emit(n.First, x, y, across, out);
    // The inequality acts as an exclusive or: a second block turned within a turned block ends up
    // the right way round.
    Emit(n.Second, x + (across ? dy : dx), y + (across ? dx : dy), across != n.SecondAcross, out);
}

std::vector<TTilingSheet> TTilingBlocks::LaidOut() const {
    std::vector<TTilingSheet> sheets;
    for (const std::vector<int> &sheet : sheets_) {
        TTilingSheet out{{}, 1};
        int32_t at = 0;
        for (const int block : sheet) {
            const TNode &n = nodes_[std::size_t(block)];
            // Tests for a strip across first, as StackStrips does. On a square sheet with turning
            // a strip can pass as either kind, and both places must agree.
            if (StripAcross(n) || Whole(n)) { // as wide as the sheet: stacked along y
                // A block whose own width is not the sheet's got here by its other side, so it is
                // laid turned.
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

namespace {

// The lengths along x (and along y) that some of the pieces, each grown by the kerf, fill
// side by side, up to the sheet's longer side; with turning a piece lies either way.
void AddSides(std::vector<char> &sums, int32_t a, int32_t b) {
    // Goes downwards so that a sum set in this pass is not built on again, which would use one
    // piece twice. From 0 alone, a side of 3 adds just 3; going upwards it would add 6 and 9 too.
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
    // Zero counts as reachable: a piece that spans the sheet needs nothing beside it.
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

} // namespace

bool SidesCanFillSheets(const TTilingProblem &problem) {
    std::vector<char> xSums, ySums;
    SideSums(problem, xSums, ySums);
    const int32_t width = problem.SheetWidth + problem.Kerf, length = problem.SheetLength + problem.Kerf;
    const auto places = [&](int32_t w, int32_t h) {
        // The size comparisons come first because they keep the indices below from going negative.
        // The piece itself is still among the sums, so passing is necessary for a tiling but does
        // not prove one.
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
    // Columns are stored one after another: the entries of column c run from starts[c] up to
    // starts[c + 1].
    std::vector<CoinBigIndex> starts{0};
    std::vector<int> index, columnLayout;
    std::vector<double> elements, objective;
    for (std::size_t c = 0; c < counts.size(); ++c) {
        bool fits = usable[c];
        // A layout holding more of a piece than is left could not be cut even once, so it gets no
        // column.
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
    // One column per piece, a sheet holding just that piece, keeps the program feasible whatever
    // the layouts are, and keeps each price at 1 or less up to the solver's tolerance.
    for (int r = 0; r < rows; ++r) {
        index.push_back(r);
        elements.push_back(1.0);
        starts.push_back(CoinBigIndex(index.size()));
        objective.push_back(1.0);
    }
    const int columns = int(objective.size());
    std::vector<double> lower(std::size_t(columns), 0.0), upper(std::size_t(columns), COIN_DBL_MAX);
    std::vector<double> rowLower, rowUpper(std::size_t(rows), COIN_DBL_MAX);
    // Rows have only a lower bound, so pieces may be covered too often. With 4 of a piece left and
    // one layout holding 2, the answer is 2 sheets and a price of 0.5.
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
    // Prices of such rows are not negative in theory; this removes small negative values from
    // rounding.
    for (int r = 0; r < rows; ++r)
        cover.Prices[std::size_t(r)] = std::max(0.0, prices[r]);
    const double *values = solver.getColSolution();
    cover.Use.assign(counts.size(), -1.0);
    // Layout columns were added before the single-piece ones, so this loop stops short of those,
    // and layouts that were skipped keep -1.
    for (std::size_t c = 0; c < columnLayout.size(); ++c)
        cover.Use[std::size_t(columnLayout[c])] = values[c];
    return true;
}

bool MergedBlocksFit(const std::vector<int> &first, const std::vector<int> &second,
                     const std::vector<int32_t> &left, std::vector<int> &units) {
    units.clear();
    // Merging keeps the list sorted, so equal pieces form one run that can be counted. {0, 2} and
    // {2} give {0, 2, 2}, which needs at least two of piece 2 left.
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
    // A piece still needed that no layout holds makes an exact cover impossible, which is found
    // here without starting the solver.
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
            // The scarcest piece limits the repeats: with 7 left and 2 per sheet, at most 3. A
            // layout with no pieces would have no limit, so it gets an upper bound of 0 below.
            most = std::min(most, left[std::size_t(r)] / a);
        }
        starts.push_back(CoinBigIndex(index.size()));
        upper.push_back(most == INT32_MAX ? 0.0 : double(most));
    }
    // Used as both the lower and the upper row bounds, which turns each row into an equality.
    std::vector<double> rowBounds;
    for (const int32_t q : left)
        rowBounds.push_back(double(q));

    OsiClpSolverInterface solver;
    solver.messageHandler()->setLogLevel(0);
    solver.getModelPtr()->setLogLevel(0);
    solver.loadProblem(columns, rows, starts.data(), index.data(), elements.data(), lower.data(),
                       upper.data(), objective.data(), rowBounds.data(), rowBounds.data());
    // Must be marked before the model is made, since CbcModel works on its own copy of the solver.
    for (int c = 0; c < columns; ++c)
        solver.setInteger(c);
    CbcModel model(solver);
    model.setLogLevel(0);
    model.messageHandler()->setLogLevel(0);
    model.setMaximumNodes(nodes);
    model.branchAndBound();
    const double *best = model.bestSolution();
    // The search may also have ended at the node limit, so no solution here does not prove that
    // none exists.
    if (best == nullptr)
        return false;
    // Cbc's tolerances are not ours: the counts must take every piece exactly.
    std::vector<int64_t> taken(std::size_t(rows), 0);
    for (int c = 0; c < columns; ++c) {
        // Rounded, not truncated: a solver value of 0.9999999 means one sheet, not none.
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
