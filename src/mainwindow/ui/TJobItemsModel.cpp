/*
 * Presents the open job's items to a table view, one row per item, and builds a row's texts only
 * when they are first asked for. The job stays the owner of the data; the model holds pointers to
 * it, a row count and two parallel vectors, the texts and a flag telling whether they are current.
 * It does not notice changes in the job by itself. Whoever changes the items reports it through
 * SetRowCount, InsertLines, RemoveLines or the Refresh methods, which drop stale texts and notify
 * the views.
 */
#include "mainwindow/ui/TJobItemsModel.h"

#include "materials/JobInMemory.h"
#include "platform/Ansi.h"

#include <algorithm>
#include <array>

namespace twk {

namespace {

// In column order. A missing entry would still compile and leave a null pointer for ColumnCaption
// to return, so a new column needs its caption at the same position.
const std::array<const char *, TJobItemsModel::ColumnCount> kCaptions = {
    "Item",
    "Piece Mark         ",
    "Qty.  ",
    "Type",
    "Description                     ",
    "Length       ",
    "Mill Mark",
    "Grade          ",
    "Camber/M.O.",
    "Remarks                       ",
    "Price   ",
    "Price Unit",
    "Shop Hours",
    "Field Hours",
    "Seq. ",
};

} // namespace

// Only addresses are taken, so the job and the options must outlive the model. A changed unit or
// option is seen by the next text built, but rows already cached need RefreshAll.
TJobItemsModel::TSource TJobItemsModel::OpenJobSource(const TOpenJob &job, const TSystemOptions &options) {
    return TSource{&job.JobMaterialList, &job.InchesOnlyJob, &job.MetricJob, &job.PriceUnits,
                   &options.MiscTextInDescriptionColumn};
}

TJobItemsModel::TJobItemsModel(const TSource &source, QObject *parent)
    : QAbstractTableModel(parent), source_(source) {}

const char *TJobItemsModel::ColumnCaption(int column) {
    return column >= 0 && column < ColumnCount ? kCaptions[static_cast<std::size_t>(column)] : "";
}

int TJobItemsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : rows_;
}

int TJobItemsModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// The row must be within range; data() checks that before calling. The returned reference holds
// only until rows are added, removed or reset.
const TListRow &TJobItemsModel::Row(int row) const {
    const auto at = static_cast<std::size_t>(row);
    if (!cached_[at]) {
        TListRow &texts = cache_[at];
        texts.SubItems.clear();
        // Job items count from 1, so row 0 shows item 1.
        ShowMaterialItemInList(texts, *source_.InchesOnly, *source_.Metric, row + 1, *source_.PriceUnits,
                               (*source_.Items)[row + 1], false,
                               source_.MiscTextInDescriptionColumn && *source_.MiscTextInDescriptionColumn);
        // Set last, so that an exception while building the texts leaves the row to be tried
        // again.
        cached_[at] = true;
    }
    return cache_[at];
}

QVariant TJobItemsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole) {
        const TListRow &row = Row(index.row());
        if (index.column() == 0)
            return AnsiToQString(row.Caption);
        // Column 0 is the caption, and column 1 is SubItems[0]. A row with fewer texts than
        // columns shows blanks in the rest.
        const auto sub = static_cast<std::size_t>(index.column() - 1);
        return sub < row.SubItems.size() ? AnsiToQString(row.SubItems[sub]) : QString();
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::Alignment(index.column() == QuantityColumn ? Qt::AlignRight : Qt::AlignLeft) |
            Qt::AlignVCenter);
    return {};
}

QVariant TJobItemsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(ColumnCaption(section));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(section == QuantityColumn ? Qt::AlignRight : Qt::AlignLeft) |
                                   Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TJobItemsModel::flags(const QModelIndex &index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

// Drops lines from the list only; the job's items are left alone. With 10 rows, removing 3 from
// row 8 is refused, since 8 + 3 exceeds 10.
bool TJobItemsModel::removeRows(int row, int count, const QModelIndex &parent) {
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rows_)
        return false;
    RemoveLines(row, count);
    return true;
}

// The limit matters after the last lines were removed: fromRow then equals the size and nothing is
// cleared.
void TJobItemsModel::Invalidate(int fromRow) {
    std::fill(cached_.begin() +
                  std::min<std::ptrdiff_t>(fromRow, static_cast<std::ptrdiff_t>(cached_.size())),
              cached_.end(), false);
}

void TJobItemsModel::SetRowCount(int count) {
    count = std::clamp(count, 0, MaxMaterialItems);
    beginResetModel();
    rows_ = count;
    cache_.assign(static_cast<std::size_t>(count), TListRow{});
    cached_.assign(static_cast<std::size_t>(count), false);
    endResetModel();
}

// With 10 rows, InsertLines(3, 2) makes rows 3 and 4 new and announces rows 5 to 11 as changed.
// The job must already hold the new items, because views may ask for texts as soon as the
// insertion ends.
void TJobItemsModel::InsertLines(int row, int count) {
    if (row < 0 || row > rows_ || count <= 0)
        return;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    rows_ += count;
    cache_.insert(cache_.begin() + row, static_cast<std::size_t>(count), TListRow{});
    cached_.insert(cached_.begin() + row, static_cast<std::size_t>(count), false);
    // The rows moved down now stand for other item numbers, so their texts are out of date too.
    // This has to precede endInsertRows, when views start reading again.
    Invalidate(row);
    endInsertRows();
    if (row + count < rows_)
        Q_EMIT dataChanged(index(row + count, 0), index(rows_ - 1, ColumnCount - 1), {Qt::DisplayRole});
}

// With 10 rows, RemoveLines(3, 2) leaves 8 and announces rows 3 to 7, whose item numbers have
// moved up. Nothing is announced when the last lines go.
void TJobItemsModel::RemoveLines(int row, int count) {
    if (row < 0 || count <= 0 || row + count > rows_)
        return;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    rows_ -= count;
    cache_.erase(cache_.begin() + row, cache_.begin() + row + count);
    cached_.erase(cached_.begin() + row, cached_.begin() + row + count);
    Invalidate(row);
    endRemoveRows();
    if (row < rows_)
        Q_EMIT dataChanged(index(row, 0), index(rows_ - 1, ColumnCount - 1), {Qt::DisplayRole});
}

// Only the flag is cleared; the texts are rebuilt when a view next reads the row.
void TJobItemsModel::RefreshRow(int row) {
    if (row < 0 || row >= rows_)
        return;
    cached_[static_cast<std::size_t>(row)] = false;
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1), {Qt::DisplayRole});
}

void TJobItemsModel::RefreshAll() {
    Invalidate(0);
    // An empty list has no last row to name, so no change is announced.
    if (rows_ > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, ColumnCount - 1), {Qt::DisplayRole});
}

} // namespace twk
