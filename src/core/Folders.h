#pragma once
// The folder list of the data root ("folders.txt"), the job directory of each folder
// ("Directry"), the rules that turn folder and job numbers into paths and suffixes, and
// the job locks that keep a second user out of an open job.
//
// Both list files hold 9999 slots in slot order, each the name's Windows-1252 bytes ended
// by the byte 255 (a free slot is the byte 255 alone). A change to a list is a
// read-modify-write under one exclusive hold: read with keep-open, change the array, write
// with the already-open and close flags set. The hold is on a lock file beside the list
// ("folders.txt.Lck", "Directry.Lck"), made when missing and never erased or replaced,
// while the list itself is replaced as a whole: readers hold it shared.
#include "core/Files.h"
#include "core/Globals.h"
#include "platform/ShareMode.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace twk {

class Prompt;

inline constexpr int MaxFolders = 9999;
inline constexpr int MaxJobsPerFolder = 9999;
inline constexpr int ListSlotCount = 9999;
// Names the folder and job dialogs accept.
inline constexpr int MaxFolderOrJobNameLength = 40;
// Ends each slot of the list files.
inline constexpr char ListSlotTerminator = '\xFF';

// The 9999 slots of a list in memory; element i is slot i (folder or job number i).
// Kept on the heap, checked on access.
template <typename T> class TSlotList {
public:
    static constexpr int FirstIndex = 1;
    static constexpr int LastIndex = ListSlotCount;

    TSlotList() : items_(ListSlotCount) {}
    T &operator[](int slot) { return items_[Offset(slot)]; }
    const T &operator[](int slot) const { return items_[Offset(slot)]; }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    static std::size_t Offset(int slot) {
        if (slot < FirstIndex || slot > LastIndex)
            throw TwkError("Slot " + std::to_string(slot) + " is outside 1.." + std::to_string(LastIndex) +
                               ".",
                           ErrorKind::Range);
        return static_cast<std::size_t>(slot - 1);
    }
    std::vector<T> items_;
};

using TFolderList = TSlotList<TFolder>;
using TJobList = TSlotList<TJob>;

// ---------------------------------------------------------------------------------------
// Paths

// dataRoot/Data/Data_nnnn (no trailing separator).
std::string DataFolderPath(const std::string &dataRoot, int folderNumber);
// "_" and the job number in four digits; every per-job file name ends with it.
std::string JobNumberSuffix(int jobNumber);
std::string FolderListFileName(const std::string &dataRoot); // dataRoot/folders.txt
std::string JobDirectoryFileName(const std::string &dataRoot, int folderNumber);
// The folder's data directory, "/Job", the job suffix and ".Lck" (Job_0007.Lck).
std::string JobLockFileName(const std::string &dataRoot, int folderNumber, int jobNumber);
// The same from the data directory and the job's suffix (JobNumberSuffix).
std::string JobLockFileNameIn(const std::string &dataDirectory, const std::string &jobSuffix);
// Verifies that the folder's data directory can be entered (retried as a directory change).
// The process's current directory is never changed: every file call takes a full path.
void ChangeToFolderDirectory(const TFolder &folder);
// "Tarnwick   <name>", the main window's title while a job is open.
std::string MainWindowTitleForJob(const std::string &jobName);

// ---------------------------------------------------------------------------------------
// List files. Statuses as the open-with-wait routines answer them: 0 read or written,
// 1 the file does not exist, 2 it could not be opened, 3 another user still holds it.
// Failures of the reads and writes themselves raise.

// With keepOpen the list stays held exclusively (file is the held lock file) for the write
// that follows.
FileOpenStatus ReadFolderListFile(TRecordFile &file, const std::string &dataRoot, TFolderList &folders,
                                  int &usedSlots, int &freeSlots, bool keepOpen);
// Replaces folders.txt as a whole (a temporary file renamed over it). alreadyOpen: the
// list is held from a keep-open read. closeAfter: release it afterwards; otherwise the
// caller keeps the hold. A name holding the byte 255 raises (kind Range) before anything
// is written.
FileOpenStatus WriteFolderListFile(TRecordFile &file, const TFolderList &folders, const std::string &dataRoot,
                                   bool alreadyOpen, bool closeAfter);
