#include "mainwindow/OpenJob.h"

#include "core/Files.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "core/Strings2.h"
#include "mainwindow/PieceMarkScheme.h"
#include "materials/JobInMemory.h"
#include "platform/Prompt.h"

#include <algorithm>

namespace twk {

std::string AlreadyOpenAtLevelTwoMessage() {
    return std::string("You have selected a Job that is already open.") + LineBreak +
           "It is not the main job that is currently active, but perhaps has already been selected as the "
           "source "
           "of inventory for nesting.";
}

std::string JobDoesNotExistQuestion() {
    return std::string("This job does not exist.") + DoubleLineBreak + "Do you want to create it?";
}

std::string MaximumJobsMessage() {
    return std::string("The maximum number of jobs permitted by Tarnwick in any one folder has already been "
                       "reached.") +
           DoubleLineBreak +
           "Please try again after deleting one or more unnecessary jobs, or try another folder.";
}

void ShowMaximumJobsMessage(Prompt &prompt) {
    prompt.Beep();
    prompt.ShowError(MaximumJobsMessage());
}

namespace {

void ShowJobDirectoryFailure(FileOpenStatus status, Prompt &prompt) {
    if (status == kFileHeldByAnotherUser)
        ShowFileInUseMessage(JobDirectoryShownName, true, prompt);
    else
        ShowFileOpenError(JobDirectoryShownName, status, true, prompt);
}

// The piece-mark scheme of a job: its own file, else the system's default; the normal
// scheme, the program's starting one, when neither exists.
bool JobMarkScheme(const std::string &dataRoot, int folderNumber, int jobNumber) {
    if (!FileExists(MarkSchemeFileName(dataRoot, folderNumber, jobNumber)) &&
        !FileExists(DefaultMarkSchemeFileName(dataRoot)))
        return true;
    return ReadMarkScheme(dataRoot, folderNumber, jobNumber);
}

bool IsOpenAtLevel(const TJobSlots &slots, int level, int folderNumber, int jobNumber) {
    return slots[level].Folder.Index == folderNumber && slots[level].Job.Index == jobNumber;
}

} // namespace

bool ReadJobListEntries(const std::string &dataRoot, int folderNumber, std::vector<TJobListEntry> &entries,
                        Prompt &prompt) {
    entries.clear();
    TRecordFile file;
    std::vector<std::string> names;
    const FileOpenStatus status = ReadJobDirectoryNames(file, dataRoot, folderNumber, names, false);
    CloseFileQuietly(file);
    if (status != kFileOpened) {
        ShowJobDirectoryFailure(status, prompt);
        return false;
    }
    for (const int slot : NamedSlotsInSortedOrder(names))
        entries.push_back({names[static_cast<std::size_t>(slot - 1)], slot});
    return true;
}

int JobListSelection(const std::vector<TJobListEntry> &entries, int &defaultJob) {
    if (defaultJob != 0) {
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const TJobListEntry &entry) {
            return entry.JobNumber == defaultJob;
        });
        if (found != entries.end())
            return static_cast<int>(found - entries.begin());
        defaultJob = 0;
    }
    return entries.empty() ? -1 : 0;
}

int FindJobSlotByName(const TJobList &jobs, const std::string &name) {
    for (int slot = TJobList::FirstIndex; slot <= TJobList::LastIndex; ++slot)
        if (!jobs[slot].Name.empty() && CompareAlphaNumeric(jobs[slot].Name, name, false) == 0)
            return slot;
    return 0;
}

int FindJobSlotByName(const std::vector<std::string> &names, const std::string &name) {
    for (std::size_t k = 0; k < names.size(); ++k)
        if (!names[k].empty() && CompareAlphaNumeric(names[k], name, false) == 0)
            return static_cast<int>(k) + 1;
    return 0;
}

int FirstFreeJobSlot(const TJobList &jobs) {
    for (int slot = TJobList::FirstIndex; slot <= TJobList::LastIndex; ++slot)
        if (jobs[slot].Name.empty())
            return slot;
    return 0;
}

