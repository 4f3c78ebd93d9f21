/*
 * Extends the shared print dialog with an alpha-numeric sort choice and a label mode. The
 * constructor only builds the controls; the first showing settles the mode and then loads the
 * settings, so PrintingLabels must be set between the two. From there the check box and
 * CurrentPrintoutInfo are kept in step by ShowOwnOptions and StoreOwnOptions, and the check box
 * also picks the printer-settings record of the report.
 */
#include "reports/ui/TMasterShipperForm.h"

#include "core/PrintoutSettings.h"
#include "platform/ExceptionGuard.h"
#include "reports/Printers2.h"
#include "reports/UnsortedFamilyReport.h"
#include "reports/ui/ListReportDialogs.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QVBoxLayout>

namespace twk {

namespace {
// The alphabetical listing is narrow: fitted to 90 characters within 10 inches.
constexpr std::uint16_t AlphaCharsPerLine = 90;
constexpr std::uint16_t AlphaMaxPageWidthInches = 10;
constexpr std::uint16_t NormalCharsPerLine = 164;
constexpr std::uint16_t NormalMaxPageWidthInches = 14;
} // namespace

TMasterShipperForm::TMasterShipperForm(TPrintServices &printing, const TUserSettings &userSettings,
                                       const std::string &dataRoot, const TFolderAndJobCombo &job,
                                       QWidget *owner)
    : TUnsortedFamilyPrintDialog({"Master Shipper", kMasterShipperPrinterSettings, false}, printing,
                                 userSettings, dataRoot, job, owner) {
    setObjectName("MasterShipperForm");
    cbAlphaSortPieceMarks = new QCheckBox("Sort Shipping Marks into Alpha-Numeric Order", this);
    cbAlphaSortPieceMarks->setObjectName("cbAlphaSortPieceMarks");
    OptionsLayout->addWidget(cbAlphaSortPieceMarks);
    // Uses clicked, which setChecked does not emit, so filling the box in ShowOwnOptions does not
    // load the printer settings a second time.
    connect(cbAlphaSortPieceMarks, &QCheckBox::clicked, this,
            Guarded([this] { cbAlphaSortPieceMarksClick(); }));
    DateTimePicker1->setDate(QDate::currentDate());
    PrintingInProgress = false;
}

void TMasterShipperForm::showEvent(QShowEvent *event) {
    // Runs ahead of the frame's own show handling, so the mode and the visible controls are
    // settled by then.
    RunGuarded([this] { FormShow(); });
    TPrintDialogFrame::showEvent(event);
}

void TMasterShipperForm::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    if (PrintingLabels)
        UseLabelMode(kLabelsPrinterSettings); // no PDF, no title-block box
    // Follows UseLabelMode so that the loading already works with the label settings.
    FormCreate();
    if (PrintingLabels)
        cbAlphaSortPieceMarks->hide();
    // Comes after the hiding, so the size fits what is left.
    FitToShownControls();
}

void TMasterShipperForm::ShowOwnOptions() {
    // Set before the load below, which reads the check box to choose the record.
    cbAlphaSortPieceMarks->setChecked(CurrentPrintoutInfo.AlphaSortPieceMarks);
    LoadPrinterSettingsForCurrentChoice();
}

void TMasterShipperForm::LoadPrinterSettingsForCurrentChoice() {
    // Labels keep the record name given to UseLabelMode, whatever the hidden check box holds.
    if (!PrintingLabels)
        SetPrinterSettingsLeafName(cbAlphaSortPieceMarks->isChecked() ? kAlphaMasterShipperPrinterSettings
                                                                      : kMasterShipperPrinterSettings);
    LoadPrinterSettingsRecord();
}

void TMasterShipperForm::cbAlphaSortPieceMarksClick() {
    LoadPrinterSettingsForCurrentChoice();
}

void TMasterShipperForm::StoreOwnOptions() {
    TPrintoutInfo &info = CurrentPrintoutInfo;
    // Labels keep the value loaded: the box is hidden.
    info.AlphaSortPieceMarks = cbAlphaSortPieceMarks->isChecked();
    if (PrintingLabels)
        return;
    // Set both ways, so a print cancelled while sorted does not leave the job-order report narrow.
    const bool alpha = info.AlphaSortPieceMarks;
    // A sorted report gets 90 characters within 10 inches, one in job order 164 within 14.
    info.NormalWidthCharsPerLine = alpha ? AlphaCharsPerLine : NormalCharsPerLine;
    info.MaxUsablePageWidthInches = alpha ? AlphaMaxPageWidthInches : NormalMaxPageWidthInches;
}

std::int32_t TMasterShipperForm::RunBody(TPrintout &printout, TEventPump &events) {
    // The report and its labels share this one routine, and PrintingLabels tells them apart.
    return RunUnsortedFamilyBody(printout, MasterShipperKind, false, PrintingLabels, false, events);
}

} // namespace twk
