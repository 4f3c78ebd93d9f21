#include "nesting/PlateSimplePacking.h"

#include "nesting/ParallelWork.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>

namespace twk {
namespace {

struct TRect {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;
};

enum class TFit { ShortSide, LongSide, Area, BottomLeft, ContactPoint };
// Which way the room beside a piece laid in a free rectangle is cut (guillotine packer):
// by the sides of the room left, by the sides of the free rectangle, or so that the larger
// of the two parts is as small or as large as can be.
enum class TSplit { ShorterLeftover, LongerLeftover, ShorterAxis, LongerAxis, MinArea, MaxArea };
// Which open sheet takes a piece: the one where the rule fits it best, or the first opened
// that holds it.
enum class TSheetChoice { BestFit, FirstFit };
// Which stock a new sheet is cut from: the largest entry left that holds the piece, the
// smallest, the one a greedy fill of one fresh sheet with the pieces still to come uses
// best, or the first in a fixed order of the entries.
enum class TStockChoice { Largest, Smallest, BestYield, InOrder };

struct TRule {
    TFit Fit = TFit::ShortSide;
    TSplit Split = TSplit::ShorterLeftover;
    TStockChoice Choice = TStockChoice::Largest;
    TSheetChoice Sheet = TSheetChoice::BestFit;
    std::vector<int> StockOrder; // of InOrder
    bool Guillotine = false;     // which packer
};

// Lower is better, compared as a pair.
using TScore = std::array<int64_t, 2>;

TScore Score(TFit fit, const TRect &f, int32_t w, int32_t h) {
    const int64_t dw = f.W - w, dh = f.H - h;
    switch (fit) {
    case TFit::ShortSide:
        return {std::min(dw, dh), std::max(dw, dh)};
    case TFit::LongSide:
        return {std::max(dw, dh), std::min(dw, dh)};
    case TFit::Area:
        return {int64_t{f.W} * f.H - int64_t{w} * h, std::min(dw, dh)};
    case TFit::BottomLeft:
    case TFit::ContactPoint: // scored with the sheet's pieces in view
        break;
    }
    return {int64_t{f.Y} + h, f.X};
}

bool Inside(const TRect &a, const TRect &b) {
    return a.X >= b.X && a.Y >= b.Y && a.X + a.W <= b.X + b.W && a.Y + a.H <= b.Y + b.H;
}

// One open sheet: its free rectangles (overlapping under MaxRects, apart under the
// guillotine packer) in sizes grown by the kerf, and the largest free sides, which rule out
// most pieces at once.
struct TBin {
    int Stock = 0;
    std::vector<TRect> Free;
    std::vector<TSheetFillPlacement> Placements;
    std::vector<TRect> Used; // grown by the kerf
    int32_t BinW = 0, BinH = 0;
    int32_t MostW = 0, MostH = 0;

    // Of a piece at r, the length of its edges that touch the sheet's border or a piece.
    int64_t Contact(const TRect &r) const {
        int64_t touch = 0;
        if (r.X == 0 || r.X + r.W == BinW)
            touch += r.H;
        if (r.Y == 0 || r.Y + r.H == BinH)
            touch += r.W;
        const auto overlap = [](int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
            return std::max<int64_t>(0, int64_t{std::min(a1, b1)} - std::max(a0, b0));
        };
        for (const TRect &u : Used) {
            if (u.X == r.X + r.W || u.X + u.W == r.X)
                touch += overlap(r.Y, r.Y + r.H, u.Y, u.Y + u.H);
            if (u.Y == r.Y + r.H || u.Y + u.H == r.Y)
                touch += overlap(r.X, r.X + r.W, u.X, u.X + u.W);
        }
        return touch;
    }

    void Measure() {
        MostW = MostH = 0;
        for (const TRect &f : Free) {
            MostW = std::max(MostW, f.W);
            MostH = std::max(MostH, f.H);
        }
    }

