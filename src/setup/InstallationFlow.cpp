/*
 * Decides whether an installation may go ahead and then starts it. InstallSystem runs its numbered
 * steps in a fixed order, from the drive and the access rights to the installed version, and
 * answers false at the first one that fails or that the user declines. Status lines, permissions,
 * free space, the backup and the worker are reached through the TInstallationActions object. The
 * order counts: the folder is made before its space is measured, and the backup has to come before
 * the worker deletes old program files.
 */
#include "setup/InstallationFlow.h"

#include "core/Drives.h"
#include "core/Files.h"
#include "core/Strings2.h"
#include "core/Version.h"
#include "core/WindowsServices.h"
#include "platform/EventPump.h"
#include "platform/Prompt.h"
#include "setup/FilePermissions.h"
#include "setup/SetupDecisions.h"
#include "setup/Shortcuts.h"
#include "setup/WholeSystemBackup.h"

#include <ctime>
#include <filesystem>
#include <optional>

namespace twk {

namespace fs = std::filesystem;

// Climbs from the target to the nearest folder that exists, since space cannot be measured for a
// missing path: with "/srv" present and "/srv/a" missing, "/srv/a/b" is measured at "/srv".
std::uint64_t TInstallationActions::FreeSpace(const std::string &target) {
    std::error_code ec;
    fs::path existing(target);
    // A relative path with no existing part ends as an empty path; the space query then fails and
    // the answer is 0.
    while (!existing.empty() && !fs::exists(existing, ec))
        existing = existing.parent_path();
    const fs::space_info space = fs::space(existing, ec);
    // The space query clears ec when it succeeds, so an error left by the loop does not count. The
    // available figure is what an unprivileged process may use and can be lower than the free
    // space. A disk that cannot be measured reads as full.
    return ec ? 0 : space.available;
}

std::chrono::system_clock::time_point TInstallationActions::Now() {
    return std::chrono::system_clock::now();
}

std::string TInstallationActions::ArchiveFolder() {
    return ProposedBackupFolder(SpecialFolderPath(CSIDL_PERSONAL, false),
                                SpecialFolderPath(CSIDL_PROFILE, false));
}

namespace {

const char kInUseMessage[] = "An existing Tarnwick is probably in use either on this computer or perhaps on "
                             "another network workstation.  You "
                             "cannot install over that Tarnwick system until it is closed.  Please have all "
                             "users exit Tarnwick, and you may "
                             "then try the installation again.";

std::string InUseMessage() {
    return std::string(kInUseMessage) + "\n\n" +
           "If you are confident that nobody is actually running Tarnwick, " +
           "restart your PC before trying again.  As a last resort, restart the sever " +
           "(assuming a network installation), and try the installation again." + "\n\n" +
           "In the rare event in which this error message persists although nobody is running Tarnwick and "
           "even "
           "though the workstation(s) and server have been restarted, it is likely that the program files in "
           "Tarnwick's home directory have somehow been flagged as read-only.  That prevents the setup "
           "program from "
           "deleting them and gives the false impression that Tarnwick is in use.  Reset the flags of all "
           "files in "
           "the the directory containing Tarnwick (traditionally named /BRK) to read-write before trying the "
           "installation again.  Enlist the aid of a professional if you are unsure as to how this is done.";
}

// The program files a running system holds open, by design name and sub-folder.
bool ProgramFilesCanBeReplaced(const std::string &target) {
    // An empty first part stands for the target folder itself.
    const std::pair<const char *, const char *> files[] = {
        {"", "TWK.Exe"}, {"TWK32", "TWK32.Exe"}, {"TWK64", "TWK64.Exe"}};
    for (const auto &[subFolder, designName] : files) {
        const std::string name = LinuxProgramFileName(designName);
        if (name.empty())
            continue;
        const std::string folder = *subFolder ? FolderAndName(target, subFolder) : target;
        // In a new folder none of these files exists yet, so a first installation depends on
        // FileCanBeOpened accepting a missing file.
        if (!FileCanBeOpened(FolderAndName(folder, name)))
            return false;
    }
    return true;
}

bool CheckAccessRights(const TInstallationChoices &choices, const std::string &target,
                       TInstallationActions &actions, Prompt &prompt) {
    // A folder that is not there yet can be neither tested nor opened to its group, so the drive
    // is tested instead and the permission choice plays no part.
    if (!FolderExists(target))
        return TestFolderAccess(choices.Drive, false, &prompt, NoEventPump());
    if (IsWindowsNTPlatform()) {
        bool grant = choices.SetFilePermissions;
        // This test runs only when the choice was cleared and gets no prompt object, unlike the
        // last one. The user is asked only if it fails.
        if (!grant && !TestFolderAccess(target, true, nullptr, NoEventPump()))
            grant = prompt.ConfirmYesNo(
                        std::string("The checkbox allowing the setup program to set file permissions was "
                                    "cleared.  However, a test of your system indicates that it is probably "
                                    "important for file permissions to be set.") +
                        "\n\n" + "Would you like to allow the system to attempt to set file permissions?") ==
                    PromptAnswer::Yes;
        // Whether the change worked is not read here, because the test below has the last word. If
        // the user declined, nothing has changed and that test decides on the rights as they are.
        if (grant)
            actions.SetFilePermissions(target);
    }
    return TestFolderAccess(target, true, &prompt, NoEventPump());
}

bool CreateTargetFolder(const std::string &drive, const std::string &target, Prompt &prompt) {
    std::error_code ec;
    // Looks at the entry itself and not at what a link points to. The caller comes here only when
    // the target is not a folder, so a plain file or a link standing in its place is removed; for
    // a link, what it points to stays.
    const fs::file_status status = fs::symlink_status(target, ec);
    if (fs::is_regular_file(status) || fs::is_symlink(status))
        fs::remove(target, ec);
    // Makes one level only, so the parent must exist. A folder that already exists gives false
    // without an error and would end in the error box too; the caller's FolderExists test keeps
    // that case out.
    if (fs::create_directory(target, ec) && !ec)
        return true;
    prompt.Beep();
    // The text relies on the order of steps in InstallSystem: as the folder was missing,
    // CheckAccessRights has tested the drive.
    prompt.ShowError(
        "Could not create the following directory: " + std::string("\n") + target + "\n\n" +
        "This error was unexpected, as Tarnwick verified that you have full access rights to Drive " + drive +
        " before attempting to create the directory." + "\n\n" + "Press OK now, cancel the installation, " +
        "and contact your network administrator for assistance.  If, and only if, " +
        "your administrator is unable to resolve the problem, contact Brennick " +
        "Industries' Technical Support Department at " + "(800) 555-0143" + ".");
    return false;
}

// Refuses a newer or too old installed system, asks before an upgrade and offers a backup of
// an existing one. Returns the installed version (0 for none), or nothing when the
// installation stops here.
std::optional<int32_t> CheckInstalledVersion(const std::string &target, TInstallationActions &actions,
                                             Prompt &prompt) {
    // 11. The installed version.
    actions.SetStatus("Determining currently installed version...");
    // Zero stands for no installed system and is a proper result, unlike the empty optional, which
    // ends the installation.
    int32_t installedVersion = 0;
    std::string completeVer, releaseDate;
    IdentifyInstalledRelease(target, installedVersion, completeVer, releaseDate);
    const TVersionDecision decision = DecideInstalledVersion(installedVersion);
    if (decision == TVersionDecision::Newer) {
        prompt.Beep();
        prompt.ShowError(VersionDecisionText(decision));
        return std::nullopt;
    }
    // 12.
    actions.SetStatus("Now installing; please wait...");
    // 13. The version decision.
    switch (decision) {
    case TVersionDecision::Upgrade:
    case TVersionDecision::ClassicUpgrade:
        prompt.Beep();
        // Closing or cancelling the question ends the installation before a backup is offered;
        // only Ok goes on.
        if (prompt.ConfirmOkCancelWarning(VersionDecisionText(decision)) != PromptAnswer::Ok)
            return std::nullopt;
        break;
    case TVersionDecision::TooOld:
        prompt.Beep();
        prompt.ShowError(VersionDecisionText(decision));
        return std::nullopt;
    default:
        break;
    }
    // 14. The backup offer.
    if (installedVersion > 0 &&
        prompt.ConfirmYesNo(
            std::string(
                "This setup program can create a backup archive of your existing Tarnwick system "
                "including all of its program files, jobs and other data.  Allowing this backup to be "
                "performed is recommended.") +
            "\n\n" + "Would you like the existing system to be backed up " +
            "before beginning the installation?") == PromptAnswer::Yes) {
        // The local time goes into the archive's name beside the installed version. The _r form
        // writes into the variable given here and not into a buffer shared with other code.
        const std::time_t now = std::chrono::system_clock::to_time_t(actions.Now());
        std::tm local{};
        localtime_r(&now, &local);
        // The second question comes only after a failed backup, because a successful one already
        // settles the condition. Yes then goes on without a backup, and any other answer ends the
        // installation.
        if (!actions.BackUpEntireSystem(target, actions.ArchiveFolder(),
                                        WholeSystemBackupArchiveName(completeVer, local)) &&
            prompt.ConfirmYesNo(GoOnWithoutBackupQuestion) != PromptAnswer::Yes) {
            prompt.ShowInformation(
                "Installation has been canceled since the backup failed.  Your existing system has not "
                "been altered.");
            return std::nullopt;
        }
    }
    return installedVersion;
}

} // namespace

// True means that the checks passed and, for a Full installation, that the worker completed; how
// the shortcuts turned out is not part of the answer. When a later step answers false, the folder
// may already have been created or its permissions changed.
bool InstallSystem(const TInstallationChoices &choices, const std::string &setupFolder,
                   const std::string &secondSetupFolder, TInstallationActions &actions,
                   std::string &programFolder, std::string &dataRoot, Prompt &prompt) {
    // 1. A drive.
    if (choices.Drive.empty()) {
        prompt.ShowError("No valid drives onto which Tarnwick can be installed could be found.");
        return false;
    }
    // 2. The target addresses the new system from now on.
    const std::string target = InstallationTarget(choices.Drive, choices.Folder);
    // Both outputs are set before the remaining checks, so they name the new target even when a
    // later step answers false. Only without a drive do they keep their old values.
    programFolder = target;
    dataRoot = target;
    // 3. Not the setup folders.
    const std::string sameFolder = SetupFolderThatIsTarget(target, setupFolder, secondSetupFolder);
    // The worker clears "*.Brk" from the target, which would take the setup archives with it if
    // the two were one folder.
    if (!sameFolder.empty()) {
        prompt.ShowError(SetupFolderIsTargetMessage(sameFolder));
        return false;
    }
    // 4. Access rights.
    if (!CheckAccessRights(choices, target, actions, prompt))
        return false;
    // 5. The folder.
    if (!FolderExists(target) && !CreateTargetFolder(choices.Drive, target, prompt))
        return false;
    // 6. Free space.
    if (!FreeSpaceIsEnough(actions.FreeSpace(target))) {
        prompt.ShowError(FreeSpaceMessage());
        return false;
    }
    // 7. The shortcut name.
    const std::string shortcutName = TrimBlanks(choices.ShortcutName);
    // The name is checked only when a shortcut is wanted, so with both boxes cleared an empty name
    // stops nothing. The trimmed name checked here is the one used at the end.
    if (choices.StartMenuShortcut || choices.DesktopShortcut) {
        const std::string error = ShortcutNameError(shortcutName);
        if (!error.empty()) {
            prompt.ShowError(error);
            return false;
        }
    }
    // 8. Program files in use.
    if (choices.InstallationType == TInstallationTypes::Full && !ProgramFilesCanBeReplaced(target)) {
        prompt.ShowError(InUseMessage());
        return false;
    }
    // 9. Any absolute setup folder will do.
    if (setupFolder.empty() || setupFolder.front() != '/') {
        prompt.ShowError(
            "Installation must be done from a folder given by its full path.  Invoking the setup routine "
            "in any other way is not supported.");
        return false;
    }
    // 10. Components.
    if (FindFileNameIgnoringCase(setupFolder, PrimaryArchiveWithoutDriveAndPath).empty()) {
        prompt.ShowError(setupFolder + " does not contain all necessary installation components!");
        return false;
    }
    // 11. to 14. The installed version, and a backup of it.
    const std::optional<int32_t> installedVersion = CheckInstalledVersion(target, actions, prompt);
    // This tests for a held value and not for the number: a held 0 goes on and makes a new system.
    if (!installedVersion)
        return false;
    // 15. The worker.
    if (choices.InstallationType == TInstallationTypes::Full &&
        !actions.RunInstallation(*installedVersion, setupFolder, target))
        return false;
    // 16. Shortcuts.
    CreateInstallationShortcuts(target, shortcutName, choices.StartMenuShortcut, choices.DesktopShortcut);
    return true;
}

} // namespace twk
