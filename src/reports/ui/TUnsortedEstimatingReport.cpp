/*
 * Connects the unsorted list printout, in its estimating kind, to the common print dialog frame
 * and adds one check box for extra summary information. The overridden hooks carry that choice
 * between the box and CurrentPrintoutInfo, while RunBody hands the printing to
 * PrintUnsortedFamilyReport.
 */
#include "reports/ui/TUnsortedEstimatingReport.h"

#include "platform/ui/QtEventPump.h"
#include "reports/UnsortedFamilyReport.h"
#include "reports/ui/ListReportDialogs.h"

#include <QCheckBox>

namespace twk {

TUnsortedEstimatingReport::TUnsortedEstimatingReport(TPrintServices &printing,
                                                     const TUserSettings &userSettings,
                                                     const std::string &dataRoot,
                                                     const TFolderAndJobCombo &job, QWidget *owner)
    : TPrintDialogFrame({"Unsorted Estimating Report", "UnsrtEst.Rec", false}, printing, userSettings,
                        dataRoot, job, owner) {
    setObjectName("UnsortedEstimatingReport");
    // The box is made before FormCreate because the three option hooks dereference it without a
    // null check.
    cbWantExtraSummaryInfo = AddExtraSummaryBox(this, OptionsLayout);
    FormCreate();
}

void TUnsortedEstimatingReport::ShowOwnOptions() {
    cbWantExtraSummaryInfo->setChecked(CurrentPrintoutInfo.WantExtraSummaryInfo);
}

// The result is true whatever the box says, so this hook does not hold back a printout.
bool TUnsortedEstimatingReport::BeforePrint() {
    ShowEstimatingValuesWhenAsked(*cbWantExtraSummaryInfo, *this);
    return true;
}

void TUnsortedEstimatingReport::StoreOwnOptions() {
    StoreEstimatingOptions(*cbWantExtraSummaryInfo, CurrentPrintoutInfo);
}

std::int32_t TUnsortedEstimatingReport::RunBody(TPrintout &printout, TEventPump &events) {
    return PrintUnsortedFamilyReport(printout, UnsortedEstimatingKind, false, false, false, events);
}

} // namespace twk
