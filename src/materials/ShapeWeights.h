#pragma once
// Weight per foot of rolled shapes (W, S, M, HP, WT, ST, MT, C, MC), angles, rod and rebar, in
// pounds per foot of length. Sizes are in sixteenths of an inch, rolled shapes by depth code
// (hundredths of an inch) and weight code (tenths of a pound per foot for W and WT, hundredths for
// the others). Carbon steel and the stainless classes share one density and one angle table;
// aluminium has alloy tables only.
//
// Pure functions over constant tables, safe from any thread. A size no table holds gives 0;
// nothing is ever reported, the caller decides what a zero weight means.
#include <cstdint>

namespace twk {

// The nominal weight of the designation (weight code / 10 for W and WT, / 100 otherwise; ST 2.5 x
// 7.375 and ST 3 x 8.625 get their last half hundredth back). Known or not to the surface tables.
double ShapeNominalWeightPerFoot(int32_t depthCode, int32_t weightCode, int32_t materialType);

// leg1 is the long leg. A gauge thickness code (209 and up) has no angle weight. Aluminium keys are
// (leg1, leg2, thickness) in that order; steel and stainless are keyed by the sum of the legs.
double AngleWeightPerFoot(uint8_t thicknessCode, int32_t leg1, int32_t leg2, int32_t grade);

// Steel and stainless by formula; aluminium from the alloy's table (0 for an alloy without one).
double RodWeightPerFoot(int32_t diameter, int32_t grade);

// Bars #3 to #18 by nominal diameter (6 to 36) and the 1/4 in bar (4); 0 for any other size.
double RebarWeightPerFoot(int32_t nominalDiameter);

} // namespace twk
