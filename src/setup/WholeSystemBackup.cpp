/*
 * Names, places and writes the zip archive of an installed system, and tells the user how it went.
 * BackUpEntireSystem settles the question of an existing archive first, then checks the target
 * folder, then the source folder, and only then lets CreateZipFromFolder write. Refusal and
 * failure both answer false after a message, so the caller needs no message of its own. The name
 * and folder helpers keep no state and can be called beforehand to propose where the archive goes.
 */
#include "setup/WholeSystemBackup.h"

#include "core/Backup1.h"
#include "core/Files.h"
#include "core/ZipArchive.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "platform/Prompt.h"

#include <cerrno>
#include <filesystem>
#include <unistd.h>

namespace twk {

namespace fs = std::filesystem;

const char *const WholeSystemBackupExclusions[3] = {"*.Bak", "*.Tmp", "Temp*.*"};

// Builds the name from the fields of t as they stand, without normalizing the date. Day and hour
// are not padded, so the names do not sort by time.
std::string WholeSystemBackupArchiveName(const std::string &versionText, const std::tm &t) {
    static const char *const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string version;
    for (char c : versionText)
        if (c != '.')
            version += c;
    // A version text is outside input: nothing in it may make a path of the name.
    version = version.empty() ? version : MakeValidFileName(version, true);

    // The 24-hour value becomes a 12-hour one: 0 gives 12 AM, 12 gives 12 PM and 18 gives 6 PM.
    const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    auto twoDigits = [](int value) { return std::string(value < 10 ? "0" : "") + std::to_string(value); };
    // The double remainder keeps the index inside the table even for a negative field: a weekday
    // of -1 gives (-1 + 7) % 7 = 6, "Sat".
    std::string stamp = std::string(kDays[((t.tm_wday % 7) + 7) % 7]) + kMonths[((t.tm_mon % 12) + 12) % 12] +
                        std::to_string(t.tm_mday) + "of" + std::to_string(t.tm_year + 1900) + "at" +
                        std::to_string(hour12) + ":" + twoDigits(t.tm_min) + ":" + twoDigits(t.tm_sec) + " " +
                        (t.tm_hour < 12 ? "AM" : "PM");
    for (char &c : stamp)
        if (c == ':' || c == ' ')
            c = '_';
    return "TWK" + version + "Backup" + stamp + ".Zip";
}

std::string ArchiveFolderFaultText(const std::string &folder, int systemErrorCode) {
    switch (systemErrorCode) {
    case ENOENT:
        return "The folder " + folder + " does not exist.";
    case EROFS:
        return "The disk of the folder " + folder + " can only be read.";
    default:
        return "You are not allowed to write in the folder " + folder + ".";
    }
}

// The home folder is the answer only when it exists. With neither folder usable the documents
// folder is still returned, and BackUpEntireSystem then reports it as missing.
std::string ProposedBackupFolder(const std::string &documents, const std::string &home) {
    std::error_code ec;
    if (fs::is_directory(documents, ec))
        return documents;
    try {
        ForceDirectoriesVerified(documents);
        return documents;
    } catch (const TwkError &) {
        return fs::is_directory(home, ec) ? home : documents;
    }
}

bool BackUpEntireSystem(const std::string &directoryToBackUp, const std::string &archiveDriveAndPath,
                        const std::string &archiveFileName, Prompt &prompt, TZipProgress *progress) {
    const std::string archive = FolderAndName(archiveDriveAndPath, archiveFileName);
    std::error_code ec;
    // symlink_status does not follow a link, so a link whose target is gone also counts as an
    // existing archive and is asked about.
    if (fs::exists(fs::symlink_status(archive, ec))) {
        const std::string question =
            "The system located at " + directoryToBackUp +
            " is about to be backed up to the following archive file: " + "\n" + archiveFileName + "\n\n" +
            "The archive file is to be placed in this folder:" + "\n" + archiveDriveAndPath + "\n\n" +
            "However, " + archiveFileName + " already exists " + "in folder " + archiveDriveAndPath + "." +
            "\n\n" + "Do you want to replace the existing archive with the new backup?";
        if (prompt.ConfirmYesNo(question) != PromptAnswer::Yes) {
            prompt.ShowInformation("The system located at " + directoryToBackUp +
                                   " has NOT been backed up, and the existing " + archive + " archive " +
                                   " was left undisturbed.");
            return false;
        }
        // The old archive stays until the new one replaces it whole.
    }

    TZipCreateOptions options;
    options.CompressionLevel = 7;
    // Names are stored from the root, which is why the folder is made absolute before it is handed
    // to CreateZipFromFolder.
    options.RelativeNames = false;
    options.Utf8Names = true;
    options.ExclusionMasks.assign(std::begin(WholeSystemBackupExclusions),
                                  std::end(WholeSystemBackupExclusions));
    // Only a TwkError is turned into a message here; an exception of another type passes on to the
    // caller.
    try {
        // The folder is checked before writing so that the message can name the exact cause.
        // Anything that is not a directory, even a plain file of that name, is reported as ENOENT;
        // otherwise errno is read straight after access fails, before another call can change it.
        const int fault = !fs::is_directory(archiveDriveAndPath, ec)         ? ENOENT
                          : ::access(archiveDriveAndPath.c_str(), W_OK) != 0 ? errno
                                                                             : 0;
        if (fault != 0) {
            prompt.ShowError("An error occurred while opening (creating) the archive " + archive + ".\n\n" +
                             ArchiveFolderFaultText(archiveDriveAndPath, fault));
            return false;
        }
        if (!fs::is_directory(directoryToBackUp, ec))
            throw TwkError("The folder " + directoryToBackUp + " of the system does not exist.",
                           ErrorKind::InOut);
        CreateZipFromFolder(archive, fs::absolute(directoryToBackUp).string(), options, progress);
    } catch (const TwkError &error) {
        prompt.ShowError("An error occurred while adding files to the archive " + archive + ".\n\n" +
                         ArchiveFailureCause(error));
        return false;
    }
    // Reached only when the archive is complete, so the size shown is that of the finished file.
    prompt.ShowInformation(
        "All files were successfully backed up to the following archive file:" + std::string("\n") +
        archiveFileName + "\n\n" + "The archive file was placed in this folder:" + "\n" +
        archiveDriveAndPath + "\n\n" + "After compression, the resulting archive file occupies " +
        FormatNumber(static_cast<double>(FileSizeByName(archive)), 0) + " bytes." + "\n\n" +
        "You may wish to later transfer the archive file to off-site storage by " +
        "burning it to optical media (CD/DVD), transferring it to a cloud-based backup area, etc.");
    return true;
}

} // namespace twk
