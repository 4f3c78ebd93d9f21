/*
 * Decides whether an item has a usable weight by going from cheap tests to table lookups: missing
 * sizes refuse it first, then the type's own lookup must succeed.
 */
#include "materials/ItemWeighability.h"

#include "materials/BoltWeights.h"
#include "materials/ItemWeights.h"
#include "materials/SurfaceAreas.h"

namespace twk {

bool ItemWeightComputable(const TMaterialItem &item, bool metric, bool customAluminumIBeamSizes) {
    const int32_t type = item.MaterialType;
    // Must precede the size tests, as described items need no sizes.
    if (IsDescriptionType(type))
        return true;
    if (item.Desc1 == 0)
        return false;
    if (item.Desc2 == 0 && type != mtRod && type != mtRebar && type != mtShopBolt)
        return false;
    if (item.Desc3 == 0 && (type == mtAngle || type == mtTube || type == mtHSS))
        return false;

    if (IsRolledShapeType(type)) {
        bool found = false;
        double area = 0;
        // Only found matters; the area is discarded.
        LookupShapeSurfaceAreaPerFoot(type, item.Desc1, item.Desc2, item.Grade, area, found,
                                      customAluminumIBeamSizes);
        return found;
    }
    // Rebar has no table to consult: any size counts; nor has a type outside the list.
    if (type == mtRebar || !IsValidMaterialType(type))
        return true;
    // Bolts need their own call, because ItemWeightPerFoot gives 0 for them.
    if (type == mtShopBolt)
        return BoltWeight(item.Desc1, item.ItemLength, item.Grade) > 0;
    return ItemWeightPerFoot(item, metric) > 0;
}

} // namespace twk
