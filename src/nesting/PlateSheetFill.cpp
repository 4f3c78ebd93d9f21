#include "nesting/PlateSheetFill.h"

#include "nesting/ParallelWork.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

namespace twk {
namespace {

struct TFillRect {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;
};

// Lower is better, compared as a pair.
struct TFillScore {
    int64_t First = 0;
    int64_t Second = 0;
    bool operator<(const TFillScore &o) const {
        return First != o.First ? First < o.First : Second < o.Second;
    }
};

enum class TFillRule { ShortSide, Area, BottomLeft };

TFillScore ScoreFit(TFillRule rule, const TFillRect &r, int32_t w, int32_t h) {
    const int64_t dw = r.W - w;
    const int64_t dh = r.H - h;
    switch (rule) {
    case TFillRule::ShortSide:
        return {std::min(dw, dh), std::max(dw, dh)};
    case TFillRule::Area:
        return {int64_t{r.W} * r.H - int64_t{w} * h, std::min(dw, dh)};
    case TFillRule::BottomLeft:
        break;
    }
    return {int64_t{r.Y} + h, r.X};
}

// Sizes the pilot tries for each next piece.
constexpr int PilotSizes = 8;

class TSheetFiller {
public:
    TSheetFiller(const TSheetFillProblem &problem, std::span<const TSheetFillPiece> pool)
        : problem_(problem), pool_(pool), width_(problem.SheetWidth + problem.Kerf),
          length_(problem.SheetLength + problem.Kerf), sizeClass_(pool.size()) {
        // Pieces of one size (either way round where flips are allowed) share a class.
        auto sides = [&](std::size_t i) {
            const TSheetFillPiece &p = pool_[i];
            return problem_.FlipsAllowed ? std::pair{std::min(p.Width, p.Length), std::max(p.Width, p.Length)}
                                         : std::pair{p.Width, p.Length};
        };
        std::vector<int32_t> bySize(pool.size());
        std::iota(bySize.begin(), bySize.end(), 0);
        std::sort(bySize.begin(), bySize.end(), [&](int32_t a, int32_t b) {
            return sides(static_cast<std::size_t>(a)) < sides(static_cast<std::size_t>(b));
        });
        for (std::size_t i = 0; i < bySize.size(); ++i) {
            if (i > 0 &&
                sides(static_cast<std::size_t>(bySize[i])) != sides(static_cast<std::size_t>(bySize[i - 1])))
                ++classCount_;
            sizeClass_[static_cast<std::size_t>(bySize[i])] = classCount_;
        }
        ++classCount_;
    }

    int32_t SizeClass(int32_t piece) const { return sizeClass_[static_cast<std::size_t>(piece)]; }
    int32_t ClassCount() const { return classCount_; }
    // Piece-in-free-rectangle tests so far: the work done, counted the same on every machine.
    int64_t Tests() const { return tests_; }

    // Lays the pieces in `order`, each where the rule places it best, skipping those that
    // fit nowhere; fills `out`.
    void Pack(const std::vector<int32_t> &order, TFillRule rule, std::vector<TSheetFillPlacement> &out) {
        out.clear();
        tests_ += static_cast<int64_t>(order.size());
        free_.assign(1, TFillRect{0, 0, width_, length_});
        const int32_t k = problem_.Kerf;
        // The free space only shrinks: a size that found no place finds none later.
        noPlace_.assign(static_cast<std::size_t>(classCount_), false);
        for (const int32_t index : order) {
            if (static_cast<int>(out.size()) >= problem_.MostPieces)
                break;
            const TSheetFillPiece &piece = pool_[static_cast<std::size_t>(index)];
            if (noPlace_[static_cast<std::size_t>(SizeClass(index))])
                continue;
            bool bestTurned = false;
            TFillScore bestScore{};
            const int best = BestPlace(piece, rule, bestScore, bestTurned);
            if (best < 0) {
                noPlace_[static_cast<std::size_t>(SizeClass(index))] = true;
                continue;
            }
            const int32_t xs = bestTurned ? piece.Length : piece.Width;
            const int32_t ys = bestTurned ? piece.Width : piece.Length;
            const TFillRect at{free_[best].X, free_[best].Y, xs + k, ys + k};
            if (problem_.Guillotine)
                SplitGuillotine(static_cast<std::size_t>(best), at, rule);
            else
                SplitMaxRects(at);
            out.push_back({index, at.X + 1, at.Y + 1, xs, ys});
        }
    }

private:
    // The free rectangle the piece fits best by the rule; -1 when it fits none.
    int BestPlace(const TSheetFillPiece &piece, TFillRule rule, TFillScore &bestScore,
                  bool &bestTurned) const {
        const int32_t k = problem_.Kerf;
        int best = -1;
        for (int turn = 0; turn < 2; ++turn) {
            if (turn == 1 && (!problem_.FlipsAllowed || piece.Width == piece.Length))
                break;
            const int32_t w = (turn == 0 ? piece.Width : piece.Length) + k;
            const int32_t h = (turn == 0 ? piece.Length : piece.Width) + k;
            tests_ += static_cast<int64_t>(free_.size());
            for (std::size_t f = 0; f < free_.size(); ++f) {
                const TFillRect &r = free_[f];
                if (w > r.W || h > r.H)
                    continue;
                const TFillScore score = ScoreFit(rule, r, w, h);
                if (best < 0 || score < bestScore) {
                    best = static_cast<int>(f);
                    bestTurned = turn == 1;
                    bestScore = score;
                }
            }
        }
        return best;
    }

