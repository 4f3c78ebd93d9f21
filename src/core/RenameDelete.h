#pragma once
// Renaming and deleting folders (slots of folders.txt) and jobs (slots of a folder's
// Directry). Each change re-reads the list file under an exclusive hold, checks that the
// slot still holds what the user chose, refuses the reserved folder, the open job's folder,
// the open job and jobs in use, and writes the list back while still holding it. Every
// refusal and question goes through the prompt interface; a refusal writes nothing.
#include "core/Folders.h"
#include "platform/EventPump.h"

#include <string>

namespace twk {

class Prompt;

// "Inventory / Prices": never renamed or deleted.
inline constexpr int ReservedFolderNumber = 9;
// Deleting a folder up to this number keeps its data directory (with an empty job list);
// above it the directory goes.
inline constexpr int LastFolderKeepingItsDirectory = 52;

inline constexpr char BlankFolderNameMessage[] = "A blank folder name is not acceptable.";
inline constexpr char BlankJobNameMessage[] = "A blank job name is not acceptable.";
std::string NameTooLongMessage();
inline constexpr char ReservedFolderRenameMessage[] =
    "Sorry...Inventory / Prices is a reserved folder that cannot be renamed.";
inline constexpr char ReservedFolderDeleteMessage[] =
    "Sorry...Inventory / Prices is a reserved folder that cannot be deleted.";
inline constexpr char FolderNameAssignedMessage[] = "This name is already assigned to another folder.";
inline constexpr char DuplicateJobNameMessage[] =
    "This name is already assigned to another job in this folder.";
inline constexpr char OpenJobFolderDeleteMessage[] =
    "This folder cannot be deleted because the currently-open job is located within it.  Close this job "
    "first "
    "if you intend to delete this folder and all jobs within it.";
inline constexpr char LockedJobsFolderDeleteMessage[] =
    "This folder cannot be deleted because one or more of the jobs located within it are locked in use.  In "
    "a "
    "network environment, this almost certainly means that other users are accessing the job(s).  In a "
    "single-user environment, another instance of Tarnwick might have a job open on your own PC.  In any "
    "event, the folder cannot be deleted while jobs it contains are being accessed.";
inline constexpr char OpenJobDeleteMessage[] = "You cannot delete the currently-open job.";
// A slot that changed between the dialog's list and the exclusive read.
inline constexpr char FolderChangedMessage[] =
    "The selected folder has been changed by another user since this list was shown.  Nothing was changed; "
    "please look at the list again.";
inline constexpr char JobChangedMessage[] =
    "The selected job has been changed by another user since this list was shown.  Nothing was changed; "
    "please look at the list again.";

// The refusal of a new folder or job name (already trimmed), empty when it is acceptable.
std::string NewNameRefusal(const std::string &name, bool folder);
// True when the two names differ at most in the case of the letters a..z.
bool NamesMatchIgnoringLetterCase(const std::string &a, const std::string &b);
// The first slot other than except whose name matches name that way; 0 when none.
int FindMatchingFolderName(const TFolderList &folders, const std::string &name, int except);
int FindMatchingJobName(const TJobList &jobs, const std::string &name, int except);

// The two questions before a folder holding jobCount jobs is deleted.
std::string DeleteFolderFirstQuestion(int jobCount);
std::string DeleteFolderSecondQuestion(int jobCount);
std::string DeleteJobQuestion(const std::string &jobName);

// True when another process holds the lock of any job of the folder. Only the lock files
// present in its data directory are tested.
bool AnyJobOfFolderLocked(const std::string &dataRoot, int folderNumber);

enum class TListChange { Refused, Unchanged, Changed };

// The folder shown as shownName in slot folderNumber gets the name typed (trimmed here).
// When it holds the open job (openJob, job slot 1), its folder name follows.
TListChange RenameFolder(const std::string &dataRoot, TFolderAndJobCombo &openJob, int folderNumber,
                         const std::string &shownName, const std::string &typedName, Prompt &prompt);
// Deletes the folder after the questions: above 52 its data directory goes with it; up to
// 52 its jobs' files go and it keeps an empty job list. Changed when it left the list.
// Events are let through while the files go.
TListChange DeleteFolder(const std::string &dataRoot, const TFolderAndJobCombo &openJob, int folderNumber,
                         const std::string &shownName, TEventPump &events, Prompt &prompt);
// The job gets the name typed (trimmed here); the open job may be renamed, and then
// openJob's job name follows.
TListChange RenameJob(const std::string &dataRoot, TFolderAndJobCombo &openJob, int folderNumber,
                      const std::string &shownFolderName, int jobNumber, const std::string &shownJobName,
                      const std::string &typedName, Prompt &prompt);
// Deletes the job after the question, letting events through once it is answered; the
// open job and jobs in use are refused.
TListChange DeleteJob(const std::string &dataRoot, const TFolderAndJobCombo &openJob, int folderNumber,
                      const std::string &shownFolderName, int jobNumber, const std::string &shownJobName,
                      TEventPump &events, Prompt &prompt);

} // namespace twk
