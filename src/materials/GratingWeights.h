#pragma once
// Weight and surface area of a piece of bar grating. Pure function over a constant table, safe
// from any thread.
#include <cstdint>

namespace twk {

// bearingBarCode: depth * 100 + thickness, both in sixteenths (1 1/4 x 3/16 is 2003).
// width (across the bearing bars) and length (along them): sixteenths, or whole millimetres when
// metric. gratingTypeCode: a code of the grating-type list. Only carbon steel has weights.
// Always writes all three outputs: weight in pounds per foot of length (not rounded), area of the
// whole piece in square feet, found true exactly when the weight is above 0 (else the area is 0).
void GratingWeightAndArea(int32_t bearingBarCode, int32_t width, int32_t gratingTypeCode, int32_t length,
                          int32_t grade, bool metric, double &weight, double &area, bool &found);

} // namespace twk
