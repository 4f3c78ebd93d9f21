/*
 * Finds the weight per foot of square and rectangular tube, by formula for most carbon steel and
 * by exact table lookup for the other metals. RectangularTubeWeightPerFoot chooses the path from
 * the grade and rounds table weights, while CarbonSteelTubeWeight does its own rounding. The HSS
 * function adds only a gate in front of it, the list of standard sizes.
 */
#include "materials/RectangularTubeWeights.h"

#include "core/MaterialItemHelpers.h"
#include "core/Math2.h"
#include "materials/Gages.h"
#include "materials/RectangularTubeWeightTables.h"

#include <span>

namespace twk {
namespace {

constexpr double ThickWallDensity = 490.0; // lb per cubic foot
constexpr double ThinWallDensity = 489.6;
// This is 3 / 192, which a double holds exactly, so wall code 3 passes the >= test and takes the
// rounded-corner formula.
constexpr double ThickWallFeet = 0.015625; // 3/16 in
constexpr int32_t ThickWallLimit = 36 * 16;
constexpr int32_t ThinWallLimit = 12 * 16;

bool FindEntry(std::span<const RectangularTubeEntry> table, uint8_t wallCode, int32_t size1, int32_t size2,
               double &weight) {
    for (const RectangularTubeEntry &e : table) {
        if (e.Size1 == size1 && e.Size2 == size2 && e.Wall == wallCode) {
            weight = e.Weight;
            return true;
        }
    }
    // Written on a miss too, so callers may ignore the result and still have 0.
    weight = 0;
    return false;
}

double CarbonSteelTubeWeight(uint8_t wallCode, int32_t size1, int32_t size2) {
    const double t =
        wallCode < GaugeCodeBase ? wallCode / 192.0 : GaugeThicknessTableB(wallCode - GaugeCodeBase) / 12.0;
    const double a = size1 / 192.0;
    const double b = size2 / 192.0;
    if (t >= ThickWallFeet) {
        if (size1 > ThickWallLimit || size2 > ThickWallLimit)
            return 0;
        // Four flat sides between the corners, four corners of outside radius 2t and inside radius t.
        const double weight =
            ((a - 4 * t) * t * 2 + (b - 4 * t) * t * 2 + 2 * t * Pi * 2 * t - t * Pi * t) * ThickWallDensity;
        // The four corners together make one ring of area 3 * Pi * t * t. For a 4 x 4 in tube with
        // a 1/4 in wall, the sides give 0.020833 and the corners 0.004091 square feet; times 490
        // that is 12.21.
        return RoundToDecimals(weight, 2);
    }
    double weight = 0;
    // Looked up before the size limit is tested, so a listed size gets its weight whatever its
    // faces.
    if (FindEntry(RectangularTubeSteelEighthWallTable(), wallCode, size1, size2, weight))
        return RoundToDecimals(weight, 2);
    if (size1 > ThinWallLimit || size2 > ThinWallLimit)
        return 0;
    // Two full sides and two between them, square corners.
    weight = (a * t * 2 + (b - 2 * t) * t * 2) * ThinWallDensity;
    // A 2 x 2 in tube with wall code 1 comes to 1.646875 and is stored as 1.647.
    return RoundToDecimals(weight, weight < 1 ? 4 : 3);
}

bool IsStandardRectangularHssSize(uint8_t wallCode, int32_t size1, int32_t size2) {
    for (const RectangularHssStandardSize &s : RectangularHssStandardSizeTable()) {
        if (s.Size1 != size1 || s.Size2 != size2)
            continue;
        // Zeros only pad the list, so wall code 0 must not match them. The first row with this
        // size pair decides, so all walls of a size belong in one row.
        for (int32_t wall : s.Walls)
            if (wall != 0 && wall == wallCode)
                return true;
        return false;
    }
    return false;
}

} // namespace

double RectangularTubeWeightPerFoot(uint8_t wallCode, int32_t size1, int32_t size2, int32_t grade) {
    const int32_t metalClass = GradeMetalClass(grade);
    double weight = 0;
    if (metalClass == AluminumClass) {
        if (grade == 6061)
            FindEntry(RectangularTubeAluminium6061Table(), wallCode, size1, size2, weight);
        else if (grade == 6063)
            FindEntry(RectangularTubeAluminium6063Table(), wallCode, size1, size2, weight);
        return RoundToDecimals(weight, 4);
    }
    if (metalClass == CarbonSteelClass)
        return CarbonSteelTubeWeight(wallCode, size1, size2);
    // Every class other than aluminium and carbon steel ends up at this table.
    FindEntry(RectangularTubeStainlessTable(), wallCode, size1, size2, weight);
    return RoundToDecimals(weight, 3);
}

double RectangularHssWeightPerFoot(uint8_t wallCode, int32_t size1, int32_t size2, int32_t grade,
                                   bool forceWeight) {
    // forceWeight skips the grade test as well as the size test, but the result can still be 0
    // when the tube itself has no weight.
    if (forceWeight ||
        (GradeMetalClass(grade) == CarbonSteelClass && IsStandardRectangularHssSize(wallCode, size1, size2)))
        return RectangularTubeWeightPerFoot(wallCode, size1, size2, grade);
    return 0;
}

} // namespace twk
