#pragma once
// Weight of one shop bolt in pounds, from its diameter and length (sixteenths of an inch) and its
// grade. Grades 325 and 490 from 1/2 in to 1 1/2 in use the structural tables, every other bolt the
// general ones. Pure functions over constant tables, safe from any thread.
#include <cstdint>

namespace twk {

// 0 when there is no weight: no table for the diameter, or a length that is not tabulated (between
// steps, shorter than the first length, zero or negative). Lengths past the table's last length
// take the last weight plus the table's weight per extra inch.
double BoltWeight(int32_t diameter, int32_t length, int32_t grade);

// When length is above lastLength: excess := length - lastLength and length := lastLength.
// Otherwise both are left as they are (callers start excess at 0).
void ClampBoltLength(int32_t &length, int32_t lastLength, int32_t &excess);

} // namespace twk
