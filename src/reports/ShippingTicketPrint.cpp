#include "reports/ShippingTicketPrint.h"

#include "core/Files.h"
#include "core/Globals.h"

namespace twk {

void RecordPendingShipment(TShippingState &shipping) {
    if (!shipping.history_update_pending)
        return;
    const TFolderAndJobCombo &job = JobSlots[1];
    const bool historyExists = FileExists(ShippedHistoryFileName(DataRoot, job.Folder.Index, job.Job.Index));
    RecordShipmentInHistory(shipping, historyExists);
    shipping.history_update_pending = false;
}

} // namespace twk
