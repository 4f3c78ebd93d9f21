/*
 * Fills a two-column table with fixed keys and editable values, converting between the callers'
 * ANSI strings and Qt's. SetRows stores the item property, builds the cells and leaves the texts
 * to SetValues. The delegate reads the stored property each time an in-place editor opens, so the
 * limit in force is that of the latest SetRows.
 */
#include "platform/ui/TValueListEditor.h"

#include "platform/Ansi.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <algorithm>

namespace twk {

namespace {

// The in-place editor of a value: a line edit that takes at most the editor's length.
class TValueDelegate : public QStyledItemDelegate {
public:
    explicit TValueDelegate(TValueListEditor *owner) : QStyledItemDelegate(owner), owner_(owner) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The limit binds what is typed; SetValues does not shorten a longer text.
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && owner_->ItemProp().MaxLength > 0)
            line->setMaxLength(owner_->ItemProp().MaxLength);
        return editor;
    }

private:
    TValueListEditor *owner_;
};

} // namespace

TValueListEditor::TValueListEditor(const QString &keyTitle, const QString &valueTitle, QWidget *parent)
    : QTableWidget(0, 2, parent) {
    setHorizontalHeaderLabels({keyTitle, valueTitle});
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    // The table does not own a delegate set on it; the delegate is freed because the table is its
    // parent.
    setItemDelegateForColumn(1, new TValueDelegate(this));
}

void TValueListEditor::SetRows(const std::vector<std::string> &keys, const std::vector<std::string> &values,
                               const TValueListItemProp &itemProp) {
    itemProp_ = itemProp;
    setRowCount(static_cast<int>(keys.size()));
    for (int row = 0; row < rowCount(); ++row) {
        auto *key = new QTableWidgetItem(AnsiToQString(keys[static_cast<std::size_t>(row)]));
        // Enabled alone keeps the key from looking greyed out, yet it can be neither selected nor
        // edited.
        key->setFlags(Qt::ItemIsEnabled);
        setItem(row, 0, key);
        auto *value = new QTableWidgetItem();
        if (itemProp.ReadOnly)
            value->setFlags(value->flags() & ~Qt::ItemIsEditable);
        // The new cell replaces and frees the one before it, so a row without a value in the list
        // ends up empty instead of keeping its old text.
        setItem(row, 1, value);
    }
    SetValues(values);
}

std::vector<std::string> TValueListEditor::Values() const {
    std::vector<std::string> values;
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem *cell = item(row, 1);
        // A missing cell still adds an empty text, so the result has one entry for each row.
        values.push_back(cell ? QStringToAnsi(cell->text()) : std::string());
    }
    return values;
}

void TValueListEditor::SetValues(const std::vector<std::string> &values) {
    // With 5 rows and 3 values, rows 0 to 2 are set and the last two keep their text.
    const int rows = std::min(rowCount(), static_cast<int>(values.size()));
    for (int row = 0; row < rows; ++row) {
        QTableWidgetItem *cell = item(row, 1);
        if (!cell) {
            cell = new QTableWidgetItem;
            setItem(row, 1, cell);
        }
        cell->setText(AnsiToQString(values[static_cast<std::size_t>(row)]));
    }
}

void TValueListEditor::ClearRows() {
    setRowCount(0);
}

} // namespace twk
