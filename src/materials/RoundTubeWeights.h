#pragma once
// Weight per foot and outside perimeter of round tube and round HSS. The outside size and the wall
// are size-list codes (a round tube wall may be a wire gauge). Pure functions over constant
// tables, safe from any thread. Every output is written: the weight (lb/ft, 0 when no table holds
// the pair or the grade), the perimeter (feet of outside surface per foot, from the outside size
// even when no weight is known, 0 for a code the size list lacks) and found (weight above 0).
#include <cstdint>

namespace twk {

// Carbon steel, grade 304, and grades 6061 and 6063 have tables; any other grade weighs 0.
void RoundTubeWeightAndPerimeter(int32_t outsideSizeCode, int32_t wallCode, int32_t grade, double &weight,
                                 double &perimeter, bool &found);

// Carbon steel only; outside diameter and wall match the table's inches exactly (walls of 0.312
// and 0.313 in are not 5/16).
void RoundHssWeightAndPerimeter(int32_t outsideSizeCode, int32_t wallCode, int32_t grade, double &weight,
                                double &perimeter, bool &found);

} // namespace twk