    // A rectangle the piece misses stays: none lay inside another before, and a part
    // lies inside the rectangle it came from, so only the parts are tested.
    void PlaceMaxRects(const TRect &used) {
        std::vector<TRect> next;
        std::vector<bool> part;
        for (const TRect &f : Free) {
            if (used.X >= f.X + f.W || used.X + used.W <= f.X || used.Y >= f.Y + f.H || used.Y + used.H <= f.Y) {
                next.push_back(f);
                part.push_back(false);
                continue;
            }
            if (used.X > f.X)
                next.push_back({f.X, f.Y, used.X - f.X, f.H});
            if (used.X + used.W < f.X + f.W)
                next.push_back({used.X + used.W, f.Y, f.X + f.W - used.X - used.W, f.H});
            if (used.Y > f.Y)
                next.push_back({f.X, f.Y, f.W, used.Y - f.Y});
            if (used.Y + used.H < f.Y + f.H)
                next.push_back({f.X, used.Y + used.H, f.W, f.Y + f.H - used.Y - used.H});
            part.resize(next.size(), true);
        }
        Free.clear();
        for (std::size_t i = 0; i < next.size(); ++i) {
            bool contained = false;
            for (std::size_t j = 0; j < next.size() && !contained && part[i]; ++j)
                contained = i != j && Inside(next[i], next[j]) && (j < i || !Inside(next[j], next[i]));
            if (!contained)
                Free.push_back(next[i]);
        }
        Measure();
    }

    // The piece lies in the corner of free rectangle `at`; the room beside it and above
    // it become two free rectangles by one cut right across the rectangle.
    void PlaceGuillotine(std::size_t at, int32_t w, int32_t h, TSplit split) {
        const TRect f = Free[at];
        Free.erase(Free.begin() + static_cast<std::ptrdiff_t>(at));
        const int32_t rightW = f.W - w, topH = f.H - h;
        bool acrossWidth = rightW <= topH;
        switch (split) {
        case TSplit::ShorterLeftover:
            break;
        case TSplit::LongerLeftover:
            acrossWidth = !acrossWidth;
            break;
        case TSplit::ShorterAxis:
            acrossWidth = f.W <= f.H;
            break;
        case TSplit::LongerAxis:
            acrossWidth = f.W > f.H;
            break;
        case TSplit::MinArea:
            acrossWidth = int64_t{w} * topH > int64_t{rightW} * h;
            break;
        case TSplit::MaxArea:
            acrossWidth = int64_t{w} * topH <= int64_t{rightW} * h;
            break;
        }
        const TRect right = {f.X + w, f.Y, rightW, acrossWidth ? h : f.H};
        const TRect top = {f.X, f.Y + h, acrossWidth ? f.W : w, topH};
        if (right.W > 0 && right.H > 0)
            Free.push_back(right);
        if (top.W > 0 && top.H > 0)
            Free.push_back(top);
        Measure();
    }
};

class TSimplePacker {
public:
    TSimplePacker(const TSimplePackProblem &problem) : problem_(problem), kerf_(problem.Kerf) {}

    TSimplePackResult Pack(const std::vector<int32_t> &order, const TRule &rule,
                           const std::vector<int32_t> &quantities) {
        bins_.clear();
        std::vector<int32_t> left = quantities;
        TSimplePackResult result;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const int32_t piece = order[i];
            TChoice best;
            for (std::size_t b = 0; b < bins_.size(); ++b) {
                Search(best, bins_[b], b, piece, rule);
                if (best.Bin >= 0 && rule.Sheet == TSheetChoice::FirstFit)
                    break;
            }
            if (best.Bin < 0) {
                const int s = ChooseStock(piece, rule, left, order, i);
                if (s >= 0) {
                    --left[static_cast<std::size_t>(s)];
                    bins_.push_back(FreshBin(s));
                    Search(best, bins_.back(), bins_.size() - 1, piece, rule);
                }
            }
            if (best.Bin < 0) {
                result.Left.push_back(piece);
                result.LeftArea += Area(piece);
                continue;
            }
            Place(bins_[static_cast<std::size_t>(best.Bin)], best, piece, rule);
        }
        for (TBin &bin : bins_) {
            const TSimplePackStock &s = problem_.Stocks[static_cast<std::size_t>(bin.Stock)];
            result.StockArea += int64_t{s.Width} * s.Length;
            result.Sheets.push_back({bin.Stock, std::move(bin.Placements)});
        }
        return result;
    }

private:
    struct TChoice {
        int Bin = -1;
        std::size_t Free = 0;
        TRect At{};
        bool Turned = false;
        TScore Value{};
    };

