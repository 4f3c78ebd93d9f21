#pragma once
// Restoring one job folder from a backup archive (core/Backup1.h), upgrading the files when
// the archive comes from an older release. The release is known only from the archive's
// file name. The form (mainwindow/ui/TfrmRestore1) picks the folder and archive and shows
// progress; everything it decides is here.
//
// The restore never leaves a half-restored folder: the archive is checked against the
// expansion limits, then extracted into a staging tree beside the data directories
// (".Restore_nnnn", held by its lock file ".Restore_nnnn.Lck"), every entry's name, CRC
// and size checked as it is written, and upgraded there; its files are made durable, and only then is the data directory exchanged for it
// in one step. Where the file system cannot exchange two folders, the old one goes aside
// into the staging tree first ("Replaced"); a restore that dies between the two renames
// leaves that state, and whoever next reads the folder's job directory or locks one of its
// jobs puts the old folder back. Whatever a dead restore left is removed the same way. It
// refuses while another user holds a job of the folder (checked again just before the
// swap).
#include "core/JobCommit.h"
#include "core/ZipArchive.h"
#include "platform/EventPump.h"

#include <cstdint>
#include <string>

namespace twk {

class Prompt;

inline constexpr char NoArchiveSelectedCaption[] = "(no archive has been selected...click Browse to select one)";
inline constexpr char NoArchiveSelectedReason[] = "Sorry...no archive has been selected.";
inline constexpr char NotAnArchiveReason[] =
    "Sorry...the file you selected does not appear to be a Tarnwick backup archive.";
inline constexpr char ArchiveTooOldReason[] =
    "Sorry...the data archive you selected is too old to restore.  Backups made under Tarnwick Version 8.0 "
    "through the current release can be restored.";

// The release an archive's file name stands for (the folder part ignored, any case): 0
// when the name is not a backup archive's. numericVer is the installed release.
int ArchiveReleaseFromFileName(const std::string &fileName, int32_t numericVer);
// 61 to 79: too old to restore.
bool ArchiveReleaseTooOld(int release);
// The refusal box: the reason and how to find an archive.
std::string RestoreRefusalText(const std::string &reason, const std::string &completeVer,
                               const std::string &currentArchiveName);
// The question before the jobs of a folder are replaced; empty for no jobs.
std::string RestoreReplaceQuestion(int jobCount, const std::string &folderName);
// cause, when given, follows: what failed and why (ArchiveFailureCause).
std::string RestoreOpenFailedText(const std::string &archivePath, const std::string &cause = {});
std::string RestoreTestFailedText(const std::string &archivePath, const std::string &cause = {});
std::string RestoreFailedText(const std::string &archivePath, const std::string &cause = {});
inline constexpr char RestoreRunningElsewhereCause[] = "Another restore of this folder is running.";
// limitFault as TZipReader::ExpansionLimitFault gives it.
std::string RestoreOverLimitText(const std::string &limitFault);
std::string RestoreCompleteText(const std::string &folderName);
std::string RestoreJobInUseText(const std::string &folderName);

// Progress of a restore: the phase ("Testing..." then "Restoring...") and the fraction;
// events are let through while the staging tree is cleared.
class TRestoreProgress : public TZipProgress, public TEventPump {
public:
    virtual void Phase(const std::string &caption) { (void)caption; }
    void LetEventsThrough() override {}
};

class TFolderSwapOperations;

struct TRestoreRequest {
    std::string DataRoot;
    int FolderNumber = 0;
    std::string FolderName;
    std::string ArchivePath;
    int Release = 0;        // from ArchiveReleaseFromFileName
    int32_t NumericVer = 0; // installed release: no upgrade for its own archives
    // How the restored folder takes the data directory's place; nullptr: the program's own.
    TFolderSwapOperations *Swap = nullptr;
    // The renames, deletions and folder flushes of the upgrade's job commits.
    TJobFileOperations *JobFileOperations = &ProgramJobFileOperations();
};

// Steps after the release check: reads the job directory, asks before replacing jobs,
// tests, extracts, upgrades and swaps, telling the user every outcome through the prompt.
// Answers true when the folder was restored.
bool RestoreFolderFromArchive(const TRestoreRequest &request, Prompt &prompt,
                              TRestoreProgress *progress = nullptr);

// The exchange of the restored folder with the old one, replaceable so that tests can stop
// a restore at each step.
class TFolderSwapOperations {
public:
    virtual ~TFolderSwapOperations() = default;
    // Exchanges the two folders in one step; false when the file system cannot.
    virtual bool Exchange(const std::string &first, const std::string &second);
    // Renames the folder (the two steps where no exchange is possible).
    virtual void Rename(const std::string &from, const std::string &to);
};

// The staging tree of a restore of the folder: ".Restore_nnnn" beside the data directories.
std::string RestoreStagingFolder(const std::string &dataRoot, int folderNumber);
// Finishes what a restore of the folder that died left: the old data directory goes back
// when it stands aside with no data directory in its place, and the staging tree goes.
// Does nothing while a restore of the folder runs; a failure is left for the next caller.
void FinishInterruptedRestore(const std::string &dataRoot, int folderNumber);
// Returns once the folders that this process's finished restores displaced are removed
// (a restore leaves that to a worker of its own); one it could not remove is left for
// the next open of its folder.
void WaitForDisplacedFolderRemoval();

// True when another user holds the lock of any job of the folder.
bool FolderHasLockedJob(const std::string &dataRoot, int folderNumber);

} // namespace twk
