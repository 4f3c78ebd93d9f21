/*
 * Gives a pipe's outside diameter, wall, perimeter and weight per foot from its nominal size in
 * sixteenths and a strength code. Aluminium weights are read from a table; steel and stainless are
 * computed from the ring between the outside and inside circles. A size or strength missing from
 * the tables comes back as 0.
 */
#include "materials/PipeWeights.h"

#include "core/MaterialItemHelpers.h"
#include "core/Math2.h"
#include "materials/PipeWeightTables.h"

#include <iterator>
#include <span>

namespace twk {
namespace {

constexpr double SteelDensity = 489.6;       // lb per cubic foot
constexpr double StainlessDensity = 494.118; // lb per cubic foot
constexpr int32_t LargestTabulatedNominal = 192;

// The column of a strength code, or -1.
int StrengthColumn(int32_t strength) {
    // Codes 1 to 3 are the named strengths in columns 0 to 2. Others are schedule numbers, which
    // start at 5 and so cannot clash: schedule 40 is entry 4 and lands in column 7.
    if (strength >= 1 && strength <= 3)
        return strength - 1;
    for (int i = 0; i < static_cast<int>(std::size(PipeSchedules)); ++i)
        if (PipeSchedules[i] == strength)
            return 3 + i;
    return -1;
}

int32_t StrengthValue(std::span<const PipeStrengthRow> table, int32_t nominal, int32_t strength) {
    const int column = StrengthColumn(strength);
    if (column < 0)
        return 0;
    for (const PipeStrengthRow &row : table)
        if (row.Nominal == nominal)
            return row.Values[column];
    return 0;
}

} // namespace

double PipeOutsideDiameterFeet(int32_t nominal) {
    // Above 12 inches the nominal size is itself the outside diameter: 224 sixteenths are 14
    // inches, or 1.1667 feet.
    if (nominal > LargestTabulatedNominal)
        return nominal / 16.0 / 12.0;
    for (const PipeOutsideDiameter &d : PipeOutsideDiameterTable())
        if (d.Nominal == nominal)
            return d.Inches / 12.0;
    return 0;
}

double PipeWallThicknessFeet(int32_t nominal, int32_t strength) {
    // Thousandths of an inch to feet: 237 gives 0.01975.
    return StrengthValue(PipeWallTable(), nominal, strength) / 12000.0;
}

double PipeOutsidePerimeterFeet(int32_t nominal, double &perimeter) {
    perimeter = PipeOutsideDiameterFeet(nominal) * Pi;
    return perimeter;
}

double PipeWeightPerFoot(int32_t nominal, int32_t strength, int32_t grade) {
    const int32_t metalClass = GradeMetalClass(grade);
    if (metalClass == AluminumClass)
        return RoundToDecimals(StrengthValue(PipeAluminiumWeightTable(), nominal, strength) / 1000.0, 3);
    const double density = metalClass == CarbonSteelClass ? SteelDensity : StainlessDensity;
    const double D = PipeOutsideDiameterFeet(nominal);
    const double t = PipeWallThicknessFeet(nominal, strength);
    double weight = 0;
    // A wall of 0 means no such pipe, and the weight stays 0 instead of being worked out from a
    // bare diameter.
    if (t > 0) {
        const double outside = D / 2;
        const double inside = (D - 2 * t) / 2;
        // Ring area in square feet times density gives pounds per foot. Steel of 4.5 inches
        // outside with a 0.237 inch wall comes to about 10.792, which the steps below round to
        // 10.79.
        weight = density * (Pi * outside * outside - Pi * inside * inside);
    }
    if (metalClass != CarbonSteelClass)
        return RoundToDecimals(weight, 3);
    // Heavier steel pipe gets fewer decimals. The limits are exclusive, so exactly 99 still keeps
    // two.
    if (weight > 99)
        return RoundToDecimals(weight, 1);
    if (weight > 9)
        return RoundToDecimals(weight, 2);
    if (weight > 0)
        return RoundToDecimals(weight, 3);
    return RoundToDecimals(weight, 4);
}

} // namespace twk
