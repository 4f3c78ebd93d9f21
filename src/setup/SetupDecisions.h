#pragma once
// The setup program's decisions, apart from its windows: which folders hold the setup
// archives, what the installed version asks of the user, whether the target and the
// shortcut name are acceptable.
#include "platform/Prompt.h"

#include <cstdint>
#include <string>
#include <vector>

namespace twk {

// The folder that holds the setup archives (never with a trailing separator) and a second
// folder named on the command line (or empty); the target may be neither. Fixed for the run:
// the setup shell holds them and hands them to the installation form.
struct TSetupFolders {
    std::string SetupFolder;
    std::string SecondSetupFolder;
};

// Two parameters name the two folders (a trailing separator of each dropped); when either
// is not a folder the warning is shown and both are kept. Any other count gives
// defaultFolder and no second folder.
void CheckSetupDirectoryParameters(const std::vector<std::string> &parameters,
                                   const std::string &defaultFolder, std::string &setupFolder,
                                   std::string &secondSetupFolder, Prompt &prompt);

// What the installed version means for the installation.
enum class TVersionDecision {
    NewSystem,      // 0: nothing installed
    Reinstallation, // the current release
    Upgrade,        // 124 .. 160: asked
    ClassicUpgrade, // 80 .. 123: asked, the classic entry screen goes
    TooOld,         // 1 .. 79: refused
    Newer,          // above the current release: refused before any question
};
TVersionDecision DecideInstalledVersion(int32_t installedVersion);
// The question or refusal of a decision; empty for the two that ask nothing.
std::string VersionDecisionText(TVersionDecision decision);

// At least 10,000,000 bytes must be free on the target's volume.
inline constexpr std::uint64_t MinimumFreeSpaceBytes = 10000000;
bool FreeSpaceIsEnough(std::uint64_t freeBytes);
std::string FreeSpaceMessage();

// The refusal of a shortcut name (trimmed first); empty when it may be used.
std::string ShortcutNameError(const std::string &shortcutName);

// The setup folder that is the target itself, compared as directories (links and
// spellings of one folder are one folder); empty when neither is. The setup folder wins
// when both are.
std::string SetupFolderThatIsTarget(const std::string &target, const std::string &setupFolder,
                                    const std::string &secondSetupFolder);
std::string SetupFolderIsTargetMessage(const std::string &folder);

// The target: drive + "/" + folder, one trailing separator removed.
std::string InstallationTarget(const std::string &drive, const std::string &folder);

} // namespace twk
