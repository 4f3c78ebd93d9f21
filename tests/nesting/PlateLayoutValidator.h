#pragma once
// One check for every plate layout the nesting tests produce: each piece inside the
// sheet, no overlap, at least the kerf between two pieces along x or along y (none needed
// at the border), turned only on sheets that allow flips and never when square, no more
// pieces of a size than the items hold, and with shearing a recursive guillotine check.
#include "nesting/PlatePlacementSearch.h"

#include <span>
#include <string>

namespace twk::test {

// Empty when the layout is sound, else what is wrong with it.
std::string PlateLayoutFault(const PlateLayoutRecord &layout, std::span<const TPlatePlacementItem> items,
                             bool shearing);

} // namespace twk::test
