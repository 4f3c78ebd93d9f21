#include "core/Restore1.h"

#include "core/Backup1.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/Strings2.h"
#include "core/UpgradeDataStructures.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace twk {

namespace fs = std::filesystem;

namespace {

constexpr int kArchiveReleases[] = {61,  70,  71,  80,  81,  82,  83,  90,  91,  92,  100, 101, 110, 111,
                                    112, 113, 114, 120, 121, 122, 123, 124, 125, 130, 131, 140, 141, 142,
                                    150, 151, 152, 153, 154, 160};

constexpr char kReplaceQuestionEnd[] = "\" with the contents of this backup?";

// Removes the staging tree on every way out.
struct TStagingTree {
    std::string Root;
    ~TStagingTree() {
        try {
            if (FolderExists(Root))
                DeleteFolderTree(Root);
        } catch (...) {
        }
    }
};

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

std::string RestoreOpenFailedText(const std::string &archivePath) {
    return "An error occurred while opening the archive " + archivePath + "." + DoubleLineBreak +
           "The contents of the folder being restored have not been " +
           "harmed in any way, but the backup data is not usable.";
}

std::string RestoreTestFailedText(const std::string &archivePath) {
    return "An error was detected while testing the backup archive " + archivePath + "." + DoubleLineBreak +
           "The contents of the folder being restored have not been " +
           "harmed in any way, but the backup data is not usable.";
}

std::string RestoreFailedText(const std::string &archivePath) {
    return "An error occurred while restoring from the backup archive " + archivePath + "." + DoubleLineBreak +
           "The contents of the folder being restored have not been changed.";
}

std::string RestoreCompleteText(const std::string &folderName) {
    return "Folder \"" + folderName + "\" has been successfully restored.";
}

std::string RestoreJobInUseText(const std::string &folderName) {
    return "Sorry...folder \"" + folderName + "\" cannot be restored while another user has one of its jobs open." +
           "  Try again once its jobs are closed.";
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

bool RestoreFolderFromArchive(const TRestoreRequest &request, TRestoreProgress *progress) {
    const std::string &root = request.DataRoot;
    const int folder = request.FolderNumber;
    TRecordFile directoryFile;
    TJobList jobs;
    int used = 0;
    int free = 0;
    const FileOpenStatus status = ReadJobDirectoryFile(directoryFile, root, folder, jobs, used, free, false);
    if (status != kFileOpened) {
        ShowFileOpenError(JobDirectoryFileName(root, folder), status, true);
        return false;
    }
    if (used > 0 && !AskOkCancelWarning(RestoreReplaceQuestion(used, request.FolderName)))
        return false;
    if (FolderHasLockedJob(root, folder)) {
        ShowErrorBox(RestoreJobInUseText(request.FolderName));
        return false;
    }

    if (progress)
        progress->Phase("Testing...");
    std::optional<TZipReader> reader;
    try {
        reader.emplace(TZipReader::OpenFile(request.ArchivePath));
    } catch (const TwkError &) {
        ShowErrorBox(RestoreOpenFailedText(request.ArchivePath));
        return false;
    }
    try {
        reader->Test(progress);
    } catch (const TwkError &) {
        ShowErrorBox(RestoreTestFailedText(request.ArchivePath));
        return false;
    }

    if (progress)
        progress->Phase("Restoring...");
    const std::string dataDirectory = DataFolderPath(root, folder);
    TStagingTree staging{FolderAndName(fs::path(dataDirectory).parent_path().string(),
                                       ".Restore" + JobNumberSuffix(folder) + "_" + std::to_string(::getpid()))};
    TUpgradeContext context;
    try {
        if (FolderExists(staging.Root))
            DeleteFolderTree(staging.Root);
        const std::string staged = DataFolderPath(staging.Root, folder);
        ForceDirectoriesVerified(staged);
        reader->ExtractAll(staged, nullptr, progress);
        if (request.Release != request.NumericVer) {
            context.DataRoot = staging.Root;
            context.SideFolder = FolderAndName(BackupDestinationFolder(root, request.FolderName), "Not converted");
            context.FolderName = request.FolderName;
            UpgradeRestoredFolder(context, request.Release, folder);
        }
        if (FolderHasLockedJob(root, folder)) {
            ShowErrorBox(RestoreJobInUseText(request.FolderName));
            return false;
        }
        // The restored folder takes the old one's access rights, then its place.
        struct stat st;
        const bool hadFolder = ::stat(dataDirectory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        if (hadFolder)
            ::chmod(staged.c_str(), st.st_mode & 07777);
        const std::string replaced = FolderAndName(staging.Root, "Replaced");
        if (hadFolder)
            RenameDirectoryVerified(dataDirectory, replaced);
        try {
            RenameDirectoryVerified(staged, dataDirectory);
        } catch (...) {
            if (hadFolder)
                RenameDirectoryVerified(replaced, dataDirectory);
            throw;
        }
    } catch (const TwkError &) {
        ShowErrorBox(RestoreFailedText(request.ArchivePath));
        return false;
    }
    ShowInformationBox(RestoreCompleteText(request.FolderName));
    for (const TSetAsideJob &job : context.SetAside)
        if (!job.HistoryOnly) {
            ShowErrorBox(JobsSetAsideText(request.FolderName, context.SetAside));
            break;
        }
    return true;
}

} // namespace twk
