/*
 * Extends the sorted print dialog with the extra-summary box and prints the estimating kind of the
 * sorted report. ShowOwnOptions and StoreOwnOptions each call the base first and then handle the
 * one added box, so both sets of choices pass through CurrentPrintoutInfo.
 */
#include "reports/ui/TSortedEstimatingReportForm.h"

#include "core/PrintoutSettings.h"
#include "platform/ui/QtEventPump.h"
#include "reports/SortedFamilyReport.h"
#include "reports/ui/ListReportDialogs.h"

#include <QCheckBox>

namespace twk {

TSortedEstimatingReportForm::TSortedEstimatingReportForm(TPrintServices &printing,
                                                         const TUserSettings &userSettings,
                                                         const std::string &dataRoot,
                                                         const TFolderAndJobCombo &job, QWidget *owner)
    : TSortedPrintDialog({"Sorted Estimating Report", "SortEst.Rec", false}, printing, userSettings, dataRoot,
                         job, owner) {
    setObjectName("SortedEstimatingReportForm");
    cbWantExtraSummaryInfo = AddExtraSummaryBox(this, OptionsLayout);
    // The box must exist by now, because ShowOwnOptions dereferences it.
    FormCreate();
}

void TSortedEstimatingReportForm::ShowOwnOptions() {
    TSortedPrintDialog::ShowOwnOptions();
    cbWantExtraSummaryInfo->setChecked(CurrentPrintoutInfo.WantExtraSummaryInfo);
}

bool TSortedEstimatingReportForm::BeforePrint() {
    ShowEstimatingValuesWhenAsked(*cbWantExtraSummaryInfo, *this);
    return true;
}

void TSortedEstimatingReportForm::StoreOwnOptions() {
    // Without the base call the page-break and summary choices of the three shared boxes would not
    // be stored.
    TSortedPrintDialog::StoreOwnOptions();
    StoreEstimatingOptions(*cbWantExtraSummaryInfo, CurrentPrintoutInfo);
}

std::int32_t TSortedEstimatingReportForm::RunBody(TPrintout &printout, TEventPump &events) {
    return PrintSortedFamilyReport(printout, SortedEstimatingKind, false, events);
}

} // namespace twk
