#include "reports/ui/ListReportCommands.h"

#include "core/ui/MainWindowLink.h"
#include "reports/Printers2.h"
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

template <typename Dialog, typename... Made>
void ShowPrintDialog(TMainWindowLink &window, TPrinters &printers, Made &&...made) {
    window.SaveJobBeforeCommand();
    auto dialog = std::make_unique<Dialog>(std::forward<Made>(made)..., printers, window.UserSettings(),
                                           window.DialogParent());
    dialog->NormalMarkScheme = window.OpenJob().normal_mark_scheme;
    dialog->SystemOptions = window.SystemOptions();
    dialog->SessionTag = window.SessionTag();
    dialog->DataRoot = DataRoot;
    dialog->Job = JobSlots[1];
    ShowModal(*dialog);
}

} // namespace

void WireListReportCommands(TMainWindowLink &window, TPrinters &printers) {
    window.WireMenuEntry("PrintUnsortedReport",
                         [&window, &printers] { PrintUnsortedReportClick(window, printers); });
    window.WireMenuEntry("PrintSortedReport",
                         [&window, &printers] { PrintSortedReportClick(window, printers); });
    window.WireMenuEntry("PrintSortedLabels",
                         [&window, &printers] { PrintSortedLabelsClick(window, printers); });
    window.WireMenuEntry("UnsortedEstimating",
                         [&window, &printers] { UnsortedEstimatingClick(window, printers); });
    window.WireMenuEntry("SortedEstimating",
                         [&window, &printers] { SortedEstimatingClick(window, printers); });
}

void PrintUnsortedReportClick(TMainWindowLink &window, TPrinters &printers) {
    ShowPrintDialog<TUnsortedReportForm>(window, printers);
}

void PrintSortedReportClick(TMainWindowLink &window, TPrinters &printers) {
    ShowPrintDialog<TSortedReportForm>(window, printers, window.SystemOptions());
}

void PrintSortedLabelsClick(TMainWindowLink &window, TPrinters &printers) {
    ShowPrintDialog<TSortedLabelsForm>(window, printers);
}

void UnsortedEstimatingClick(TMainWindowLink &window, TPrinters &printers) {
    ShowPrintDialog<TUnsortedEstimatingReport>(window, printers);
}

void SortedEstimatingClick(TMainWindowLink &window, TPrinters &printers) {
    ShowPrintDialog<TSortedEstimatingReportForm>(window, printers);
}

} // namespace twk
