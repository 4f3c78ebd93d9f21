#pragma once
// Choosing the job that the main window or a module works on: what the caller asks of the
// Open Job dialog, the job list of a folder, and the decision taken when the user asks to
// open the typed name (match an existing job, refuse it, or create a new one), ending with
// the chosen job locked and recorded in its job slot at the level asked for.
#include "core/CommandTexts.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/ListFileNames.h"
#include "platform/Prompt.h"

#include <functional>
#include <string>
#include <vector>

namespace twk {

// Texts the main window gives the dialog when it opens the main job.
inline constexpr char OpenJobCaption[] = "Open Job";
inline constexpr char OpenJobButtonCaption[] = "Open";
inline constexpr char OpenJobFolderInstructions[] =
    "Click below to switch to another folder.  If you wish to create a new folder rather than choosing a job "
    "from an existing one, click the \"Create New Folder\" button.";
inline constexpr char OpenJobJobInstructions[] = "To open an existing job, just double-click its name.  To "
                                                 "create a new job, type a name that's not already "
                                                 "being used, and click the \"Open\" button.";
inline constexpr char OpenJobJobLabel[] = "Job to Open:";
inline constexpr TOpenJobDialogTexts OpenJobDialogTexts{
    OpenJobCaption, OpenJobButtonCaption, OpenJobFolderInstructions, OpenJobJobInstructions, OpenJobJobLabel};

// Messages of the dialog.
inline constexpr char AlreadyOpenAsMainJobMessage[] = "This is already open as the main job.";
std::string AlreadyOpenAtLevelTwoMessage();
inline constexpr char MustCreateNewJobMessage[] = "This function requires that you create a new job rather "
                                                  "than open an existing one.  You can create a new "
                                                  "job by typing a job name that is not already listed.";
inline constexpr char FeetInchesJobRequiredMessage[] =
    "This operation requires a job which has dimensions expressed in Feet and Inches or just Inches.  Metric "
    "jobs "
    "are not acceptable.";
inline constexpr char MetricJobRequiredMessage[] =
    "This operation requires a Metric job which has dimensions expressed in millimeters.  Jobs using Feet "
    "and "
    "Inches or just Inches are not acceptable.";
inline constexpr char MustOpenExistingJobMessage[] = "This function requires that you select an existing job "
                                                     "rather than typing the name of a new one to create.";
std::string JobDoesNotExistQuestion();
std::string MaximumJobsMessage();

// A warning beep, then the maximum-jobs box (its only button is Cancel).
void ShowMaximumJobsMessage(Prompt &prompt);

// One entry of the dialog's job list: the name shown and the job number stored with it.
struct TJobListEntry {
    std::string Name;
    int JobNumber = 0;
};

// Reads the folder's job list (the file is closed afterwards) and answers its jobs in
// natural order. False, with the in-use or open-error message shown, when it cannot be read.
bool ReadJobListEntries(const std::string &dataRoot, int folderNumber, std::vector<TJobListEntry> &entries,
                        Prompt &prompt);
// The entry to select: the one of defaultJob when listed; otherwise defaultJob becomes 0
// and the first entry is selected. -1 when there are no entries.
int JobListSelection(const std::vector<TJobListEntry> &entries, int &defaultJob);

// The first slot whose name equals the name in natural order without regard to case
// ("job 7" finds "JOB 7"); 0 when none does.
int FindJobSlotByName(const TJobList &jobs, const std::string &name);
// The same among a list's names alone, slot k's at k - 1.
int FindJobSlotByName(const std::vector<std::string> &names, const std::string &name);
// The first slot with an empty name; 0 when all are taken.
int FirstFreeJobSlot(const TJobList &jobs);

// Asks the user for the dimension-system letter of a new job ('E', 'I' or 'M').
using TDimensionSystemChooser = std::function<char()>;

// The Open button of the dialog: the typed name in the selected folder (folderName as the
// list shows it). True when a job was chosen: it is then locked, recorded in slots at the
// given JobLevel (its lock in lockFiles) and in the given user selection, and normalMarkScheme is the main
// job's piece-mark scheme. False when it was refused, after telling the user (a blank name
// only beeps); the user selection is then 0 and normalMarkScheme unchanged.
bool OpenSelectedJob(const std::string &dataRoot, TJobSlots &slots, TJobLockFiles &lockFiles,
                     const std::string &folderName, int folderNumber, const std::string &typedName,
                     TOpenJobDialogSpecs &specs, bool &normalMarkScheme,
                     const TDimensionSystemChooser &chooseDimensionSystem, Prompt &prompt);

// Locks the job and records it at the level; the job that level held is let go. When the
// lock cannot be taken (its message is shown) nothing changes and the answer is false.
bool AdoptChosenJob(const std::string &dataRoot, TJobSlots &slots, TJobLockFiles &lockFiles, int level,
                    const std::string &folderName, int folderNumber, const std::string &jobName,
                    int jobNumber, Prompt &prompt);

} // namespace twk
