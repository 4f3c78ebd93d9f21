#include "reports/ui/ListReportCommands.h"

#include "mainwindow/ui/TfrmMain.h"
#include "reports/ui/TSortedEstimatingReportForm.h"
#include "reports/ui/TSortedLabelsForm.h"
#include "reports/ui/TSortedReportForm.h"
#include "reports/ui/TUnsortedEstimatingReport.h"
#include "reports/ui/TUnsortedReportForm.h"

#include <memory>

namespace twk {
namespace {

template <typename Dialog> void ShowPrintDialog(TfrmMain &window) {
    window.SaveJobBeforeCommand();
    auto dialog = std::make_unique<Dialog>(&window);
    ShowModal(*dialog);
}

} // namespace

void WireListReportCommands(TfrmMain &window) {
    window.WireMenuEntry("PrintUnsortedReport", [&window] { PrintUnsortedReportClick(window); });
    window.WireMenuEntry("PrintSortedReport", [&window] { PrintSortedReportClick(window); });
    window.WireMenuEntry("PrintSortedLabels", [&window] { PrintSortedLabelsClick(window); });
    window.WireMenuEntry("UnsortedEstimating", [&window] { UnsortedEstimatingClick(window); });
    window.WireMenuEntry("SortedEstimating", [&window] { SortedEstimatingClick(window); });
}

void PrintUnsortedReportClick(TfrmMain &window) {
    ShowPrintDialog<TUnsortedReportForm>(window);
}

void PrintSortedReportClick(TfrmMain &window) {
    ShowPrintDialog<TSortedReportForm>(window);
}

void PrintSortedLabelsClick(TfrmMain &window) {
    ShowPrintDialog<TSortedLabelsForm>(window);
}

void UnsortedEstimatingClick(TfrmMain &window) {
    ShowPrintDialog<TUnsortedEstimatingReport>(window);
}

void SortedEstimatingClick(TfrmMain &window) {
    ShowPrintDialog<TSortedEstimatingReportForm>(window);
}

} // namespace twk
