#include "core/Folders.h"

#include "core/Files.h"
#include "core/FilesInternal.h"
#include "core/ItemMessages.h"
#include "core/JobCommit.h"
#include "core/Math2.h"
#include "core/Restore1.h"
#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "platform/FileIdentity.h"
#include "platform/Prompt.h"
#include "platform/UserAccount.h"

#include <algorithm>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace twk {

namespace {

constexpr int kAttempts = 18;

// Each list has a lock file beside it ("Directry.Lck"), which is never erased or replaced:
// every workstation reaches the same file by its name, whatever its file system client
// keeps in a cache. A reader holds it shared (others may only read), a writer alone; the
// list itself is only ever replaced as a whole, under that hold.
std::string ListLockFileName(const std::string &listName) {
    return listName + ".Lck";
}

// Holds the list's lock file, waiting while a holder keeps this hold out. Where the lock
// file cannot be made (a folder that may only be read), the list itself is held.
FileOpenStatus HoldList(TRecordFile &file, const std::string &listName, bool exclusive) {
    std::string lockName = ListLockFileName(listName);
    if (!FileExists(lockName)) {
        const int fd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Kept for good, so every user of the shared tree must be able to take it.
            ::fchmod(fd, 0666);
            ::close(fd);
        } else {
            lockName = listName;
        }
    }
    return exclusive ? OpenFileExclusiveWithRetry(lockName, 1, false, false, file)
                     : OpenExistingFileWithRetry(lockName, 1, file);
}

FileOpenStatus ReadListFile(TRecordFile &file, const std::string &name, bool keepOpen,
                            std::vector<std::string> &names) {
    const FileOpenStatus status = HoldList(file, name, keepOpen);
    if (status != kFileOpened)
        return status;
    try {
        // Whatever another workstation wrote before our hold is read, not a cached view.
        RefreshNameLookup(name);
        if (!FileExists(name)) {
            CloseFileQuietly(file);
            return kFileNotFound;
        }
        TRecordFile list(name, file.Policy());
        SafeResetTypedFile(list, 1, kOpenReadShared);
        try {
            const std::int64_t size = list.FileSize();
            // Every slot is a name of at most 40 characters and its terminator.
            constexpr std::int64_t kListFileLimit = std::int64_t{MaxFolders} * (MaxFolderOrJobNameLength + 1);
            if (size > kListFileLimit)
                RaiseDamagedFileError(name, "The file is " + std::to_string(size) +
                                                " bytes long; a list file holds at most " +
                                                std::to_string(kListFileLimit) + ".");
            std::string bytes(static_cast<std::size_t>(size), '\0');
            if (size > 0)
                SafeBlockRead(list, bytes.data(), static_cast<std::uint32_t>(size));
            SafeCloseUntypedFile(list);
            names = ParseListFileBytes(bytes);
        } catch (...) {
            CloseFileQuietly(list);
            throw;
        }
        if (!keepOpen)
            SafeCloseUntypedFile(file);
    } catch (...) {
        CloseFileQuietly(file);
        throw;
    }
    return kFileOpened;
}

