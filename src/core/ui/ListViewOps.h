#pragma once
// Helpers of every list view of the program (a QTableView or QTreeView over a model that
// shows one line per row): selecting, deselecting, emptying, scrolling a row into view
// and sizing a column to its caption.
#include <vector>

class QAbstractItemView;
class QWidget;

namespace twk {

// Holds back a list's repaints for its lifetime (nothing when not active), then puts them
// back as they were.
class TListUpdateBracket {
public:
    explicit TListUpdateBracket(QWidget *list, bool active = true);
    ~TListUpdateBracket();
    TListUpdateBracket(const TListUpdateBracket &) = delete;
    TListUpdateBracket &operator=(const TListUpdateBracket &) = delete;

private:
    QWidget *list_;
    bool wasEnabled_ = true;
};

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
// The rows selected, ascending.
std::vector<int> SelectedRows(const QAbstractItemView *list);

} // namespace twk