FileOpenStatus ReadJobDirectoryFile(TRecordFile &file, const std::string &dataRoot, int folderNumber,
                                    TJobList &jobs, int &usedSlots, int &freeSlots, bool keepOpen);
// Only the names of the slots, slot k's at k - 1, for a reader that needs no more (the
// lists are read and held as by the two readers above).
FileOpenStatus ReadFolderListNames(TRecordFile &file, const std::string &dataRoot,
                                   std::vector<std::string> &names, bool keepOpen);
FileOpenStatus ReadJobDirectoryNames(TRecordFile &file, const std::string &dataRoot, int folderNumber,
                                     std::vector<std::string> &names, bool keepOpen);
FileOpenStatus WriteJobDirectoryFile(TRecordFile &file, const TJobList &jobs, const std::string &dataRoot,
                                     int folderNumber, bool alreadyOpen, bool closeAfter);

// The bytes of a list file, and the slots of such bytes (a file that ends early leaves
// the remaining slots empty).
std::string BuildListFileBytes(const std::vector<std::string> &names);
std::vector<std::string> ParseListFileBytes(const std::string &bytes);
// False for a name that the list format cannot hold (it contains the byte 255).
bool NameFitsListFile(const std::string &name);
// The refusal of a folder or job name that the list format cannot hold.
std::string NameHoldsSlotTerminatorMessage(bool folder);

// Shell sort of all 9999 entries by name, natural order without regard to case (empty
// names first); whole entries move, so numbers stay with their names.
void SortFolderList(TFolderList &folders);
void SortJobList(TJobList &jobs);
// The slots of names (slot k's at k - 1) that hold a name, in the order the two sorts
// above leave them.
std::vector<int> NamedSlotsInSortedOrder(const std::vector<std::string> &names);

// ---------------------------------------------------------------------------------------
// Combo boxes and re-checks

// One entry of a folder combo box: the name shown and the folder number stored with it.
struct TFolderComboEntry {
    std::string Name;
    int FolderNumber = 0;
};

// The non-empty folders of a list in natural order, for a combo box.
std::vector<TFolderComboEntry> FolderComboEntries(const TFolderList &folders);
std::vector<TFolderComboEntry> FolderComboEntries(const std::vector<std::string> &names);
// The entry to select: the one storing selectedFolder; none storing it, or selectedFolder
// 0: the first entry (and, when selectedFolder was not 0, both numbers become 0).
// Answers -1 for no entries.
int FolderComboSelection(const std::vector<TFolderComboEntry> &entries, int &selectedFolder,
                         int &selectedJob);

// True when slot folderNumber no longer holds the name shown, after telling the user
// (false, with the open error shown, when the list cannot be read).
bool ValidateSelectedFolder(const std::string &dataRoot, const std::string &shownName, int folderNumber,
                            Prompt &prompt);
bool ValidateSelectedJob(const std::string &dataRoot, int folderNumber, const std::string &shownName,
                         int jobNumber, Prompt &prompt);

void ShowMaximumFoldersMessage(Prompt &prompt);

// ---------------------------------------------------------------------------------------
// Job locks

// The held lock file of one job slot. While held, the file is open with no sharing, so
// every other process's JobIsLocked answers true; the lock falls away when the holder
// dies. Move-only; the destructor releases the lock.
class TJobLockFile {
public:
    struct THold;

    TJobLockFile() = default;
    TJobLockFile(TJobLockFile &&) noexcept = default;
    TJobLockFile &operator=(TJobLockFile &&other) noexcept;
    ~TJobLockFile() = default;

    bool IsHeld() const noexcept;
    const std::string &Name() const noexcept;
    // True while the held file is still the one that bears the name and its lock is still
    // this process's alone. A lock the file system dropped meanwhile (a file server that
    // restarted forgets its locks) is taken again when nobody else holds the job.
    bool HoldsNamedFile() const;

private:
    friend bool LockJob(const std::string &, int, int, TJobLockFile &, Prompt &, TFileRetryPolicy &);
    friend void UnlockJob(TFolderAndJobCombo &, TJobLockFile &);
    void Release();

