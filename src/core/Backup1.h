#pragma once
// Backing up one job folder's data directory into a zip archive named after the installed
// release (TWK161.BRK), kept by default in the data root's "Backups" folder under the
// folder's name. The form (mainwindow/ui/TfrmBackup1) picks the folder and destination and shows
// progress; everything it decides is here.
#include "core/ZipArchive.h"

#include <cstdint>
#include <string>

namespace twk {

class Prompt;
class TwkError;

inline constexpr char BackupArchivePlaceholder[] = "TWKXY.BRK";
inline constexpr char BackupsFolderName[] = "Backups";

// "TWK", the release in decimal digits and ".BRK".
std::string BackupArchiveName(int32_t numericVer);
// Every "TWKXY.BRK" of a caption (any case) replaced by the archive name.
std::string ReplaceArchivePlaceholder(const std::string &caption, const std::string &archiveName);
// The data root, "/Backups/" and the folder name made safe for a file name.
std::string BackupDestinationFolder(const std::string &dataRoot, const std::string &folderName);

// The texts of a backup.
std::string BackupReplaceQuestion(const std::string &folderName, const std::string &archivePath);
std::string BackupNotDoneText(const std::string &folderName, const std::string &archivePath);
std::string BackupCompleteText(const std::string &folderName, const std::string &archivePath);
inline constexpr char BackupFailedText[] =
    "An error occurred while creating the backup.  The contents of the folder being backed up have not been "
    "harmed, but the backup just made is not usable.";
// A failure: BackupFailedText, then what failed and why, in plain words.
std::string BackupFailureText(const TwkError &error);
// The archive cannot even be started in the destination folder (systemErrorCode: ENOENT,
// ENOTDIR, EACCES, EROFS ...): no backup was made.
std::string BackupNotMadeText(const std::string &destinationPath, int systemErrorCode);
// What failed and why: the error's text (the file and the operation) and the cause in plain
// words; for the boxes of backups and restores.
std::string ArchiveFailureCause(const TwkError &error);
inline constexpr char BackupReleaseUnknownText[] =
    "Sorry...the installed release of Tarnwick could not be identified, so the backup archive cannot be "
    "named.  No backup has been made.";

// Backs the data directory folderPath up into destinationPath/archiveName, asking before an
// existing archive is replaced and telling the user the outcome through the prompt. The old
// archive is replaced only once the new one is complete; a failure keeps it and leaves no
// partial archive. A file of the archive's name inside the data directory is deleted first.
// Answers true when the archive was written. Release 0 (archiveName "TWK0.BRK") is refused.
bool BackUpFolderToFile(const std::string &destinationPath, const std::string &archiveName,
                        const std::string &folderPath, const std::string &folderName, Prompt &prompt,
                        TZipProgress *progress = nullptr);

} // namespace twk