    int64_t Area(int32_t piece) const {
        const TSheetFillPiece &p = problem_.Pieces[static_cast<std::size_t>(piece)];
        return int64_t{p.Width} * p.Length;
    }

    TBin FreshBin(int s) const {
        const TSimplePackStock &st = problem_.Stocks[static_cast<std::size_t>(s)];
        TBin bin;
        bin.Stock = s;
        bin.Free = {{0, 0, st.Width + kerf_, st.Length + kerf_}};
        bin.BinW = st.Width + kerf_;
        bin.BinH = st.Length + kerf_;
        bin.Measure();
        return bin;
    }

    void Search(TChoice &best, const TBin &bin, std::size_t b, int32_t piece, const TRule &rule) const {
        const TSheetFillPiece &p = problem_.Pieces[static_cast<std::size_t>(piece)];
        const int32_t w = p.Width + kerf_, h = p.Length + kerf_;
        const bool turning = problem_.Stocks[static_cast<std::size_t>(bin.Stock)].FlipsAllowed && w != h;
        const bool straight = w <= bin.MostW && h <= bin.MostH;
        const bool turned = turning && h <= bin.MostW && w <= bin.MostH;
        if (!straight && !turned)
            return;
        for (std::size_t i = 0; i < bin.Free.size(); ++i) {
            const TRect &f = bin.Free[i];
            if (straight && w <= f.W && h <= f.H)
                Consider(best, bin, b, i, f, w, h, false, rule);
            if (turned && h <= f.W && w <= f.H)
                Consider(best, bin, b, i, f, h, w, true, rule);
        }
    }

    static void Consider(TChoice &best, const TBin &bin, std::size_t b, std::size_t i, const TRect &f,
                         int32_t w, int32_t h, bool turned, const TRule &rule) {
        const TScore value = rule.Fit == TFit::ContactPoint ? TScore{-bin.Contact({f.X, f.Y, w, h}), 0}
                                                            : Score(rule.Fit, f, w, h);
        if (best.Bin < 0 || value < best.Value)
            best = {static_cast<int>(b), i, {f.X, f.Y, w, h}, turned, value};
    }

    void Place(TBin &bin, const TChoice &at, int32_t piece, const TRule &rule) const {
        if (rule.Guillotine)
            bin.PlaceGuillotine(at.Free, at.At.W, at.At.H, rule.Split);
        else
            bin.PlaceMaxRects(at.At);
        if (rule.Fit == TFit::ContactPoint)
            bin.Used.push_back(at.At);
        bin.Placements.push_back({piece, at.At.X + 1, at.At.Y + 1, at.At.W - kerf_, at.At.H - kerf_});
    }

    bool Holds(int s, int32_t piece) const {
        const TSimplePackStock &st = problem_.Stocks[static_cast<std::size_t>(s)];
        const TSheetFillPiece &p = problem_.Pieces[static_cast<std::size_t>(piece)];
        return (p.Width <= st.Width && p.Length <= st.Length) ||
               (st.FlipsAllowed && p.Length <= st.Width && p.Width <= st.Length);
    }

