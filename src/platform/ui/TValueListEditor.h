#pragma once
// A two-column list of named values, edited in place: the left column holds the fixed keys,
// the right one the values the user types. Rows are set by the form; the user can neither
// add nor delete rows, nor edit a key. A row may limit its value's length.
#include <QTableWidget>
#include <string>
#include <vector>

namespace twk {

// What every row of an editor allows of its value.
struct TValueListItemProp {
    int MaxLength = 0; // 0: no limit
    bool ReadOnly = false;
};

class TValueListEditor : public QTableWidget {
    Q_OBJECT

public:
    // Title captions of the key and value columns.
    TValueListEditor(const QString &keyTitle, const QString &valueTitle, QWidget *parent = nullptr);

    // Replaces every row: keys and values in row order (Windows-1252 texts), every row
    // given the item property.
    void SetRows(const std::vector<std::string> &keys, const std::vector<std::string> &values,
                 const TValueListItemProp &itemProp = {});
    // The value texts of the rows, in row order.
    std::vector<std::string> Values() const;
    // Sets the values of the first rows (as many as both have).
    void SetValues(const std::vector<std::string> &values);
    // Removes every row.
    void ClearRows();
    const TValueListItemProp &ItemProp() const { return itemProp_; }

private:
    TValueListItemProp itemProp_;
};

} // namespace twk
