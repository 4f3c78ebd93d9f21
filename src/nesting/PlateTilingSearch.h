#pragma once
// Tiling by a search over joins that can back out of any of them: blocks (a piece, or two
// blocks joined along a whole side they share) are joined until only whole sheets and strips
// as wide or as long as the sheet are left, which are then stacked into whole sheets. The
// block with the fewest partners is joined to each of them in turn, and last it is set
// aside to wait for a partner not built yet, so that no tiling by cuts is out of its reach.
// Blocks of one size are alike to the search, so a set of block sizes that led nowhere once
// is remembered (in a table of fixed size) and never searched again.
//
// The work is counted in steps and the memory is the table's and the blocks', so the answer
// and its cost never depend on the machine. Every sheet splits by cuts.
#include "nesting/PlateTiling.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace twk {

// The search is aimed at one whole sheet at a time: each sheet it stacks out of strips as
// they are built is offered (its placements); true from the offer ends the search, false
// sends it on. Empty-handed it gives up within `steps`, when stop() says so, or once the steps
// it also adds to *Tally (which must be set) pass TallyLimit (so searches run inside an offer
// share one count).
// `memoEntries`: the most sets of block sizes remembered (8 bytes each).
struct TSheetOffers {
    std::function<bool(const std::vector<TTilingPlacement> &)> Offer;
    int64_t *Tally = nullptr;
    int64_t TallyLimit = 0;
    // 0: the blocks in the search's own order; else in an order shaken from this seed.
    uint64_t Seed = 0;
    // Each strip as wide or as long as the sheet is offered on its own as it is built (laid
    // at the sheet's corner), not stacked with others; from a shaken order each search then
    // ends at its first dead end, and now and then sets aside at once a block whose every join
    // makes a side no other block has.
    bool Strips = false;
};
// True when an offer took its sheet.
bool OfferSheetsBySearch(const TTilingProblem &problem, int64_t steps, int64_t memoEntries,
                         const std::function<bool()> &stop, TSheetOffers &offers);

} // namespace twk
