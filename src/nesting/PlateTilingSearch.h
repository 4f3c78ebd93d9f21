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

struct TTilingSearchCounts {
    int64_t Steps = 0;      // spent
    int64_t Remembered = 0; // sets of block sizes that led nowhere, kept
};

// Sheets that hold every piece exactly as often as its quantity, each filled without waste;
// empty when none was found within `steps` or when stop() said so. `memoEntries`: the most
// sets of block sizes remembered (8 bytes each).
std::vector<TTilingSheet> TileSheetsBySearch(const TTilingProblem &problem, int64_t steps,
                                             int64_t memoEntries, const std::function<bool()> &stop,
                                             TTilingSearchCounts *counts = nullptr);

} // namespace twk
