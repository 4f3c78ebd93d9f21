/*
 * Opens the print dialogs of the list printouts from the main window's menu. Each menu entry calls
 * its click function, which does no more than name a dialog type for ShowPrintDialog. That
 * template saves the job, builds the dialog on job slot 1, hands it the session's values and runs
 * it modally.
 */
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
#include <type_traits>
#include <utility>

namespace twk {
namespace {

// Made holds the constructor arguments a dialog takes ahead of the shared ones; it is empty for
// dialogs that need only those.
template <typename Dialog, typename... Made>
void ShowPrintDialog(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing,
                     Made &&...made) {
    // The save comes before the dialog is built, so the dialog is given the job slot as the save
    // left it.
    window.SaveJobBeforeCommand();
    auto dialog = std::make_unique<Dialog>(std::forward<Made>(made)..., printing, session.Settings,
                                           session.DataRoot, session.JobSlots[1], window.DialogParent());
    // These fields are filled after construction and before the dialog is shown, so a dialog's
    // constructor cannot rely on them.
    dialog->NormalMarkScheme = session.Job.normal_mark_scheme;
    dialog->SystemOptions = session.SystemOptions;
    dialog->SessionTag = session.SessionTag;
    // Has to be resolved at compile time: with a plain if, the assignment would also be compiled
    // for dialogs outside TSortedPrintDialog, which need not have this field.
    if constexpr (std::is_base_of_v<TSortedPrintDialog, Dialog>)
        dialog->JobFileOperations = session.JobFileOperations;
    ShowModal(*dialog);
}

} // namespace

void WireListReportCommands(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing) {
    // The handlers hold references, so the window, session and printing services must live as long
    // as the menu entries can fire.
    window.WireMenuEntry("PrintUnsortedReport", [&window, &session, &printing] {
        PrintUnsortedReportClick(window, session, printing);
    });
    window.WireMenuEntry("PrintSortedReport", [&window, &session, &printing] {
        PrintSortedReportClick(window, session, printing);
    });
    window.WireMenuEntry("PrintSortedLabels", [&window, &session, &printing] {
        PrintSortedLabelsClick(window, session, printing);
    });
    window.WireMenuEntry("UnsortedEstimating", [&window, &session, &printing] {
        UnsortedEstimatingClick(window, session, printing);
    });
    window.WireMenuEntry("SortedEstimating", [&window, &session, &printing] {
        SortedEstimatingClick(window, session, printing);
    });
}

void PrintUnsortedReportClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing) {
    ShowPrintDialog<TUnsortedReportForm>(window, session, printing);
}

void PrintSortedReportClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing) {
    // The options go in as a constructor argument because the assignment in ShowPrintDialog comes
    // only after the constructor has run.
    ShowPrintDialog<TSortedReportForm>(window, session, printing, session.SystemOptions);
}

void PrintSortedLabelsClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing) {
    ShowPrintDialog<TSortedLabelsForm>(window, session, printing);
}

void UnsortedEstimatingClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing) {
    ShowPrintDialog<TUnsortedEstimatingReport>(window, session, printing);
}

void SortedEstimatingClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing) {
    ShowPrintDialog<TSortedEstimatingReportForm>(window, session, printing);
}

} // namespace twk