    // The free rectangles stay disjoint: the one used is cut in two by a straight cut,
    // along the shorter leftover side (or the longer one, by the rule), so every layout
    // is made of straight cuts right across.
    void SplitGuillotine(std::size_t used, const TFillRect &at, TFillRule rule) {
        const TFillRect r = free_[used];
        free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(used));
        const int32_t rightW = r.W - at.W;
        const int32_t topH = r.H - at.H;
        const bool shorter = rule != TFillRule::BottomLeft;
        const bool cutAcross = shorter ? rightW < topH : rightW >= topH;
        TFillRect right, top;
        if (cutAcross) {
            right = {r.X + at.W, r.Y, rightW, at.H};
            top = {r.X, r.Y + at.H, r.W, topH};
        } else {
            right = {r.X + at.W, r.Y, rightW, r.H};
            top = {r.X, r.Y + at.H, at.W, topH};
        }
        if (right.W > 0 && right.H > 0)
            free_.push_back(right);
        if (top.W > 0 && top.H > 0)
            free_.push_back(top);
    }

    // Maximal free rectangles: every one the placement overlaps gives up its overlap as up
    // to four maximal parts; rectangles inside others go. The rectangles the placement
    // misses stay: none lay inside another before, and a part lies inside the rectangle it
    // came from, so only the parts need the test. The work counted is that of testing all.
    void SplitMaxRects(const TFillRect &at) {
        next_.clear();
        part_.clear();
        auto add = [&](const TFillRect &r, bool part) {
            next_.push_back(r);
            part_.push_back(part);
        };
        for (const TFillRect &r : free_) {
            if (at.X >= r.X + r.W || at.X + at.W <= r.X || at.Y >= r.Y + r.H || at.Y + at.H <= r.Y) {
                add(r, false);
                continue;
            }
            if (at.X > r.X)
                add({r.X, r.Y, at.X - r.X, r.H}, true);
            if (at.X + at.W < r.X + r.W)
                add({at.X + at.W, r.Y, r.X + r.W - at.X - at.W, r.H}, true);
            if (at.Y > r.Y)
                add({r.X, r.Y, r.W, at.Y - r.Y}, true);
            if (at.Y + at.H < r.Y + r.H)
                add({r.X, at.Y + at.H, r.W, r.Y + r.H - at.Y - at.H}, true);
        }
        auto inside = [](const TFillRect &a, const TFillRect &b) {
            return a.X >= b.X && a.Y >= b.Y && a.X + a.W <= b.X + b.W && a.Y + a.H <= b.Y + b.H;
        };
        free_.clear();
        tests_ += static_cast<int64_t>(next_.size() * next_.size());
        for (std::size_t i = 0; i < next_.size(); ++i) {
            bool contained = false;
            for (std::size_t j = 0; j < next_.size() && !contained && part_[i]; ++j)
                contained = j != i && inside(next_[i], next_[j]) &&
                            (!inside(next_[j], next_[i]) || j < i); // of two equal ones the first stays
            if (!contained)
                free_.push_back(next_[i]);
        }
    }

