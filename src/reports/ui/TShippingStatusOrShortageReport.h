#pragma once
// "Shipping Status Report" or, with PrintingShortageReport, "Shipping Shortage Report":
// every major mark with its shipments, or only the marks not yet fully shipped. Whether
// every other line is shaded is remembered per user.
#include "core/UserSettings.h"
#include "reports/ui/TPrintDialogFrame.h"

class QCheckBox;
class QTimer;

namespace twk {

// The mode of the next dialog: set by the menu command before it creates the dialog.
extern bool PrintingShortageReport;

class TShippingStatusOrShortageReport : public TPrintDialogFrame {
    Q_OBJECT

public:
    explicit TShippingStatusOrShortageReport(TSettingsList &settings, QWidget *owner = nullptr);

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
    std::int32_t RunBody() override;
    void showEvent(QShowEvent *event) override;

private:
    TSettingsList &settings_;
};

} // namespace twk
