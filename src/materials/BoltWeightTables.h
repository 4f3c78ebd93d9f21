#pragma once
// Bolt weight tables, one per diameter. Lengths are in sixteenths of an inch: steps of 1/4 in from
// firstLength to lastQuarterStepLength, then steps of 1/2 in up to lastLength.
#include <span>

namespace twk {

struct BoltWeightTable {
    int diameter;
    int firstLength;
    int lastQuarterStepLength;
    int lastLength;
    double extraInchPer100; // pounds per 100 bolts for each inch beyond lastLength
    std::span<const double> weightsPer100;
};

// Every bolt that is not structural.
extern const std::span<const BoltWeightTable> kGeneralBoltWeightTables;
// Grades 325 and 490, 1/2 in to 1 1/2 in.
extern const std::span<const BoltWeightTable> kStructuralBoltWeightTables;

} // namespace twk
