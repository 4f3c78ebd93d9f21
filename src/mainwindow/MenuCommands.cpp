#include "mainwindow/MenuCommands.h"

#include "core/Strings2.h"

#include <filesystem>

namespace twk {

std::optional<TTypesToNest> TypesToNestInJob(const TTypesPresent &typesPresent) {
    bool lineal = false;
    bool plate = false;
    for (int type = mtW; type <= mtRebar; ++type) {
        if (!typesPresent[type])
            continue;
        if (IsPlateNestingType(type))
            plate = true;
        else
            lineal = true;
    }
    if (lineal && plate)
        return TTypesToNest::LinealAndPlate;
    if (lineal)
        return TTypesToNest::LinealOnly;
    if (plate)
        return TTypesToNest::PlateOnly;
    return std::nullopt;
}

std::string NotNestedReportQuestion(bool labels) {
    return std::string(labels ? "This job is not currently nested, so labels are not available."
                              : "This job is not currently nested, so this report is not available.") +
           DoubleLineBreak + "Would you like to nest it now?";
}

const TOpenJobDialogTexts CopyJobDialogTexts = {
    "Create Job to Receive a Copy of the Currently-Open Job",
    "Copy",
    "Click below to select the folder that will hold the copied job.  To place the copied job in a new "
    "folder rather than an existing one, click \"Create New Folder.\"",
    "You must create a new job to receive the copy.  Type a name that's not already being used, and click "
    "the \"Copy\" button.",
    "New Job Name:",
};

const TOpenJobDialogTexts MergeJobDialogTexts = {
    "Select Job to Merge into the Currently-Open Job",
    "Next",
    "A job to merge into the currently-open job must be selected.  Click below to select the folder in "
    "which that job is contained.",
    "Choose an existing job to merge into the currently-open job.  Double clicking a name below is the "
    "fastest way to do this.",
    "Selected Job:",
};

const TOpenJobDialogTexts ExtractSequencesDialogTexts = {
    "Create Job to Receive Sequences Extracted from the Current Job",
    "Next",
    "A new job will be created to hold the extracted sequences.  Click below to select the folder that will "
    "hold the job.  You may also click the \"Create New Folder\" button.",
    "You must create a new job to receive the extracted sequences.  Type a name that's not already being "
    "used, and click the \"Next\" button.",
    "New Job Name:",
};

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

TOpenJobDialogSpecs CopyJobDialogSpecs(int openJobFolder) {
    TOpenJobDialogSpecs specs;
    specs.DefaultSelectionFolderIndex = openJobFolder;
    specs.JobLevel = 2;
    specs.MustCreateNewJob = true;
    specs.InheritPrimaryJobDimensionSystem = true;
    return specs;
}

TOpenJobDialogSpecs MergeJobDialogSpecs(int openJobFolder, char openJobDimensionSystem) {
    TOpenJobDialogSpecs specs;
    specs.DefaultSelectionFolderIndex = openJobFolder;
    specs.JobLevel = 2;
    specs.MustOpenExistingJob = true;
    specs.MustSelectFeetInchesOrJustInchesJob =
        openJobDimensionSystem == 'E' || openJobDimensionSystem == 'I';
    specs.MustSelectMetricJob = openJobDimensionSystem == 'M';
    return specs;
}

TOpenJobDialogSpecs BuyListJobDialogSpecs(int openJobFolder) {
    TOpenJobDialogSpecs specs;
    specs.DefaultSelectionFolderIndex = openJobFolder;
    specs.JobLevel = 2;
    specs.MustCreateNewJob = true;
    specs.NewJobMustBeInFeetInches = true;
    return specs;
}

TOpenJobDialogSpecs MasterPriceListDialogSpecs() {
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
    return slot.Folder.Index != 0 || slot.Job.Index != 0;
}

std::string ContactInformationText() {
    return std::string("Brennick Industries, Inc.") + LineBreak + "1250 Foundry Road" + LineBreak +
           "Portland, OR 97210" + LineBreak + "Telephone: " + SupportTelephoneNumber + LineBreak +
           "Fax: (503) 555-0143" + LineBreak + "Sales: sales@brennick-industries.example" + LineBreak +
           "Technical support: support@brennick-industries.example";
}

std::string UsersGuideFileName(const std::string &programFolder, bool html) {
    return (std::filesystem::path(programFolder) / "Document" / (html ? "UserGuide.Htm" : "UserGuide.Pdf"))
        .string();
}

} // namespace twk
