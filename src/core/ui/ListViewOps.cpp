/*
 * Reads and changes a list view through its model, root index and selection model, so the same
 * calls serve a table and a tree. Selecting, scrolling to a row, deselecting and emptying first
 * ask RowCount, which answers 0 for a null view or one without a model, and then do nothing. The
 * update bracket keeps the view from painting while its rows are removed.
 */
#include "core/ui/ListViewOps.h"

#include "core/ui/GUI.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTreeView>
#include <algorithm>

namespace twk {

namespace {

int RowCount(const QAbstractItemView *list) {
    return list && list->model() ? list->model()->rowCount(list->rootIndex()) : 0;
}

QHeaderView *ColumnHeader(QAbstractItemView *list) {
    if (auto *table = qobject_cast<QTableView *>(list))
        return table->horizontalHeader();
    if (auto *tree = qobject_cast<QTreeView *>(list))
        return tree->header();
    return nullptr;
}

// Takes the rows to be equally high: the table's default section size, else the first row's size
// hint. An empty list, or a hint that is not positive, falls back to the font's height.
int RowHeight(const QAbstractItemView *list) {
    if (auto *table = qobject_cast<const QTableView *>(list))
        return table->verticalHeader()->defaultSectionSize();
    if (RowCount(list) > 0) {
        const int height = list->sizeHintForRow(0);
        if (height > 0)
            return height;
    }
    return QFontMetrics(list->font()).height();
}

} // namespace

TListUpdateBracket::TListUpdateBracket(QWidget *list, bool active) : list_(active ? list : nullptr) {
    if (list_) {
        // Of two nested brackets the inner one finds updates off and leaves them off, so painting
        // resumes when the outer one ends.
        wasEnabled_ = list_->updatesEnabled();
        list_->setUpdatesEnabled(false);
    }
}

TListUpdateBracket::~TListUpdateBracket() {
    if (list_)
        list_->setUpdatesEnabled(wasEnabled_);
}

void SelectAllListItems(QAbstractItemView *list) {
    const int rows = RowCount(list);
    if (rows == 0 || !list->selectionModel())
        return;
    QAbstractItemModel *model = list->model();
    const QModelIndex first = model->index(0, 0, list->rootIndex());
    const QModelIndex last = model->index(rows - 1, 0, list->rootIndex());
    // One range in column 0 is enough, since the Rows flag widens it to whole rows: 5 rows give
    // the range 0 to 4.
    list->selectionModel()->select(QItemSelection(first, last),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves the current row without touching the selection just made.
    list->selectionModel()->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
}

void MakeListItemVisible(QAbstractItemView *list, int row) {
    if (row < 0 || row >= RowCount(list))
        return;
    list->scrollTo(list->model()->index(row, 0, list->rootIndex()), QAbstractItemView::EnsureVisible);
}

void DeselectAllListItems(QAbstractItemView *list) {
    if (RowCount(list) == 0 || !list->selectionModel() || !list->selectionModel()->hasSelection())
        return;
    list->selectionModel()->clearSelection();
}

void ClearListView(QAbstractItemView *list, bool showHourglass) {
    THourglassGuard hourglass(showHourglass);
    // Deselecting comes first, while the selected rows still exist in the model.
    DeselectAllListItems(list);
    const int rows = RowCount(list);
    if (rows > 0) {
        TListUpdateBracket bracket(list);
        list->model()->removeRows(0, rows, list->rootIndex());
    }
}

void AutoSizeListColumn(QAbstractItemView *list, int column) {
    QHeaderView *header = ColumnHeader(list);
    if (!header || !list->model())
        return;
    const QString caption = list->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const QFontMetrics metrics(list->font());
    // A caption 40 pixels wide with an X of 7 gives 40 + 14 + 1 = 55.
    header->resizeSection(column,
                          metrics.horizontalAdvance(caption) + 2 * metrics.horizontalAdvance('X') + 1);
}

int TopVisibleRow(const QAbstractItemView *list) {
    if (RowCount(list) == 0)
        return -1;
    const QModelIndex index = list->indexAt(QPoint(1, 0));
    if (!index.isValid())
        return 0;
    // Scrolled to the end with part of a row to spare, the view cuts the top row: the next
    // one is the first the user sees whole.
    if (list->visualRect(index).top() < 0 && index.row() + 1 < RowCount(list))
        return index.row() + 1;
    return index.row();
}

int VisibleRowCount(const QAbstractItemView *list) {
    const int height = RowHeight(list);
    // The division drops a partly shown row: 205 pixels at 20 a row give 10, even when the list
    // holds only 3 rows.
    return height > 0 ? list->viewport()->height() / height : 0;
}

int SelectedRowCount(const QAbstractItemView *list) {
    if (!list->selectionModel())
        return 0;
    // Qt counts a row here only when all its columns are selected.
    return static_cast<int>(list->selectionModel()->selectedRows().size());
}

std::vector<int> SelectedRows(const QAbstractItemView *list) {
    std::vector<int> rows;
    if (const QItemSelectionModel *selection = list->selectionModel())
        for (const QModelIndex &index : selection->selectedRows())
            rows.push_back(index.row());
    // The selection model gives the rows in no promised order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace twk
