#include "reports/ui/TSortedLabelsForm.h"

#include "reports/SortedFamilyReport.h"
#include "reports/ui/ListReportDialogs.h"

namespace twk {

TSortedLabelsForm::TSortedLabelsForm(QWidget *owner)
    : TSortedPrintDialog({"Sorted Labels", "Labels.Rec", true}, owner) {
    setObjectName("SortedLabelsForm");
    FormCreate();
}

std::int32_t TSortedLabelsForm::RunBody() {
    return RunListReportBody([] { return PrintSortedFamilyReport(SortedReportKind, true); });
}

} // namespace twk