    // The share of a fresh sheet of stock s that the pieces from `from` on cover when laid
    // by the rule; a look so far ahead as a sheet is likely to hold.
    double YieldOf(int s, const TRule &rule, const std::vector<int32_t> &order, std::size_t from) const {
        constexpr std::size_t LookAhead = 400;
        TBin bin = FreshBin(s);
        int64_t used = 0;
        for (std::size_t i = from; i < order.size() && i < from + LookAhead && !bin.Free.empty(); ++i) {
            TChoice best;
            Search(best, bin, 0, order[i], rule);
            if (best.Bin < 0)
                continue;
            Place(bin, best, order[i], rule);
            used += Area(order[i]);
        }
        const TSimplePackStock &st = problem_.Stocks[static_cast<std::size_t>(s)];
        return static_cast<double>(used) / (static_cast<double>(st.Width) * st.Length);
    }

    int ChooseStock(int32_t piece, const TRule &rule, const std::vector<int32_t> &left,
                    const std::vector<int32_t> &order, std::size_t at) const {
        if (rule.Choice == TStockChoice::InOrder) {
            for (int s : rule.StockOrder)
                if (left[static_cast<std::size_t>(s)] > 0 && Holds(s, piece))
                    return s;
            return -1;
        }
        int chosen = -1;
        double chosenYield = -1;
        int64_t chosenArea = 0;
        for (int s = 0; s < static_cast<int>(problem_.Stocks.size()); ++s) {
            if (left[static_cast<std::size_t>(s)] <= 0 || !Holds(s, piece))
                continue;
            const TSimplePackStock &st = problem_.Stocks[static_cast<std::size_t>(s)];
            const int64_t area = int64_t{st.Width} * st.Length;
            const double yield = rule.Choice == TStockChoice::BestYield ? YieldOf(s, rule, order, at) : 0.0;
            bool better = chosen < 0;
            if (!better && rule.Choice == TStockChoice::Largest)
                better = area > chosenArea;
            else if (!better && rule.Choice == TStockChoice::Smallest)
                better = area < chosenArea;
            else if (!better)
                better = yield > chosenYield || (yield == chosenYield && area > chosenArea);
            if (better) {
                chosen = s;
                chosenYield = yield;
                chosenArea = area;
            }
        }
        return chosen;
    }

    const TSimplePackProblem &problem_;
    const int32_t kerf_;
    std::vector<TBin> bins_;
};

// Piece orders: by area, longest side, perimeter, length, width, shortest side, each descending; pieces
// the key ranks alike go larger first by length and width, so pieces of one size are
// interchangeable whatever order they came in.
std::vector<std::vector<int32_t>> PieceOrders(const std::vector<TSheetFillPiece> &pieces) {
    using TKey = int64_t (*)(const TSheetFillPiece &);
    const TKey keys[] = {
        [](const TSheetFillPiece &p) { return int64_t{p.Length} * p.Width; },
        [](const TSheetFillPiece &p) { return int64_t{std::max(p.Length, p.Width)}; },
        [](const TSheetFillPiece &p) { return int64_t{p.Length} + p.Width; },
        [](const TSheetFillPiece &p) { return int64_t{p.Length}; },
        [](const TSheetFillPiece &p) { return int64_t{p.Width}; },
        [](const TSheetFillPiece &p) { return int64_t{std::min(p.Length, p.Width)}; },
    };
    std::vector<std::vector<int32_t>> orders;
    for (TKey key : keys) {
        std::vector<int32_t> order(pieces.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            const TSheetFillPiece &pa = pieces[static_cast<std::size_t>(a)];
            const TSheetFillPiece &pb = pieces[static_cast<std::size_t>(b)];
            const int64_t ka = key(pa), kb = key(pb);
            if (ka != kb)
                return ka > kb;
            return pa.Length != pb.Length ? pa.Length > pb.Length : pa.Width > pb.Width;
        });
        orders.push_back(std::move(order));
    }
    return orders;
}

