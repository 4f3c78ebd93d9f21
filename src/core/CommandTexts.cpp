/*
 * Supplies the wording and preset requests that menu commands hand to the Open Job dialog, plus a
 * few message texts and one test on a job slot. The two text sets pair with the two request
 * builders: a command passes a set and a freshly built request to the dialog, and the user's
 * choice comes back in that request. Nothing here keeps state between calls.
 */
#include "core/CommandTexts.h"

#include "core/Strings2.h"

namespace twk {

std::string NotNestedReportQuestion(bool labels) {
    return std::string(labels ? "This job is not currently nested, so labels are not available."
                              : "This job is not currently nested, so this report is not available.") +
           DoubleLineBreak + "Would you like to nest it now?";
}

// The strings fill the struct by position and share one type, so two swapped entries would still
// compile and show in the wrong place.
const TOpenJobDialogTexts BuyListJobDialogTexts = {
    "Create Job to Become the Buy List for the Current Job",
    "Next",
    "A new job will be created as the buy list for this job.  Click below to select the folder that will "
    "hold the job.  You may also click the \"Create New Folder\" button.",
    "You must create a new job to receive the stock items that make up the buy list.  Type a name that's "
    "not already being used, and click the \"Next\" button.",
    "New Job Name:",
};

const TOpenJobDialogTexts MasterPriceListDialogTexts = {
    "Select Job as Master Price List",
    "Select",
    "Price lists are always contained in the \"Inventory / Prices\" Folder, so there is no need to select a "
    "Folder below.",
    "Choose an existing job to use as the Master Price List.  Double clicking a name below is the fastest "
    "way to do this.",
    "Price List:",
};

TOpenJobDialogSpecs BuyListJobDialogSpecs(int openJobFolder) {
    TOpenJobDialogSpecs specs;
    specs.DefaultSelectionFolderIndex = openJobFolder;
    specs.JobLevel = 2;
    specs.MustCreateNewJob = true;
    specs.NewJobMustBeInFeetInches = true;
    return specs;
}

TOpenJobDialogSpecs MasterPriceListDialogSpecs() {
    // Starts from the struct's defaults, so both result indexes are 0 and JobWasChosen answers
    // false until the dialog fills them in.
    TOpenJobDialogSpecs specs;
    specs.DefaultSelectionFolderIndex = InventoryPricesFolder;
    specs.JobLevel = 2;
    specs.MustOpenExistingJob = true;
    specs.StartInInventoryFolder = true;
    specs.MustSelectFeetInchesOrJustInchesJob = true;
    return specs;
}

std::string PricingCompletionText(bool canceled, bool jobWasChanged, bool priceListWasChanged) {
    if (!canceled)
        return "The pricing operation is complete.";
    const std::string start = "You have canceled the pricing operation.  ";
    // The case with both flags must come first, or a cancel after both kinds of change would
    // mention job items alone.
    if (jobWasChanged && priceListWasChanged)
        return start +
               "Job items and Master Price List items that you updated before canceling will keep their new "
               "prices.";
    if (jobWasChanged)
        return start + "Job items for which you changed prices before canceling will keep their new prices.";
    if (priceListWasChanged)
        return start +
               "Master Price List items that you updated before canceling will keep their new prices.";
    return start + "No item prices were changed.";
}

bool JobSlotInUse(const TFolderAndJobCombo &slot) {
    // Either index is enough: folder 9 with job 0 already counts as in use.
    return slot.Folder.Index != 0 || slot.Job.Index != 0;
}

} // namespace twk
