#include "nesting/PlateTilingSplit.h"

#include "nesting/PlateTilingSearch.h"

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

} // namespace

std::vector<TTilingSheet> TileSheetsBySplitting(const TTilingProblem &problem, int64_t steps,
                                                const std::function<bool()> &stop, int64_t *spent) {
    if (spent)
        *spent = 0;
    if (steps <= 0 || ExactTilingSheets(problem) == 0)
        return {};
    TSheetSplitter splitter(problem, steps, stop);
    std::vector<TTilingSheet> sheets = splitter.Run();
    if (spent)
        *spent = splitter.StepsTaken();
    if (stop && stop())
        return {};
    return sheets;
}

} // namespace twk
