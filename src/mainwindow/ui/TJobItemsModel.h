#pragma once
// The open job's lines as the rows of the main window's item list: row r shows line r + 1
// of the job's JobMaterialList, formatted by ShowMaterialItemInList with the job's dimension flags
// and price units. The model keeps its own row count, set when the list is loaded or
// cleared and changed with the list commands, so the rows mirror the lines row for row
// while a job is shown. Rows are formatted when first shown and kept until their line
// changes.
#include "core/Globals.h"
#include "core/Workstation.h"
#include "materials/ItemLine.h"
#include "materials/PriceUnits.h"

#include <QAbstractTableModel>
#include <vector>

namespace twk {

class TJobItemsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int ColumnCount = 15;
    static constexpr int QuantityColumn = 2;

    // The lines and the job settings that shape their texts; the main window passes the
    // open job's, tests and the benchmark their own.
    struct TSource {
        const TMaterialList *Items = nullptr;
        const bool *InchesOnly = nullptr;
        const bool *Metric = nullptr;
        const TPriceUnitArray *PriceUnits = nullptr;
        // The installation's switch of that name; none: off.
        const bool *MiscTextInDescriptionColumn = nullptr;
    };
    static TSource OpenJobSource(const TOpenJob &job, const TSystemOptions &options);

    TJobItemsModel(const TSource &source, QObject *parent);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // The list shows lines 1..count (a reset: selection and scroll position start over).
    void SetRowCount(int count);
    // count new rows at row (0-based) for lines that were inserted there; the rows below
    // shift down and show their new line numbers.
    void InsertLines(int row, int count);
    // The rows of lines that were removed; the rows below move up and are renumbered.
    void RemoveLines(int row, int count);
    // The line of a row changed in place.
    void RefreshRow(int row);
    // Every row formatted again (after the job's dimension system or price units changed).
    void RefreshAll();

    // The texts of a row as ShowMaterialItemInList made them: caption and 14 sub-items.
    const TListRow &Row(int row) const;

    // The column captions; their trailing blanks set the widths.
    static const char *ColumnCaption(int column);

private:
    void Invalidate(int fromRow);

    TSource source_;
    int rows_ = 0;
    mutable std::vector<TListRow> cache_;
    mutable std::vector<bool> cached_;
};

} // namespace twk
