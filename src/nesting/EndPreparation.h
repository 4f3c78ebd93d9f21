#pragma once
// End-preparation allowances: remarks such as "MILL TWO ENDS" or "SQ 1 E" ask for extra
// length at milled or squared ends. The length optimiser and the length-nesting report
// both call this, so a piece's cut length is the same in the nest and on paper.
#include <cstdint>
#include <string>

namespace twk {

// Reads the remarks (upper-cased, reduced to letters and digits, "ONE"/"TWO" made digits,
// "UARE" and "ILL" dropped, so SQUARE reads SQ and MILL reads M) and adds 2 milling
// clearances for "M2E", else 1 for "M1E", and 2 squaring clearances for "SQ2E", else 1 for
// "SQ1E". These are plain substring tests ("ITEM 2 EACH" holds M2E), kept so because
// both callers must agree. When any end counts, Length grows (possibly by 0) and
// AllowanceAdded is set; otherwise neither is touched.
void AddEndPreparationAllowance(const std::string &Remarks, bool &AllowanceAdded, int32_t &Length,
                                int32_t MillingClearance, int32_t SquaringClearance);

} // namespace twk