    const TSheetFillProblem &problem_;
    std::span<const TSheetFillPiece> pool_;
    int32_t width_;
    int32_t length_;
    std::vector<TFillRect> free_;
    std::vector<TFillRect> next_; // SplitMaxRects' scratch
    std::vector<bool> part_;
    std::vector<int32_t> sizeClass_;
    int32_t classCount_ = 0;
    std::vector<bool> noPlace_;
    mutable int64_t tests_ = 0;
};

} // namespace

TSheetFillByRule FillOneSheetByRule(const TSheetFillProblem &problem, std::span<const TSheetFillPiece> pool,
                                    const std::vector<int32_t> &order, std::span<const double> values,
                                    int rule) {
    constexpr std::array<TFillRule, SheetFillRules> rules = {TFillRule::ShortSide, TFillRule::Area,
                                                             TFillRule::BottomLeft};
    TSheetFillByRule mine;
    if (order.empty() || problem.SheetWidth <= 0 || problem.SheetLength <= 0)
        return mine;
    auto valueOf = [&](const std::vector<TSheetFillPlacement> &placements) {
        double value = 0;
        for (const TSheetFillPlacement &p : placements)
            value += values[static_cast<std::size_t>(p.Piece)];
        return value;
    };
    const TFillRule fillRule = rules[static_cast<std::size_t>(rule)];
    TSheetFiller filler(problem, pool);
    std::vector<TSheetFillPlacement> layout;
    std::vector<int32_t> trial = order, probe;
    std::vector<bool> seen(static_cast<std::size_t>(filler.ClassCount()));
    // A pilot: the piece laid next is, of the first few sizes left in the order, the one
    // whose greedy completion is worth most; the pieces before it stay as chosen.
    for (std::size_t fixed = 0; fixed < trial.size(); ++fixed) {
        if (problem.Unwanted && problem.Unwanted->load())
            break;
        std::size_t chosen = fixed;
        double chosenValue = -1;
        std::fill(seen.begin(), seen.end(), false);
        int sizesTried = 0;
        for (std::size_t c = fixed; c < trial.size() && sizesTried < PilotSizes; ++c) {
            const auto sizeClass = static_cast<std::size_t>(filler.SizeClass(trial[c]));
            if (seen[sizeClass])
                continue;
            seen[sizeClass] = true;
            ++sizesTried;
            probe = trial;
            std::rotate(probe.begin() + static_cast<std::ptrdiff_t>(fixed),
                        probe.begin() + static_cast<std::ptrdiff_t>(c),
                        probe.begin() + static_cast<std::ptrdiff_t>(c) + 1);
            filler.Pack(probe, fillRule, layout);
            const double value = valueOf(layout);
            if (value > chosenValue) {
                chosenValue = value;
                chosen = c;
            }
            if (value > mine.Value) {
                mine.Value = value;
                mine.Layout = layout;
            }
        }
        std::rotate(trial.begin() + static_cast<std::ptrdiff_t>(fixed),
                    trial.begin() + static_cast<std::ptrdiff_t>(chosen),
                    trial.begin() + static_cast<std::ptrdiff_t>(chosen) + 1);
        // Past the pieces the rule's best layout holds the completions rarely change.
        if (fixed + 1 >= mine.Layout.size() + 2)
            break;
    }
    mine.Work = filler.Tests();
    return mine;
}

std::vector<TSheetFillPlacement> BestSheetFill(std::span<TSheetFillByRule> found, int64_t &work) {
    std::size_t best = 0;
    for (std::size_t r = 0; r < found.size(); ++r) {
        work += found[r].Work;
        if (found[r].Value > found[best].Value)
            best = r;
    }
    return std::move(found[best].Layout);
}

std::vector<TSheetFillPlacement> FillOneSheetInOrder(const TSheetFillProblem &problem,
                                                     std::span<const TSheetFillPiece> pool,
                                                     const std::vector<int32_t> &order,
                                                     std::span<const double> values, int64_t &work) {
    std::array<TSheetFillByRule, SheetFillRules> found;
    ForEachInParallel(SheetFillRules, problem.Threads, [&](int r) {
        found[static_cast<std::size_t>(r)] = FillOneSheetByRule(problem, pool, order, values, r);
    });
    return BestSheetFill(found, work);
}

} // namespace twk
