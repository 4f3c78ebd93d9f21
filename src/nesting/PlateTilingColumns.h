#pragma once
// Tiling by columns: whole sheets are built from the bottom up out of blocks cut apart (a
// piece, or two blocks that share a whole side), the best few of each block size by prices
// the cover's linear relaxation gives each piece; once the relaxation needs no more sheets
// than the pieces fill, Cbc chooses the sheets among those built. Only sizes that joins
// along equal sides reach are kept, so free sizes (on no grid) make few of them. Every sheet
// splits by cuts, so the layouts serve under shearing too.
//
// Also the two covers the tiling stages share: the linear relaxation and the exact cover.
#include "nesting/PlateTiling.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace twk {

std::vector<TTilingSheet> TileSheetsByColumns(const TTilingProblem &problem,
                                              const std::function<bool()> &stop);

// Whether every piece, as is or turned where allowed, leaves beside it on the sheet a width
// and a length that other pieces side by side can make up exactly. A sheet filled without
// waste needs it (a line across the sheet through any piece meets pieces that fill the rest
// of it), so pieces that fail can be given up at once, without any search.
bool SidesCanFillSheets(const TTilingProblem &problem);

// Each layout as how often it holds each piece.
using TLayoutCounts = std::vector<std::vector<int32_t>>;

struct TRelaxedCover {
    double Sheets = 0;          // the least (fractional) sheets
    std::vector<double> Prices; // per piece, never below 0
    std::vector<double> Use;    // per layout; -1 for one not usable
};

// The relaxation of covering each piece at least `left` times by the usable layouts that fit
// in what is left, a piece on a sheet of its own always allowed.
bool RelaxCover(const TLayoutCounts &counts, const std::vector<int32_t> &left,
                const std::vector<bool> &usable, TRelaxedCover &cover);

// A deterministic stream of numbers in [0, 1), so the attempts never depend on a library's
// distribution; each stage starts it from its own seed.
class TTilingShake {
public:
    explicit TTilingShake(uint64_t seed) : state_(seed) {}
    double Next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }

private:
    uint64_t state_;
};

// Merges two blocks' pieces (each sorted) into `units`; true when no piece occurs there more
// often than `left` still wants it.
bool MergedBlocksFit(const std::vector<int> &first, const std::vector<int> &second,
                     const std::vector<int32_t> &left, std::vector<int> &units);

// How often to cut each layout so that every piece is taken exactly `left` times (Cbc, at
// most `nodes` branch-and-bound nodes); false when none was found.
bool CoverExactly(const TLayoutCounts &counts, const std::vector<int32_t> &left, int nodes,
                  std::vector<int32_t> &repeats);

} // namespace twk
