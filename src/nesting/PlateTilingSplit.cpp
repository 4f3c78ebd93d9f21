#include "nesting/PlateTilingSplit.h"

#include "nesting/PlateTilingBlocks.h"
#include "nesting/PlateTilingSearch.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace twk {

namespace {

// Steps of the search for one sheet, per piece left.
constexpr int64_t SplitStepsPerPiece = 1000;
// Sets of block sizes each sheet's search remembers as leading nowhere (16 bytes each).
constexpr int64_t SplitMemoEntries = 1 << 13;
// The most searches in all, past the first at each step, on one way down.
constexpr int MostSplitDepartures = 6;
// Steps of the search for one strip at most: a strip that is there is mostly built within a
// few thousand, and a search that finds none costs this much before the next try.
constexpr int64_t StripSearchSteps = 10000;
// A row of pieces each as deep as the strip, shallower than this (6 1/4" with the kerf), is
// taken only when no other strip turns up within StripRowWaitSteps after it: such rows add up
// to a side of the sheet by chance far more often than strips with pieces stacked in them.
constexpr int32_t ThinRowDepth = 100;
constexpr int64_t StripRowWaitSteps = 300;

class TSheetSplitter {
public:
    TSheetSplitter(const TTilingProblem &problem, int64_t steps, const std::function<bool()> &stop)
        : p_(problem), steps_(steps), stop_(stop) {}

    std::vector<TTilingSheet> Run() {
        std::vector<int32_t> left;
        for (const TTilingPiece &piece : p_.Pieces)
            left.push_back(piece.Quantity);
        const int32_t sheets = ExactTilingSheets(p_);
        for (int departures = 0; departures <= MostSplitDepartures && !Exhausted(); ++departures) {
            taken_.clear();
            if (Split(left, sheets, departures)) {
                std::vector<TTilingSheet> out;
                for (std::vector<TTilingPlacement> &sheet : taken_)
                    out.push_back({std::move(sheet), 1});
                return out;
            }
        }
        return {};
    }
    int64_t StepsTaken() const { return tally_ > steps_ ? steps_ : tally_; }

private:
    bool Exhausted() const { return tally_ > steps_ || (stop_ && stop_()); }

    // One sheet out of the pieces `left` (that fill `sheets` sheets), then the rest. Each
    // search past the first at a step starts from its own shaken order and costs one of the
    // `departures` allowed; a search ends with the first new sheet it builds.
    bool Split(const std::vector<int32_t> &left, int32_t sheets, int departures) {
        TTilingProblem part = p_;
        int64_t pieces = 0;
        for (std::size_t t = 0; t < left.size(); ++t) {
            part.Pieces[t].Quantity = left[t];
            pieces += left[t];
        }
        std::set<std::vector<int32_t>> seen; // each sheet's piece counts
        for (int attempt = 0; attempt <= departures && !Exhausted(); ++attempt) {
            bool ended = false;
            bool tiled = false;
            TSheetOffers offers;
            offers.Tally = &tally_;
            offers.TallyLimit = steps_;
            offers.Seed = uint64_t(attempt) * 1000 + uint64_t(sheets);
            offers.Offer = [&](const std::vector<TTilingPlacement> &sheet) {
                std::vector<int32_t> counts(left.size(), 0);
                for (const TTilingPlacement &placement : sheet)
                    ++counts[std::size_t(placement.Piece)];
                if (ended || !seen.insert(counts).second)
                    return false;
                ended = true;
                std::vector<int32_t> rest = left;
                for (std::size_t t = 0; t < rest.size(); ++t)
                    rest[t] -= counts[t];
                taken_.push_back(sheet);
                tiled = sheets == 1 || Split(rest, sheets - 1, departures - attempt);
                if (!tiled)
                    taken_.pop_back();
                return tiled;
            };
            const std::function<bool()> stop = [&] { return ended || (stop_ && stop_()); };
            OfferSheetsBySearch(part, SplitStepsPerPiece * pieces, SplitMemoEntries, stop, offers);
            if (tiled)
                return true;
        }
        return false;
    }

    const TTilingProblem &p_;
    const int64_t steps_;
    const std::function<bool()> &stop_;
    int64_t tally_ = 0;
    std::vector<std::vector<TTilingPlacement>> taken_;
};

// The pieces shared out among strips as wide or as long as the sheet, one strip at a time,
// and the strips then stacked into whole sheets. A sheet cut by cuts right across is such a
// stack, and strips of one kind stack as well with another sheet's as with their own, so a
// strip needs far fewer pieces right than a sheet: of two sheets built from each other's
// strips, neither is wrong. Thin pieces of one width often add up to the sheet's width by
// chance and make a wrong strip of some of them; so every other try first takes the pieces
// of one width whose lengths add up exactly to a side of the sheet as one strip, all of them.
class TStripSplitter {
public:
    TStripSplitter(const TTilingProblem &problem, int64_t steps, const std::function<bool()> &stop)
        : p_(problem), steps_(steps), stop_(stop), width_(problem.SheetWidth + problem.Kerf),
          length_(problem.SheetLength + problem.Kerf) {}

