#include "reports/ui/ListReportCommands.h"

#include "core/ui/MainWindowLink.h"
#include "reports/ui/TSortedEstimatingReportForm.h"
#include "reports/ui/TSortedLabelsForm.h"
#include "reports/ui/TSortedReportForm.h"
#include "reports/ui/TUnsortedEstimatingReport.h"
#include "reports/ui/TUnsortedReportForm.h"

#include "platform/ui/ModalRunner.h"

#include <memory>
#include <utility>

namespace twk {
namespace {

template <typename Dialog, typename... Made> void ShowPrintDialog(TMainWindowLink &window, Made &&...made) {
    window.SaveJobBeforeCommand();
    auto dialog =
        std::make_unique<Dialog>(std::forward<Made>(made)..., window.UserSettings(), window.DialogParent());
    dialog->NormalMarkScheme = window.OpenJob().normal_mark_scheme;
    dialog->SystemOptions = window.SystemOptions();
    dialog->SessionTag = window.SessionTag();
    dialog->DataRoot = DataRoot;
    dialog->Job = JobSlots[1];
    ShowModal(*dialog);
}

} // namespace

void WireListReportCommands(TMainWindowLink &window) {
    window.WireMenuEntry("PrintUnsortedReport", [&window] { PrintUnsortedReportClick(window); });
    window.WireMenuEntry("PrintSortedReport", [&window] { PrintSortedReportClick(window); });
    window.WireMenuEntry("PrintSortedLabels", [&window] { PrintSortedLabelsClick(window); });
    window.WireMenuEntry("UnsortedEstimating", [&window] { UnsortedEstimatingClick(window); });
    window.WireMenuEntry("SortedEstimating", [&window] { SortedEstimatingClick(window); });
}

void PrintUnsortedReportClick(TMainWindowLink &window) {
    ShowPrintDialog<TUnsortedReportForm>(window);
}

void PrintSortedReportClick(TMainWindowLink &window) {
    ShowPrintDialog<TSortedReportForm>(window, window.SystemOptions());
}

void PrintSortedLabelsClick(TMainWindowLink &window) {
    ShowPrintDialog<TSortedLabelsForm>(window);
}

void UnsortedEstimatingClick(TMainWindowLink &window) {
    ShowPrintDialog<TUnsortedEstimatingReport>(window);
}

void SortedEstimatingClick(TMainWindowLink &window) {
    ShowPrintDialog<TSortedEstimatingReportForm>(window);
}

} // namespace twk