// Of up to four stocks every order is a rule of its own; of more, the largest and the
// smallest first.
std::vector<TRule> Rules(bool guillotine, const std::vector<int32_t> &quantities) {
    std::vector<int> usable;
    for (std::size_t s = 0; s < quantities.size(); ++s)
        if (quantities[s] > 0)
            usable.push_back(static_cast<int>(s));
    constexpr std::size_t MostOrderedStocks = 4;
    std::vector<TRule> choices;
    if (usable.size() <= 1) {
        choices.push_back({});
    } else if (usable.size() <= MostOrderedStocks) {
        std::vector<int> order = usable;
        do {
            TRule rule;
            rule.Choice = TStockChoice::InOrder;
            rule.StockOrder = order;
            choices.push_back(std::move(rule));
        } while (std::next_permutation(order.begin(), order.end()));
        choices.emplace_back().Choice = TStockChoice::BestYield;
    } else {
        for (TStockChoice choice : {TStockChoice::Largest, TStockChoice::Smallest, TStockChoice::BestYield})
            choices.emplace_back().Choice = choice;
    }
    std::vector<TRule> rules;
    // A layout cut right across is a layout too: both packers serve where sheets are not sheared.
    for (const bool cut : {false, true}) {
        if (!cut && guillotine)
            continue;
        const std::vector<TFit> fits = cut ? std::vector<TFit>{TFit::ShortSide, TFit::LongSide, TFit::Area}
                                           : std::vector<TFit>{TFit::ShortSide, TFit::LongSide, TFit::Area,
                                                               TFit::BottomLeft, TFit::ContactPoint};
        const std::vector<TSplit> splits =
            cut ? std::vector<TSplit>{TSplit::ShorterLeftover, TSplit::LongerLeftover, TSplit::ShorterAxis,
                                      TSplit::LongerAxis,      TSplit::MinArea,        TSplit::MaxArea}
                : std::vector<TSplit>{TSplit::ShorterLeftover};
        for (TFit fit : fits)
            for (TSplit split : splits)
                for (TSheetChoice sheet : {TSheetChoice::BestFit, TSheetChoice::FirstFit})
                    for (const TRule &choice : choices) {
                        TRule rule = choice;
                        rule.Fit = fit;
                        rule.Split = split;
                        rule.Sheet = sheet;
                        rule.Guillotine = cut;
                        rules.push_back(std::move(rule));
                    }
    }
    return rules;
}

// Every rule and order over the sheets of `quantities`, side by side on the problem's
// threads; of equal layouts the first in order and rule wins.
void PackEveryRule(const TSimplePackProblem &problem, const std::vector<std::vector<int32_t>> &orders,
                   const std::vector<int32_t> &quantities, TSimplePackResult &best, bool &found) {
    const std::vector<TRule> rules = Rules(problem.Guillotine, quantities);
    const int count = static_cast<int>(orders.size() * rules.size());
    // In rounds, so that only a round's layouts are held at once.
    const int round = std::max(16, 4 * problem.Threads);
    std::vector<TSimplePackResult> results;
    for (int from = 0; from < count; from += round) {
        const int size = std::min(round, count - from);
        results.assign(static_cast<std::size_t>(size), {});
        ForEachInParallel(size, problem.Threads, [&](int i) {
            TSimplePacker packer(problem);
            const auto at = static_cast<std::size_t>(from + i);
            results[static_cast<std::size_t>(i)] =
                packer.Pack(orders[at / rules.size()], rules[at % rules.size()], quantities);
        });
        for (TSimplePackResult &result : results)
            if (!found || BetterSimplePacking(result, best)) {
                best = std::move(result);
                found = true;
            }
        if (found && best.LeftArea == 0 && best.StockArea <= problem.Bound)
            return;
    }
}

