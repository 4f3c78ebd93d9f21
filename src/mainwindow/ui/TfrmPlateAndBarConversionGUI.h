#pragma once
// "Convert Plates to Bars" / "Convert Bars to Plates": the threshold width, the scope and,
// for plates to bars, the bar size validity check. Given its inputs before it is shown and
// read afterwards by the main window (mainwindow/MaterialTypeConversions.h does the work).
#include <QDialog>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace twk {

class TConversionScopeGroup;

class TfrmPlateAndBarConversionGUI : public QDialog {
    Q_OBJECT

public:
    explicit TfrmPlateAndBarConversionGUI(QWidget *owner = nullptr);

    // In.
    int SelCount = 0;
    bool ConvertingPlatesToBars = true;
    bool MetricJob = false;
    // Out: Canceled unless Begin Conversion was pressed.
    bool Canceled = true;
    int32_t ThresholdWidth = 0; // sixteenths, or whole millimetres in a metric job
    bool OnlyConvertSelectedItems = true;
    bool CheckBarsForValidSizes = true;
    bool SwapLengthAndWidthToMakeValidBarSize = true;

    QLabel *lblIntroduction = nullptr;
    QGroupBox *grpThresholdWidth = nullptr;
    QLabel *lblThresholdDescription = nullptr;
    QLabel *lblThresholdWidth = nullptr;
    QComboBox *cbThresholdWidth = nullptr;
    QLabel *lblThresholdUnits = nullptr;
    QGroupBox *grpBarSizeValidityCheck = nullptr;
    QLabel *lblBarSizeValidity = nullptr;
    QCheckBox *chkCheckBarsForValidSizes = nullptr;
    QCheckBox *chkSwapLengthAndWidth = nullptr;
    TConversionScopeGroup *grpConversionScope = nullptr;
    QPushButton *btnBeginConversion = nullptr;
    QPushButton *btnCancel = nullptr;

    void FormCreate();
    void FormShow();
    void chkCheckBarsForValidSizesClick();
    void btnBeginConversionClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool OnShowEventPreviouslyEncountered = false;
};

} // namespace twk
