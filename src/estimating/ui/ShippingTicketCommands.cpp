/*
 * Takes a shipping ticket from its entry dialog to its print dialog, for the report and the labels
 * alike. Both menu handlers save the job and then share one sequence, differing only in the labels
 * flag. One shipping state, owned by that sequence, is filled by the entry form and handed on to
 * the print dialog.
 */
#include "estimating/ui/ShippingTicketCommands.h"

#include "core/Version.h"
#include "core/ui/MainWindowLink.h"
#include "estimating/ui/TfrmShippingTicketMarksAndQuantities.h"
#include "materials/JobInMemory.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "platform/ScopeExit.h"
#include "platform/ui/ModalRunner.h"

#include <memory>

namespace twk {

void WireShippingTicketCommands(TMainWindowLink &window, TWorkstation &session,
                                TShippingTicketPrintDialog printDialog) {
    // The print dialog is captured by value because the parameter ends with this function; window
    // and session are captured by reference and must outlive the menu entries.
    window.WireMenuEntry("ShippingTicketReport", [&window, &session, printDialog] {
        ShippingTicketReportClick(window, session, printDialog);
    });
    window.WireMenuEntry("ShippingTicketLabels", [&window, &session, printDialog] {
        ShippingTicketLabelsClick(window, session, printDialog);
    });
}

void ShippingTicketReportClick(TMainWindowLink &window, TWorkstation &session,
                               const TShippingTicketPrintDialog &printDialog) {
    window.SaveJobBeforeCommand();
    ShippingTicketReportOrLabels(window, session, false, printDialog);
}

void ShippingTicketLabelsClick(TMainWindowLink &window, TWorkstation &session,
                               const TShippingTicketPrintDialog &printDialog) {
    window.SaveJobBeforeCommand();
    ShippingTicketReportOrLabels(window, session, true, printDialog);
}

void ShippingTicketReportOrLabels(TMainWindowLink &window, TWorkstation &session, bool PrintingLabels,
                                  const TShippingTicketPrintDialog &printDialog) {
    // The totals are read again on every way out: a ticket may be stored before the print fails.
    const TScopeExit refresh([&session] {
        // This can run while another exception is leaving the function, when a second one escaping
        // would end the program, so a TwkError is shown here instead.
        try {
            ReadShippedTotalsOfOpenJob(session.DataRoot, session.JobSlots[1], session.Job);
        } catch (const TwkError &error) {
            ShowErrorBox(error.what());
        }
    });
    // The ticket lives from its entry to its print.
    const auto shipping = std::make_unique<TShippingState>();
    shipping->DataRoot = session.DataRoot;
    shipping->Job = session.JobSlots[1];
    bool abortTicket = true;
    {
        // The form works on the shipping state by reference and is destroyed with this block; only
        // the state and the abort flag pass on to the printing.
        auto entry = std::make_unique<TfrmShippingTicketMarksAndQuantities>(
            *shipping, session.Job.normal_mark_scheme, session.SystemOptions.CustomAluminumIBeamSizes,
            window.DialogParent());
        ShowModal(*entry);
        abortTicket = entry->AbortTicket;
    }
    if (abortTicket)
        return;
    printDialog(*shipping, PrintingLabels, window, session);
}

} // namespace twk
