#pragma once
// Tiling a group's pieces onto sheets of one size without waste.
//
// First the pieces are joined two at a time, along a whole side they share, into blocks,
// and the blocks into whole sheets: pieces a sheet was cut into by cuts right across come
// back so, whatever their sizes, and the sheets split by cuts (under shearing too). A join
// of sides that meet by chance can lead that search astray; next, the pieces are shared out
// among the sheets one sheet at a time, each built by a search over joins among the pieces
// left, and then among strips as wide or as long as the sheet, one strip at a time, stacked
// into sheets at the end (PlateTilingSplit.h).
//
// When the pieces, each grown by the kerf, fill a whole number of sheets exactly, that
// number is the least stock any layout can use, and it is reached only when every sheet is
// filled to its edges. The sheet-by-sheet search tends to fill its first sheets without
// waste from pieces that belong together elsewhere, after which the rest cannot be filled.
// The last search looks across sheets instead: first it fills sheet after sheet, backing up
// into earlier sheets when a later one cannot be filled, in a few orders of the pieces
// (each piece as listed first, then turned too); then it collects many different waste-free
// layouts of one sheet, each found with pieces that few layouts have taken yet ranked
// early, and chooses a set of them that takes every piece exactly as often as it is needed
// (Cbc, as the length optimiser's cutting-stock stage uses it). A sheet is filled at its
// lowest free spot first; under shearing, a full sheet whose layout does not split by cuts
// has its pieces laid out again by cuts (each free rectangle gets a piece in its corner and
// the rest of it is cut in two along one of the piece's sides), else it is given up.
// Under shearing that search comes second: first whole sheets are built from the bottom up out
// of blocks cut apart (a piece, or two blocks of one width or length side by side), the best
// few of each size by weights that the cover's linear relaxation gives each piece; once the
// relaxation needs no more sheets than the pieces fill, the sheet it uses most is taken and
// the rest go on the same way, all given back when the rest can't be covered.
//
// Sizes in sixteenths; width along x, length along y; positions 1-based as in the layouts
// of the placement search. Pieces kept the kerf apart; none at the sheet border.
#include <cstdint>
#include <functional>
#include <vector>

namespace twk {

struct TTilingPiece {
    int32_t Width = 0;
    int32_t Length = 0;
    int32_t Quantity = 0;
};

struct TTilingPlacement {
    int Piece = 0; // index into the problem's pieces
    int32_t XStart = 0;
    int32_t YStart = 0;
    int32_t XSize = 0;
    int32_t YSize = 0;
};

struct TTilingSheet {
    std::vector<TTilingPlacement> Placements;
    int32_t Repeats = 0;
};

struct TTilingProblem {
    std::vector<TTilingPiece> Pieces;
    int32_t SheetWidth = 0;
    int32_t SheetLength = 0;
    bool FlipsAllowed = false;
    int32_t Kerf = 0;
    bool Guillotine = false; // every sheet must split by edge-to-edge cuts
    // Search steps in all; the search gives up after them, so its answer does not depend
    // on the machine's speed.
    int64_t StepLimit = 4000000;
    // Steps of the search that joins pieces two at a time into whole sheets, tried first.
    int64_t JoinSteps = 20000;
    // Steps of the stage that shares the pieces out among the sheets first, building one
    // sheet at a time (PlateTilingSplit.h), tried after the joins; none by default.
    int64_t SplitSteps = 0;
    // Steps of the stage that shares the pieces out among strips as wide or as long as the
    // sheet, one strip at a time, and stacks them into sheets (PlateTilingSplit.h), tried
    // after the split; none by default.
    int64_t StripSteps = 0;
};

// The pieces fill this many sheets exactly (grown by the kerf), or 0.
int32_t ExactTilingSheets(const TTilingProblem &problem);

// Sheets that hold every piece exactly as often as its quantity, each filled without waste;
// empty when none was found within the step limit or when stop() said so.
std::vector<TTilingSheet> TileSheetsWithoutWaste(const TTilingProblem &problem,
                                                 const std::function<bool()> &stop);

// Whether the pieces split by edge-to-edge cuts through gaps of at least the kerf.
bool SplitsByGuillotineCuts(std::vector<TTilingPlacement> placements, int32_t kerf);

} // namespace twk
