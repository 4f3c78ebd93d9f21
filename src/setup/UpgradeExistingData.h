#pragma once
// The upgrade of the data of an earlier release (80 to 160) in place, during the
// installation: the oldest trees first move their per-folder "SortDat" directories into the
// "Data" tree and get the 9,999-slot folder list and job directories and the current job
// file names; then each version range runs the converters its files need, and the primary
// archive is extracted last.
//
// Nothing the upgrade gives up is lost: the old folder list and folder directories, every
// job it must take out of its folder and every shipping history it cannot convert are
// kept under "Backups/Data_Old_Version_<V>" of the system folder, and the message names
// the place.
#include "platform/Prompt.h"
#include "setup/NewSystemData.h"

#include <string>
#include <string_view>

namespace twk {

// The old per-folder data directory: the system folder + "SortDat" + the folder's
// character code.
std::string OldSortDataFileName(const std::string &systemFolder, int folderNumber, Prompt &report);
// Where the upgrade from release V keeps what it replaces or takes away.
std::string OldDataBackupFolder(const std::string &systemFolder, int installedVersion);

// The 22 price-unit bytes of the releases before 125 as the 24 of the current file: bytes
// 1 to 15 kept, 16 = old 15, 17 and 18 = old 16, 19 to 24 = old 17 to 22. Any other size
// raises the damaged-file error naming fileName (a file already converted is never
// shifted twice).
std::string ConvertEstimatingDefaultsBytes(std::string_view bytes, const std::string &fileName);
// The same on the system folder's "Estimate.Def"; failures are shown and the upgrade goes on.
void UpgradeEstimatingDefaultsFile(const std::string &systemFolder, Prompt &prompt);

// The four steps of the old layout (releases up to 141); each drives the task gauge.
void MoveOldFolderDataIntoDataTree(int installedVersion, const std::string &systemFolder,
                                   TInstallationProgress &progress, Prompt &prompt);
void UpgradeFolderListFile(int installedVersion, const std::string &systemFolder,
                           TInstallationProgress &progress, Prompt &prompt);
void UpgradeJobDirectoryFiles(int installedVersion, const std::string &systemFolder,
                              TInstallationProgress &progress, Prompt &prompt);
void RenameJobFilesToCurrentNames(int installedVersion, const std::string &systemFolder,
                                  TInstallationProgress &progress, Prompt &prompt);

// The whole upgrade; false when the primary archive could not be extracted (already
// shown), which ends the installation. Failures the file layer raises pass on.
bool UpgradeExistingData(int installedVersion, const std::string &sourceFolder,
                         const std::string &systemFolder, TInstallationProgress &progress, Prompt &prompt);

} // namespace twk
