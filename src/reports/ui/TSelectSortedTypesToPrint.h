#pragma once
// "Select Material Types to Print on Sorted Report": one box per material type 1 to 23 on
// SortedReportTypesToPrint of the print dialog's settings, which the sorted report, the
// sorted estimating report and the sorted labels share. Ok stores the boxes; Cancel keeps the
// flags as they were.
#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace twk {

struct TPrintoutInfo;

class TSelectSortedTypesToPrint : public QDialog {
    Q_OBJECT

public:
    static constexpr int TypeCount = 23;

    // info is the print dialog's settings, which outlive the chooser.
    explicit TSelectSortedTypesToPrint(TPrintoutInfo &info, QWidget *owner = nullptr);

    QGroupBox *grpTypes = nullptr;
    // Element n - 1 is the box of material type n (cbWShapes ... cbMiscItems).
    std::array<QCheckBox *, TypeCount> TypeBoxes{};
    QPushButton *bOk = nullptr;
    QPushButton *bSelectAll = nullptr;
    QPushButton *bDeselectAll = nullptr;
    QPushButton *Button1 = nullptr; // "Cancel"

    void FormCreate();
    void bOkClick();
    void bSelectAllClick();
    void bDeselectAllClick();
    void Button1Click();

private:
    TPrintoutInfo &info_;
};

} // namespace twk
