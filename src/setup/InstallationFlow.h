#pragma once
// The "Install System" command without its window: the checks in their order, the
// decision on the installed version, the backup offer, the worker and the shortcuts. What
// needs a window (the permission and backup forms) or the system (free space, the clock)
// comes through TInstallationActions, so tests run the whole sequence.
#include "platform/Prompt.h"
#include "setup/Installation.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace twk {

enum class TInstallationTypes { Full, NetworkClient };

struct TInstallationChoices {
    TInstallationTypes InstallationType = TInstallationTypes::Full;
    std::string Drive; // empty when no drive is selected
    std::string Folder = "BRK";
    bool SetFilePermissions = false;
    bool StartMenuShortcut = true;
    bool DesktopShortcut = true;
    std::string ShortcutName = "Tarnwick";
};

class TInstallationActions {
public:
    virtual ~TInstallationActions() = default;
    virtual void SetStatus(const std::string &text) = 0;
    // The permission form, shown modally for the target.
    virtual void SetFilePermissions(const std::string &target) = 0;
    // The backup form, shown modally; true when the system was backed up.
    virtual bool BackUpEntireSystem(const std::string &directoryToBackUp,
                                    const std::string &archiveDriveAndPath,
                                    const std::string &archiveFileName) = 0;
    // The worker; true when the installation is complete.
    virtual bool RunInstallation(int32_t installedVersion, const std::string &setupFolder,
                                 const std::string &target) = 0;
    virtual std::uint64_t FreeSpace(const std::string &target);
    virtual std::chrono::system_clock::time_point Now();
    // The user's Documents folder, which receives the backup (made when missing; the home
    // folder where it cannot be made).
    virtual std::string ArchiveFolder();
};

// The whole sequence; true when every step passed. Each failing step has shown its
// message through the prompt; errors of the file layer and the worker raise. Once a drive is chosen, the
// target is the new system's program folder (programFolder) and data root (dataRoot).
bool InstallSystem(const TInstallationChoices &choices, const std::string &setupFolder,
                   const std::string &secondSetupFolder, TInstallationActions &actions,
                   std::string &programFolder, std::string &dataRoot, Prompt &prompt);

} // namespace twk
