/*
 * Rules shared by list editors, worked out from plain arguments without touching a window: the row
 * a new line takes, the keys that steer the list, and when an automatic save falls due.
 */
#include "core/ListEditing.h"

#include "core/TimeRoutines.h"

#include <QtCore/qnamespace.h>
#include <algorithm>
#include <utility>

namespace twk {

int DetermineInsertionPoint(int rowCount, const std::vector<int> &selectedRows, int focusedRow,
                            TInsertPosition position) {
    const bool hasFocus = focusedRow >= 0 && focusedRow < rowCount;
    // With no selection and no valid focus the answer is row 0, even for EndOfList.
    if (rowCount <= 0 || (selectedRows.empty() && !hasFocus))
        return 0;
    switch (position) {
    case TInsertPosition::AboveSelection:
        if (selectedRows.empty())
            return focusedRow;
        return *std::min_element(selectedRows.begin(), selectedRows.end());
    case TInsertPosition::BelowSelection:
        if (selectedRows.empty())
            return focusedRow + 1;
        // Selected rows 5 and 2 of 8 give 2 above, 6 below and 8 at the end.
        return *std::max_element(selectedRows.begin(), selectedRows.end()) + 1;
    case TInsertPosition::EndOfList:
        break;
    }
    return rowCount;
}

bool MovesInTheList(int key) {
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

bool AutomaticSaveIsDue(int changeCount, double timeOfLastSave, double now) {
    if (changeCount >= AutomaticSaveChangeCount)
        return true;
    // Exactly 900 seconds is not yet due, and without changes time alone never causes a save.
    return changeCount > 0 && SecondsSince(timeOfLastSave, now) > AutomaticSaveSeconds;
}

} // namespace twk