// The new list is written beside the old one and renamed over it under the writer's hold.
FileOpenStatus WriteListFile(TRecordFile &file, const std::string &name,
                             const std::vector<std::string> &names, bool alreadyOpen, bool closeAfter) {
    const std::string bytes = BuildListFileBytes(names);
    if (!alreadyOpen) {
        const FileOpenStatus status = HoldList(file, name, true);
        if (status != kFileOpened)
            return status;
    }
    // Held now: a temporary of this list beside it is a killed writer's.
    RemoveOrphanTemporaries(name);
    try {
        TSafeSaveFile save(name);
        if (!save.TryCreate(1)) {
            if (!alreadyOpen)
                CloseFileQuietly(file);
            return kFileOpenFailed;
        }
        SafeBlockWrite(save.File(), bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        SafeSyncFile(save.File());
        save.Commit();
        if (closeAfter)
            SafeCloseUntypedFile(file);
    } catch (...) {
        if (!alreadyOpen)
            CloseFileQuietly(file);
        throw;
    }
    return kFileOpened;
}

template <typename T> std::vector<std::string> NamesOf(const TSlotList<T> &list) {
    std::vector<std::string> names;
    names.reserve(ListSlotCount);
    for (const T &entry : list)
        names.push_back(entry.Name);
    return names;
}

// Shell sort as the lists have always been sorted (gap 9998, halved down to 1), of the
// slot numbers: nameOf(slot) is the slot's name. Each name is first given its rank in the
// natural order, so that the sort compares integers; the outcome is that of comparing the
// names themselves.
template <typename NameOf> std::vector<int> ShellSortedSlots(NameOf nameOf) {
    std::vector<const std::string *> distinct;
    {
        std::unordered_map<std::string_view, int> seen;
        for (int i = 1; i <= ListSlotCount; ++i)
            if (seen.emplace(nameOf(i), 0).second)
                distinct.push_back(&nameOf(i));
    }
    std::stable_sort(distinct.begin(), distinct.end(), [](const std::string *a, const std::string *b) {
        return CompareAlphaNumeric(*a, *b, false) < 0;
    });
    std::unordered_map<std::string_view, int> rankOf;
    int rank = 0;
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        if (i > 0 && CompareAlphaNumeric(*distinct[i - 1], *distinct[i], false) != 0)
            ++rank;
        rankOf[*distinct[i]] = rank;
    }
    std::vector<int> ranks(ListSlotCount + 1);
    std::vector<int> slots(ListSlotCount + 1);
    for (int i = 1; i <= ListSlotCount; ++i) {
        ranks[static_cast<std::size_t>(i)] = rankOf[nameOf(i)];
        slots[static_cast<std::size_t>(i)] = i;
    }

    for (int gap = ListSlotCount - 1; gap > 0; gap /= 2) {
        for (int i = 1; i <= ListSlotCount - gap; ++i) {
            int j = i;
            while (j > 0 && ranks[static_cast<std::size_t>(j)] > ranks[static_cast<std::size_t>(j + gap)]) {
                std::swap(slots[static_cast<std::size_t>(j)], slots[static_cast<std::size_t>(j + gap)]);
                std::swap(ranks[static_cast<std::size_t>(j)], ranks[static_cast<std::size_t>(j + gap)]);
                j -= gap;
            }
        }
    }
    return slots;
}

template <typename T> void ShellSortByName(TSlotList<T> &list) {
    const std::vector<int> slots =
        ShellSortedSlots([&list](int slot) -> const std::string & { return list[slot].Name; });
    std::vector<T> sorted;
    sorted.reserve(ListSlotCount);
    for (int i = 1; i <= ListSlotCount; ++i)
        sorted.push_back(std::move(list[slots[static_cast<std::size_t>(i)]]));
    for (int i = 1; i <= ListSlotCount; ++i)
        list[i] = std::move(sorted[static_cast<std::size_t>(i - 1)]);
}

template <typename NameOf> std::vector<int> NamedSlotsSorted(NameOf nameOf) {
    const std::vector<int> slots = ShellSortedSlots(nameOf);
    std::vector<int> named;
    for (int i = 1; i <= ListSlotCount; ++i)
        if (!nameOf(slots[static_cast<std::size_t>(i)]).empty())
            named.push_back(slots[static_cast<std::size_t>(i)]);
    return named;
}

const char *const kFolderListLiteral = "folders.txt";
const char *const kJobDirectoryLiteral = "Directry";

} // namespace

// ---------------------------------------------------------------------------------------
// Paths

std::string DataFolderPath(const std::string &dataRoot, int folderNumber) {
    return FolderAndName(FolderAndName(dataRoot, "Data"), "Data_" + ZeroPaddedNumber(folderNumber, 4));
}

std::string JobNumberSuffix(int jobNumber) {
    return "_" + ZeroPaddedNumber(jobNumber, 4);
}

std::string FolderListFileName(const std::string &dataRoot) {
    return FolderAndName(dataRoot, kFolderListLiteral);
}

