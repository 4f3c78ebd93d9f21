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
void ShowPrintDialog(TMainWindowLink &window, TPrintServices &printing, Made &&...made) {
    window.SaveJobBeforeCommand();
    auto dialog = std::make_unique<Dialog>(std::forward<Made>(made)..., printing, window.UserSettings(),
                                           window.DataRoot(), window.Slots()[1], window.DialogParent());
    dialog->NormalMarkScheme = window.OpenJob().normal_mark_scheme;
    dialog->SystemOptions = window.SystemOptions();
    dialog->SessionTag = window.SessionTag();
    ShowModal(*dialog);
}

} // namespace

void WireListReportCommands(TMainWindowLink &window, TPrintServices &printing) {
    window.WireMenuEntry("PrintUnsortedReport", [&window, &printing] { PrintUnsortedReportClick(window, printing); });
    window.WireMenuEntry("PrintSortedReport", [&window, &printing] { PrintSortedReportClick(window, printing); });
    window.WireMenuEntry("PrintSortedLabels", [&window, &printing] { PrintSortedLabelsClick(window, printing); });
    window.WireMenuEntry("UnsortedEstimating", [&window, &printing] { UnsortedEstimatingClick(window, printing); });
    window.WireMenuEntry("SortedEstimating", [&window, &printing] { SortedEstimatingClick(window, printing); });
}

void PrintUnsortedReportClick(TMainWindowLink &window, TPrintServices &printing) {
    ShowPrintDialog<TUnsortedReportForm>(window, printing);
}

void PrintSortedReportClick(TMainWindowLink &window, TPrintServices &printing) {
    ShowPrintDialog<TSortedReportForm>(window, printing, window.SystemOptions());
}

void PrintSortedLabelsClick(TMainWindowLink &window, TPrintServices &printing) {
    ShowPrintDialog<TSortedLabelsForm>(window, printing);
}

void UnsortedEstimatingClick(TMainWindowLink &window, TPrintServices &printing) {
    ShowPrintDialog<TUnsortedEstimatingReport>(window, printing);
}

void SortedEstimatingClick(TMainWindowLink &window, TPrintServices &printing) {
    ShowPrintDialog<TSortedEstimatingReportForm>(window, printing);
}

} // namespace twk
