/*
 * Carries the ticket's data at its two ends: one function fills the ticket's texts from the job's
 * printout settings, the other writes a finished shipment into the production-control history. The
 * recording is driven by the pending flag in the shipping state, so it can be called without
 * knowing whether a shipment waits.
 */
#include "estimating/ShippingTicketPrint.h"

#include "core/Files.h"
#include "core/Globals.h"

namespace twk {

TTicketSpecificInformation TicketInformationOfPrintout(const TPrintoutInfo &info) {
    TTicketSpecificInformation ticket;
    ticket.Contract = info.Contract;
    ticket.Project = info.Project;
    ticket.Remarks = info.ShippingTicketRemarks;
    ticket.CustomerPo = info.CustomerPo;
    ticket.ShipVia = info.ShipVia;
    ticket.ShipmentTrackingNum = info.ShipmentTrackingNum;
    ticket.ShipToLine1 = info.ShipToLine1;
    ticket.ShipToLine2 = info.ShipToLine2;
    ticket.ShipToLine3 = info.ShipToLine3;
    ticket.AttentionName = info.AttentionName;
    ticket.JobPhone = info.JobPhone;
    ticket.BillToLine1 = info.BillToLine1;
    ticket.BillToLine2 = info.BillToLine2;
    ticket.BillToLine3 = info.BillToLine3;
    ticket.CompleteShipment = info.CompleteShipment;
    return ticket;
}

void RecordPendingShipment(TShippingState &shipping) {
    if (!shipping.history_update_pending)
        return;
    const TFolderAndJobCombo &job = JobSlots[1];
    const bool historyExists = FileExists(ShippedHistoryFileName(DataRoot, job.Folder.Index, job.Job.Index));
    RecordShipmentInHistory(shipping, historyExists);
    // Cleared only after the recording has returned: a second call then adds nothing, while an
    // exception leaves the shipment pending.
    shipping.history_update_pending = false;
}

} // namespace twk