std::string JobDirectoryFileName(const std::string &dataRoot, int folderNumber) {
    return DataFolderPath(dataRoot, folderNumber) + "/" + kJobDirectoryLiteral;
}

std::string JobLockFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return JobLockFileNameIn(DataFolderPath(dataRoot, folderNumber), JobNumberSuffix(jobNumber));
}

std::string JobLockFileNameIn(const std::string &dataDirectory, const std::string &jobSuffix) {
    return dataDirectory + "/Job" + jobSuffix + ".Lck";
}

void ChangeToFolderDirectory(const TFolder &folder) {
    ChangeDirectoryVerified(folder.WorkingDirectory);
}

std::string MainWindowTitleForJob(const std::string &jobName) {
    return "Tarnwick   <" + jobName + ">";
}

// ---------------------------------------------------------------------------------------
// List files

std::string BuildListFileBytes(const std::vector<std::string> &names) {
    std::string bytes;
    std::size_t total = 0;
    for (const std::string &name : names)
        total += name.size() + 1;
    bytes.reserve(total);
    for (const std::string &name : names) {
        if (!NameFitsListFile(name))
            throw TwkError("The name " + name + " cannot be stored: it contains the character " +
                               std::string(1, ListSlotTerminator) + ".",
                           ErrorKind::Range);
        bytes += name;
        bytes += ListSlotTerminator;
    }
    return bytes;
}

std::vector<std::string> ParseListFileBytes(const std::string &bytes) {
    std::vector<std::string> names(ListSlotCount);
    std::size_t pos = 0;
    for (int slot = 0; slot < ListSlotCount && pos < bytes.size(); ++slot) {
        const std::size_t end = bytes.find(ListSlotTerminator, pos);
        if (end == std::string::npos)
            break; // unterminated bytes at the end are no name; the rest stays empty
        names[static_cast<std::size_t>(slot)] = bytes.substr(pos, end - pos);
        pos = end + 1;
    }
    return names;
}

std::string NameHoldsSlotTerminatorMessage(bool folder) {
    return std::string(folder ? "A folder" : "A job") + " name may not contain the character \"\xFF\"." +
           DoubleLineBreak + "Please choose another name.";
}

bool NameFitsListFile(const std::string &name) {
    return name.find(ListSlotTerminator) == std::string::npos;
}

FileOpenStatus ReadFolderListNames(TRecordFile &file, const std::string &dataRoot,
                                   std::vector<std::string> &names, bool keepOpen) {
    return ReadListFile(file, FolderListFileName(dataRoot), keepOpen, names);
}

FileOpenStatus ReadFolderListFile(TRecordFile &file, const std::string &dataRoot, TFolderList &folders,
                                  int &usedSlots, int &freeSlots, bool keepOpen) {
    std::vector<std::string> names;
    const FileOpenStatus status = ReadFolderListNames(file, dataRoot, names, keepOpen);
    if (status != kFileOpened)
        return status;
    usedSlots = 0;
    freeSlots = 0;
    for (int i = 1; i <= ListSlotCount; ++i) {
        TFolder &folder = folders[i];
        folder.Name = std::move(names[static_cast<std::size_t>(i - 1)]);
        folder.Index = i;
        folder.WorkingDirectory = DataFolderPath(dataRoot, i);
        ++(folder.Name.empty() ? freeSlots : usedSlots);
    }
    return kFileOpened;
}

FileOpenStatus WriteFolderListFile(TRecordFile &file, const TFolderList &folders, const std::string &dataRoot,
                                   bool alreadyOpen, bool closeAfter) {
    return WriteListFile(file, FolderListFileName(dataRoot), NamesOf(folders), alreadyOpen, closeAfter);
}

FileOpenStatus ReadJobDirectoryNames(TRecordFile &file, const std::string &dataRoot, int folderNumber,
                                     std::vector<std::string> &names, bool keepOpen) {
    // A restore of the folder that died may have left its data directory aside.
    FinishInterruptedRestore(dataRoot, folderNumber);
    return ReadListFile(file, JobDirectoryFileName(dataRoot, folderNumber), keepOpen, names);
}

