#include "estimating/ui/ShippingTicketCommands.h"

#include "core/Version.h"
#include "estimating/ui/TShippingTicketForm.h"
#include "estimating/ui/TfrmShippingTicketMarksAndQuantities.h"
#include "mainwindow/JobInMemory.h"
#include "mainwindow/ui/TfrmMain.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <memory>

namespace twk {

void WireShippingTicketCommands(TfrmMain &window) {
    window.WireMenuEntry("ShippingTicketReport", [&window] { ShippingTicketReportClick(window); });
    window.WireMenuEntry("ShippingTicketLabels", [&window] { ShippingTicketLabelsClick(window); });
}

void ShippingTicketReportClick(TfrmMain &window) {
    window.SaveJobBeforeCommand();
    ShippingTicketReportOrLabels(window, false);
}

void ShippingTicketLabelsClick(TfrmMain &window) {
    window.SaveJobBeforeCommand();
    ShippingTicketReportOrLabels(window, true);
}

void ShippingTicketReportOrLabels(TfrmMain &window, bool PrintingLabels) {
    // The totals are read again on every way out: a ticket may be stored before the print fails.
    struct RefreshShippedTotals {
        ~RefreshShippedTotals() {
            try {
                ReadShippedTotalsOfOpenJob(DataRoot, JobSlots[1]);
            } catch (const TwkError &error) {
                ShowErrorBox(error.what());
            }
        }
    } refresh;
    bool abortTicket = true;
    {
        auto entry = std::make_unique<TfrmShippingTicketMarksAndQuantities>(&window);
        ShowModal(*entry);
        abortTicket = entry->AbortTicket;
    }
    if (abortTicket)
        return;
    auto dialog = std::make_unique<TShippingTicketForm>(&window);
    dialog->PrintingLabels = PrintingLabels;
    ShowModal(*dialog);
}

} // namespace twk
