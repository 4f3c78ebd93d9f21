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

} // namespace twk
