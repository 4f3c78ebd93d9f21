/*
 * Runs one dialog for two reports, with PrintingShortageReport choosing both the caption and the
 * report kind. The sort choice travels through CurrentPrintoutInfo, but the shading choice takes
 * its own path: a timer started at the first showing reads it from the user's settings list, and
 * BeforeBody saves it there and keeps a copy that RunBody passes on. BeforeBody therefore has to
 * run before RunBody.
 */
#include "reports/ui/TShippingStatusOrShortageReport.h"

#include "core/PrintoutSettings.h"
#include "core/UserSettings.h"
#include "platform/ExceptionGuard.h"
#include "reports/Printers2.h"
#include "reports/UnsortedFamilyReport.h"
#include "reports/ui/ListReportDialogs.h"

#include <QCheckBox>
#include <QTimer>
#include <QVBoxLayout>

namespace twk {

namespace {
// Serves both as the object name and as the form name under which the shading choice is read and
// saved, so changing it loses touch with choices already stored.
constexpr char kSettingsFormName[] = "ShippingStatusOrShortageReport";
constexpr char kPreventGrayBackground[] = "PreventGrayBackground";
constexpr int kTimer1Interval = 300;
} // namespace

// settings_ is a reference into the caller's settings, so that list must outlive the dialog.
TShippingStatusOrShortageReport::TShippingStatusOrShortageReport(
    bool printingShortageReport, TPrintServices &printing, TUserSettings &userSettings,
    const std::string &dataRoot, const TFolderAndJobCombo &job, QWidget *owner)
    : TUnsortedFamilyPrintDialog(
          {"Shipping Status or Shortage Report", kStatusShortagePrinterSettings, false}, printing,
          userSettings, dataRoot, job, owner),
      PrintingShortageReport(printingShortageReport), settings_(userSettings.SettingsList) {
    setObjectName(kSettingsFormName);
    cbAlphaSortPieceMarks = new QCheckBox("Sort Shipping Marks into Alpha-Numeric Order", this);
    cbAlphaSortPieceMarks->setObjectName("cbAlphaSortPieceMarks");
    cbHighlightEveryOtherLine = new QCheckBox("Highlight every other line for visual separation", this);
    cbHighlightEveryOtherLine->setObjectName("cbHighlightEveryOtherLine");
    OptionsLayout->addWidget(cbAlphaSortPieceMarks);
    OptionsLayout->addWidget(cbHighlightEveryOtherLine);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(kTimer1Interval);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    FormCreate();
}

void TShippingStatusOrShortageReport::ShowOwnOptions() {
    cbAlphaSortPieceMarks->setChecked(CurrentPrintoutInfo.AlphaSortPieceMarks);
}

void TShippingStatusOrShortageReport::showEvent(QShowEvent *event) {
    TPrintDialogFrame::showEvent(event);
    // FormShow starts the timer once, but FormActivate runs at each show event; an exception in
    // the first skips the second.
    RunGuarded([this] {
        FormShow();
        FormActivate();
    });
}

void TShippingStatusOrShortageReport::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    Timer1->start();
}

void TShippingStatusOrShortageReport::FormActivate() {
    setWindowTitle(PrintingShortageReport ? "Shipping Shortage Report" : "Shipping Status Report");
    TPrintDialogFrame::FormActivate();
}

void TShippingStatusOrShortageReport::Timer1Timer() {
    Timer1->stop();
    // The stored value is the opposite of the box: a checked box saves false, and reading false
    // here checks it again at the next opening.
    if (!ReadBooleanSetting(kSettingsFormName, kPreventGrayBackground, settings_))
        cbHighlightEveryOtherLine->setChecked(true);
}

void TShippingStatusOrShortageReport::StoreOwnOptions() {
    CurrentPrintoutInfo.AlphaSortPieceMarks = cbAlphaSortPieceMarks->isChecked();
}

void TShippingStatusOrShortageReport::BeforeBody() {
    // Only a printout that goes ahead remembers the choice.
    preventGrayBackground_ = !cbHighlightEveryOtherLine->isChecked();
    SaveBooleanSetting(kSettingsFormName, kPreventGrayBackground, preventGrayBackground_, settings_);
}

std::int32_t TShippingStatusOrShortageReport::RunBody(TPrintout &printout, TEventPump &events) {
    return RunUnsortedFamilyBody(printout, PrintingShortageReport ? ShortageReportKind : ShippingStatusKind,
                                 false, false, preventGrayBackground_, events);
}

} // namespace twk