FileOpenStatus ReadJobDirectoryFile(TRecordFile &file, const std::string &dataRoot, int folderNumber,
                                    TJobList &jobs, int &usedSlots, int &freeSlots, bool keepOpen) {
    std::vector<std::string> names;
    const FileOpenStatus status = ReadJobDirectoryNames(file, dataRoot, folderNumber, names, keepOpen);
    if (status != kFileOpened)
        return status;
    usedSlots = 0;
    freeSlots = 0;
    for (int i = 1; i <= ListSlotCount; ++i) {
        TJob &job = jobs[i];
        job.Name = std::move(names[static_cast<std::size_t>(i - 1)]);
        job.Index = i;
        job.FilenameSuffix = JobNumberSuffix(i);
        ++(job.Name.empty() ? freeSlots : usedSlots);
    }
    return kFileOpened;
}

FileOpenStatus WriteJobDirectoryFile(TRecordFile &file, const TJobList &jobs, const std::string &dataRoot,
                                     int folderNumber, bool alreadyOpen, bool closeAfter) {
    return WriteListFile(file, JobDirectoryFileName(dataRoot, folderNumber), NamesOf(jobs), alreadyOpen,
                         closeAfter);
}

void SortFolderList(TFolderList &folders) {
    ShellSortByName(folders);
}
void SortJobList(TJobList &jobs) {
    ShellSortByName(jobs);
}

// ---------------------------------------------------------------------------------------
// Combo boxes and re-checks

std::vector<TFolderComboEntry> FolderComboEntries(const TFolderList &folders) {
    std::vector<TFolderComboEntry> entries;
    for (const int slot :
         NamedSlotsSorted([&folders](int at) -> const std::string & { return folders[at].Name; }))
        entries.push_back({folders[slot].Name, folders[slot].Index});
    return entries;
}

std::vector<TFolderComboEntry> FolderComboEntries(const std::vector<std::string> &names) {
    std::vector<TFolderComboEntry> entries;
    for (const int slot : NamedSlotsInSortedOrder(names))
        entries.push_back({names[static_cast<std::size_t>(slot - 1)], slot});
    return entries;
}

std::vector<int> NamedSlotsInSortedOrder(const std::vector<std::string> &names) {
    static const std::string kNone;
    return NamedSlotsSorted([&names](int slot) -> const std::string & {
        return static_cast<std::size_t>(slot) <= names.size() ? names[static_cast<std::size_t>(slot - 1)]
                                                              : kNone;
    });
}

int FolderComboSelection(const std::vector<TFolderComboEntry> &entries, int &selectedFolder,
                         int &selectedJob) {
    if (entries.empty())
        return -1;
    if (selectedFolder != 0) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].FolderNumber == selectedFolder)
                return static_cast<int>(i);
        selectedFolder = 0;
        selectedJob = 0;
    }
    return 0;
}

bool ValidateSelectedFolder(const std::string &dataRoot, const std::string &shownName, int folderNumber,
                            Prompt &prompt) {
    TRecordFile file;
    std::vector<std::string> names;
    const FileOpenStatus status = ReadFolderListNames(file, dataRoot, names, false);
    if (status != kFileOpened) {
        ShowFileOpenError(kFolderListLiteral, status, true, prompt);
        return false;
    }
    if (folderNumber >= 1 && folderNumber <= MaxFolders &&
        names[static_cast<std::size_t>(folderNumber - 1)] == shownName)
        return false;
    prompt.ShowError(std::string("The selected folder no longer exists.") + DoubleLineBreak +
                     "It is possible that another network user has renamed or deleted it.");
    return true;
}

bool ValidateSelectedJob(const std::string &dataRoot, int folderNumber, const std::string &shownName,
                         int jobNumber, Prompt &prompt) {
    TRecordFile file;
    std::vector<std::string> names;
    const FileOpenStatus status = ReadJobDirectoryNames(file, dataRoot, folderNumber, names, false);
    if (status != kFileOpened) {
        ShowFileOpenError(kJobDirectoryLiteral, status, true, prompt);
        return false;
    }
    if (jobNumber >= 1 && jobNumber <= MaxJobsPerFolder &&
        names[static_cast<std::size_t>(jobNumber - 1)] == shownName)
        return false;
    prompt.ShowError(
        "The selected job no longer exists.  It is possible that another network user has renamed or "
        "deleted it.");
    return true;
}