    std::vector<TTilingSheet> Run() {
        std::vector<int32_t> left;
        for (const TTilingPiece &piece : p_.Pieces)
            left.push_back(piece.Quantity);
        // A wrong strip is seldom the last one taken: each try takes the first strip built at
        // every step, past the first try from its own shaken order.
        for (uint64_t attempt = 0; !Exhausted(); ++attempt) {
            seed_ = attempt;
            strips_.clear();
            if (Split(left))
                return sheets_;
        }
        return {};
    }
    int64_t StepsTaken() const { return tally_ > steps_ ? steps_ : tally_; }

private:
    struct TStrip {
        std::vector<TTilingPlacement> Placements;
        std::vector<int32_t> Counts; // of each piece
        bool Across = false;         // as wide as the sheet, stacked along y; else as long, along x
        int32_t Depth = 0;           // what it adds to its stack, grown by the kerf
    };

    bool Exhausted() const { return tally_ > steps_ || (stop_ && stop_()); }

    // The pieces left that share a side, when the other sides of all of them add up to a
    // side of the sheet: cut side by side from one strip, almost surely, as chance seldom
    // makes such a sum. Of several sides, the one with the most pieces.
    bool FlatStrip(const std::vector<int32_t> &left, TStrip &strip) const {
        std::map<std::pair<int32_t, bool>, std::pair<int64_t, int64_t>> groups; // (side, across): units, sum
        auto each = [&](auto visit) {
            for (std::size_t t = 0; t < left.size(); ++t) {
                if (left[t] == 0)
                    continue;
                const int32_t w = p_.Pieces[t].Width + p_.Kerf, l = p_.Pieces[t].Length + p_.Kerf;
                for (const bool across : {true, false}) {
                    // Across: the pieces side by side along x, each as deep as the side.
                    const int32_t side = across ? l : w, other = across ? w : l;
                    if (side != width_ && side != length_)
                        visit(t, side, across, other);
                    if (p_.FlipsAllowed && w != l && other != width_ && other != length_)
                        visit(t, other, across, side);
                }
            }
        };
        each([&](std::size_t t, int32_t side, bool across, int32_t other) {
            if (side > (across ? length_ : width_))
                return;
            auto &group = groups[{side, across}];
            group.first += left[t];
            group.second += int64_t{left[t]} * other;
        });
        std::pair<int32_t, bool> best{0, false};
        int64_t most = 1;
        for (const auto &[key, group] : groups)
            if (group.first > most && group.second == (key.second ? width_ : length_)) {
                most = group.first;
                best = key;
            }
        if (best.first == 0)
            return false;
        strip = {{}, std::vector<int32_t>(left.size(), 0), best.second, best.first};
        int32_t at = 0;
        each([&](std::size_t t, int32_t side, bool across, int32_t other) {
            if (side != best.first || across != best.second || strip.Counts[t] > 0)
                return;
            for (int32_t q = 0; q < left[t]; ++q) {
                if (across)
                    strip.Placements.push_back({int(t), at + 1, 1, other - p_.Kerf, side - p_.Kerf});
                else
                    strip.Placements.push_back({int(t), 1, at + 1, side - p_.Kerf, other - p_.Kerf});
                at += other;
            }
            strip.Counts[t] = left[t];
        });
        return true;
    }

    // Two pieces or more side by side, each as deep as the strip, and that shallow.
    bool ThinRow(const TStrip &strip) const {
        if (strip.Placements.size() < 2 || strip.Depth >= ThinRowDepth)
            return false;
        for (const TTilingPlacement &placement : strip.Placements)
            if ((strip.Across ? placement.YSize : placement.XSize) + p_.Kerf != strip.Depth)
                return false;
        return true;
    }

