/*
 * Renames and deletes folders and jobs by changing slots in two list files, the folder list and a
 * folder's job list. Each operation validates what the dialog showed, then reads the list with a
 * keep-open read, so that the later checks and the write work on the same held copy. Early returns
 * give the hold back through THeldListFile. An operation answers Refused both when a check fails
 * and when the user declines a question. Renames also update the caller's openJob, while deletions
 * refuse to touch the open job or its folder.
 */
#include "core/RenameDelete.h"

#include "core/Files.h"
#include "core/JobFileSets.h"
#include "core/Strings2.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <filesystem>

namespace twk {

namespace {

// These two names appear only in the messages of ListFileRead; the read and write functions work
// out the real paths from dataRoot.
const char kFolderList[] = "folders.txt";
const char kJobDirectory[] = "Directry";

// Shows the failure of a keep-open read of a list file; true when it was read.
bool ListFileRead(FileOpenStatus status, const char *shownName, Prompt &prompt) {
    // The status alone decides. A file held by another user gets its own in-use message, and every
    // other failure passes its status on to the general open error.
    if (status == kFileOpened)
        return true;
    if (status == kFileHeldByAnotherUser)
        ShowFileInUseMessage(shownName, true, prompt);
    else
        ShowFileOpenError(shownName, status, true, prompt);
    return false;
}

// The list file held from a keep-open read is let go on every way out.
struct THeldListFile {
    TRecordFile File;
    // This also runs after a path that has already closed the file, as DeleteFolder does in three
    // places, so closing must tolerate a file that is no longer open.
    ~THeldListFile() { CloseFileQuietly(File); }
};

bool IsOpenJob(const TFolderAndJobCombo &openJob, int folderNumber, int jobNumber) {
    // Both numbers must match because job numbers count within a folder: job 12 of folder 53 is
    // not job 12 of folder 54.
    return openJob.Folder.Index == folderNumber && openJob.Job.Index == jobNumber;
}

// The checks before a job's slot changes: the folder and the job the dialog shows are
// still there, and the folder's job list is then read and held. False after telling the
// user (a missing job choice only beeps).
bool HoldSelectedJobList(const std::string &dataRoot, int folderNumber, const std::string &shownFolderName,
                         int jobNumber, const std::string &shownJobName, THeldListFile &directory,
                         TJobList &jobs, Prompt &prompt) {
    // The validators answer true when the choice no longer stands, the reverse of ListFileRead, so
    // true leads to the refusal here.
    if (ValidateSelectedFolder(dataRoot, shownFolderName, folderNumber, prompt))
        return false;
    if (jobNumber == 0) {
        prompt.Beep();
        return false;
    }
    if (ValidateSelectedJob(dataRoot, folderNumber, shownJobName, jobNumber, prompt))
        return false;
    // The read fills both counts, but the callers of this helper need only the jobs and the hold.
    int used = 0;
    int free = 0;
    return ListFileRead(ReadJobDirectoryFile(directory.File, dataRoot, folderNumber, jobs, used, free, true),
                        kJobDirectory, prompt);
}

template <typename TList> int FindMatchingName(const TList &list, const std::string &name, int except) {
    // Both bounds are inclusive and come from the list type. Skipping except lets a slot keep its
    // own name, so changing only the letter case, "Bridge" to "BRIDGE", is no duplicate of itself.
    for (int slot = TList::FirstIndex; slot <= TList::LastIndex; ++slot)
        if (slot != except && NamesMatchIgnoringLetterCase(list[slot].Name, name))
            return slot;
    return 0;
}

} // namespace

std::string NameTooLongMessage() {
    return "This name exceeds the maximum of " + std::to_string(MaxFolderOrJobNameLength) + " characters.";
}

std::string NewNameRefusal(const std::string &name, bool folder) {
    // The callers trim first, so a name made only of blanks arrives empty and gets the blank-name
    // message, not one of the later ones.
    if (name.empty())
        return folder ? BlankFolderNameMessage : BlankJobNameMessage;
    // A name of exactly MaxFolderOrJobNameLength is still accepted.
    if (name.size() > static_cast<std::size_t>(MaxFolderOrJobNameLength))
        return NameTooLongMessage();
    if (!NameFitsListFile(name))
        return NameHoldsSlotTerminatorMessage(folder);
    return {};
}

bool NamesMatchIgnoringLetterCase(const std::string &a, const std::string &b) {
    // Both sides are folded for the comparison only; the names are stored with the case the user
    // typed.
    return AsciiUpperCase(a) == AsciiUpperCase(b);
}

int FindMatchingFolderName(const TFolderList &folders, const std::string &name, int except) {
    return FindMatchingName(folders, name, except);
}

int FindMatchingJobName(const TJobList &jobs, const std::string &name, int except) {
    return FindMatchingName(jobs, name, except);
}

std::string DeleteFolderFirstQuestion(int jobCount) {
    std::string text;
    // DeleteFolder asks only when there are jobs, so 0 needs no wording of its own. From 3 upward
    // the number stands without parentheses, as in "contains 5 jobs".
    if (jobCount == 1)
        text = "This folder contains a job.  If you delete the folder, that job will be deleted.";
    else if (jobCount == 2)
        text =
            "This folder contains (2) jobs.  If you delete the folder, both of those jobs will be deleted.";
    else
        text = "This folder contains " + std::to_string(jobCount) +
               " jobs.  If you delete the folder, all of those jobs will be deleted.";
    return text + DoubleLineBreak + "Do you want to proceed with deleting the folder?";
}

std::string DeleteFolderSecondQuestion(int jobCount) {
    // Only the singular needs its own sentence; 2 falls into the general form, "the 2 jobs it
    // contains".
    if (jobCount == 1)
        return "Are you absolutely sure you want to delete this folder and the job that it contains?";
    return "Are you absolutely sure you want to delete this folder and the " + std::to_string(jobCount) +
           " jobs it contains?";
}

std::string DeleteJobQuestion(const std::string &jobName) {
    return "The job " + jobName + " is about to be deleted." + DoubleLineBreak +
           "Are you sure you want to delete it?";
}

bool AnyJobOfFolderLocked(const std::string &dataRoot, int folderNumber) {
    // The lock files that exist, listed once, instead of 9,999 names tested one by one: a
    // job without a lock file is never locked.
    std::error_code error;
    std::filesystem::directory_iterator entries(DataFolderPath(dataRoot, folderNumber), error);
    if (error)
        return false;
    for (const auto &entry : entries) {
        const std::string name = entry.path().filename().string();
        if (!FileNameMatchesMask(name, "Job_????.Lck"))
            continue;
        // The four characters after "Job_" are the job number: "Job_0012.Lck" gives "0012", hence
        // job 12.
        const std::string digits = name.substr(4, 4);
        // The mask lets any character stand for a question mark, so a name like "Job_12ab.Lck"
        // gets this far. Without this test std::stoi would read it as 12, or throw when no digit
        // leads.
        if (digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const int jobNumber = std::stoi(digits);
        // The range test drops "0000", which is no job slot. The lock itself is tested last,
        // because a lock file may exist without anyone holding it.
        if (jobNumber >= 1 && jobNumber <= MaxJobsPerFolder && JobIsLocked(dataRoot, folderNumber, jobNumber))
            return true;
    }
    return false;
}

TListChange RenameFolder(const std::string &dataRoot, TFolderAndJobCombo &openJob, int folderNumber,
                         const std::string &shownName, const std::string &typedName, Prompt &prompt) {
    const std::string name = TrimControlsAndBlanks(typedName);
    if (const std::string refusal = NewNameRefusal(name, true); !refusal.empty()) {
        prompt.ShowError(refusal);
        return TListChange::Refused;
    }
    if (folderNumber == ReservedFolderNumber) {
        prompt.ShowError(ReservedFolderRenameMessage);
        return TListChange::Refused;
    }
    if (ValidateSelectedFolder(dataRoot, shownName, folderNumber, prompt))
        return TListChange::Refused;
    THeldListFile list;
    TFolderList folders;
    int used = 0;
    int free = 0;
    if (!ListFileRead(ReadFolderListFile(list.File, dataRoot, folders, used, free, true), kFolderList,
                      prompt))
        return TListChange::Refused;
    // Another user may have changed the slot between the validation and the held read, so the name
    // is compared again now that the list can be relied on.
    if (folders[folderNumber].Name != shownName) {
        prompt.ShowError(FolderChangedMessage);
        return TListChange::Refused;
    }
    if (FindMatchingFolderName(folders, name, folderNumber) != 0) {
        prompt.ShowError(FolderNameAssignedMessage);
        return TListChange::Refused;
    }
    // The comparison is exact, unlike the duplicate search, so a change of case alone is still
    // written. An identical name ends here without a write.
    if (name == folders[folderNumber].Name)
        return TListChange::Unchanged;
    folders[folderNumber].Name = name;
    WriteFolderListFile(list.File, folders, dataRoot, true, true);
    // The caller's copy follows only after the write, so it does not take a new name if the write
    // throws.
    if (openJob.Folder.Index == folderNumber)
        openJob.Folder.Name = name;
    return TListChange::Changed;
}

TListChange DeleteFolder(const std::string &dataRoot, const TFolderAndJobCombo &openJob, int folderNumber,
                         const std::string &shownName, TEventPump &events, Prompt &prompt) {
    if (folderNumber == ReservedFolderNumber) {
        prompt.ShowError(ReservedFolderDeleteMessage);
        return TListChange::Refused;
    }
    if (ValidateSelectedFolder(dataRoot, shownName, folderNumber, prompt))
        return TListChange::Refused;
    if (openJob.Folder.Index == folderNumber) {
        prompt.ShowError(OpenJobFolderDeleteMessage);
        return TListChange::Refused;
    }
    // Declared at function level so that the job list can stay held through the questions and the
    // folder list change, until the files are removed.
    THeldListFile directory;
    TJobList jobs;
    int jobCount = 0;
    int free = 0;
    if (!ListFileRead(
            ReadJobDirectoryFile(directory.File, dataRoot, folderNumber, jobs, jobCount, free, true),
            kJobDirectory, prompt))
        return TListChange::Refused;
    // With no jobs there is nothing to ask about or protect, so the job list is released at once.
    if (jobCount == 0) {
        SafeCloseUntypedFile(directory.File);
    } else {
        if (AnyJobOfFolderLocked(dataRoot, folderNumber)) {
            prompt.ShowError(LockedJobsFolderDeleteMessage);
            return TListChange::Refused;
        }
        // The second question comes only after Yes to the first. No and Cancel both count as a
        // refusal, and nothing has been written yet.
        if (prompt.ConfirmYesNoCancel(DeleteFolderFirstQuestion(jobCount)) != PromptAnswer::Yes ||
            prompt.ConfirmYesNoCancel(DeleteFolderSecondQuestion(jobCount)) != PromptAnswer::Yes)
            return TListChange::Refused;
    }

    {
        // The inner block ends the hold on the folder list before the files are deleted, which may
        // take long, so other users do not wait for it.
        THeldListFile list;
        TFolderList folders;
        int used = 0;
        int freeFolders = 0;
        if (!ListFileRead(ReadFolderListFile(list.File, dataRoot, folders, used, freeFolders, true),
                          kFolderList, prompt))
            return TListChange::Refused;
        // The questions may have stood open for a while, so the slot is checked against the shown
        // name only now, just before it is cleared.
        if (folders[folderNumber].Name != shownName) {
            prompt.ShowError(FolderChangedMessage);
            return TListChange::Refused;
        }
        // An empty name marks a free slot, so clearing it takes the folder off the list.
        folders[folderNumber].Name.clear();
        WriteFolderListFile(list.File, folders, dataRoot, true, true);
    }

    // The folder has left the list by now, so the result is Changed even if the removal below
    // fails with a TwkError.
    const std::string folder = DataFolderPath(dataRoot, folderNumber);
    if (folderNumber > LastFolderKeepingItsDirectory) {
        // The job list lies inside the directory about to be removed, so its hold has to end
        // first.
        CloseFileQuietly(directory.File);
        try {
            DeleteFolderTree(folder, events);
        } catch (const TwkError &error) {
            // The folder has left the list already; say what stayed behind, and leave the
            // directory with a job list so that the folder number can be used again.
            if (FolderExists(folder) && !FileExists(JobDirectoryFileName(dataRoot, folderNumber)))
                CreateDirectoryFile(dataRoot, folderNumber);
            prompt.ShowError("The folder was removed from the folder list, but its data directory " + folder +
                             " could not be deleted completely:" + DoubleLineBreak + error.message());
        }
    } else {
        // jobs still holds the list read before the questions; slots with an empty name are unused
        // and skipped.
        for (int job = 1; job <= MaxJobsPerFolder; ++job)
            if (!jobs[job].Name.empty())
                DeleteJobFiles(directory.File, dataRoot, folderNumber, jobs, job, true, false);
        // The job list was already closed above if the folder had no jobs.
        if (directory.File.IsOpen())
            SafeCloseUntypedFile(directory.File);
    }
    return TListChange::Changed;
}

TListChange RenameJob(const std::string &dataRoot, TFolderAndJobCombo &openJob, int folderNumber,
                      const std::string &shownFolderName, int jobNumber, const std::string &shownJobName,
                      const std::string &typedName, Prompt &prompt) {
    const std::string name = TrimControlsAndBlanks(typedName);
    if (const std::string refusal = NewNameRefusal(name, false); !refusal.empty()) {
        prompt.ShowError(refusal);
        return TListChange::Refused;
    }
    THeldListFile directory;
    TJobList jobs;
    if (!HoldSelectedJobList(dataRoot, folderNumber, shownFolderName, jobNumber, shownJobName, directory,
                             jobs, prompt))
        return TListChange::Refused;
    if (jobs[jobNumber].Name != shownJobName) {
        prompt.ShowError(JobChangedMessage);
        return TListChange::Refused;
    }
    const bool isOpenJob = IsOpenJob(openJob, folderNumber, jobNumber);
    // The open job skips the lock test, so a lock belonging to this session cannot stop its
    // rename.
    if (!isOpenJob && JobIsLocked(dataRoot, folderNumber, jobNumber)) {
        ShowJobInUseMessage(prompt);
        return TListChange::Refused;
    }
    // Passing jobNumber leaves the job's own slot out of the search, as in RenameFolder.
    if (FindMatchingJobName(jobs, name, jobNumber) != 0) {
        prompt.ShowError(DuplicateJobNameMessage);
        return TListChange::Refused;
    }
    if (name == jobs[jobNumber].Name)
        return TListChange::Unchanged;
    jobs[jobNumber].Name = name;
    WriteJobDirectoryFile(directory.File, jobs, dataRoot, folderNumber, true, true);
    if (isOpenJob)
        openJob.Job.Name = name;
    return TListChange::Changed;
}

TListChange DeleteJob(const std::string &dataRoot, const TFolderAndJobCombo &openJob, int folderNumber,
                      const std::string &shownFolderName, int jobNumber, const std::string &shownJobName,
                      TEventPump &events, Prompt &prompt) {
    THeldListFile directory;
    TJobList jobs;
    if (!HoldSelectedJobList(dataRoot, folderNumber, shownFolderName, jobNumber, shownJobName, directory,
                             jobs, prompt))
        return TListChange::Refused;
    // Tested before the lock, so that the user's own open job gets its specific message and not
    // the one about a job in use.
    if (IsOpenJob(openJob, folderNumber, jobNumber)) {
        prompt.ShowError(OpenJobDeleteMessage);
        return TListChange::Refused;
    }
    if (JobIsLocked(dataRoot, folderNumber, jobNumber)) {
        ShowJobInUseMessage(prompt);
        return TListChange::Refused;
    }
    if (prompt.ConfirmYesNo(DeleteJobQuestion(jobs[jobNumber].Name)) != PromptAnswer::Yes)
        return TListChange::Refused;
    events.LetEventsThrough();
    DeleteJobFiles(directory.File, dataRoot, folderNumber, jobs, jobNumber, true, true);
    return TListChange::Changed;
}

} // namespace twk