void ShowMaximumFoldersMessage(Prompt &prompt) {
    prompt.Beep();
    prompt.ShowError(std::string("The maximum number of folders") + LineBreak + "permitted by Tarnwick" +
                     LineBreak + "has already been reached." + DoubleLineBreak +
                     "Please try again after deleting " + LineBreak + "one or more unnecessary folders.");
}

// ---------------------------------------------------------------------------------------
// Job locks

// One held job lock. The held locks of the process are known by name, so that the one
// commit routine of every rewrite can check the lock of the job it writes.
struct TJobLockFile::THold {
    ShareModeFile File;
    std::string Name;
    std::string Key; // the normal form of Name
    std::mutex Mutex;
    ~THold();
};

namespace {

std::string NormalName(const std::string &name) {
    return std::filesystem::path(name).lexically_normal().string();
}

std::mutex gHeldLocksMutex;
std::unordered_map<std::string, std::weak_ptr<TJobLockFile::THold>> &HeldLocks() {
    static std::unordered_map<std::string, std::weak_ptr<TJobLockFile::THold>> held;
    return held;
}

std::shared_ptr<TJobLockFile::THold> HeldLockNamed(const std::string &name) {
    std::lock_guard guard(gHeldLocksMutex);
    auto &held = HeldLocks();
    const auto found = held.find(NormalName(name));
    return found == held.end() ? nullptr : found->second.lock();
}

enum class TLockCheck { Held, HeldByAnother, Failed };

// Takes the job lock file's sharing locks again on the held descriptor, as its open took
// them: a no-op while they are held; taken anew when the file system dropped them and nobody
// else took the job meanwhile. The sharing layer keeps its own lock layout.
TLockCheck TakeJobLockAgain(ShareModeFile &file, int &code) {
    code = file.takeLocksAgain();
    if (code == 0)
        return TLockCheck::Held;
    return code == kHeldByAnotherUserCode ? TLockCheck::HeldByAnother : TLockCheck::Failed;
}

// An open that tests for a holder keeps its lock for a moment: another holder is one that
// is still there after a few looks.
TLockCheck CheckHold(TJobLockFile::THold &hold, int &code, TFileRetryPolicy &policy) {
    constexpr int kLooks = 3;
    TLockCheck answer = TLockCheck::Failed;
    for (int look = 1; look <= kLooks; ++look) {
        answer = TakeJobLockAgain(hold.File, code);
        if (answer != TLockCheck::HeldByAnother)
            return answer;
        if (look < kLooks)
            policy.Pause(RetryPauseKind::Short);
    }
    return answer;
}

// The lock of the file that bears the name now, when the held one no longer does: free,
// it is taken in place of the held one.
TLockCheck TakeRenamedLockFile(TJobLockFile::THold &hold, int &code) {
    ShareModeFile file;
    try {
        file.open(hold.Name, FileAccess::ReadWrite, FileSharing::None,
                  ShareOpenDisposition::CreateOrTruncate);
    } catch (const TwkError &error) {
        code = error.systemErrorCode();
        return IsHeldByAnotherUser(error) ? TLockCheck::HeldByAnother : TLockCheck::Failed;
    }
    ::fchmod(file.descriptor(), 0666); // kept for good, as every job lock file
    hold.File = std::move(file);
    return TLockCheck::Held;
}

} // namespace

TJobLockFile::THold::~THold() {
    std::lock_guard guard(gHeldLocksMutex);
    auto &held = HeldLocks();
    const auto found = held.find(Key);
    if (found != held.end() && found->second.expired())
        held.erase(found);
}

TJobLockFile &TJobLockFile::operator=(TJobLockFile &&other) noexcept {
    if (this != &other) {
        hold_ = std::move(other.hold_);
        other.hold_.reset();
    }
    return *this;
}

bool TJobLockFile::IsHeld() const noexcept {
    return hold_ && hold_->File.isOpen();
}

