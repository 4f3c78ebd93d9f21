/*
 * Builds a labels dialog on the common print frame, with a button that opens the chooser of
 * material types. The mode is fixed, so the constructor can load the settings itself, and
 * StoreOwnOptions then forces the report options that labels need.
 */
#include "reports/ui/TNestedLabelsForm.h"

#include "core/PrintoutSettings.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/QtEventPump.h"
#include "reports/PlateNestingReport.h"
#include "reports/ui/TSelectNestedTypesToPrintOnLabels.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace twk {

TNestedLabelsForm::TNestedLabelsForm(TPrintServices &printing, const TUserSettings &userSettings,
                                     const std::string &dataRoot, const TFolderAndJobCombo &job,
                                     QWidget *owner)
    : TPrintDialogFrame({"Nested Labels", "Labels.Rec", true}, printing, userSettings, dataRoot, job, owner) {
    setObjectName("NestedLabelsForm");
    bTypesToPrint = new QPushButton("Material Types To Print", this);
    bTypesToPrint->setObjectName("bTypesToPrint");
    OptionsLayout->addWidget(bTypesToPrint);
    connect(bTypesToPrint, &QPushButton::clicked, this, Guarded([this] { bTypesToPrintClick(); }));
    // Called last, once the dialog's own button stands in the options layout.
    FormCreate();
}

// Labels stand alone: every pattern by itself, no page per type, no summaries only. The
// settings file keeps these, so the report dialog opens on them afterwards.
void TNestedLabelsForm::StoreOwnOptions() {
    TPrintoutInfo &info = CurrentPrintoutInfo;
    info.NestedReportDupeMode = 'A';
    info.NestedReportStartEachTypeOnNewPage = false;
    info.NestedReportSummaryOnly = false;
}

void TNestedLabelsForm::bTypesToPrintClick() {
    // The chooser is given CurrentPrintoutInfo and the modal result is not read here, so keeping
    // or dropping the choice is left to the chooser.
    TSelectNestedTypesToPrintOnLabels chooser(CurrentPrintoutInfo, this);
    ShowModal(chooser);
}

std::int32_t TNestedLabelsForm::RunBody(TPrintout &printout, TEventPump &events) {
    return PrintNestedReportBodies(printout, true, events);
}

} // namespace twk
