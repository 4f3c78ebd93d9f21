#pragma once
// "Shipping Status Report" or, with PrintingShortageReport, "Shipping Shortage Report":
// every major mark with its shipments, or only the marks not yet fully shipped. Whether
// every other line is shaded is remembered per user.
#include "core/UserSettings.h"
#include "reports/ui/ListReportDialogs.h"

class QCheckBox;
class QTimer;

namespace twk {

class TShippingStatusOrShortageReport : public TUnsortedFamilyPrintDialog {
    Q_OBJECT

public:
    TShippingStatusOrShortageReport(bool printingShortageReport, TPrintServices &printing,
                                    TUserSettings &userSettings, const std::string &dataRoot,
                                    const TFolderAndJobCombo &job, QWidget *owner = nullptr);

    // The dialog's mode, given by the menu command.
    const bool PrintingShortageReport;

    QCheckBox *cbAlphaSortPieceMarks = nullptr;
    QCheckBox *cbHighlightEveryOtherLine = nullptr;
    // One shot, 300 ms after the first showing: reads the user's shading choice.
    QTimer *Timer1 = nullptr;
    bool OnShowEventPreviouslyEncountered = false;

    void FormShow();
    // The caption of the mode, then the contract field takes the focus.
    void FormActivate();
    void Timer1Timer();

protected:
    void ShowOwnOptions() override;
    void StoreOwnOptions() override;
    void BeforeBody() override;
    std::int32_t RunBody(TPrintout &printout, TEventPump &events) override;
    void showEvent(QShowEvent *event) override;

private:
    TSettingsList &settings_;
    // What the box said when the body started.
    bool preventGrayBackground_ = false;
};

} // namespace twk
