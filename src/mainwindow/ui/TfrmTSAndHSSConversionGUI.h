#pragma once
// "Convert TS to HSS" / "Convert HSS to TS": the scope and, for TS to HSS, the check that
// only actual HSS sizes are made. Given its inputs before it is shown and read afterwards
// by the main window (mainwindow/MaterialTypeConversions.h does the work).
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace twk {

class TConversionScopeGroup;

class TfrmTSAndHSSConversionGUI : public QDialog {
    Q_OBJECT

public:
    explicit TfrmTSAndHSSConversionGUI(QWidget *owner = nullptr);

    // In.
    int SelCount = 0;
    bool ConvertingTSToHSS = true;
    // Out: Canceled unless Begin Conversion was pressed.
    bool Canceled = true;
    bool OnlyConvertSelectedItems = true;
    bool CheckHSSForValidSizes = true;

    QGroupBox *grpBarSizeValidityCheck = nullptr;
    QLabel *lblHssSizeValidity = nullptr;
    QCheckBox *chkCheckHSSForValidSizes = nullptr;
    TConversionScopeGroup *grpConversionScope = nullptr;
    QPushButton *btnBeginConversion = nullptr;
    QPushButton *btnCancel = nullptr;

    void FormCreate();
    void FormShow();
    void btnBeginConversionClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool OnShowEventPreviouslyEncountered = false;
};

} // namespace twk
