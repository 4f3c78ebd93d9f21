/*
 * Supplies the wording and the selection rules that the copy, merge and extract commands hand to
 * the Open Job dialog, together with the contact text and the path of the user's guide. The specs
 * built here take effect in OpenSelectedJob, which reads their flags to refuse a job, to create
 * one or to pick its dimension system. Nothing here shows a window or opens a file.
 */
#include "mainwindow/MenuCommands.h"

#include "core/Strings2.h"

#include <filesystem>

namespace twk {

// The strings fill the fields by position: caption, button, folder instructions, job instructions,
// label. The same order holds for the two sets below.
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

TOpenJobDialogSpecs CopyJobDialogSpecs(int openJobFolder, char openJobDimensionSystem) {
    TOpenJobDialogSpecs specs;
    specs.DefaultSelectionFolderIndex = openJobFolder;
    // Adopting a job writes only the slot of its own level, so level 2 leaves the main job at
    // level 1 open and locked.
    specs.JobLevel = 2;
    // A listed name is then refused, and a new one is created without the "Do you want to create
    // it?" question.
    specs.MustCreateNewJob = true;
    // The new job takes the open job's letter and the user is not asked: from an open job with 'M'
    // comes a job with 'M'.
    specs.InheritPrimaryJobDimensionSystem = true;
    specs.PrimaryJobDimensionSystem = openJobDimensionSystem;
    return specs;
}

TOpenJobDialogSpecs MergeJobDialogSpecs(int openJobFolder, char openJobDimensionSystem) {
    TOpenJobDialogSpecs specs;
    specs.DefaultSelectionFolderIndex = openJobFolder;
    specs.JobLevel = 2;
    specs.MustOpenExistingJob = true;
    // The two inch systems accept each other: with 'I' open, a job of 'E' or 'I' passes and one of
    // 'M' is refused. A letter other than these three sets neither flag, and no dimension check is
    // made.
    specs.MustSelectFeetInchesOrJustInchesJob =
        openJobDimensionSystem == 'E' || openJobDimensionSystem == 'I';
    specs.MustSelectMetricJob = openJobDimensionSystem == 'M';
    return specs;
}

std::string ContactInformationText() {
    return std::string("Brennick Industries, Inc.") + LineBreak + "1250 Foundry Road" + LineBreak +
           "Portland, OR 97210" + LineBreak + "Telephone: " + SupportTelephoneNumber + LineBreak +
           "Fax: (503) 555-0143" + LineBreak + "Sales: sales@brennick-industries.example" + LineBreak +
           "Technical support: support@brennick-industries.example";
}

std::string UsersGuideFileName(const std::string &programFolder, bool html) {
    // The path operator adds a separator only where one is needed, so the program folder may be
    // given with or without a trailing one. Whether the guide exists is not checked.
    return (std::filesystem::path(programFolder) / "Document" / (html ? "UserGuide.Htm" : "UserGuide.Pdf"))
        .string();
}

} // namespace twk
