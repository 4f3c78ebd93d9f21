#include "core/Restore1.h"

#include "core/Backup1.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobCommit.h"
#include "core/Strings2.h"
#include "core/UpgradeDataStructures.h"
#include "platform/Error.h"
#include "platform/FileIdentity.h"
#include "platform/Prompt.h"
#include "platform/ShareMode.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace twk {

namespace fs = std::filesystem;

namespace {

constexpr int kArchiveReleases[] = {61,  70,  71,  80,  81,  82,  83,  90,  91,  92,  100, 101, 110, 111,
                                    112, 113, 114, 120, 121, 122, 123, 124, 125, 130, 131, 140, 141, 142,
                                    150, 151, 152, 153, 154, 160};

constexpr char kReplaceQuestionEnd[] = "\" with the contents of this backup?";

// The program's own operations hold no state.
TFolderSwapOperations &ProgramSwapOperations() {
    static TFolderSwapOperations own;
    return own;
}

bool EntryExists(const std::string &path) {
    return AnyEntryExists(path);
}

std::string RestoreLockName(const std::string &dataRoot, int folderNumber) {
    return RestoreStagingFolder(dataRoot, folderNumber) + ".Lck";
}

std::string DataParent(const std::string &dataRoot) { return FolderAndName(dataRoot, "Data"); }

// Held by a running restore of one folder, and by whoever clears what a dead one left.
class TRestoreLock {
public:
    TRestoreLock() = default;
    TRestoreLock(const TRestoreLock &) = delete;
    TRestoreLock &operator=(const TRestoreLock &) = delete;
    // The file stays, as a job's lock file does: every workstation reaches the same file by
    // its name, whatever its file system client keeps in a cache.
    ~TRestoreLock() { file_.closeQuietly(); }

    // False while another holder has it.
    bool Take(const std::string &name) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            ShareModeFile file;
            try {
                file.open(name, FileAccess::ReadWrite, FileSharing::None, ShareOpenDisposition::CreateOrTruncate);
            } catch (const TwkError &error) {
                if (IsHeldByAnotherUser(error))
                    return false;
                throw;
            }
            ::fchmod(file.descriptor(), 0666); // kept for good: every user must be able to take it
            // A removed file (an older release removed it on release) is no lock.
            RefreshNameLookup(name);
            if (DescriptorIsFileNamed(file.descriptor(), name)) {
                file_ = std::move(file);
                name_ = name;
                return true;
            }
        }
        return false;
    }

private:
    ShareModeFile file_;
    std::string name_;
};

// With the restore lock held: the old data directory goes back when a swap without
// exchange died between its renames, then the staging tree goes.
void ClearStaging(const std::string &dataRoot, int folderNumber, TEventPump &events,
                  TFolderSwapOperations &swap) {
    const std::string staging = RestoreStagingFolder(dataRoot, folderNumber);
    if (!EntryExists(staging))
        return;
    const std::string dataDirectory = DataFolderPath(dataRoot, folderNumber);
    const std::string replaced = FolderAndName(staging, "Replaced");
    if (!EntryExists(dataDirectory) && EntryExists(replaced)) {
        swap.Rename(replaced, dataDirectory);
        ProgramJobFileOperations().SyncFolder(DataParent(dataRoot));
    }
    DeleteFolderTree(staging, events);
    ProgramJobFileOperations().SyncFolder(DataParent(dataRoot));
}

// Clears the staging tree on every way out of a restore that has not handed it on.
struct TStagingTree {
    std::string DataRoot;
    int FolderNumber;
    TEventPump &Events;
    TFolderSwapOperations &Swap;
    bool HandedOn = false;
    ~TStagingTree() {
        if (HandedOn)
            return;
        try {
            ClearStaging(DataRoot, FolderNumber, Events, Swap);
        } catch (...) {
            // Left for whoever next opens the folder.
        }
    }
};

