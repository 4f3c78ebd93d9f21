#pragma once
// The texts of the main window's "Material List Info" group.
#include <string>

namespace twk {

// "N/A" for an empty list; otherwise the first and last line numbers in view joined by
// "..": the top row's number, and the top row's index plus the rows that fit in view,
// capped at the last line (1..25 for the first 25 of 100 lines).
std::string LineRangeInViewText(int rowCount, int topRow, int visibleRows);

} // namespace twk
