/*
 * The inventory update and its sort run before the stock lists are released; the job sort comes
 * last.
 */
#include "nesting/NestFinish.h"

namespace twk {

void FinishNest(const TNestOutcome &outcome, const TNestFinishSteps &steps, Prompt &prompt) {
    if (outcome.UpdateInventory) {
        if (!steps.UpdateInventory())
            prompt.ShowError(kInventoryUpdateFailedMessage);
        else
            steps.SortInventory();
    }
    steps.ReleaseStockLists();
    if (outcome.Failed)
        steps.SortJob();
}

} // namespace twk
