/*
 * Adds up the surface of item lines, split by metal class and material type. A caller clears the
 * three arrays, adds each line, then calls SumMaterialTotals once the list is complete. For most
 * types a line's area is its perimeter in feet times length times quantity; bar grating gets its
 * piece area directly. The running areaTotal is never rounded here, so it can be smaller than the
 * three sums, which are built from rounded entries.
 */
#include "materials/MaterialAreaTotals.h"

#include "core/MaterialItemHelpers.h"
#include "materials/GratingWeights.h"
#include "materials/PipeWeights.h"
#include "materials/PlateWeights.h"
#include "materials/RoundTubeWeights.h"
#include "materials/SurfaceAreas.h"

#include <cmath>

namespace twk {
namespace {

// Keeps the lowest 8 bits for the routines that take a size as one byte; a value of 300 would come
// out as 44.
uint8_t LowByte(int32_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}

// Square feet of surface per foot of length of a lineal or flat item.
double SurfacePerFoot(int32_t type, int32_t desc1, int32_t desc2, int32_t grade, bool metric,
                      bool customAluminumIBeamSizes) {
    double area = 0;
    double weight = 0;
    bool found = false;
    // Rolled shapes take their area from a lookup. The found flag is not passed on, so an unknown
    // size shows only through the area returned.
    if (IsRolledShapeType(type)) {
        LookupShapeSurfaceAreaPerFoot(type, desc1, desc2, grade, area, found, customAluminumIBeamSizes);
        return area;
    }
    switch (type) {
    case mtPlate:
    case mtCheckeredPlate:
        // Plate takes its first size as a byte and bar its second: the two store their sizes in
        // opposite order.
        return PlatePerimeterFeet(LowByte(desc1), desc2, metric, area);
    case mtBar:
        return BarPerimeterFeet(desc1, LowByte(desc2), metric, area);
    case mtAngle:
        return AnglePerimeterFeet(desc1, desc2, area);
    case mtTube:
        return RectangularTubePerimeterFeet(desc1, desc2, area);
    case mtHSS:
        return RectangularHssPerimeterFeet(desc1, desc2, area);
    case mtRoundTube:
        // The routine yields weight and perimeter together; the weight is dropped here.
        RoundTubeWeightAndPerimeter(desc1, desc2, grade, weight, area, found);
        return area;
    case mtRoundHSS:
        RoundHssWeightAndPerimeter(desc1, desc2, grade, weight, area, found);
        return area;
    case mtPipe:
        return PipeOutsidePerimeterFeet(desc1, area);
    case mtRod:
        return RodPerimeterFeet(desc1, area);
    case mtRebar:
        return RebarPerimeterFeet(desc1, area);
    default:
        // Types without a perimeter routine add no surface, and bar grating is handled by the
        // caller.
        return 0;
    }
}

} // namespace

// The whole part, plus one when the fraction is above the tolerance.
double RoundUpBeyond(double value, double tolerance) {
    // With a tolerance of 0.0001, 12.00005 gives 12 and 12.3 gives 13, so the small noise of
    // floating-point sums does not add a whole foot.
    const double whole = std::trunc(value);
    return value - whole > tolerance ? whole + 1 : whole;
}

void ClearMaterialTotals(TMaterialAreaTotals &steel, TMaterialAreaTotals &aluminum,
                         TMaterialAreaTotals &stainless) {
    steel.Fill(0);
    aluminum.Fill(0);
    stainless.Fill(0);
}

void AddItemToMaterialTotals(int32_t materialType, int32_t quantity, int32_t desc1, int32_t desc2,
                             int32_t desc3, int32_t length, int32_t grade, bool metric, double &areaTotal,
                             TMaterialAreaTotals &steel, TMaterialAreaTotals &aluminum,
                             TMaterialAreaTotals &stainless, bool customAluminumIBeamSizes) {
    // Guards the array index below, and leaves areaTotal untouched as well.
    if (materialType < TMaterialAreaTotals::FirstIndex || materialType > TMaterialAreaTotals::LastIndex)
        return;
    double pieceArea = 0;
    if (materialType == mtBarGrating) {
        double weight = 0;
        bool found = false;
        // Length goes into this call, so the result is already the area of a whole piece and must
        // not be multiplied by length again.
        GratingWeightAndArea(desc1, desc2, desc3, length, grade, metric, weight, pieceArea, found);
    } else {
        pieceArea = SurfacePerFoot(materialType, desc1, desc2, grade, metric, customAluminumIBeamSizes) *
                    SizeToFeet(length, metric);
    }
    // A perimeter of 2 feet, a length of 10 feet and 3 pieces give 60 square feet.
    const double lineArea = pieceArea * quantity;
    areaTotal += lineArea;
    const int32_t metalClass = GradeMetalClass(grade);
    TMaterialAreaTotals &totals = metalClass == CarbonSteelClass ? steel
                                  : metalClass == AluminumClass  ? aluminum
                                                                 : stainless;
    totals[materialType] += lineArea;
}

void SumMaterialTotals(TMaterialAreaTotals &steel, TMaterialAreaTotals &aluminum,
                       TMaterialAreaTotals &stainless, double &steelSum, double &aluminumSum,
                       double &stainlessSum) {
    const auto roundAndSum = [](TMaterialAreaTotals &totals) {
        double sum = 0;
        for (double &area : totals) {
            // Each type is rounded before it is added, so the sum matches the printed entries:
            // 10.2 and 5.00005 become 11 and 5, together 16. Adding more lines afterwards would
            // build on rounded figures.
            area = RoundUpBeyond(area, 0.0001);
            sum += area;
        }
        return sum;
    };
    steelSum = roundAndSum(steel);
    aluminumSum = roundAndSum(aluminum);
    stainlessSum = roundAndSum(stainless);
}

} // namespace twk