    std::shared_ptr<THold> hold_;
};
// The lock files of JobSlots 1..3 (the workstation's JobLockFiles).
using TJobLockFiles = IndexedArray<TJobLockFile, 1, 3>;

// True when another process holds the job's lock file; false when it does not exist.
bool JobIsLocked(const std::string &dataRoot, int folderNumber, int jobNumber);
// Creates and holds the job's lock file, waiting while another user holds it and, with the
// retry layer's attempts, while the file server does not answer. When another user kept
// it the whole time, shows "Job could not be locked." with the restart advice; what no wait
// can mend (no access, a disk that may only be read, a missing folder) is said at once, in
// plain words with the file's name. A failure answers false: the caller must not adopt the
// job. A lock file left by a program that died is taken over. Once
// held, an interrupted rewrite of the job is finished (RecoverJobFiles); when that fails
// the lock is released and the failure raises.
bool LockJob(const std::string &dataRoot, int folderNumber, int jobNumber, TJobLockFile &lockFile,
             Prompt &prompt, TFileRetryPolicy &policy = ProgramFileRetryPolicy());
// With both numbers of the slot set: releases the lock file and sets the numbers to 0. The
// lock file is kept, never erased, so that every workstation always reaches the same file
// by its name, whatever its file system client keeps in a cache. A slot with a 0 number is
// left alone.
void UnlockJob(TFolderAndJobCombo &slot, TJobLockFile &lockFile);
void ShowJobInUseMessage(Prompt &prompt);

// Run before a rewrite of a job touches its files and again at its commit
// (TJobFileTransaction). Where this process holds the job's lock, makes sure it still holds
// it and nobody else does: a lock the file system dropped is taken again when it is free;
// when another user holds the job now, raises LostJobLockMessage and nothing may be
// written. A job whose lock this process does not hold is left to the caller. A check the
// file server cannot answer is retried like every file operation, then raises.
void CheckJobLockBeforeWrite(const std::string &dataDirectory, const std::string &jobSuffix,
                             TFileRetryPolicy &policy = ProgramFileRetryPolicy());
std::string LostJobLockMessage();
// Whether a failure's text is that refusal, alone or after the sentence naming what failed.
bool IsLostJobLockMessage(const std::string &message);

// What the office must do when this user cannot change the data tree (the root, its Data
// folder and the folders in it): every user must be in the tree's group, and the tree's
// folders must let that group write. Empty when the tree is open to this user.
std::string DataTreeSharingAdvice(const std::string &dataRoot);

// ---------------------------------------------------------------------------------------
// Notices after a job received a copy, extracted sequences or a buy list (job slot 2,
// locked by the caller) while job slot 1 is open. Yes: slot 2's job becomes the open job
// (slot 1, with its lock) and the title is set through setTitle; the answer is then true
// and the caller loads it. No: slot 2 is unlocked and the answer is false.

enum class TReceivingJobKind { CopiedJob = 1, ExtractedSequences = 2, BuyList = 3 };

std::string ReceivingJobNoticeText(TReceivingJobKind kind, const TFolderAndJobCombo &source,
                                   const TFolderAndJobCombo &receiver);
using MainWindowTitleSetter = std::function<void(const std::string &title)>;
bool OfferToOpenReceivingJob(TReceivingJobKind kind, const std::string &dataRoot, TJobSlots &jobSlots,
                             TJobLockFiles &lockFiles, const MainWindowTitleSetter &setTitle, Prompt &prompt);
bool OfferToOpenCopiedJob(const std::string &dataRoot, TJobSlots &jobSlots, TJobLockFiles &lockFiles,
                          const MainWindowTitleSetter &setTitle, Prompt &prompt);
bool OfferToOpenJobWithExtractedSequences(const std::string &dataRoot, TJobSlots &jobSlots,
                                          TJobLockFiles &lockFiles, const MainWindowTitleSetter &setTitle,
                                          Prompt &prompt);
bool OfferToOpenBuyListJob(const std::string &dataRoot, TJobSlots &jobSlots, TJobLockFiles &lockFiles,
                           const MainWindowTitleSetter &setTitle, Prompt &prompt);

} // namespace twk