// The mixes of sheets whose area is at least `least` and below `below`, smallest first
// (on equal area fewer sheets first); none when there are more than `most` mixes in all.
std::vector<std::vector<int32_t>> SheetMixes(const std::vector<TSimplePackStock> &stocks, int64_t least,
                                             int64_t below, int most) {
    int64_t count = 1;
    for (const TSimplePackStock &s : stocks) {
        count *= int64_t{std::max(s.Quantity, 0)} + 1;
        if (count > most)
            return {};
    }
    std::vector<std::pair<std::pair<int64_t, int32_t>, std::vector<int32_t>>> mixes;
    std::vector<int32_t> mix(stocks.size(), 0);
    for (int64_t m = 0; m < count; ++m) {
        int64_t rest = m, area = 0;
        int32_t sheets = 0;
        for (std::size_t s = 0; s < stocks.size(); ++s) {
            const int64_t base = int64_t{std::max(stocks[s].Quantity, 0)} + 1;
            mix[s] = static_cast<int32_t>(rest % base);
            rest /= base;
            area += mix[s] * int64_t{stocks[s].Width} * stocks[s].Length;
            sheets += mix[s];
        }
        if (area >= least && area < below)
            mixes.push_back({{area, sheets}, mix});
    }
    std::stable_sort(mixes.begin(), mixes.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::vector<int32_t>> sorted;
    for (auto &m : mixes)
        sorted.push_back(std::move(m.second));
    return sorted;
}

} // namespace

bool BetterSimplePacking(const TSimplePackResult &a, const TSimplePackResult &b) {
    if (a.LeftArea != b.LeftArea)
        return a.LeftArea < b.LeftArea;
    if (a.StockArea != b.StockArea)
        return a.StockArea < b.StockArea;
    return a.Sheets.size() < b.Sheets.size();
}

TSimplePackResult PackBySimpleRules(const TSimplePackProblem &problem) {
    const std::vector<std::vector<int32_t>> orders = PieceOrders(problem.Pieces);
    TSimplePackResult best;
    bool found = false;
    const auto done = [&] {
        return (found && best.LeftArea == 0 && best.StockArea <= problem.Bound) ||
               (problem.Stop && problem.Stop());
    };
    std::vector<int32_t> all;
    for (const TSimplePackStock &s : problem.Stocks)
        all.push_back(s.Quantity);
    PackEveryRule(problem, orders, all, best, found);
    std::vector<std::size_t> usable;
    for (std::size_t s = 0; s < all.size(); ++s)
        if (all[s] > 0)
            usable.push_back(s);
    // Every smaller set of the stocks, each stock alone first; of many stocks only those.
    constexpr std::size_t MostStocksInSets = 4;
    if (usable.size() > 1) {
        std::vector<uint32_t> sets;
        for (std::size_t s = 0; s < usable.size(); ++s)
            sets.push_back(1U << s);
        if (usable.size() <= MostStocksInSets)
            for (uint32_t set = 1; set + 1 < (1U << usable.size()); ++set)
                if (std::popcount(set) > 1)
                    sets.push_back(set);
        for (uint32_t set : sets) {
            if (done())
                return best;
            std::vector<int32_t> some(all.size(), 0);
            for (std::size_t s = 0; s < usable.size(); ++s)
                if (set & (1U << s))
                    some[usable[s]] = all[usable[s]];
            PackEveryRule(problem, orders, some, best, found);
        }
    }

    int64_t pieceArea = 0;
    for (const TSheetFillPiece &p : problem.Pieces)
        pieceArea += int64_t{p.Width} * p.Length;
    if (usable.size() > 1) {
        const int64_t below = best.LeftArea == 0 ? best.StockArea : INT64_MAX;
        int tried = 0;
        for (const std::vector<int32_t> &mix :
             SheetMixes(problem.Stocks, pieceArea, below, problem.MostMixes)) {
            if (tried++ == problem.MixesTried || done())
                break;
            TSimplePackResult onMix;
            bool packed = false;
            PackEveryRule(problem, orders, mix, onMix, packed);
            if (packed && onMix.LeftArea == 0) {
                if (BetterSimplePacking(onMix, best))
                    best = std::move(onMix);
                break;
            }
        }
    }
    return best;
}

} // namespace twk
