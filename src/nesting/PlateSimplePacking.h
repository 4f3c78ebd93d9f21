#pragma once
// The simple packers a plate nest must never fall behind: MaxRects and a guillotine packer,
// each over several piece orders, fit rules and ways of choosing the stock of a new sheet.
// Every sheet stays open; each piece goes where the rule fits it best on any open sheet,
// else onto a new sheet. The best of all rules is kept: the least area of pieces left,
// then the least stock area, then the fewest sheets.
//
// With every stock limited to a few sheets, which sheets to take is decided for the group
// as a whole: the mixes of sheets (how many of each size) whose area can hold the pieces
// are tried from the smallest up, each packed with every rule, and the first that takes
// every piece ends the search.
//
// Pieces are kept the kerf apart (none at the border): each piece and the sheet grow by
// the kerf and are packed edge to edge. Sizes in sixteenths; width along x, length along y;
// positions 1-based. With Guillotine set only the guillotine packer runs, so every sheet
// splits by straight cuts right across.
#include "nesting/PlateSheetFill.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace twk {

struct TSimplePackStock {
    int32_t Width = 0;
    int32_t Length = 0;
    bool FlipsAllowed = false;
    int32_t Quantity = 0; // sheets that may be taken
};

struct TSimplePackProblem {
    std::vector<TSheetFillPiece> Pieces; // one per unit
    std::vector<TSimplePackStock> Stocks;
    int32_t Kerf = 0;
    bool Guillotine = false;
    // Sheets at most in a mix tried whole; beyond, only the rules over the stock list run.
    int MostMixes = 4096;
    // Mixes packed at most.
    int MixesTried = 24;
    int Threads = 1; // the rules run side by side on up to this many
    // A stock area no layout goes below: a packing that takes every piece on it ends the
    // search.
    int64_t Bound = -1;
    // Asked on the caller's thread before each set of rules (an abort): true ends the packing.
    std::function<bool()> Stop;
};

struct TSimplePackSheet {
    int Stock = 0; // index into the problem's stocks
    std::vector<TSheetFillPlacement> Placements;
};

struct TSimplePackResult {
    std::vector<TSimplePackSheet> Sheets;
    std::vector<int32_t> Left; // pieces not placed
    int64_t LeftArea = 0;
    int64_t StockArea = 0;
};

// Whether a is better than b: less area of pieces left, then less stock area, then fewer sheets.
bool BetterSimplePacking(const TSimplePackResult &a, const TSimplePackResult &b);

// The best layout of every rule.
TSimplePackResult PackBySimpleRules(const TSimplePackProblem &problem);

} // namespace twk
