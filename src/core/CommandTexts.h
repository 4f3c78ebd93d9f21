#pragma once
// What the menu commands of several modules share that needs no window: the request a
// command gives the Open Job dialog and the user's choice, the texts of the dialogs the
// modules open, and their questions and refusals.
#include "core/Globals.h"

#include <functional>
#include <string>

class QWidget;

namespace twk {

// ---- The Open Job dialog of a command -----------------------------------------------

// What the caller of the Open Job dialog asks for, and the user's choice.
struct TOpenJobDialogSpecs {
    int DefaultSelectionFolderIndex = 0; // folder selected when the dialog opens (0: the first)
    int DefaultSelectionJobIndex = 0;    // job selected in that folder (0: the first)
    int UserSelectionFolderIndex = 0;    // result: folder of the chosen job, 0 when none
    int UserSelectionJobIndex = 0;       // result: number of the chosen job, 0 when none
    int JobLevel = 1;                    // 1..3: the JobSlots entry and lock the job takes
    bool MustCreateNewJob = false;
    bool MustOpenExistingJob = false;
    bool StartInInventoryFolder = false; // not consulted by the dialog
    bool InheritPrimaryJobDimensionSystem = false;
    char PrimaryJobDimensionSystem = 'E'; // the open job's letter, which a new job then takes
    bool MustSelectFeetInchesOrJustInchesJob = false;
    bool MustSelectMetricJob = false;
    bool NewJobMustBeInFeetInches = false;
};

// A job was chosen when both selections are above 0.
inline bool JobWasChosen(const TOpenJobDialogSpecs &specs) {
    return specs.UserSelectionFolderIndex > 0 && specs.UserSelectionJobIndex > 0;
}

struct TOpenJobDialogTexts {
    const char *Caption;
    const char *OpenButton;
    const char *FolderInstructions;
    const char *JobInstructions;
    const char *SelectedJobLabel;
};

// Shows the Open Job dialog over owner with these texts and this request; true when a job
// was chosen (specs then holds the choice).
using TJobChooser =
    std::function<bool(QWidget *owner, const TOpenJobDialogTexts &texts, TOpenJobDialogSpecs &specs)>;

// The job that becomes the buy list (level 2, a new feet-inches job).
extern const TOpenJobDialogTexts BuyListJobDialogTexts;
TOpenJobDialogSpecs BuyListJobDialogSpecs(int openJobFolder);

// The master price list (level 2, an existing feet-inches or inches job in the
// "Inventory / Prices" folder 9).
extern const TOpenJobDialogTexts MasterPriceListDialogTexts;
inline constexpr int InventoryPricesFolder = 9;
TOpenJobDialogSpecs MasterPriceListDialogSpecs();

// ---- Questions and refusals ---------------------------------------------------------

// Print Nested, Report or Adhesive Labels, on a job that is not nested.
std::string NotNestedReportQuestion(bool labels);
inline constexpr char BuyListNotNestedQuestion[] =
    "This job is not currently nested.  Since this function relies on the nested summary when building the "
    "buy list, it can operate only on jobs that have been nested.\r\n\r\nWould you like to nest the job now?";

// The information box at the end of the pricing.
std::string PricingCompletionText(bool canceled, bool jobWasChanged, bool priceListWasChanged);

inline constexpr char BackUpWithJobOpenMessage[] =
    "Sorry...folders cannot be backed up when a job is open.  Close this job, and try again.";
inline constexpr char RestoreWithJobOpenMessage[] =
    "Sorry...folders cannot be restored when a job is open.  Close this job, and try again.";
// True when the slot names a folder or a job.
bool JobSlotInUse(const TFolderAndJobCombo &slot);

} // namespace twk
