#pragma once
// Filling one sheet from a pool of pieces, each piece worth a value: which pieces go on it
// and where, so that their values sum as high as a fixed amount of trying finds. A
// free-rectangle packer lays pieces in a given order, each where its rule places it best
// (best short side, best area, bottom left); a pilot over that order picks each next piece
// from the first few sizes left by the value of the greedy layout it leads to. With
// Guillotine set every layout can be cut by straight cuts right across.
//
// Pieces are kept the kerf apart (none at the border): each piece and the sheet are grown
// by the kerf and packed edge to edge. Sizes are whole sixteenths, positions 1-based;
// width runs along x, length along y.
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace twk {

struct TSheetFillPiece {
    int32_t Width = 0;
    int32_t Length = 0;
};

struct TSheetFillProblem {
    int32_t SheetWidth = 0;
    int32_t SheetLength = 0;
    bool FlipsAllowed = false;
    int32_t Kerf = 0;
    bool Guillotine = false;
    int MostPieces = 500;
    int Threads = 1; // the rules run side by side on up to this many
    // When set, the fill ends early and its answer is not wanted.
    const std::atomic<bool> *Unwanted = nullptr;
};

struct TSheetFillPlacement {
    int32_t Piece = 0; // index into the pool
    int32_t XStart = 0;
    int32_t YStart = 0;
    int32_t XSize = 0; // as laid: the piece's length when turned
    int32_t YSize = 0;
};

// The pieces named by `order` (indexes into the pool, the most wanted first), by each
// rule; the layout whose pieces' values sum highest wins (on equal sums the first rule's,
// then the one its pilot found first). Empty when no piece fits the sheet. `work` grows by the packer's steps
// (pieces tried and free rectangles tested), the same count on every machine.
std::vector<TSheetFillPlacement> FillOneSheetInOrder(const TSheetFillProblem &problem,
                                                     std::span<const TSheetFillPiece> pool,
                                                     const std::vector<int32_t> &order,
                                                     std::span<const double> values, int64_t &work);

// The same in parts that can run side by side: each rule's best layout, with its value and
// work, and the pick among them (which adds their work).
inline constexpr int SheetFillRules = 3;
struct TSheetFillByRule {
    std::vector<TSheetFillPlacement> Layout;
    double Value = 0;
    int64_t Work = 0;
};
TSheetFillByRule FillOneSheetByRule(const TSheetFillProblem &problem, std::span<const TSheetFillPiece> pool,
                                    const std::vector<int32_t> &order, std::span<const double> values,
                                    int rule);
std::vector<TSheetFillPlacement> BestSheetFill(std::span<TSheetFillByRule> found, int64_t &work);

} // namespace twk
