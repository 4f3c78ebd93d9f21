#pragma once
// The surface-area totals of a list by material type and metal class, which the list
// printouts and the shipping ticket entry add their item lines to.
#include "core/Globals.h"

#include <cstdint>

namespace twk {

// Square feet by material type 1..21, for one metal class.
using TMaterialAreaTotals = IndexedArray<double, 1, 21>;

void ClearMaterialTotals(TMaterialAreaTotals &steel, TMaterialAreaTotals &aluminum,
                         TMaterialAreaTotals &stainless);

// Adds the surface of an item line (quantity pieces of that size and length) to the running
// areaTotal and to the entry of its type in the array of its grade's metal class (1 steel,
// 3 aluminium, any other stainless). Length and plate, bar and grating widths are sixteenths,
// or whole millimetres when metric; customAluminumIBeamSizes is the installation's switch of
// that name. Types outside 1..21 add nothing.
void AddItemToMaterialTotals(int32_t materialType, int32_t quantity, int32_t desc1, int32_t desc2,
                             int32_t desc3, int32_t length, int32_t grade, bool metric, double &areaTotal,
                             TMaterialAreaTotals &steel, TMaterialAreaTotals &aluminum,
                             TMaterialAreaTotals &stainless, bool customAluminumIBeamSizes);

// Rounds every entry up to whole square feet in place (an excess of 0.0001 or less is
// dropped) and returns the sum of each array.
void SumMaterialTotals(TMaterialAreaTotals &steel, TMaterialAreaTotals &aluminum,
                       TMaterialAreaTotals &stainless, double &steelSum, double &aluminumSum,
                       double &stainlessSum);

// The whole part, plus one when the fraction is above the tolerance.
double RoundUpBeyond(double value, double tolerance);

} // namespace twk
