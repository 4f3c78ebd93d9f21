/*
 * Backs up a job folder into one zip archive and words the messages that go with it.
 * BackUpFolderToFile checks in turn that the release is known, that the destination can be written
 * and that an existing archive may be replaced. Each refusal shows its own message and returns
 * false before anything is deleted or written. A TwkError raised while zipping is shown to the
 * user and also answered with false.
 */
#include "core/Backup1.h"

#include "core/Files.h"
#include "core/Strings2.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace twk {

// Release 120 gives TWK120.BRK. Release 0 gives TWK0.BRK, which BackUpFolderToFile takes as the
// sign of an unknown release.
std::string BackupArchiveName(int32_t numericVer) { return "TWK" + std::to_string(numericVer) + ".BRK"; }

std::string ReplaceArchivePlaceholder(const std::string &caption, const std::string &archiveName) {
    return StringReplaceUntilStable(caption, BackupArchivePlaceholder, archiveName, rfReplaceAll | rfIgnoreCase);
}

std::string BackupDestinationFolder(const std::string &dataRoot, const std::string &folderName) {
    return FolderAndName(FolderAndName(dataRoot, BackupsFolderName), MakeValidFileName(folderName, true));
}

std::string BackupReplaceQuestion(const std::string &folderName, const std::string &archivePath) {
    return "All jobs in folder \"" + folderName + "\" are about to be backed up to the following archive: " +
           LineBreak + archivePath + DoubleLineBreak + "However, " + archivePath + " already exists." +
           DoubleLineBreak + "Do you want to replace the existing archive with the new backup?";
}

std::string BackupNotDoneText(const std::string &folderName, const std::string &archivePath) {
    return "Job folder \"" + folderName + "\" has NOT been backed up, and the existing archive stored in " +
           archivePath + " was left undisturbed.";
}

std::string BackupCompleteText(const std::string &folderName, const std::string &archivePath) {
    return "Backup is complete.  All jobs in folder \"" + folderName +
           "\" have been backed up to the following archive: " + LineBreak + archivePath;
}

// Where there are no plain words for the error code, the message stands alone, without blank lines
// trailing after it.
std::string ArchiveFailureCause(const TwkError &error) {
    const std::string words = PlainFailureWords(error.systemErrorCode());
    return words.empty() ? error.message() : error.message() + DoubleLineBreak + words;
}

std::string BackupFailureText(const TwkError &error) {
    return std::string(BackupFailedText) + DoubleLineBreak + ArchiveFailureCause(error);
}

// Each cause finishes the sentence after the colon, so the fixed ones start in lower case and
// carry their own full stop; the system's text has one added.
std::string BackupNotMadeText(const std::string &destinationPath, int systemErrorCode) {
    std::string cause;
    switch (systemErrorCode) {
    case ENOENT:
        cause = "the folder does not exist.";
        break;
    case ENOTDIR:
        cause = "it is not a folder.";
        break;
    case EACCES:
    case EPERM:
        cause = "you are not allowed to write in it.";
        break;
    case EROFS:
        cause = "its disk can only be read.";
        break;
    default:
        cause = std::string(std::strerror(systemErrorCode)) + ".";
    }
    return std::string(
               "An error occurred while creating the backup.  The contents of the folder being backed "
               "up have not been harmed, and no backup has been made.") +
           DoubleLineBreak + "The archive cannot be written in the folder " + destinationPath + ": " + cause;
}

namespace {

// Why no archive can be started in the folder: 0 when nothing stands in the way.
int DestinationFault(const std::string &destinationPath) {
    // stat follows symbolic links, so a link to a folder passes as a folder.
    struct stat st {};
    if (::stat(destinationPath.c_str(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    // Creating an entry in a folder takes search permission as well as write permission.
    if (::access(destinationPath.c_str(), W_OK | X_OK) != 0)
        return errno;
    return 0;
}

} // namespace

bool BackUpFolderToFile(const std::string &destinationPath, const std::string &archiveName,
                        const std::string &folderPath, const std::string &folderName, Prompt &prompt,
                        TZipProgress *progress) {
    if (archiveName == BackupArchiveName(0)) {
        prompt.ShowError(BackupReleaseUnknownText);
        return false;
    }
    if (const int fault = DestinationFault(destinationPath)) {
        prompt.ShowError(BackupNotMadeText(destinationPath, fault));
        return false;
    }
    const std::string archivePath = FolderAndName(destinationPath, archiveName);
    // Asked only when the name is already taken; any answer but Yes leaves what is there alone.
    if (AnyEntryExists(archivePath) &&
        prompt.ConfirmYesNo(BackupReplaceQuestion(folderName, archivePath)) != PromptAnswer::Yes) {
        prompt.ShowInformation(BackupNotDoneText(folderName, archivePath));
        return false;
    }
    try {
        // An archive of the same name inside the job folder goes first, so that it is not packed
        // into the new one. This comes after the question, so a declined backup deletes nothing.
        DeleteFileIfPresent(FolderAndName(folderPath, archiveName), true);
        TZipCreateOptions options;
        options.CompressionLevel = 7;
        CreateZipFromFolder(archivePath, folderPath, options, progress);
    } catch (const TwkError &error) {
        // Only TwkError becomes a message here; other exceptions pass on to the caller.
        prompt.ShowError(BackupFailureText(error));
        return false;
    }
    prompt.ShowInformation(BackupCompleteText(folderName, archivePath));
    return true;
}

} // namespace twk
