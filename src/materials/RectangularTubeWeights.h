#pragma once
// Weight per foot of square and rectangular tube and HSS. Sizes are the two outside faces in
// sixteenths (size 2 never longer than size 1); the wall is a thickness code (1..208 sixteenths,
// 209..247 wire gauge 0..38). Carbon steel is computed from the dimensions, apart from the 1/8 in
// wall, which has a table; stainless and aluminium (alloys 6061 and 6063) come from tables only.
// Pure functions over constant tables, safe from any thread; 0 means no weight.
#include <cstdint>

namespace twk {

// Carbon steel: 3/16 in and thicker walls up to 36 in faces by the rounded-corner formula (2
// decimals); thinner walls the 1/8 in table, else up to 12 in faces the square-corner formula (4
// decimals below 1 lb, else 3). Larger carbon-steel tube has no weight (0). Stainless 3 decimals,
// aluminium 4.
double RectangularTubeWeightPerFoot(uint8_t wallCode, int32_t size1, int32_t size2, int32_t grade);

// The tube weight when the size and wall are a standard carbon-steel HSS, or whenever forceWeight
// is set; otherwise exactly 0 (which is how a standard size is told apart).
double RectangularHssWeightPerFoot(uint8_t wallCode, int32_t size1, int32_t size2, int32_t grade,
                                   bool forceWeight);

} // namespace twk