bool AdoptChosenJob(const std::string &dataRoot, TJobSlots &slots, TJobLockFiles &lockFiles, int level,
                    const std::string &folderName, int folderNumber, const std::string &jobName,
                    int jobNumber, Prompt &prompt) {
    // Choosing again the job this level already holds: its own lock would keep the new
    // one out, so it is let go first.
    if (IsOpenAtLevel(slots, level, folderNumber, jobNumber))
        UnlockJob(slots[level], lockFiles[level]);
    // The new lock first: a job that cannot be locked is not taken, and the level keeps
    // the job it had.
    TJobLockFile lock;
    if (!LockJob(dataRoot, folderNumber, jobNumber, lock, prompt))
        return false;
    UnlockJob(slots[level], lockFiles[level]);
    lockFiles[level] = std::move(lock);
    TFolderAndJobCombo &slot = slots[level];
    slot.Folder.Name = folderName;
    slot.Folder.Index = folderNumber;
    slot.Folder.WorkingDirectory = DataFolderPath(dataRoot, folderNumber);
    slot.Job.Name = jobName;
    slot.Job.Index = jobNumber;
    slot.Job.FilenameSuffix = JobNumberSuffix(jobNumber);
    return true;
}

namespace {

// An existing job that the dialog's specs or its state rule out, with the reason shown.
bool ExistingJobRefused(const std::string &dataRoot, const TJobSlots &slots, int folderNumber, int jobNumber,
                        const TOpenJobDialogSpecs &specs, Prompt &prompt) {
    if (IsOpenAtLevel(slots, 1, folderNumber, jobNumber)) {
        prompt.ShowError(AlreadyOpenAsMainJobMessage);
        return true;
    }
    if (IsOpenAtLevel(slots, 2, folderNumber, jobNumber)) {
        prompt.ShowError(AlreadyOpenAtLevelTwoMessage());
        return true;
    }
    if (specs.MustCreateNewJob) {
        prompt.ShowError(MustCreateNewJobMessage);
        return true;
    }
    if (JobIsLocked(dataRoot, folderNumber, jobNumber)) {
        ShowJobInUseMessage(prompt);
        return true;
    }
    if (specs.MustSelectFeetInchesOrJustInchesJob || specs.MustSelectMetricJob) {
        const char letter = ReadDimensionSystemIndicator(dataRoot, folderNumber, jobNumber);
        if (specs.MustSelectFeetInchesOrJustInchesJob && letter != 'E' && letter != 'I') {
            prompt.ShowError(FeetInchesJobRequiredMessage);
            return true;
        }
        if (specs.MustSelectMetricJob && letter != 'M') {
            prompt.ShowError(MetricJobRequiredMessage);
            return true;
        }
    }
    return false;
}

// A new job of the name in the folder's first free slot, its directory written and its
// files started; answers its number, or 0 when none was made (the reason shown). Closes the
// directory file.
int CreateJobInDirectory(const std::string &dataRoot, TRecordFile &directory, TJobList &jobs,
                         int folderNumber, const std::string &name, const TOpenJobDialogSpecs &specs,
                         const TDimensionSystemChooser &chooseDimensionSystem, Prompt &prompt) {
    if (specs.MustOpenExistingJob) {
        prompt.ShowError(MustOpenExistingJobMessage);
        SafeCloseUntypedFile(directory);
        return 0;
    }
    if (!specs.MustCreateNewJob && prompt.ConfirmYesNo(JobDoesNotExistQuestion()) != PromptAnswer::Yes) {
        SafeCloseUntypedFile(directory);
        return 0;
    }
    const int jobNumber = FirstFreeJobSlot(jobs);
    if (jobNumber == 0) {
        SafeCloseUntypedFile(directory);
        ShowMaximumJobsMessage(prompt);
        return 0;
    }
    char letter = 'E';
    if (specs.InheritPrimaryJobDimensionSystem)
        letter = specs.PrimaryJobDimensionSystem;
    else if (specs.NewJobMustBeInFeetInches)
        letter = 'E';
    else
        letter = chooseDimensionSystem();
    // The job's files before its name: a program that ends in between leaves files of a free
    // slot, which the next job of this number clears, never a listed job without files, which
    // no one could open.
    DeleteItemFiles(dataRoot, folderNumber, jobNumber);
    DeleteSortedTypeFiles(dataRoot, folderNumber, jobNumber);
    DeleteNestingResultFiles(dataRoot, folderNumber, jobNumber);
    DeleteJobSettingsFiles(dataRoot, folderNumber, jobNumber);
    WriteEmptyTypesFile(dataRoot, folderNumber, jobNumber, letter);

    jobs[jobNumber].Name = name;
    jobs[jobNumber].Index = jobNumber;
    jobs[jobNumber].FilenameSuffix = JobNumberSuffix(jobNumber);
    const FileOpenStatus written = WriteJobDirectoryFile(directory, jobs, dataRoot, folderNumber, true, true);
    if (written != kFileOpened) {
        CloseFileQuietly(directory);
        ShowJobDirectoryFailure(written, prompt);
        return 0;
    }
    return jobNumber;
}

} // namespace

