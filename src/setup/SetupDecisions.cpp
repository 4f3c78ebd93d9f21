/*
 * Turns what the setup program knows (parameters, a version number, free bytes, a shortcut name,
 * paths) into a choice, a path or a message text. No function keeps state between calls, and the
 * one that speaks to the user itself is CheckSetupDirectoryParameters. For the others a caller
 * first asks for the verdict and then shows the matching text; an empty string means there is
 * nothing to report.
 */
#include "setup/SetupDecisions.h"

#include "core/Files.h"
#include "core/Strings2.h"
#include "core/Version.h"
#include "platform/Prompt.h"

#include <filesystem>

namespace twk {

namespace fs = std::filesystem;

namespace {

std::string WithoutTrailingSeparator(std::string folder) {
    // A lone "/" is kept, since without it the root would become an empty path. One separator
    // goes, so "/a//" becomes "/a/".
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

void CheckSetupDirectoryParameters(const std::vector<std::string> &parameters,
                                   const std::string &defaultFolder, std::string &setupFolder,
                                   std::string &secondSetupFolder, Prompt &prompt) {
    if (parameters.size() == 2) {
        setupFolder = parameters[0];
        secondSetupFolder = WithoutTrailingSeparator(parameters[1]);
        // A wrong folder leads to a warning and no more: both values stay set for the caller. The
        // message quotes the parameters as they were passed, before any trimming.
        if (!FolderExists(setupFolder) || !FolderExists(secondSetupFolder))
            prompt.ShowError(
                "The setup program has been passed directory parameters of " + parameters[0] + " and " +
                parameters[1] + "." + "\n\n" +
                "One or both of these parameters is incorrect.  Program operation will continue, " +
                "but results will be unpredictable.");
    } else {
        setupFolder = defaultFolder;
        secondSetupFolder.clear();
    }
    // Serves both branches, so the default folder is trimmed as well; the second folder was
    // trimmed in its own branch.
    setupFolder = WithoutTrailingSeparator(setupFolder);
}

TVersionDecision DecideInstalledVersion(int32_t v) {
    // The tests go from the highest limit down, so each needs just its lower bound and their order
    // matters: 123 fails the test for 124 and becomes ClassicUpgrade at 80. Zero and negative
    // numbers pass all tests by and mean a new system.
    if (v > CurrentRelease)
        return TVersionDecision::Newer;
    if (v == CurrentRelease)
        return TVersionDecision::Reinstallation;
    if (v >= 124)
        return TVersionDecision::Upgrade;
    if (v >= 80)
        return TVersionDecision::ClassicUpgrade;
    if (v >= 1)
        return TVersionDecision::TooOld;
    return TVersionDecision::NewSystem;
}

std::string VersionDecisionText(TVersionDecision decision) {
    switch (decision) {
    case TVersionDecision::Newer:
        return std::string(
                   "A Tarnwick system is already present on the selected drive, and the system you are "
                   "attempting to install is older than the installed version.  You can install new systems "
                   "over old ones (i.e., \"upgrade\" installations), but old versions cannot be loaded over "
                   "newer ones.  Thus, this installation cannot be carried out.") +
               "\n\n" +
               "Press OK now.  You can then cancel the installation, or install to a different drive.";
    case TVersionDecision::Upgrade:
        return std::string(
                   "An existing Tarnwick system is already installed.  Installing the new system to the old "
                   "one's directory will cause the existing system to be upgraded.") +
               "\n\n" + "If you are installing on a network drive, please " +
               "make sure that no users are accessing the existing " + "Tarnwick software system before " +
               "pressing Ok to proceed with the upgrade." + "\n\n" +
               "If you are upgrading a stand-alone PC rather than a network " +
               "station, you can immediately push Ok if you wish to upgrade " +
               "the existing Tarnwick system." + "\n\n" +
               "Pressing Cancel will leave the existing system undisturbed.";
    case TVersionDecision::ClassicUpgrade:
        return std::string(
                   "Upgrading to the new version removes the \"classic\" material entry screen.  That was an "
                   "old DOS-based screen that some veteran users continued to utilize even after the modern, "
                   "Windows-based entry screen with a Graphical User Interface (GUI) was introduced in "
                   "2007.") +
               "\n\n" +
               "If you do not wish to upgrade, press Cancel at this time.  To continue upgrading, make " +
               "sure that no other network users are currently accessing Tarnwick (not a " +
               "concern for standalone systems), and press Ok.";
    case TVersionDecision::TooOld:
        return std::string("An older Tarnwick system is already installed.  That system is too old to "
                           "upgrade to this "
                           "new version, so you cannot install the new system in the old one's directory.") +
               "\n\n" + "Press OK now.  You can then cancel the installation.";
    case TVersionDecision::NewSystem:
    // Neither asks anything, so both reach the empty text below.
    case TVersionDecision::Reinstallation:
        break;
    }
    return {};
}

bool FreeSpaceIsEnough(std::uint64_t freeBytes) {
    // The limit itself passes: 10,000,000 free bytes are enough, 9,999,999 are not.
    return freeBytes >= MinimumFreeSpaceBytes;
}

std::string FreeSpaceMessage() {
    // Decimal megabytes: 10000000 / 1000000 gives 10. A limit that is not a whole million would be
    // shown rounded down.
    return "The drive onto which you are installing Tarnwick does not contain at least " +
           std::to_string(MinimumFreeSpaceBytes / 1000000) + " MB free space.";
}

std::string ShortcutNameError(const std::string &shortcutName) {
    // The trimmed copy serves the test alone; the caller's string keeps its blanks.
    const std::string name = TrimBlanks(shortcutName);
    if (name.empty())
        return "The shortcut name you have specified is blank.";
    static const std::string kIllegal = "\\/:*?\"<>|";
    if (name.find_first_of(kIllegal) == std::string::npos)
        return {};
    std::string list;
    // Builds the list from the same string the test used, so message and rule cannot differ: nine
    // characters, two blanks between neighbours.
    for (char c : kIllegal) {
        if (!list.empty())
            list += "  ";
        list += c;
    }
    return "The shortcut name you have specified contains illegal characters.  The following characters may "
           "not "
           "appear in a shortcut name:" +
           std::string("\n") + list;
}

std::string SetupFolderThatIsTarget(const std::string &target, const std::string &setupFolder,
                                    const std::string &secondSetupFolder) {
    auto same = [&](const std::string &folder) {
        std::error_code ec;
        // An empty folder is ruled out before the disk is asked. With the error_code form a target
        // that does not exist yet raises nothing and counts as a different folder.
        return !folder.empty() && fs::equivalent(target, folder, ec) && !ec;
    };
    if (same(setupFolder))
        return setupFolder;
    if (same(secondSetupFolder))
        return secondSetupFolder;
    return {};
}

std::string SetupFolderIsTargetMessage(const std::string &folder) {
    return "The setup program has been invoked from " + folder +
           " which is also the location to which the system is to be installed.  These locations " +
           "are not permitted to be the same.";
}

std::string InstallationTarget(const std::string &drive, const std::string &folder) {
    std::string base = drive;
    // Strips the separators down to a lone "/", so "/mnt/usb//" and "BRK" give "/mnt/usb/BRK".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    // The root is a case of its own, or "/" and "BRK" would give "//BRK". An empty drive gives
    // "/BRK" too, so a caller has to deal with a missing drive first.
    return WithoutTrailingSeparator(base == "/" ? "/" + folder : base + "/" + folder);
}

} // namespace twk
