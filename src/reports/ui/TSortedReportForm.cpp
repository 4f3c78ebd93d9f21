/*
 * Wires the sorted list report into the shared sorted print dialog and, when a system option asks
 * for it, switches the printout to whole numbers. ShowOwnOptions sets the current decimals aside
 * and writes 0, RunBody prints, and done restores the kept value before the dialog ends.
 */
#include "reports/ui/TSortedReportForm.h"

#include "core/PrintoutSettings.h"
#include "core/SystemOptions.h"
#include "platform/ui/QtEventPump.h"
#include "reports/SortedFamilyReport.h"
#include "reports/ui/ListReportDialogs.h"

namespace twk {

TSortedReportForm::TSortedReportForm(const TSystemOptions &options, TPrintServices &printing,
                                     const TUserSettings &userSettings, const std::string &dataRoot,
                                     const TFolderAndJobCombo &job, QWidget *owner)
    : TSortedPrintDialog({"Sorted Report", "Sorted.Rec", false}, printing, userSettings, dataRoot, job,
                         owner) {
    setObjectName("SortedReportForm");
    // Must precede FormCreate, because ShowOwnOptions reads this option set.
    SystemOptions = options;
    FormCreate();
}

void TSortedReportForm::ShowOwnOptions() {
    TSortedPrintDialog::ShowOwnOptions();
    if (SystemOptions.SystemOptionEnabled(kSortedReportZeroDecimalPlaces)) {
        keptDecimals_ = CurrentPrintoutInfo.DecimalPlaces;
        decimalsKept_ = true;
        CurrentPrintoutInfo.DecimalPlaces = 0;
    }
}

// The flag makes a second call harmless and keeps the initial 2 from overwriting decimals that
// were not set aside.
void TSortedReportForm::FormClose() {
    if (decimalsKept_)
        CurrentPrintoutInfo.DecimalPlaces = keptDecimals_;
    decimalsKept_ = false;
}

void TSortedReportForm::done(int result) {
    FormClose();
    TSortedPrintDialog::done(result);
}

std::int32_t TSortedReportForm::RunBody(TPrintout &printout, TEventPump &events) {
    return PrintSortedFamilyReport(printout, SortedReportKind, false, events);
}

} // namespace twk