    // One strip out of the pieces `left`, the first the search builds (a thin row only when
    // no other comes soon after it), then the rest.
    bool Split(const std::vector<int32_t> &left) {
        TTilingProblem part = p_;
        int64_t pieces = 0;
        for (std::size_t t = 0; t < left.size(); ++t) {
            part.Pieces[t].Quantity = left[t];
            pieces += left[t];
        }
        if (pieces == 0)
            return Stack();
        bool found = false;
        TStrip strip;
        if (seed_ % 2 == 0 && FlatStrip(left, strip)) {
            std::vector<int32_t> rest = left;
            for (std::size_t t = 0; t < rest.size(); ++t)
                rest[t] -= strip.Counts[t];
            strips_.push_back(std::move(strip));
            return Split(rest);
        }
        TSheetOffers offers;
        offers.Tally = &tally_;
        offers.TallyLimit = steps_;
        offers.Strips = true;
        offers.Seed = seed_ == 0 ? 0 : seed_ * 1000003 + uint64_t(pieces);
        TStrip row;             // the first thin row built, kept for want of a better strip
        int64_t rowAt = -1;     // the tally when it was built
        offers.Offer = [&](const std::vector<TTilingPlacement> &placements) {
            TStrip built{placements, std::vector<int32_t>(left.size(), 0)};
            int32_t x = 0, y = 0;
            for (const TTilingPlacement &placement : placements) {
                ++built.Counts[std::size_t(placement.Piece)];
                x = std::max(x, placement.XStart - 1 + placement.XSize + p_.Kerf);
                y = std::max(y, placement.YStart - 1 + placement.YSize + p_.Kerf);
            }
            built.Across = x == width_;
            built.Depth = built.Across ? y : x;
            if (ThinRow(built)) {
                if (rowAt < 0) {
                    row = std::move(built);
                    rowAt = tally_;
                }
                return false;
            }
            strip = std::move(built);
            return found = true;
        };
        const std::function<bool()> stop = [&] {
            return (stop_ && stop_()) || (rowAt >= 0 && tally_ - rowAt > StripRowWaitSteps);
        };
        OfferSheetsBySearch(part, std::min(StripSearchSteps, SplitStepsPerPiece * pieces), SplitMemoEntries, stop,
                            offers);
        if (!found && rowAt >= 0 && !Exhausted()) {
            strip = std::move(row);
            found = true;
        }
        if (!found || Exhausted())
            return false;
        std::vector<int32_t> rest = left;
        for (std::size_t t = 0; t < rest.size(); ++t)
            rest[t] -= strip.Counts[t];
        strips_.push_back(std::move(strip));
        return Split(rest);
    }

    // The strips of each kind shared out into sheets they fill exactly.
    bool Stack() {
        sheets_.clear();
        for (const bool across : {true, false}) {
            std::vector<std::size_t> kind;
            for (std::size_t s = 0; s < strips_.size(); ++s)
                if (strips_[s].Across == across)
                    kind.push_back(s);
            std::stable_sort(kind.begin(), kind.end(),
                             [&](std::size_t a, std::size_t b) { return strips_[a].Depth > strips_[b].Depth; });
            std::vector<int32_t> depths;
            for (const std::size_t s : kind)
                depths.push_back(strips_[s].Depth);
            std::vector<std::vector<std::size_t>> bins;
            if (!ShareIntoExactBins(depths, across ? length_ : width_, [this] { return ++tally_ <= steps_; },
                                    [this] { return tally_ > steps_; }, bins))
                return false;
            for (const std::vector<std::size_t> &bin : bins) {
                TTilingSheet sheet{{}, 1};
                int32_t at = 0;
                for (const std::size_t i : bin) {
                    const TStrip &strip = strips_[kind[i]];
                    for (TTilingPlacement placement : strip.Placements) {
                        (across ? placement.YStart : placement.XStart) += at;
                        sheet.Placements.push_back(placement);
                    }
                    at += strip.Depth;
                }
                sheets_.push_back(std::move(sheet));
            }
        }
        return true;
    }

    const TTilingProblem &p_;
    const int64_t steps_;
    const std::function<bool()> &stop_;
    const int32_t width_, length_;
    int64_t tally_ = 0;
    std::vector<TStrip> strips_;
    std::vector<TTilingSheet> sheets_;
    uint64_t seed_ = 0; // of the try under way
};

// Either share-out, run within its steps; nothing once a stop was asked for.
template <class TSplitter>
std::vector<TTilingSheet> ShareOut(const TTilingProblem &problem, int64_t steps, const std::function<bool()> &stop,
                                   int64_t *spent) {
    if (spent)
        *spent = 0;
    if (steps <= 0 || ExactTilingSheets(problem) == 0)
        return {};
    TSplitter splitter(problem, steps, stop);
    std::vector<TTilingSheet> sheets = splitter.Run();
    if (spent)
        *spent = splitter.StepsTaken();
    if (stop && stop())
        return {};
    return sheets;
}

} // namespace

std::vector<TTilingSheet> TileSheetsBySplitting(const TTilingProblem &problem, int64_t steps,
                                                const std::function<bool()> &stop, int64_t *spent) {
    return ShareOut<TSheetSplitter>(problem, steps, stop, spent);
}

std::vector<TTilingSheet> TileSheetsByStrips(const TTilingProblem &problem, int64_t steps,
                                             const std::function<bool()> &stop, int64_t *spent) {
    return ShareOut<TStripSplitter>(problem, steps, stop, spent);
}

} // namespace twk
