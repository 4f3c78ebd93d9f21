#pragma once
// Surface of one foot of W shapes and of the WT tees cut from them, in square feet, from three
// tables keyed by exact (depth code, weight code): depth code in hundredths of an inch, weight code
// in tenths of a pound per foot. A W designation is looked up in the first table, then the second,
// then the third; a key in an earlier table hides the same key in a later one. Every routine writes
// its outputs, 0 on a miss. Pure functions, safe from any thread.
#include <cstdint>

namespace twk {

// First table, with the web thickness in inches.
void LookupWideFlangeSurfaceArea(int32_t depthCode, int32_t weightCode, double &area, double &webThickness);
void LookupSecondWideFlangeSurfaceArea(int32_t depthCode, int32_t weightCode, double &area);
void LookupThirdWideFlangeSurfaceArea(int32_t depthCode, int32_t weightCode, double &area);
// A WT tee: half of its parent W from the first table only, plus the cut face of the web.
void LookupWTSurfaceArea(int32_t depthCode, int32_t weightCode, double &area);

} // namespace twk
