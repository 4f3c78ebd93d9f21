#pragma once
// The material-type chooser of the nested printouts: one box per lineal and plate type
// 1 to 21 on NestedReportTypesToPrint of the print dialog's settings, which the report and
// the labels share. The report's chooser adds the summaries box (TSelectNestedTypesToPrintOnReport).
#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QVBoxLayout;

namespace twk {

struct TPrintoutInfo;

class TSelectNestedTypesToPrint : public QDialog {
    Q_OBJECT

public:
    static constexpr int TypeCount = 21;

    // info is the print dialog's settings, which outlive the chooser.
    TSelectNestedTypesToPrint(const char *caption, TPrintoutInfo &info, QWidget *owner);

    QGroupBox *grpTypes = nullptr;
    // Element n - 1 is the box of material type n (cbWShapes ... cbRebar).
    std::array<QCheckBox *, TypeCount> TypeBoxes{};
    QPushButton *bOk = nullptr;
    QPushButton *bSelectAll = nullptr;
    QPushButton *bDeselectAll = nullptr;
    QPushButton *Button1 = nullptr; // "Cancel"

    virtual void FormCreate();
    virtual void bOkClick();
    void bSelectAllClick();
    void bDeselectAllClick();
    void Button1Click();

protected:
    // Where the report's chooser puts its summaries group.
    QVBoxLayout *ExtraLayout = nullptr;
    TPrintoutInfo &Info;
};

} // namespace twk
