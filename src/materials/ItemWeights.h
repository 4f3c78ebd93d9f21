#pragma once
// The weight per foot of length of an item line, from its type's weight routine: the one
// place that picks the routine and the size fields it takes. Pure function, safe from any
// thread.
#include "core/Globals.h"

namespace twk {

// Types 1..21: pounds per foot of length (0 when the size has no known weight); the grade
// picks steel, aluminium or stainless tables; metric makes plate, checkered plate, grating
// and bar widths millimetres. HSS falls back to the tube computation for any size. Other
// types: 0 (a bolt weighs by the piece: BoltWeight).
double ItemWeightPerFoot(const TMaterialItem &item, bool metric);

// The weight of an item line as the reports and the export show it: one piece rounded to 2
// decimals, and the line (the unrounded piece times quantity) rounded to the given
// decimals, up when roundUp is set. Lengths in feet go through SizeToFeet; a bolt weighs by
// the piece, a misc item what its remarks hold, a main member nothing.
struct TItemLineWeight {
    double OnePiece = 0;
    double Line = 0;
};
TItemLineWeight ItemLineWeight(const TMaterialItem &item, int32_t quantity, bool metric, int decimals,
                               bool roundUp);

} // namespace twk
