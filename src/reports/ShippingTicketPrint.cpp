/*
 * Checks whether the job's history file exists right before the write, hands the answer to
 * RecordShipmentInHistory and clears the pending flag only after that call returns.
 */
#include "reports/ShippingTicketPrint.h"

#include "core/Files.h"
#include "core/Globals.h"

namespace twk {

void RecordPendingShipment(TShippingState &shipping, Prompt &prompt) {
    if (!shipping.history_update_pending)
        return;
    const TFolderAndJobCombo &job = shipping.Job;
    const bool historyExists =
        FileExists(ShippedHistoryFileName(shipping.DataRoot, job.Folder.Index, job.Job.Index));
    RecordShipmentInHistory(shipping, historyExists, prompt);
    shipping.history_update_pending = false;
}

} // namespace twk
