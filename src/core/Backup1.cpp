#include "core/Backup1.h"

#include "core/Files.h"
#include "core/Strings2.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

namespace twk {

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

bool BackUpFolderToFile(const std::string &destinationPath, const std::string &archiveName,
                        const std::string &folderPath, const std::string &folderName, Prompt &prompt,
                        TZipProgress *progress) {
    if (archiveName == BackupArchiveName(0)) {
        prompt.ShowError(BackupReleaseUnknownText);
        return false;
    }
    const std::string archivePath = FolderAndName(destinationPath, archiveName);
    if (AnyEntryExists(archivePath) &&
        prompt.ConfirmYesNo(BackupReplaceQuestion(folderName, archivePath)) != PromptAnswer::Yes) {
        prompt.ShowInformation(BackupNotDoneText(folderName, archivePath));
        return false;
    }
    try {
        DeleteFileIfPresent(FolderAndName(folderPath, archiveName), true);
        TZipCreateOptions options;
        options.CompressionLevel = 7;
        CreateZipFromFolder(archivePath, folderPath, options, progress);
    } catch (const TwkError &) {
        prompt.ShowError(BackupFailedText);
        return false;
    }
    prompt.ShowInformation(BackupCompleteText(folderName, archivePath));
    return true;
}

} // namespace twk
