#pragma once
// What an item line costs at its price and price unit: estimates, reports and the export
// all price lines this way.
#include "core/Globals.h"
#include "core/PriceUnit.h"

#include <cstdint>

namespace twk {

// The cost of an item line. Width and length are sixteenths, or whole millimetres when metric;
// weight is the line's total in pounds. Any unit outside 1..6 leaves cost as it was.
void ExtendItemCost(TPriceUnitInteger unit, bool metric, int32_t quantity, int32_t width, int32_t length,
                    double weight, double price, double &cost);
// The unit an item is priced by: its own (the low byte of Camber) for misc items and main
// members, else its type's.
TPriceUnitInteger ItemPriceUnit(const TMaterialItem &item, const TPriceUnitArray &units);
// The cost of quantity pieces of the item at that price and unit, by ExtendItemCost with the
// width it takes (plate, checkered plate and grating: Desc2; bar: Desc1). It starts from 0,
// so a unit outside 1..6 costs nothing.
double ItemLineCost(TPriceUnitInteger unit, bool metric, const TMaterialItem &item, int32_t quantity,
                    double lineWeight, double price);

} // namespace twk
