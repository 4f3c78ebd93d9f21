/*
 * Looks up W shapes in three separate tables and derives WT tees from the first one. The three W
 * lookups do not call each other; trying them in order is left to the caller.
 */
#include "materials/WideFlangeSurfaceAreas.h"

#include "materials/SurfaceAreas.h"
#include "materials/WideFlangeSurfaceAreaTables.h"

namespace twk {

void LookupWideFlangeSurfaceArea(int32_t depthCode, int32_t weightCode, double &area, double &webThickness) {
    const ShapeSurfaceArea *entry = FindShapeSurfaceArea(kWideFlangeSurfaceAreas, depthCode, weightCode);
    area = entry ? entry->area : 0;
    webThickness = entry ? entry->webThickness : 0;
}

void LookupSecondWideFlangeSurfaceArea(int32_t depthCode, int32_t weightCode, double &area) {
    const ShapeSurfaceArea *entry =
        FindShapeSurfaceArea(kSecondWideFlangeSurfaceAreas, depthCode, weightCode);
    area = entry ? entry->area : 0;
}

void LookupThirdWideFlangeSurfaceArea(int32_t depthCode, int32_t weightCode, double &area) {
    const ShapeSurfaceArea *entry = FindShapeSurfaceArea(kThirdWideFlangeSurfaceAreas, depthCode, weightCode);
    area = entry ? entry->area : 0;
}

void LookupWTSurfaceArea(int32_t depthCode, int32_t weightCode, double &area) {
    area = 0;
    // Only the first table carries web thicknesses, so tees are cut from its shapes alone.
    DoubleDepthAndWeightCodes(depthCode, weightCode);
    double webThickness = 0;
    // A WT with codes 600 and 250 is looked up as the W with codes 1200 and 500. If that key is
    // missing, the area stays 0 through the halving.
    LookupWideFlangeSurfaceArea(depthCode, weightCode, area, webThickness);
    HalveShapeSurfaceForTee(area, webThickness);
}

} // namespace twk
