#pragma once
// Blocks for the joining stages of the tiling: a block is a piece grown by the kerf, or two
// blocks joined along a side they share, so the kerf drops out of every join. What a join
// leaves at the end are whole sheets and strips as wide or as long as the sheet; the strips
// are stacked into sheets they fill exactly, and each sheet's blocks are laid out by their
// joins. The stages differ in how they join and count their steps.
#include "nesting/PlateTiling.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace twk {

// Shares `sizes` (largest first) out into bins that each sum to exactly `whole`, as the
// indices of their sizes: the largest left opens a bin, which is completed from the rest,
// larger first. `step` is asked before each step (false: out of steps); after a branch that
// led nowhere, `spent` tells whether to give up.
bool ShareIntoExactBins(const std::vector<int32_t> &sizes, int32_t whole, const std::function<bool()> &step,
                        const std::function<bool()> &spent, std::vector<std::vector<std::size_t>> &bins);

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

// How often to cut each layout so that every piece is taken exactly `left` times (Cbc, at
// most `nodes` branch-and-bound nodes); false when none was found.
bool CoverExactly(const TLayoutCounts &counts, const std::vector<int32_t> &left, int nodes,
                  std::vector<int32_t> &repeats);

// Merges two blocks' pieces (each sorted) into `units`; true when no piece occurs there more
// often than `left` still wants it.
bool MergedBlocksFit(const std::vector<int> &first, const std::vector<int> &second,
                     const std::vector<int32_t> &left, std::vector<int> &units);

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

class TTilingBlocks {
protected:
    explicit TTilingBlocks(const TTilingProblem &problem)
        : p_(problem), width_(problem.SheetWidth + problem.Kerf), length_(problem.SheetLength + problem.Kerf),
          turning_(problem.FlipsAllowed) {}
    virtual ~TTilingBlocks() = default;

    struct TNode {
        int32_t W = 0; // grown by the kerf, in the block's own frame
        int32_t H = 0;
        int Piece = -1; // a piece, or two blocks:
        int First = -1;
        int Second = -1;
        bool AlongX = false;       // the second beside the first along x, else above it
        bool SecondAcross = false; // the second laid with its frame's axes swapped
    };
    // A join of an active block with another: what the two become.
    struct TJoin {
        int Other = 0; // index into active_
        bool Across = false;
        bool AlongX = false;
        int32_t W = 0, H = 0;
        int Rank = 0; // lower first, where the stage ranks its joins
    };

    bool Fits(int32_t w, int32_t h) const {
        return (w <= width_ && h <= length_) || (turning_ && w <= length_ && h <= width_);
    }
    bool SheetSide(int32_t side) const { return side == width_ || side == length_; }
    bool Whole(const TNode &n) const {
        return (n.W == width_ && n.H == length_) || (turning_ && n.W == length_ && n.H == width_);
    }
    // A strip as wide as the sheet (else as long as it); what it adds is its other side.
    bool StripAcross(const TNode &n) const {
        return (n.W == width_ && n.H < length_) || (turning_ && n.H == width_ && n.W < length_);
    }
    bool StripAlong(const TNode &n) const {
        return (n.H == length_ && n.W < width_) || (turning_ && n.W == length_ && n.H < width_);
    }

    // The joins of block m to block n along a side they share that is not a whole side of the
    // sheet, m either way round where turning is allowed: add(across, alongX, w, h).
    template <typename Add> void SideJoins(const TNode &n, const TNode &m, Add add) const {
        for (const bool across : {false, true}) {
            if (across && (!turning_ || m.W == m.H))
                continue;
            const int32_t w = across ? m.H : m.W, h = across ? m.W : m.H;
            if (w == n.W && !SheetSide(w) && Fits(n.W, n.H + h))
                add(across, false, n.W, n.H + h);
            if (h == n.H && !SheetSide(h) && Fits(n.W + w, n.H))
                add(across, true, n.W + w, n.H);
        }
    }

    // One step of work; true when the steps are spent or the run is stopped.
    virtual bool OutOfSteps() = 0;
    // True once the steps are spent: a search under way gives up.
    virtual bool StepsSpent() const = 0;

    // What a strip adds to its stack (a whole sheet: its length).
    int32_t StripDepth(const TNode &n, bool isAcross) const {
        if (isAcross)
            return n.W == width_ && n.H < length_ ? n.H : n.W;
        return n.H == length_ && n.W < width_ ? n.W : n.H;
    }

    bool StackStrips();
    // The sheets stacked, each block laid out by its joins.
    std::vector<TTilingSheet> LaidOut() const;

    const TTilingProblem &p_;
    const int32_t width_, length_;
    const bool turning_;
    std::vector<TNode> nodes_;
    std::vector<int> active_;
    std::vector<std::vector<int>> sheets_; // the blocks of each whole sheet

private:
    void Emit(int id, int32_t x, int32_t y, bool across, std::vector<TTilingPlacement> &out) const;
};

} // namespace twk
