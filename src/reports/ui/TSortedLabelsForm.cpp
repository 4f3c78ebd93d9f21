/*
 * Prints the items of the sorted report as labels; the true in the dialog kind makes the base
 * leave out the report-only check boxes.
 */
#include "reports/ui/TSortedLabelsForm.h"

#include "platform/ui/QtEventPump.h"
#include "reports/SortedFamilyReport.h"
#include "reports/ui/ListReportDialogs.h"

namespace twk {

TSortedLabelsForm::TSortedLabelsForm(TPrintServices &printing, const TUserSettings &userSettings,
                                     const std::string &dataRoot, const TFolderAndJobCombo &job,
                                     QWidget *owner)
    : TSortedPrintDialog({"Sorted Labels", "Labels.Rec", true}, printing, userSettings, dataRoot, job,
                         owner) {
    setObjectName("SortedLabelsForm");
    FormCreate();
}

std::int32_t TSortedLabelsForm::RunBody(TPrintout &printout, TEventPump &events) {
    // The true asks for labels; the sorted estimating dialog passes false here.
    return PrintSortedFamilyReport(printout, SortedReportKind, true, events);
}

} // namespace twk
