#pragma once
// The installation worker: removes the old program files from the target folder, makes
// the data (a new data tree, an upgrade of the existing one, or nothing for a
// reinstallation of the current release), extracts the setup folder's archives and lays
// out the program files and the shadow folder.
//
// The archives the system cannot run without ("One.Brk", "Two.Brk", and for a new system
// the two sample archives) and the version file end the installation when they fail;
// the optional ones ("Styles.Brk", "OpenSSL.Brk", "Fonts.Brk") are skipped when absent.
// Every archive present is checked against the expansion limits and tested whole before
// anything of the target is touched; one that fails ends the installation there.
#include "platform/Prompt.h"
#include "setup/NewSystemData.h"

#include <string>

namespace twk {

inline constexpr char PrimaryArchiveWithoutDriveAndPath[] = "One.Brk";

// Extracts archiveName from sourceDriveAndPath into destinationDriveAndPath (created when
// missing). Without allowOverwrite every existing file is asked about (Yes, No, No to All,
// Yes to All). The archive is checked against the expansion limits and tested whole
// first, so a damaged or oversized one writes nothing. A
// failure shows its error box and answers false. The overall gauge ends at the given
// percentage.
bool DecompressZip(const std::string &archiveName, const std::string &sourceDriveAndPath,
                   const std::string &destinationDriveAndPath, bool allowOverwrite, bool deleteSourceArchive,
                   int overallGaugeProgressToShowAtEndOfExtraction, TInstallationProgress &progress,
                   Prompt &prompt);

// "One.Brk" into the target, existing files asked about; overall 39.
bool ExtractPrimaryArchive(const std::string &sourceFolder, const std::string &targetFolder,
                           TInstallationProgress &progress, Prompt &prompt);
// Every other archive of the setup folder; false when a required one failed.
bool ExtractSetupArchives(const std::string &sourceFolder, const std::string &targetFolder, bool newSystem,
                          TInstallationProgress &progress, Prompt &prompt);
// Top-level program files, help files and templates of earlier releases (masks matched
// without regard to case; sub-folders untouched).
void RemoveOldProgramFiles(const std::string &targetFolder, TInstallationProgress &progress);
// "Temp1qqq.Prn" .. "Temp9qqq.Prn" of the target folder.
void DeleteTemporaryPrintFiles(const std::string &targetFolder);

// The upgrade of the data of an earlier release (80 .. 160); it ends by extracting the
// primary archive. Answers false when the installation must stop.
using TUpgradeExistingData =
    std::function<bool(int installedVersion, const std::string &sourceFolder, const std::string &targetFolder,
                       TInstallationProgress &progress, Prompt &prompt)>;

// The worker. installedVersion 0 (below 80) makes a new system, CurrentRelease reinstalls,
// anything else upgrades (through upgradeExistingData when given, else UpgradeExistingData).
// Every archive present and the version file are checked before anything is touched, and
// a folder that holds data without a version file is refused. True when the installation is
// complete; false after a failure that was already shown. Failures of the file layer
// raise; what was done until then stays done.
bool RunInstallation(int installedVersion, const std::string &sourceFolder, const std::string &targetFolder,
                     TInstallationProgress &progress, Prompt &prompt,
                     const TUpgradeExistingData &upgradeExistingData = nullptr);

} // namespace twk
