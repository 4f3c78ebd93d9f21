#pragma once
// "Set Up Estimating Price Units": the price unit of each material type 1..24 for the
// whole system (Estimate.Def), picked from a list per row. OK saves after asking; the
// array PriceUnit holds the units saved, or the units read when nothing was saved.
#include "materials/PriceUnits.h"

#include <QDialog>
#include <QStringList>
#include <string>
#include <vector>

class QPushButton;
class QTableWidget;

namespace twk {

class TfrmPriceUnits : public QDialog {
    Q_OBJECT

public:
    // The price units of the data root's estimating defaults.
    explicit TfrmPriceUnits(std::string dataRoot, QWidget *owner = nullptr);

    QTableWidget *ValueListEditor1 = nullptr;
    // The pick list every row offers (rows of flat material add "Sq Ft").
    QStringList SharedItemProp;
    TPriceUnitArray PriceUnit{};
    QPushButton *btbtnOk = nullptr;
    QPushButton *btbtnCancel = nullptr;

    // The unit names of the rows, in type order, and picking one.
    std::vector<std::string> RowValues() const;
    void SetRowValue(int materialType, const std::string &unitName);

    void FormCreate();
    void FormClose();
    void btbtnOkClick();
    void btbtnCancelClick();
    bool PriceUnitsWereChanged() const;

protected:
    void reject() override; // Escape asks as Cancel does
    void done(int result) override;

private:
    std::string dataRoot_;
};

} // namespace twk
