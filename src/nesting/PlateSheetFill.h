#pragma once
// Filling one sheet from a pool of pieces: which pieces go on it and where, so that they
// cover as much of the sheet as a fixed number of tries finds. The pieces are laid in a
// series of orders (by area, by sides, and by area with deterministic jitter), each by a
// free-rectangle packer; the layout covering the most area wins. With Guillotine set every
// layout can be cut by straight cuts right across.
//
// Pieces are kept the kerf apart (none at the border): each piece and the sheet are grown
// by the kerf and packed edge to edge. Sizes are whole sixteenths, positions 1-based;
// width runs along x, length along y.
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
    int Orders = 64; // tries; the same count gives the same layout
    int MostPieces = 500;
};

struct TSheetFillPlacement {
    int32_t Piece = 0; // index into the pool
    int32_t XStart = 0;
    int32_t YStart = 0;
    int32_t XSize = 0; // as laid: the piece's length when turned
    int32_t YSize = 0;
};

// The layout found that covers the most area; empty when no piece fits the sheet.
std::vector<TSheetFillPlacement> FillOneSheet(const TSheetFillProblem &problem,
                                              std::span<const TSheetFillPiece> pool);

// The pieces named by `order` (indexes into the pool) laid in that order, each where it
// still fits and skipped where it does not, once by every fill rule; the layout whose
// pieces' values sum highest wins (on equal sums the earlier rule's). `work` grows by the
// piece-in-free-rectangle tests made.
std::vector<TSheetFillPlacement> FillOneSheetInOrder(const TSheetFillProblem &problem,
                                                     std::span<const TSheetFillPiece> pool,
                                                     const std::vector<int32_t> &order,
                                                     std::span<const double> values, int64_t &work);

} // namespace twk