const std::string &TJobLockFile::Name() const noexcept {
    static const std::string none;
    return hold_ ? hold_->Name : none;
}

bool TJobLockFile::HoldsNamedFile() const {
    if (!IsHeld())
        return false;
    std::lock_guard guard(hold_->Mutex);
    if (!DescriptorIsFileNamed(hold_->File.descriptor(), hold_->Name))
        return false;
    int code = 0;
    return CheckHold(*hold_, code, ProgramFileRetryPolicy()) == TLockCheck::Held;
}

void TJobLockFile::Release() {
    // The file stays: a workstation whose file system client still knows the name from a
    // cache reaches the same file, and so the same locks, as every other.
    hold_.reset();
}

bool JobIsLocked(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return FileIsLockedInShareExclusiveMode(JobLockFileName(dataRoot, folderNumber, jobNumber));
}

std::string LostJobLockMessage() {
    return "The job's files were not changed: this workstation no longer holds the job's lock (the file "
           "server may have been restarted), and another user has opened the job since." +
           std::string(DoubleLineBreak) +
           "Nothing was written, and what you changed is still here.  Ask the other user to close the job, "
           "then try again.";
}

bool IsLostJobLockMessage(const std::string &message) {
    const std::string lost = LostJobLockMessage();
    return message.size() >= lost.size() &&
           message.compare(message.size() - lost.size(), lost.size(), lost) == 0;
}

void CheckJobLockBeforeWrite(const std::string &dataDirectory, const std::string &jobSuffix,
                             TFileRetryPolicy &policy) {
    const std::shared_ptr<TJobLockFile::THold> hold =
        HeldLockNamed(JobLockFileNameIn(dataDirectory, jobSuffix));
    if (!hold)
        return;
    std::lock_guard guard(hold->Mutex);
    RefreshNameLookup(hold->Name); // whether the name still bears the held file, asked of the server
    TRetryCourse course(hold->Name);
    for (int attempt = 1;; ++attempt) {
        int code = 0;
        TLockCheck answer;
        if (hold->File.isOpen() && DescriptorIsFileNamed(hold->File.descriptor(), hold->Name)) {
            answer = CheckHold(*hold, code, policy);
        } else {
            answer = TakeRenamedLockFile(*hold, code);
        }
        if (answer == TLockCheck::Held)
            return;
        if (answer == TLockCheck::HeldByAnother)
            throw TwkError(LostJobLockMessage(), ErrorKind::InOut);
        bool pause = true;
        if (attempt >= kAttempts || !course.GoOn(code, pause)) {
            std::string text = "The lock of the job could not be checked before its files were changed:" +
                               std::string(LineBreak) + hold->Name + DoubleLineBreak +
                               "Nothing was written, and what you changed is still here.";
            const std::string words = PlainFailureWords(code);
            if (!words.empty())
                text += DoubleLineBreak + words;
            throw TwkError(text, ErrorKind::InOut, code);
        }
        if (pause)
            policy.Pause(RetryPauseKind::Short);
    }
}

