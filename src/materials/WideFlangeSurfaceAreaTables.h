#pragma once
// Surface-area tables of W shapes, keyed by exact (depth code, weight code); depth codes are
// hundredths of an inch, weight codes tenths of a pound per foot. Only the first table carries web
// thicknesses.
#include "materials/SurfaceAreaTables.h"

namespace twk {

extern const std::span<const ShapeSurfaceArea> kWideFlangeSurfaceAreas;
extern const std::span<const ShapeSurfaceArea> kSecondWideFlangeSurfaceAreas;
extern const std::span<const ShapeSurfaceArea> kThirdWideFlangeSurfaceAreas;

} // namespace twk
