/*
 * Decides whether a weight can be worked out for a material item, without handing the weight back.
 * Description types pass at once; other types must first have their needed dimensions filled in.
 * The item's fields then go to the lookup of its type, and either a found flag or a weight above
 * zero gives the answer.
 */
#include "core/ItemWeighability.h"

#include "materials/BoltWeights.h"
#include "materials/GratingWeights.h"
#include "materials/PipeWeights.h"
#include "materials/PlateWeights.h"
#include "materials/RectangularTubeWeights.h"
#include "materials/RoundTubeWeights.h"
#include "materials/ShapeWeights.h"
#include "materials/SurfaceAreas.h"

namespace twk {
namespace {

// Keeps the lowest eight bits for the weight functions' thickness-like argument: 260 becomes 4,
// and 256 becomes 0.
uint8_t LowByte(int32_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}

} // namespace

bool ItemWeightComputable(const TMaterialItem &item, bool metric) {
    const int32_t type = item.MaterialType;
    if (IsDescriptionType(type))
        return true;
    if (item.Desc1 == 0)
        return false;
    // Rod, rebar and shop bolt are let through because their branches below never use Desc2.
    if (item.Desc2 == 0 && type != mtRod && type != mtRebar && type != mtShopBolt)
        return false;
    if (item.Desc3 == 0 && (type == mtAngle || type == mtTube || type == mtHSS))
        return false;

    bool found = false;
    double area = 0;
    double perimeter = 0;
    double weight = 0;
    if (IsRolledShapeType(type)) {
        // For rolled shapes a hit in the surface area lookup is the test; the area itself is
        // dropped.
        LookupShapeSurfaceAreaPerFoot(type, item.Desc1, item.Desc2, item.Grade, area, found);
        return found;
    }
    switch (type) {
    case mtRoundTube:
        RoundTubeWeightAndPerimeter(item.Desc1, item.Desc2, item.Grade, weight, perimeter, found);
        return found;
    case mtRoundHSS:
        RoundHssWeightAndPerimeter(item.Desc1, item.Desc2, item.Grade, weight, perimeter, found);
        return found;
    case mtBarGrating:
        GratingWeightAndArea(item.Desc1, item.Desc2, item.Desc3, item.ItemLength, item.Grade, metric, weight,
                             area, found);
        return found;
    default:
        break;
    }

    // Rebar has no table to consult: any size counts.
    weight = 999;
    switch (type) {
    case mtPlate:
        weight = PlateWeightPerFoot(LowByte(item.Desc1), item.Desc2, item.Grade, metric);
        break;
    case mtCheckeredPlate:
        weight = CheckeredPlateWeightPerFoot(LowByte(item.Desc1), item.Desc2, item.Grade, metric);
        break;
    case mtBar:
        // A bar has its fields the other way round from a plate: here Desc2 is the reduced one and
        // goes first.
        weight = BarWeightPerFoot(LowByte(item.Desc2), item.Desc1, item.Grade, metric);
        break;
    case mtAngle:
        weight = AngleWeightPerFoot(LowByte(item.Desc3), item.Desc1, item.Desc2, item.Grade);
        break;
    case mtTube:
        weight = RectangularTubeWeightPerFoot(LowByte(item.Desc3), item.Desc1, item.Desc2, item.Grade);
        break;
    case mtHSS:
        weight = RectangularHssWeightPerFoot(LowByte(item.Desc3), item.Desc1, item.Desc2, item.Grade, true);
        break;
    case mtPipe:
        weight = PipeWeightPerFoot(item.Desc1, item.Desc2, item.Grade);
        break;
    case mtRod:
        weight = RodWeightPerFoot(item.Desc1, item.Grade);
        break;
    case mtShopBolt:
        weight = BoltWeight(item.Desc1, item.ItemLength, item.Grade);
        break;
    default:
        break;
    }
    // A type without a case above keeps the starting 999 and so passes.
    return weight > 0;
}

} // namespace twk