bool OpenSelectedJob(const std::string &dataRoot, TJobSlots &slots, TJobLockFiles &lockFiles,
                     const std::string &folderName, int folderNumber, const std::string &typedName,
                     TOpenJobDialogSpecs &specs, bool &normalMarkScheme,
                     const TDimensionSystemChooser &chooseDimensionSystem, Prompt &prompt) {
    // Only a job taken at the end is a choice; every refusal leaves none.
    specs.UserSelectionFolderIndex = 0;
    specs.UserSelectionJobIndex = 0;
    if (ValidateSelectedFolder(dataRoot, folderName, folderNumber, prompt))
        return false;
    const std::string name = TrimBlanks(typedName);
    if (name.empty()) {
        prompt.Beep();
        return false;
    }
    if (!NameFitsListFile(name)) {
        prompt.Beep();
        prompt.ShowError(NameHoldsSlotTerminatorMessage(false));
        return false;
    }

    // A listed name needs only the names, read under a shared hold; the whole list and the
    // hold for writing it are taken only to add a new job.
    TRecordFile directory;
    std::vector<std::string> names;
    FileOpenStatus status = ReadJobDirectoryNames(directory, dataRoot, folderNumber, names, false);
    if (status != kFileOpened) {
        CloseFileQuietly(directory);
        ShowJobDirectoryFailure(status, prompt);
        return false;
    }
    int jobNumber = FindJobSlotByName(names, name);
    std::string jobName;
    bool created = false;
    if (jobNumber > 0) {
        jobName = names[static_cast<std::size_t>(jobNumber - 1)];
    } else {
        TJobList jobs;
        int used = 0;
        int free = 0;
        status = ReadJobDirectoryFile(directory, dataRoot, folderNumber, jobs, used, free, true);
        if (status != kFileOpened) {
            CloseFileQuietly(directory);
            ShowJobDirectoryFailure(status, prompt);
            return false;
        }
        // Another workstation may have added the name in between.
        jobNumber = FindJobSlotByName(jobs, name);
        if (jobNumber > 0) {
            SafeCloseUntypedFile(directory);
        } else {
            jobNumber = CreateJobInDirectory(dataRoot, directory, jobs, folderNumber, name, specs,
                                             chooseDimensionSystem, prompt);
            if (jobNumber == 0)
                return false;
            created = true;
        }
        jobName = jobs[jobNumber].Name;
    }
    if (!created && ExistingJobRefused(dataRoot, slots, folderNumber, jobNumber, specs, prompt))
        return false;

    // The main job's scheme, read before anything is adopted.
    bool scheme = normalMarkScheme;
    if (specs.JobLevel == 1)
        scheme = JobMarkScheme(dataRoot, folderNumber, jobNumber);
    else if (slots[1].Folder.Index > 0 && slots[1].Job.Index > 0)
        scheme = JobMarkScheme(dataRoot, slots[1].Folder.Index, slots[1].Job.Index);
    if (!AdoptChosenJob(dataRoot, slots, lockFiles, specs.JobLevel, folderName, folderNumber, jobName,
                        jobNumber, prompt))
        return false;
    normalMarkScheme = scheme;
    specs.UserSelectionFolderIndex = folderNumber;
    specs.UserSelectionJobIndex = jobNumber;
    return true;
}

} // namespace twk
