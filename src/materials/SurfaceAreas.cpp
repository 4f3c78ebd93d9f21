/*
 * Turns a shape's designation or size into square feet of surface per foot of length.
 * LookupShapeSurfaceAreaPerFoot is the dispatcher: it derives the metal class from the grade, then
 * hands the depth and weight codes to the routine of the material type. The routines search
 * constant tables by exact key, and some tees are computed from their parent beam by doubling the
 * codes, looking up the beam and halving its surface. A lookup counts as found when its area is
 * above zero, so an area of 0 means a miss throughout. The perimeter functions at the end need no
 * table.
 */
#include "materials/SurfaceAreas.h"

#include "core/Globals.h"
#include "core/MaterialItemHelpers.h"
#include "core/Math2.h"
#include "materials/SurfaceAreaTables.h"
#include "materials/WideFlangeSurfaceAreas.h"

#include <span>

namespace twk {

namespace {

bool IsSteelOrStainless(int32_t metalClass) {
    return metalClass == CarbonSteelClass || metalClass == Stainless200Class ||
           metalClass == Stainless300Class || metalClass == Stainless400Class;
}

// Area (and web thickness) of the entry with that key; both untouched on a miss.
bool ReadEntry(std::span<const ShapeSurfaceArea> table, int32_t depthCode, int32_t weightCode, double &area,
               double &webThickness) {
    const ShapeSurfaceArea *entry = FindShapeSurfaceArea(table, depthCode, weightCode);
    if (!entry)
        return false;
    area = entry->area;
    webThickness = entry->webThickness;
    return true;
}

// A miss and an entry with area 0 look the same to the caller, which is why the callers test area
// > 0 instead of asking for the entry.
double AreaOf(std::span<const ShapeSurfaceArea> table, int32_t depthCode, int32_t weightCode) {
    const ShapeSurfaceArea *entry = FindShapeSurfaceArea(table, depthCode, weightCode);
    return entry ? entry->area : 0;
}

std::span<const ShapeSurfaceArea> AluminumChannelTable(int32_t alloy) {
    switch (alloy) {
    case 5086:
        return kAluminumChannelSurfaceAreas5086;
    case 6063:
        return kAluminumChannelSurfaceAreas6063;
    case 6061:
        return kAluminumChannelSurfaceAreas6061;
    default:
        // An unlisted alloy yields an empty table, so the lookup that follows ends as an ordinary
        // miss with area 0.
        return {};
    }
}

std::span<const ShapeSurfaceArea> AluminumTeeTable(int32_t alloy) {
    switch (alloy) {
    case 5086:
        return kAluminumTeeSurfaceAreas5086;
    case 6061:
        return kAluminumTeeSurfaceAreas6061;
    case 6063:
        return kAluminumTeeSurfaceAreas6063;
    default:
        return {};
    }
}

} // namespace

void HalveShapeSurfaceForTee(double &area, double webThickness) {
    // The guard keeps a missed parent at 0; otherwise the web term alone would make it look found.
    // For a beam of 4.0 square feet per foot with a 0.3 inch web, each tee gets 4.0 / 2 + 0.3 / 12
    // = 2.025.
    if (area > 0)
        area = area / 2 + webThickness / 12;
}

void DoubleDepthAndWeightCodes(int32_t &depthCode, int32_t &weightCode) {
    // Wraps instead of overflowing on a garbage code; no table holds such a key.
    depthCode = static_cast<int32_t>(static_cast<uint32_t>(depthCode) * 2u);
    weightCode = static_cast<int32_t>(static_cast<uint32_t>(weightCode) * 2u);
}

void LookupSShapeSurfaceArea(int32_t depthCode, int32_t weightCode, int32_t metalClass, int32_t grade,
                             double &area, double &webThickness, bool &found, bool customAluminumIBeamSizes) {
    // The outputs are cleared first because ReadEntry leaves them untouched on a miss, and the
    // result of most ReadEntry calls here is ignored.
    area = 0;
    webThickness = 0;
    if (IsSteelOrStainless(metalClass)) {
        ReadEntry(kSShapeSurfaceAreas, depthCode, weightCode, area, webThickness);
    } else if (metalClass == AluminumClass) {
        // The custom sizes are tried only after the standard 6061 table has missed, so a standard
        // entry wins over a custom one with the same key. Alloys other than 6061 and 5086 find
        // nothing.
        if (grade == 6061) {
            if (!ReadEntry(kAluminumSShapeSurfaceAreas6061, depthCode, weightCode, area, webThickness) &&
                customAluminumIBeamSizes)
                ReadEntry(kCustomAluminumSShapeSurfaceAreas6061, depthCode, weightCode, area, webThickness);
        } else if (grade == 5086) {
            ReadEntry(kAluminumSShapeSurfaceAreas5086, depthCode, weightCode, area, webThickness);
        }
    }
    found = area > 0;
}

void LookupChannelSurfaceArea(int32_t depthCode, int32_t weightCode, int32_t metalClass, int32_t grade,
                              double &area, bool &found) {
    area = 0;
    if (IsSteelOrStainless(metalClass)) {
        area = AreaOf(kChannelSurfaceAreas, depthCode, weightCode);
    } else if (metalClass == AluminumClass) {
        // The entries valid for every alloy come last and win.
        const double general = AreaOf(kAluminumChannelSurfaceAreas, depthCode, weightCode);
        // The alloy's own table is searched only when the general table has no positive area for
        // the key.
        area = general > 0 ? general : AreaOf(AluminumChannelTable(grade), depthCode, weightCode);
    }
    found = area > 0;
}

void LookupSTSurfaceArea(int32_t depthCode, int32_t weightCode, int32_t metalClass, int32_t grade,
                         double &area, bool &found) {
    area = 0;
    found = false;
    if (metalClass == CarbonSteelClass) {
        area = AreaOf(kSmallTeeSurfaceAreas, depthCode, weightCode);
        // This table holds the tee's own surface, so a hit returns before the halving below. A
        // carbon-steel miss goes on to the parent S shape.
        if (area > 0) {
            found = true;
            return;
        }
    }
    if (IsSteelOrStainless(metalClass)) {
        int32_t sDepth = depthCode;
        int32_t sWeight = weightCode;
        // Doubling 300 and 862 gives 600 and 1724, but the parent is keyed 1725. The depth comes
        // out right and only the weight needs the correction below; likewise 737 doubles to 1474
        // instead of 1475.
        DoubleDepthAndWeightCodes(sDepth, sWeight);
        // ST 3 x 8.625 and ST 2.5 x 7.375 carry weights rounded to hundredths; their parents are
        // S 6 x 17.25 and S 5 x 14.75.
        if (depthCode == 300 && weightCode == 862)
            sWeight = 1725;
        else if (depthCode == 250 && weightCode == 737)
            sWeight = 1475;
        double webThickness = 0;
        // Steel and stainless only: the custom sizes are aluminium's.
        LookupSShapeSurfaceArea(sDepth, sWeight, metalClass, grade, area, webThickness, found, false);
        // The parent lookup has already set found, and halving keeps a positive area positive, so
        // the flag still holds for the tee.
        HalveShapeSurfaceForTee(area, webThickness);
    } else if (metalClass == AluminumClass) {
        // Aluminium tees have tables of their own, so neither doubling nor halving applies.
        area = AreaOf(AluminumTeeTable(grade), depthCode, weightCode);
        found = area > 0;
    }
}

void LookupMShapeSurfaceArea(int32_t depthCode, int32_t weightCode, double &area, double &webThickness) {
    area = 0;
    webThickness = 0;
    ReadEntry(kMShapeSurfaceAreas, depthCode, weightCode, area, webThickness);
}

void LookupMTSurfaceArea(int32_t depthCode, int32_t weightCode, double &area) {
    // The codes are by-value parameters, so doubling them here leaves the caller's designation
    // alone.
    DoubleDepthAndWeightCodes(depthCode, weightCode);
    double webThickness = 0;
    LookupMShapeSurfaceArea(depthCode, weightCode, area, webThickness);
    HalveShapeSurfaceForTee(area, webThickness);
}

void LookupHPShapeSurfaceArea(int32_t depthCode, int32_t weightCode, double &area) {
    area = AreaOf(kHPShapeSurfaceAreas, depthCode, weightCode);
}

void LookupMiscChannelSurfaceArea(int32_t depthCode, int32_t weightCode, double &area) {
    area = AreaOf(kMiscChannelSurfaceAreas, depthCode, weightCode);
}

void LookupShapeSurfaceAreaPerFoot(int32_t materialType, int32_t depthCode, int32_t weightCode, int32_t grade,
                                   double &area, bool &found, bool customAluminumIBeamSizes) {
    area = 0;
    found = false;
    const int32_t metalClass = GradeMetalClass(grade);
    double webThickness = 0;
    // S, ST and C are dispatched first because they also have aluminium tables and set found
    // themselves. They must return before the steel-and-stainless test further down.
    switch (materialType) {
    case mtS:
        LookupSShapeSurfaceArea(depthCode, weightCode, metalClass, grade, area, webThickness, found,
                                customAluminumIBeamSizes);
        return;
    case mtST:
        LookupSTSurfaceArea(depthCode, weightCode, metalClass, grade, area, found);
        return;
    case mtC:
        LookupChannelSurfaceArea(depthCode, weightCode, metalClass, grade, area, found);
        return;
    default:
        break;
    }
    // The remaining families have no aluminium tables. Without this test an aluminium W would be
    // given the surface of the steel shape with the same codes.
    if (!IsRolledShapeType(materialType) || !IsSteelOrStainless(metalClass))
        return;
    switch (materialType) {
    case mtW:
        LookupWideFlangeSurfaceArea(depthCode, weightCode, area, webThickness);
        // Each later table is asked only while the area is still 0, which gives the earlier tables
        // precedence.
        if (!(area > 0))
            LookupSecondWideFlangeSurfaceArea(depthCode, weightCode, area);
        if (!(area > 0))
            LookupThirdWideFlangeSurfaceArea(depthCode, weightCode, area);
        break;
    case mtM:
        LookupMShapeSurfaceArea(depthCode, weightCode, area, webThickness);
        break;
    case mtHP:
        LookupHPShapeSurfaceArea(depthCode, weightCode, area);
        break;
    case mtWT:
        LookupWTSurfaceArea(depthCode, weightCode, area);
        break;
    case mtMT:
        LookupMTSurfaceArea(depthCode, weightCode, area);
        break;
    case mtMC:
        LookupMiscChannelSurfaceArea(depthCode, weightCode, area);
        break;
    default:
        break;
    }
    found = area > 0;
}

double AnglePerimeterFeet(int32_t leg1, int32_t leg2, double &perimeter) {
    // 192 is 16 sixteenths times 12 inches. A 4 x 3 inch angle has legs 64 and 48: 64 / 192 * 2 +
    // 48 / 192 * 2 = 0.667 + 0.5 = 1.167 feet.
    perimeter = leg1 / 192.0 * 2 + leg2 / 192.0 * 2;
    return perimeter;
}

double RectangularTubePerimeterFeet(int32_t size1, int32_t size2, double &perimeter) {
    perimeter = size1 / 192.0 * 2 + size2 / 192.0 * 2;
    return perimeter;
}

double RectangularHssPerimeterFeet(int32_t size1, int32_t size2, double &perimeter) {
    return RectangularTubePerimeterFeet(size1, size2, perimeter);
}

double RodPerimeterFeet(int32_t diameter, double &perimeter) {
    // A 1 inch rod has diameter 16: 16 / 192 * Pi is about 0.262 feet.
    perimeter = diameter / 192.0 * Pi;
    return perimeter;
}

double RebarPerimeterFeet(int32_t barSize, double &perimeter) {
    perimeter = RebarDiameterFeet(barSize) * Pi;
    return perimeter;
}

double RebarDiameterFeet(int32_t barSize) {
    // The large bars' nominal diameters are not whole sixteenths.
    switch (barSize) {
    case 18:
        // Thousandths of an inch over 12000 give feet: 1.128 inches is 0.094 feet, where 18 / 192
        // would give 0.09375.
        return 1128 / 12000.0;
    case 20:
        return 1270 / 12000.0;
    case 22:
        return 1410 / 12000.0;
    case 28:
        return 1693 / 12000.0;
    case 36:
        return 2257 / 12000.0;
    default:
        return barSize / 192.0;
    }
}

} // namespace twk
