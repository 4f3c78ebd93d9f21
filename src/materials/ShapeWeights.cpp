/*
 * Gives the weight per foot of rolled shapes, angles, rods and rebar. Shape weights are decoded
 * from the weight code itself; angles come from tables, steel rods from the circle's area and the
 * density, and aluminium rods from tables by alloy. Rebar uses its table except for one computed
 * size. The table searches need an exact match and return 0 without one, with no interpolation
 * between sizes.
 */
#include "materials/ShapeWeights.h"

#include "core/Globals.h"
#include "core/MaterialItemHelpers.h"
#include "core/Math2.h"
#include "materials/ShapeWeightTables.h"

#include <span>

namespace twk {

namespace {

constexpr double kSteelPoundsPerCubicFoot = 490;

// The one key of the steel table that holds for a single pair of legs: 11 in at 7/16 in is the
// 7 x 4 angle.
constexpr int kRestrictedLegSum = 176;
constexpr int kRestrictedThickness = 7;
constexpr int kRestrictedLeg1 = 112;
constexpr int kRestrictedLeg2 = 64;

double FindAluminumAngle(std::span<const AluminumAngleWeight> table, int leg1, int leg2, int thickness) {
    for (const AluminumAngleWeight &e : table)
        if (e.leg1 == leg1 && e.leg2 == leg2 && e.thickness == thickness)
            return e.weight;
    return 0;
}

// An unlisted alloy gets an empty span, so the search finds nothing and AngleWeightPerFoot goes on
// to the general table.
std::span<const AluminumAngleWeight> AlloyAngleTable(int32_t alloy) {
    switch (alloy) {
    case 6061:
        return kAngleWeights6061;
    case 5086:
        return kAngleWeights5086;
    case 6063:
        return kAngleWeights6063;
    case 6101:
        return kAngleWeights6101;
    default:
        return {};
    }
}

// The leg sum is enough as a key because the area of a square-cornered angle is t * (leg1 + leg2 -
// t): 4 x 4 in and 5 x 3 in both have the sum 128 and weigh the same.
double FindSteelAngle(int64_t legSum, int thickness) {
    for (const SteelAngleWeight &e : kSteelAngleWeights)
        if (e.legSum == legSum && e.thickness == thickness)
            return e.weight;
    return 0;
}

// Unlike angles, rods have no general table behind this one, so an alloy outside the list weighs
// 0.
std::span<const RodWeight> AlloyRodTable(int32_t alloy) {
    switch (alloy) {
    case 1100:
        return kAluminumRodWeights1100;
    case 2011:
        return kAluminumRodWeights2011;
    case 2017:
    case 2024:
    case 7075:
        return kAluminumRodWeights2017_2024_7075;
    case 5086:
        return kAluminumRodWeights5086;
    case 6061:
    case 6262:
        return kAluminumRodWeights6061_6262;
    case 6063:
        return kAluminumRodWeights6063;
    default:
        return {};
    }
}

} // namespace

double ShapeNominalWeightPerFoot(int32_t depthCode, int32_t weightCode, int32_t materialType) {
    if (materialType == mtW || materialType == mtWT)
        return weightCode / 10.0;
    // Other types carry hundredths, so code 737 reads as 7.37 and the correction below makes it
    // 7.375; 862 becomes 8.625 in the same way.
    double weight = weightCode / 100.0;
    // These two tee weights do not fit in hundredths.
    if (materialType == mtST &&
        ((depthCode == 250 && weightCode == 737) || (depthCode == 300 && weightCode == 862)))
        weight += 0.005;
    return weight;
}

double AngleWeightPerFoot(uint8_t thicknessCode, int32_t leg1, int32_t leg2, int32_t grade) {
    const int thickness = thicknessCode;
    double weight = 0;
    if (GradeMetalClass(grade) == AluminumClass) {
        weight = FindAluminumAngle(AlloyAngleTable(grade), leg1, leg2, thickness);
        // The alloy's own table takes precedence; the general one only fills its gaps.
        if (weight <= 0)
            weight = FindAluminumAngle(kGeneralAluminumAngleWeights, leg1, leg2, thickness);
    } else if (leg1 > 0 && leg2 > 0) {
        // Added in 64 bits, since two large 32-bit legs could overflow. The restricted key then
        // drops pairs such as 6 x 5 in at 7/16 in, which also add up to 176 but must not get the
        // weight of the 7 x 4 angle.
        const int64_t legSum = int64_t{leg1} + leg2;
        if (legSum != kRestrictedLegSum || thickness != kRestrictedThickness ||
            (leg1 == kRestrictedLeg1 && leg2 == kRestrictedLeg2))
            weight = FindSteelAngle(legSum, thickness);
    }
    return RoundToDecimals(weight, 3);
}

double RodWeightPerFoot(int32_t diameter, int32_t grade) {
    if (diameter <= 0)
        return 0;
    if (GradeMetalClass(grade) != AluminumClass) {
        // Dividing by 384 turns a diameter in sixteenths into a radius in feet. A 1 in rod (16)
        // has a radius of 0.041667 ft and weighs 2.673 lb. Stainless is computed with the same
        // density.
        const double radiusFeet = diameter / 384.0;
        const double weight = radiusFeet * radiusFeet * Pi * kSteelPoundsPerCubicFoot;
        return RoundToDecimals(weight, diameter < 48 ? 3 : 2);
    }
    for (const RodWeight &e : AlloyRodTable(grade)) {
        if (e.diameter == diameter) {
            // Four decimals up to 1 in, three between 1 and 4 in, two from 4 in.
            const int decimals = diameter <= 16 ? 4 : diameter >= 64 ? 2 : 3;
            return RoundToDecimals(e.weight, decimals);
        }
    }
    return 0;
}

double RebarWeightPerFoot(int32_t nominalDiameter) {
    // The 1/4 in bar is a plain circle of steel: a radius of 0.010417 ft gives 0.167 lb. Table
    // weights below are returned as stored, without rounding.
    if (nominalDiameter == 4) {
        const double radiusFeet = 4 / 192.0 / 2;
        return RoundToDecimals(radiusFeet * radiusFeet * Pi * kSteelPoundsPerCubicFoot, 3);
    }
    for (const RebarWeight &e : kRebarWeights)
        if (e.size == nominalDiameter)
            return e.weight;
    return 0;
}

} // namespace twk