// Once the restored folder is in place and durable, the old one in the staging tree is
// removed while the user goes on. The restore lock goes with it, so that opens leave the
// tree alone meanwhile; a crash part-way leaves a staging tree beside a whole data
// directory, which the next open clears.
class TDisplacedFolderRemoval {
public:
    ~TDisplacedFolderRemoval() { Wait(); }

    void Start(std::unique_ptr<TRestoreLock> lock, const std::string &dataRoot, int folderNumber) {
        Wait();
        auto work = [lock = std::shared_ptr<TRestoreLock>(std::move(lock)), dataRoot, folderNumber] {
            try {
                ClearStaging(dataRoot, folderNumber, NoEventPump(), ProgramSwapOperations());
            } catch (...) {
                // Left for whoever next opens the folder.
            }
        };
        auto worker = std::make_unique<TWorkerThread>();
        try {
            worker->Start(work);
        } catch (const std::system_error &) {
            work(); // no thread to be had: the user waits, as before
            return;
        }
        std::lock_guard<std::mutex> guard(mutex_);
        worker_ = std::move(worker);
    }

    void Wait() {
        std::unique_ptr<TWorkerThread> worker;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            worker.swap(worker_);
        }
        if (worker)
            worker->Finish();
    }

private:
    std::mutex mutex_;
    std::unique_ptr<TWorkerThread> worker_;
};

TDisplacedFolderRemoval &DisplacedFolderRemoval() {
    // Made after the statics its worker uses, so that at exit it waits for the worker
    // before they go.
    ProgramJobFileOperations();
    ProgramFileRetryPolicy();
    NoEventPump();
    ProgramSwapOperations();
    static TDisplacedFolderRemoval removal;
    return removal;
}

constexpr std::size_t kFlushHelpers = 15;

struct TDurableEntry {
    std::string Name;
    std::string Shown; // where the user will find it once the restore is done
    bool Folder = false;
    int Descriptor = -1;
};

void OpenToMakeDurable(TDurableEntry &entry) {
    entry.Descriptor = ::open(entry.Name.c_str(), O_RDONLY | O_CLOEXEC | (entry.Folder ? O_DIRECTORY : 0));
    if (entry.Descriptor < 0)
        RaiseInOutError("The file " + entry.Shown +
                            " could not be opened to make it durable: " + std::strerror(errno),
                        errno);
}

void MakeDurable(TDurableEntry &entry) {
    const int rc = ::fsync(entry.Descriptor);
    const int error = errno;
    ::close(entry.Descriptor);
    entry.Descriptor = -1;
    if (rc != 0 && !(entry.Folder && (error == EINVAL || error == EROFS)))
        RaiseInOutError("The file " + entry.Shown + " could not be made durable: " + std::strerror(error),
                        error);
}

// Every file and folder of the tree durable before it takes the data directory's place,
// each of them: a flush of the whole file system would also wait for every other program's
// writes. Several flushes wait at once, so that the file system commits them together
// rather than one journal commit per file; the folders go last, after their files.
void FlushFolderTree(const std::string &folder, const std::string &shownAs) {
    std::vector<TDurableEntry> files;
    std::vector<TDurableEntry> folders;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        const std::string shown = (fs::path(shownAs) / it->path().lexically_relative(folder)).string();
        if (fs::is_regular_file(status))
            files.push_back({it->path().string(), shown, false});
        else if (fs::is_directory(status))
            folders.push_back({it->path().string(), shown, true});
    }
    if (ec)
        RaiseInOutError("The folder " + folder + " could not be read: " + ec.message(), ec.value());
    folders.push_back({folder, shownAs, true});
    for (std::vector<TDurableEntry> *entries : {&files, &folders}) {
        std::atomic<std::size_t> next{0};
        std::mutex failureMutex;
        std::exception_ptr failure;
        auto flushSome = [&] {
            for (std::size_t i = next++; i < entries->size(); i = next++) {
                try {
                    OpenToMakeDurable((*entries)[i]);
                    MakeDurable((*entries)[i]);
                } catch (...) {
                    std::lock_guard guard(failureMutex);
                    if (!failure)
                        failure = std::current_exception();
                    next = entries->size();
                }
            }
        };
        std::vector<TWorkerThread> helpers(std::min<std::size_t>(kFlushHelpers, entries->size() / 8));
        try {
            for (TWorkerThread &helper : helpers)
                helper.Start(flushSome);
        } catch (const std::system_error &) {
            // fewer helpers: the calling thread does the rest
        }
        flushSome();
        for (TWorkerThread &helper : helpers)
            helper.Finish();
        if (failure)
            std::rethrow_exception(failure);
    }
}