bool LockJob(const std::string &dataRoot, int folderNumber, int jobNumber, TJobLockFile &lockFile,
             Prompt &prompt, TFileRetryPolicy &policy) {
    lockFile.Release();
    FinishInterruptedRestore(dataRoot, folderNumber);
    const std::string name = JobLockFileName(dataRoot, folderNumber, jobNumber);
    TRetryCourse course(name);
    int lastCode = 0;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        ShareModeFile file;
        try {
            if (int code = policy.BeforeFileCall(FileCall::Open))
                RaiseSystemFileError(code);
            // An existing file nobody holds (its holder died) is taken over and emptied.
            file.open(name, FileAccess::ReadWrite, FileSharing::None, ShareOpenDisposition::CreateOrTruncate);
        } catch (const TwkError &error) {
            lastCode = error.systemErrorCode();
            if (IsHeldByAnotherUser(error)) {
                if (attempt < kAttempts)
                    policy.Pause(RetryPauseKind::Long);
                continue;
            }
            // A file server that is away for a while is waited for; what no wait can mend
            // (no access, a disk that may only be read, a missing folder) is said at once.
            bool pause = true;
            if (!course.GoOn(lastCode, pause))
                break;
            if (pause && attempt < kAttempts)
                policy.Pause(RetryPauseKind::Short);
            continue;
        }
        // Kept for good, so every user of the shared tree must be able to take it (only its
        // owner can say so; the others find it so).
        ::fchmod(file.descriptor(), 0666);
        auto hold = std::make_shared<TJobLockFile::THold>();
        hold->File = std::move(file);
        hold->Name = name;
        hold->Key = NormalName(name);
        lockFile.hold_ = hold;
        RefreshNameLookup(name); // the check below must not be answered by a cache
        if (DescriptorIsFileNamed(hold->File.descriptor(), name)) {
            {
                std::lock_guard guard(gHeldLocksMutex);
                HeldLocks()[hold->Key] = hold;
            }
            // Whoever takes the lock finishes what an interrupted rewrite of the job left.
            try {
                RecoverJobFiles(DataFolderPath(dataRoot, folderNumber), JobNumberSuffix(jobNumber));
            } catch (...) {
                lockFile.Release();
                throw;
            }
            return true;
        }
        // The file was removed between our open and our lock (by a release that removed
        // it, or a deleted job): start again on the file that bears the name now.
        lockFile.Release();
        lastCode = 0;
    }
    const std::string words =
        lastCode == kHeldByAnotherUserCode || lastCode == 0 ? std::string() : PlainFailureWords(lastCode);
    if (words.empty()) {
        ErrorWithRestartAdvice("Job could not be locked.", true, prompt);
    } else {
        prompt.Beep();
        prompt.ShowError("Job could not be locked." + std::string(DoubleLineBreak) + words + LineBreak +
                         name);
    }
    return false;
}

void UnlockJob(TFolderAndJobCombo &slot, TJobLockFile &lockFile) {
    if (slot.Folder.Index == 0 || slot.Job.Index == 0)
        return;
    std::exception_ptr failure;
    try {
        lockFile.Release();
    } catch (...) {
        failure = std::current_exception();
    }
    slot.Folder.Index = 0;
    slot.Job.Index = 0;
    if (failure)
        std::rethrow_exception(failure);
}

void ShowJobInUseMessage(Prompt &prompt) {
    prompt.ShowError("This Job could not be accessed.  It is probably being used by another network user.");
}

std::string DataTreeSharingAdvice(const std::string &dataRoot) {
    std::vector<std::string> folders{dataRoot, dataRoot + "/Data"};
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dataRoot + "/Data", ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_directory(ec) && it->path().filename().string().rfind("Data_", 0) == 0)
            folders.push_back(it->path().string());
    for (const std::string &folder : folders) {
        if (!FolderExists(folder) ||
            ::faccessat(AT_FDCWD, folder.c_str(), R_OK | W_OK | X_OK, AT_EACCESS) == 0)
            continue;
        if (errno != EACCES && errno != EPERM)
            continue; // a server that is away says so where it is used
        struct stat st {};
        ::stat(folder.c_str(), &st);
        std::string group = std::to_string(st.st_gid);
        if (const struct group *entry = ::getgrgid(st.st_gid))
            group = entry->gr_name;
        return "Your user account (" + CurrentUserName().value_or(std::to_string(::geteuid())) +
               ") may not change the files in the Tarnwick data folder " + folder + "." + DoubleLineBreak +
               "Every Tarnwick user must be a member of the group that owns the data folders (" + group +
               "), and those folders must let that group read and write.  Ask whoever looks after the "
               "office's computers to add your account to the group and to run the setup program's file "
               "permission step on " +
               dataRoot + " again.";
    }
    return {};
}

// ---------------------------------------------------------------------------------------
// Notices

