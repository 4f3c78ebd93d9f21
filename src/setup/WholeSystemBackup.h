#pragma once
// The backup of a whole installed system before an installation over it: every file of
// the system's folder tree into one zip archive, each stored with its path from the root
// (without the leading separator), names as UTF-8; backup and temporary files ("*.Bak",
// "*.Tmp", "Temp*.*") at any depth are left out. The archive is written under a temporary
// name and replaces an existing one only when complete.
#include "platform/Prompt.h"

#include <ctime>
#include <string>

namespace twk {

class TZipProgress;

// "TWK" + the version text without its full stops (made safe for a file name) + "Backup"
// + the date as "MonDec14of2026" + "at" + the time as "6:21:42 PM", every ":" and blank
// of the date and time as "_", + ".Zip".
std::string WholeSystemBackupArchiveName(const std::string &versionText, const std::tm &localTime);
// The masks of the files left out.
extern const char *const WholeSystemBackupExclusions[3];

// Why the archive cannot be written in the folder (ENOENT: it is missing; EROFS: its disk
// can only be read; else: no write access).
std::string ArchiveFolderFaultText(const std::string &folder, int systemErrorCode);

// The folder proposed for the backup: the user's documents folder, made when it is missing;
// where it cannot be made, the home folder.
std::string ProposedBackupFolder(const std::string &documents, const std::string &home);

// Asked when the backup was not made: Yes goes on without one.
inline constexpr char GoOnWithoutBackupQuestion[] =
    "The existing system has not been backed up.\n\nDo you want to go on with the installation without a "
    "backup?  Choose No to cancel the installation and leave your existing system as it is.";

// Backs directoryToBackUp up to archiveDriveAndPath/archiveFileName. An existing archive
// is replaced only when the user says Yes (No leaves it and answers false). Every failure
// is shown and answers false, leaving no archive of the new backup; success shows the
// archive's size and answers true.
bool BackUpEntireSystem(const std::string &directoryToBackUp, const std::string &archiveDriveAndPath,
                        const std::string &archiveFileName, Prompt &prompt, TZipProgress *progress = nullptr);

} // namespace twk