// The staged folder takes the data directory's place; the old one ends in the staging tree.
void SwapIn(const std::string &staged, const std::string &dataDirectory, const std::string &staging,
            bool hadFolder, TFolderSwapOperations &operations) {
    const std::string parent = fs::path(dataDirectory).parent_path().string();
    if (!hadFolder) {
        operations.Rename(staged, dataDirectory);
    } else if (operations.Exchange(staged, dataDirectory)) {
        ProgramJobFileOperations().SyncFolder(fs::path(staged).parent_path().string());
    } else {
        const std::string replaced = FolderAndName(staging, "Replaced");
        operations.Rename(dataDirectory, replaced);
        ProgramJobFileOperations().SyncFolder(staging);
        ProgramJobFileOperations().SyncFolder(parent);
        // A failure here leaves "Replaced" alone in the staging tree: ClearStaging puts it back.
        operations.Rename(staged, dataDirectory);
    }
    ProgramJobFileOperations().SyncFolder(parent);
}

// The staging tree is no name the user knows: a failure to write there is told as one to
// write beside the folder.
std::string RestoreFailureCause(const TwkError &error, const std::string &dataDirectory) {
    switch (error.systemErrorCode()) {
    case ENOSPC:
    case EDQUOT:
    case EROFS:
    case EFBIG:
    case EACCES:
    case EPERM:
        return "The restored jobs could not be written beside the folder " + dataDirectory + "." +
               DoubleLineBreak + PlainFailureWords(error.systemErrorCode());
    default:
        return ArchiveFailureCause(error);
    }
}

} // namespace

int ArchiveReleaseFromFileName(const std::string &fileName, int32_t numericVer) {
    const std::string name = AsciiUpperCase(fs::path(fileName).filename().string());
    for (const int release : kArchiveReleases)
        if (name == BackupArchiveName(release))
            return release;
    if (numericVer > 0 && name == BackupArchiveName(numericVer))
        return numericVer;
    return 0;
}

bool ArchiveReleaseTooOld(int release) { return release >= 61 && release <= 79; }

std::string RestoreRefusalText(const std::string &reason, const std::string &completeVer,
                               const std::string &currentArchiveName) {
    const std::string version = completeVer.empty() ? completeVer : completeVer.substr(0, completeVer.size() - 1);
    const std::string text = reason + DoubleLineBreak + "Please use the Browse button to locate an archive to restore." +
                             "  It must contain a backup " + "previously made with Tarnwick Versions 8.0 through " +
                             version + ".  " + "Such archive files always have names such as " +
                             "TWK80.BRK, TWK83.BRK, TWK92.BRK, TWK101.BRK, TWKXYZ.BRK, etc.";
    return StringReplaceUntilStable(text, "TWKXYZ.BRK", currentArchiveName, rfReplaceAll);
}

std::string RestoreReplaceQuestion(int jobCount, const std::string &folderName) {
    std::string start;
    if (jobCount <= 0)
        return start;
    if (jobCount == 1)
        start = "Are you sure you want to replace the (1) job that exists in folder \"";
    else if (jobCount == 2)
        start = "Are you sure you want to replace the (2) jobs that exist in folder \"";
    else if (jobCount <= 9)
        start = "Are you sure you want to replace all (" + std::to_string(jobCount) + ") jobs that exist in folder \"";
    else
        start = "Are you sure you want to replace all " + std::to_string(jobCount) + " jobs that exist in folder \"";
    return start + folderName + kReplaceQuestionEnd;
}