std::string ReceivingJobNoticeText(TReceivingJobKind kind, const TFolderAndJobCombo &source,
                                   const TFolderAndJobCombo &receiver) {
    const bool foldersDiffer = source.Folder.Index != receiver.Folder.Index;
    const auto place = [foldersDiffer](const TFolderAndJobCombo &combo) {
        std::string text = "\"" + combo.Job.Name;
        if (foldersDiffer)
            text += "\" in Folder \"" + combo.Folder.Name;
        return text + "\"";
    };
    std::string text;
    switch (kind) {
    case TReceivingJobKind::CopiedJob:
        text = "Job ";
        break;
    case TReceivingJobKind::ExtractedSequences:
        text = "Items containing selected sequences in Job ";
        break;
    case TReceivingJobKind::BuyList:
        text = "A buy list of the gross material required for Job ";
        break;
    }
    text += place(source);
    text += kind == TReceivingJobKind::ExtractedSequences ? " have" : " has";
    text += kind == TReceivingJobKind::BuyList ? " been sent to Job " : " been copied to Job ";
    text += place(receiver) + "." + DoubleLineBreak;
    switch (kind) {
    case TReceivingJobKind::CopiedJob:
        text += "The act of copying a job to a new one does not automatically open the copy.";
        break;
    case TReceivingJobKind::ExtractedSequences:
        text +=
            "The act of extracting sequences to a new job does not automatically open the job that received "
            "those sequences.";
        break;
    case TReceivingJobKind::BuyList:
        text += "The act of building a buy list does not automatically open the buy list.";
        break;
    }
    text += "  Would you like to close the currently-open job, and open job " + place(receiver) +
            "?  Click Yes to do so, or click No if you want Job " + place(source) + " to remain open.";
    return text;
}

bool OfferToOpenReceivingJob(TReceivingJobKind kind, const std::string &dataRoot, TJobSlots &jobSlots,
                             TJobLockFiles &lockFiles, const MainWindowTitleSetter &setTitle,
                             Prompt &prompt) {
    const std::string text = ReceivingJobNoticeText(kind, jobSlots[1], jobSlots[2]);
    if (prompt.ConfirmYesNo(text) != PromptAnswer::Yes) {
        UnlockJob(jobSlots[2], lockFiles[2]);
        return false;
    }
    UnlockJob(jobSlots[1], lockFiles[1]);
    jobSlots[1] = jobSlots[2];
    // The receiving job's lock passes to slot 1 as it is, so that no other user can take
    // the job between two locks.
    const bool lockPassed = lockFiles[2].IsHeld();
    lockFiles[1] = std::move(lockFiles[2]);
    jobSlots[2].Folder.Index = 0;
    jobSlots[2].Job.Index = 0;
    if (!lockPassed &&
        !LockJob(dataRoot, jobSlots[1].Folder.Index, jobSlots[1].Job.Index, lockFiles[1], prompt)) {
        jobSlots[1].Folder.Index = 0;
        jobSlots[1].Job.Index = 0;
        return false;
    }
    if (setTitle)
        setTitle(MainWindowTitleForJob(jobSlots[1].Job.Name));
    return true;
}

bool OfferToOpenCopiedJob(const std::string &dataRoot, TJobSlots &jobSlots, TJobLockFiles &lockFiles,
                          const MainWindowTitleSetter &setTitle, Prompt &prompt) {
    return OfferToOpenReceivingJob(TReceivingJobKind::CopiedJob, dataRoot, jobSlots, lockFiles, setTitle,
                                   prompt);
}

bool OfferToOpenJobWithExtractedSequences(const std::string &dataRoot, TJobSlots &jobSlots,
                                          TJobLockFiles &lockFiles, const MainWindowTitleSetter &setTitle,
                                          Prompt &prompt) {
    return OfferToOpenReceivingJob(TReceivingJobKind::ExtractedSequences, dataRoot, jobSlots, lockFiles,
                                   setTitle, prompt);
}

bool OfferToOpenBuyListJob(const std::string &dataRoot, TJobSlots &jobSlots, TJobLockFiles &lockFiles,
                           const MainWindowTitleSetter &setTitle, Prompt &prompt) {
    return OfferToOpenReceivingJob(TReceivingJobKind::BuyList, dataRoot, jobSlots, lockFiles, setTitle,
                                   prompt);
}

} // namespace twk
