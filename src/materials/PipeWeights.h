#pragma once
// Pipe (material type 19) by nominal size in sixteenths (32 is 2 in) and strength (1 standard, 2
// extra strong, 3 double extra strong, any other value a schedule number). Pure functions over
// constant tables, safe from any thread; 0 means no such pipe.
#include <cstdint>

namespace twk {

// The table's outside diameter up to 12 in; above 192 sixteenths the nominal size itself; else 0.
double PipeOutsideDiameterFeet(int32_t nominal);
double PipeWallThicknessFeet(int32_t nominal, int32_t strength);
// Feet of outside surface per foot of length, also stored in perimeter.
double PipeOutsidePerimeterFeet(int32_t nominal, double &perimeter);
// Aluminium from its table (3 decimals); steel and stainless from the section's area.
double PipeWeightPerFoot(int32_t nominal, int32_t strength, int32_t grade);

} // namespace twk