std::string RestoreOpenFailedText(const std::string &archivePath, const std::string &cause) {
    return "An error occurred while opening the archive " + archivePath + "." + DoubleLineBreak +
           "The contents of the folder being restored have not been " +
           "harmed in any way, but the backup data is not usable." +
           (cause.empty() ? cause : DoubleLineBreak + cause);
}

std::string RestoreTestFailedText(const std::string &archivePath, const std::string &cause) {
    return "An error was detected while testing the backup archive " + archivePath + "." + DoubleLineBreak +
           "The contents of the folder being restored have not been " +
           "harmed in any way, but the backup data is not usable." +
           (cause.empty() ? cause : DoubleLineBreak + cause);
}

std::string RestoreFailedText(const std::string &archivePath, const std::string &cause) {
    return "An error occurred while restoring from the backup archive " + archivePath + "." +
           DoubleLineBreak + "The contents of the folder being restored have not been changed." +
           (cause.empty() ? cause : DoubleLineBreak + cause);
}

std::string RestoreCompleteText(const std::string &folderName) {
    return "Folder \"" + folderName + "\" has been successfully restored.";
}

std::string RestoreOverLimitText(const std::string &limitFault) {
    return limitFault + DoubleLineBreak + "The contents of the folder being restored have not been " +
           "harmed in any way, but the backup data is not usable.";
}

std::string RestoreJobInUseText(const std::string &folderName) {
    return "Sorry...folder \"" + folderName + "\" cannot be restored while another user has one of its jobs open." +
           "  Try again once its jobs are closed.";
}

bool TFolderSwapOperations::Exchange(const std::string &first, const std::string &second) {
    if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0)
        return true;
    const int error = errno;
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
        return false;
    RaiseInOutError("The folders " + first + " and " + second + " could not be exchanged: " + std::strerror(error),
                    error);
}

void TFolderSwapOperations::Rename(const std::string &from, const std::string &to) {
    RenameDirectoryVerified(from, to);
}

std::string RestoreStagingFolder(const std::string &dataRoot, int folderNumber) {
    return FolderAndName(DataParent(dataRoot), ".Restore" + JobNumberSuffix(folderNumber));
}

void WaitForDisplacedFolderRemoval() {
    DisplacedFolderRemoval().Wait();
}

void FinishInterruptedRestore(const std::string &dataRoot, int folderNumber) {
    if (!EntryExists(RestoreStagingFolder(dataRoot, folderNumber)))
        return;
    try {
        TRestoreLock lock;
        if (lock.Take(RestoreLockName(dataRoot, folderNumber)))
            ClearStaging(dataRoot, folderNumber, NoEventPump(), ProgramSwapOperations());
    } catch (...) {
        // Left for the next caller.
    }
}

bool FolderHasLockedJob(const std::string &dataRoot, int folderNumber) {
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(DataFolderPath(dataRoot, folderNumber), ec)) {
        const std::string name = entry.path().filename().string();
        if (FileNameMatchesMask(name, "Job_????.Lck") && FileIsLockedInShareExclusiveMode(entry.path().string()))
            return true;
    }
    return false;
}

