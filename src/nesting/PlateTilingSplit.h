#pragma once
// Tiling by sharing the pieces out among the sheets first: a search over joins (as in
// PlateTilingSearch.h) builds one whole sheet at a time out of the pieces left, and the
// pieces it took are then taken out before the next sheet is sought among the rest. Of many
// pieces whose sides meet by chance, a wrong join made on the way to one sheet is forgotten
// once another sheet is built, so the search for each sheet sees fewer pieces than the last.
// A sheet after which the rest cannot be tiled is given back and the next sheet the search
// builds is tried in its place; the searches that stray from the first sheet found at each
// step are few in all (one, then two, ...), so a wrong sheet near the root is soon left.
//
// The work is counted in steps shared by every search, so the answer and its cost never
// depend on the machine; the memory is a small table per sheet. Every sheet splits by cuts.
#include "nesting/PlateTiling.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace twk {

// Sheets that hold every piece exactly as often as its quantity, each filled without waste;
// empty when none was found within `steps` or when stop() said so. `spent`: the steps taken.
std::vector<TTilingSheet> TileSheetsBySplitting(const TTilingProblem &problem, int64_t steps,
                                                const std::function<bool()> &stop, int64_t *spent = nullptr);

// The same, a strip as wide or as long as the sheet at a time instead of a whole sheet: the
// first strip the search builds out of the pieces left is taken (a thin row of pieces only
// when no other strip comes soon after it), and once every piece is in a strip the strips
// of each kind are stacked into sheets they fill exactly. Strips of one
// kind stack as well with another sheet's as with their own, so a strip that takes pieces
// from two sheets does less harm than a sheet that does. When the rest fails, the whole
// share-out starts over from a shaken order, until the steps are spent.
std::vector<TTilingSheet> TileSheetsByStrips(const TTilingProblem &problem, int64_t steps,
                                             const std::function<bool()> &stop, int64_t *spent = nullptr);

} // namespace twk
