#include "estimating/ui/ShippingTicketCommands.h"

#include "core/Version.h"
#include "core/ui/MainWindowLink.h"
#include "estimating/ui/TShippingTicketForm.h"
#include "estimating/ui/TfrmShippingTicketMarksAndQuantities.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "platform/ui/ModalRunner.h"

#include <memory>

namespace twk {

void WireShippingTicketCommands(TMainWindowLink &window) {
    window.WireMenuEntry("ShippingTicketReport", [&window] { ShippingTicketReportClick(window); });
    window.WireMenuEntry("ShippingTicketLabels", [&window] { ShippingTicketLabelsClick(window); });
}

void ShippingTicketReportClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    ShippingTicketReportOrLabels(window, false);
}

void ShippingTicketLabelsClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    ShippingTicketReportOrLabels(window, true);
}

void ShippingTicketReportOrLabels(TMainWindowLink &window, bool PrintingLabels) {
    // The totals are read again on every way out: a ticket may be stored before the print fails.
    struct RefreshShippedTotals {
        TMainWindowLink &window;
        ~RefreshShippedTotals() {
            try {
                window.ReadOpenJobShippedTotals();
            } catch (const TwkError &error) {
                ShowErrorBox(error.what());
            }
        }
    } refresh{window};
    // The ticket lives from its entry to its print.
    const auto shipping = std::make_unique<TShippingState>();
    bool abortTicket = true;
    {
        auto entry = std::make_unique<TfrmShippingTicketMarksAndQuantities>(*shipping, window.DialogParent());
        ShowModal(*entry);
        abortTicket = entry->AbortTicket;
    }
    if (abortTicket)
        return;
    auto dialog = std::make_unique<TShippingTicketForm>(*shipping, window.DialogParent());
    dialog->PrintingLabels = PrintingLabels;
    ShowModal(*dialog);
}

} // namespace twk
