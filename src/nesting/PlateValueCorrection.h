#pragma once
// Sequential value correction for the plate nests of one group. A pass fills sheets one at
// a time: each sheet takes, of the pieces left laid in order of value, those that fit with
// the highest sum of values (FillOneSheetInOrder). A piece's value is its area times a
// factor that starts at 1; after each pass the factor moves toward the reciprocal of the
// yield of the sheet the piece lay on, so the pieces that ended on poorly filled sheets,
// as the last sheets' do, go before pieces of like size next time. The complete pass that
// takes the least stock area is kept.
//
// The passes are one fixed sequence, counted, not timed: a run with a larger work budget
// and stall count runs the same passes first, so it never ends with more stock area, and
// the answer is the same on every machine. Sizes are whole sixteenths; with Guillotine set every sheet can be
// cut by straight cuts right across.
#include "nesting/PlateSheetFill.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace twk {

struct TValueCorrectionStock {
    int32_t Width = 0;
    int32_t Length = 0;
    bool FlipsAllowed = false;
    int32_t Kerf = 0;
    int32_t Quantity = 0; // sheets a pass may take
};

struct TValueCorrectionSheet {
    int Stock = 0; // index into the problem's stocks
    std::vector<TSheetFillPlacement> Placements;
};

struct TValueCorrectionProblem {
    std::vector<TSheetFillPiece> Pieces; // one per unit
    std::vector<TValueCorrectionStock> Stocks;
    bool Guillotine = false;
    // Passes start while the work done (FillOneSheetInOrder's count) is below this.
    int64_t WorkBudget = 0;
    // ... and while the last this many passes found something better (0: no such end).
    int StallPasses = 0;
    // No pass can take less stock area: the first to reach it ends the run.
    int64_t StockAreaBound = 0;
    int Threads = 1; // each sheet's fill is shared out over up to this many
    // When set, the run ends at the next sheet and its answer is not wanted (a run beside
    // other work that finished first).
    const std::atomic<bool> *Unwanted = nullptr;
};

struct TValueCorrectionResult {
    std::vector<TValueCorrectionSheet> Sheets; // empty when no pass placed every piece
    int64_t StockArea = 0;
    int PassesRun = 0;
    int64_t Work = 0;
};

// `stop` is asked between passes (an abort).
TValueCorrectionResult NestByValueCorrection(const TValueCorrectionProblem &problem,
                                             const std::function<bool()> &stop);

} // namespace twk