bool RestoreFolderFromArchive(const TRestoreRequest &request, Prompt &prompt, TRestoreProgress *progress) {
    const std::string &root = request.DataRoot;
    const int folder = request.FolderNumber;
    TRecordFile directoryFile;
    TJobList jobs;
    int used = 0;
    int free = 0;
    const FileOpenStatus status = ReadJobDirectoryFile(directoryFile, root, folder, jobs, used, free, false);
    if (status != kFileOpened) {
        ShowFileOpenError(JobDirectoryFileName(root, folder), status, true, prompt);
        return false;
    }
    if (used > 0 &&
        prompt.ConfirmOkCancelWarning(RestoreReplaceQuestion(used, request.FolderName)) != PromptAnswer::Ok)
        return false;
    if (FolderHasLockedJob(root, folder)) {
        prompt.ShowError(RestoreJobInUseText(request.FolderName));
        return false;
    }

    if (progress)
        progress->Phase("Testing...");
    std::optional<TZipReader> reader;
    try {
        reader.emplace(TZipReader::OpenFile(request.ArchivePath));
    } catch (const TwkError &error) {
        prompt.ShowError(RestoreOpenFailedText(request.ArchivePath, ArchiveFailureCause(error)));
        return false;
    }
    const std::string limitFault = reader->ExpansionLimitFault();
    if (!limitFault.empty()) {
        prompt.ShowError(RestoreOverLimitText(limitFault));
        return false;
    }

    // The archive is tested as it is extracted into the staging tree: nothing takes the
    // data directory's place until every entry has been read whole and checked.
    if (progress)
        progress->Phase("Restoring...");
    const std::string dataDirectory = DataFolderPath(root, folder);
    const std::string stagingRoot = RestoreStagingFolder(root, folder);
    TUpgradeContext context;
    TEventPump &events = progress ? static_cast<TEventPump &>(*progress) : NoEventPump();
    TDisplacedFolderRemoval &removal = DisplacedFolderRemoval();
    removal.Wait(); // this process's last restore may still hold the lock
    auto lock = std::make_unique<TRestoreLock>();
    try {
        // Another restore of this folder is running.
        if (!lock->Take(RestoreLockName(root, folder))) {
            prompt.ShowError(RestoreFailedText(request.ArchivePath, RestoreRunningElsewhereCause));
            return false;
        }
    } catch (const TwkError &error) {
        prompt.ShowError(RestoreFailedText(request.ArchivePath, ArchiveFailureCause(error)));
        return false;
    }
    TFolderSwapOperations &swap = request.Swap ? *request.Swap : ProgramSwapOperations();
    TStagingTree staging{root, folder, events, swap};
    try {
        ClearStaging(root, folder, events, swap); // what a restore that died left
        const std::string staged = DataFolderPath(stagingRoot, folder);
        ForceDirectoriesVerified(staged);
        reader->ExtractAll(staged, nullptr, progress);
        if (request.Release != request.NumericVer) {
            context.DataRoot = stagingRoot;
            context.LiveDataRoot = root;
            context.SideFolder = FolderAndName(BackupDestinationFolder(root, request.FolderName), "Not converted");
            context.FolderName = request.FolderName;
            context.JobFileOperations = request.JobFileOperations;
            UpgradeRestoredFolder(context, request.Release, folder, prompt);
        }
        if (FolderHasLockedJob(root, folder)) {
            prompt.ShowError(RestoreJobInUseText(request.FolderName));
            return false;
        }
        // The restored folder takes the old one's access rights, then its place.
        struct stat st;
        const bool hadFolder = ::stat(dataDirectory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        if (hadFolder)
            ::chmod(staged.c_str(), st.st_mode & 07777);
        FlushFolderTree(staged, dataDirectory);
        SwapIn(staged, dataDirectory, stagingRoot, hadFolder, swap);
        staging.HandedOn = true;
        removal.Start(std::move(lock), root, folder);
    } catch (const TwkError &error) {
        const std::string cause = RestoreFailureCause(error, dataDirectory);
        prompt.ShowError(reader->DamageFound() ? RestoreTestFailedText(request.ArchivePath, cause)
                                               : RestoreFailedText(request.ArchivePath, cause));
        return false;
    }
    prompt.ShowInformation(RestoreCompleteText(request.FolderName));
    for (const TSetAsideJob &job : context.SetAside)
        if (!job.HistoryOnly) {
            prompt.ShowError(JobsSetAsideText(request.FolderName, context.SetAside));
            break;
        }
    return true;
}

} // namespace twk
