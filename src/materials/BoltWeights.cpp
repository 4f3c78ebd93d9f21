/*
 * Looks up a bolt's weight by picking a table from diameter and grade, cutting the length back to
 * the table's end, reading the weight per 100 and adding the cut-off part by the inch. A failed
 * lookup travels through as 0.
 */
#include "materials/BoltWeights.h"

#include "core/Math2.h"
#include "materials/BoltWeightTables.h"

namespace twk {

namespace {

const BoltWeightTable *FindBoltTable(int32_t diameter, int32_t grade) {
    // Grade 325 in diameter 4 still uses the general tables; in diameter 22 it uses the structural
    // ones.
    const bool structural = (grade == 325 || grade == 490) && diameter >= 8 && diameter <= 24;
    for (const BoltWeightTable &table : structural ? kStructuralBoltWeightTables : kGeneralBoltWeightTables)
        if (table.diameter == diameter)
            return &table;
    return nullptr;
}

// The weight per 100 at a tabulated length, 0 at any other.
double WeightPer100AtLength(const BoltWeightTable &table, int32_t length) {
    if (length < table.firstLength || length > table.lastLength)
        return 0;
    size_t index;
    if (length <= table.lastQuarterStepLength) {
        if ((length - table.firstLength) % 4 != 0)
            return 0;
        index = static_cast<size_t>((length - table.firstLength) / 4);
    } else {
        if ((length - table.lastQuarterStepLength) % 8 != 0)
            return 0;
        // Quarter-inch steps first, then half-inch ones: diameter 6 at length 136 gives 112 / 4 +
        // 8 / 8 = 29, the 29.7 entry.
        index = static_cast<size_t>((table.lastQuarterStepLength - table.firstLength) / 4 +
                                    (length - table.lastQuarterStepLength) / 8);
    }
    return index < table.weightsPer100.size() ? table.weightsPer100[index] : 0;
}

} // namespace

void ClampBoltLength(int32_t &length, int32_t lastLength, int32_t &excess) {
    if (length > lastLength) {
        excess = length - lastLength;
        length = lastLength;
    }
}

double BoltWeight(int32_t diameter, int32_t length, int32_t grade) {
    const BoltWeightTable *table = FindBoltTable(diameter, grade);
    if (!table)
        return 0;
    int32_t excess = 0;
    ClampBoltLength(length, table->lastLength, excess);
    double per100 = WeightPer100AtLength(*table, length);
    // A missing weight must stay 0. General diameter 8 at length 272: excess 16, 98.4 + 5.4 =
    // 103.8 per 100, so 1.038 each.
    if (per100 > 0 && excess > 0)
        per100 += excess / 16.0 * table->extraInchPer100;
    return RoundToDecimals(per100 / 100, 4);
}

} // namespace twk
