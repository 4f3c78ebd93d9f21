/*
 * Turns a list's row count and scroll position into the line-range text, first pulling an
 * out-of-range top row back into the list.
 */
#include "core/ItemListStatus.h"

#include <algorithm>

namespace twk {

std::string LineRangeInViewText(int rowCount, int topRow, int visibleRows) {
    if (rowCount <= 0)
        return "N/A";
    topRow = std::clamp(topRow, 0, rowCount - 1);
    const int last = std::min(topRow + std::max(visibleRows, 0), rowCount);
    // With 0 visible rows and topRow 4, last is 4; taking the larger value gives 5..5 instead of
    // 5..4.
    return std::to_string(topRow + 1) + ".." + std::to_string(std::max(last, topRow + 1));
}

} // namespace twk
