#pragma once
// Helpers of every list view of the program (a QTableView or QTreeView over a model that
// shows one line per row): selecting, deselecting, emptying, scrolling a row into view
// and sizing a column to its caption.
class QAbstractItemView;

namespace twk {

// Nothing for an empty list; otherwise selects every row and focuses the last.
void SelectAllListItems(QAbstractItemView *list);
// Scrolls the least that makes the row fully visible; nothing when it already is.
void MakeListItemVisible(QAbstractItemView *list, int row);
// Clears the selection (nothing for an empty list or no selection).
void DeselectAllListItems(QAbstractItemView *list);
// Deselects and removes every row inside one update bracket. With showHourglass the wait
// cursor shows and pending events run before and after (also after a failure).
void ClearListView(QAbstractItemView *list, bool showHourglass);
// Column width := caption width + 2 x the width of "X" + 1, in the list's font.
void AutoSizeListColumn(QAbstractItemView *list, int column);

// The first row wholly in view (-1 for an empty list) and the number of rows that fit in
// view whole.
int TopVisibleRow(const QAbstractItemView *list);
int VisibleRowCount(const QAbstractItemView *list);
// The number of rows selected.
int SelectedRowCount(const QAbstractItemView *list);

} // namespace twk
