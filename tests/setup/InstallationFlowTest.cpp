/*
 * Runs InstallSystem from the choices of the form down to the installation call, over real files
 * in a temporary folder. FakeActions stands in for the work outside the flow and records what it
 * was asked to do, while a scripted prompt gives the answers and keeps a record of what was shown.
 * Each test puts a state on disk or in the choices, calls Install and then reads these records.
 * Where a test calls Install in a loop, the fake's records carry over unless reset, so the loops
 * clear what they go on to check.
 */
#include "setup/InstallationFlow.h"

#include "common/TempDir.h"
#include "core/Version.h"
#include "platform/Prompt.h"
#include "platform/ScopedEnv.h"
#include "platform/ShareMode.h"
#include "setup/SetupDecisions.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteAllBytes;

// Starts with 50,000,000 free bytes and a backup that works, so a test changes only the answer it
// is about. The vectors grow over several Install calls; assigning a new object empties them.
class FakeActions : public TInstallationActions {
public:
    std::vector<std::string> statuses;
    std::vector<std::string> permissionForms;
    std::vector<std::string> backups; // archive folder + "/" + name
    // Empty until RunInstallation is called, which keeps a run for a new system, version 0, apart
    // from no run at all.
    std::optional<int32_t> installedVersion;
    std::uint64_t freeSpace = 50000000;
    bool backupSucceeds = true;
    std::string archiveFolder;

    void SetStatus(const std::string &text) override { statuses.push_back(text); }
    void SetFilePermissions(const std::string &target) override { permissionForms.push_back(target); }
    bool BackUpEntireSystem(const std::string &, const std::string &folder,
                            const std::string &name) override {
        backups.push_back(folder + "/" + name);
        return backupSucceeds;
    }
    bool RunInstallation(int32_t version, const std::string &, const std::string &) override {
        installedVersion = version;
        return true;
    }
    std::uint64_t FreeSpace(const std::string &) override { return freeSpace; }
    std::chrono::system_clock::time_point Now() override {
        return std::chrono::system_clock::from_time_t(1797272502); // Mon Dec 14 2026 18:21:42 UTC
    }
    std::string ArchiveFolder() override { return archiveFolder; }
};

class InstallationFlow : public ::testing::Test {
public:
    // Declared first because members below build their values from it, and so destroyed last,
    // after the environment settings that point into it.
    TempDir dir;
    test::ScopedEnv home{"HOME", dir.str()};
    test::ScopedEnv data{"XDG_DATA_HOME", (dir / "share").string()};
    test::ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").string()};
    // The backup name spells out the local time. With the zone fixed, 18:21:42 gives at6_21_42_PM
    // whatever zone the machine is in.
    test::ScopedEnv timeZone{"TZ", "UTC"};
    fs::path drive = dir / "drive";
    fs::path setup = dir / "setup";
    fs::path target = drive / "BRK";
    FakeActions actions;
    TInstallationChoices choices;
    std::string programFolder; // the holders the install form keeps
    std::string dataRoot;
    // A member rather than a local of the case that opens it: the file has to stay open after that
    // step returns, for as long as Install runs.
    ShareModeFile running; // the program file as a running program holds it

    void SetUp() override {
        fs::create_directories(drive);
        fs::create_directories(setup);
        WriteAllBytes(setup / "One.Brk", "archive");
        actions.archiveFolder = (dir / "Documents").string();
        choices.Drive = drive.string();
        choices.StartMenuShortcut = false;
        choices.DesktopShortcut = false;
    }
    // The first line of Ver.Txt is the version that the flow reads. Without a call to this there
    // is no such file, and the flow goes on with version 0.
    void Installed(int version) {
        fs::create_directories(target);
        WriteAllBytes(target / "Ver.Txt", std::to_string(version) + "\r\n16.1\r\n2026-12-01\r\n");
    }
    bool Install(Prompt &prompt) {
        return InstallSystem(choices, setup.string(), "", actions, programFolder, dataRoot, prompt);
    }
};

// The cases sit at the edges of the ranges, with 161 as this release: 161 gets the backup offer
// only, 124 an upgrade question first, 123 and 80 the classic one, while 79 and 162 are refused
// with an error. Version 0 stands for no installed system and asks nothing.
TEST_F(InstallationFlow, InstalledVersionDecidesTheQuestions) {
    const std::string upgrade = VersionDecisionText(TVersionDecision::Upgrade);
    const std::string classic = VersionDecisionText(TVersionDecision::ClassicUpgrade);
    struct TCase {
        int version;
        std::vector<PromptKind> kinds;
        bool installs;
    };
    const TCase cases[] = {
        {161, {PromptKind::ConfirmYesNo}, true},
        {124, {PromptKind::Beep, PromptKind::ConfirmOkCancel, PromptKind::ConfirmYesNo}, true},
        {123, {PromptKind::Beep, PromptKind::ConfirmOkCancel, PromptKind::ConfirmYesNo}, true},
        {80, {PromptKind::Beep, PromptKind::ConfirmOkCancel, PromptKind::ConfirmYesNo}, true},
        {79, {PromptKind::Beep, PromptKind::Error}, false},
        {162, {PromptKind::Beep, PromptKind::Error}, false},
        {0, {}, true},
    };
    for (const TCase &c : cases) {
        // Version 0 needs the folder gone, since a Ver.Txt left by the case before would be read
        // as an installed system.
        fs::remove_all(target);
        if (c.version > 0)
            Installed(c.version);
        // Clears the statuses and the version of the case before. It also empties archiveFolder,
        // which is why that is set again.
        actions = FakeActions();
        actions.archiveFolder = (dir / "Documents").string();
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::Ok, PromptAnswer::No};
        EXPECT_EQ(Install(*prompt), c.installs) << c.version;
        std::vector<PromptKind> kinds;
        for (const PromptRecord &record : prompt->records)
            kinds.push_back(record.kind);
        EXPECT_EQ(kinds, c.kinds) << c.version;
        EXPECT_EQ(actions.installedVersion, c.installs ? std::optional<int32_t>(c.version) : std::nullopt);
        const std::vector<std::string> asked = prompt->Texts(PromptKind::ConfirmOkCancel);
        if (c.version == 124) {
            EXPECT_EQ(asked, std::vector<std::string>{upgrade});
        }
        if (c.version == 123 || c.version == 80) {
            EXPECT_EQ(asked, std::vector<std::string>{classic});
        }
        if (c.version == 162) {
            // The refusal comes at the version step: a second status here would mean that the flow
            // had gone on past it.
            EXPECT_EQ(actions.statuses,
                      std::vector<std::string>{"Determining currently installed version..."});
        }
    }
    EXPECT_EQ(programFolder, target.string());
    EXPECT_EQ(dataRoot, target.string());
}

TEST_F(InstallationFlow, CancelledUpgradeAndFailedBackupLeaveTheSystem) {
    Installed(150);
    {
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::Cancel};
        EXPECT_FALSE(Install(*prompt));
        EXPECT_FALSE(actions.installedVersion);
    }
    // A failed backup asks whether to go on without one: No cancels, Yes installs.
    actions.backupSucceeds = false;
    // No has to come first: installedVersion is not reset between the rounds, and after Yes it
    // would hold 150 when No expects it empty.
    for (const PromptAnswer goOn : {PromptAnswer::No, PromptAnswer::Yes}) {
        ScopedScriptedPrompt prompt;
        // In order: go on with the upgrade, back up first, then the question that follows the
        // failed backup.
        prompt->answers = {PromptAnswer::Ok, PromptAnswer::Yes, goOn};
        actions.backups.clear();
        EXPECT_EQ(Install(*prompt), goOn == PromptAnswer::Yes);
        EXPECT_EQ(actions.installedVersion,
                  goOn == PromptAnswer::Yes ? std::optional<int32_t>(150) : std::nullopt);
        // The name carries 161, the number of this release, although 150 is installed. Hour 18 is
        // written as 6 with PM.
        EXPECT_EQ(actions.backups, std::vector<std::string>{(dir / "Documents").string() +
                                                            "/TWK161BackupMonDec14of2026at6_21_42_PM.Zip"});
        const std::vector<std::string> questions = prompt->Texts(PromptKind::ConfirmYesNo);
        // Fatal, because questions[1] below would read past the end if the second question had not
        // come.
        ASSERT_EQ(questions.size(), 2u);
        EXPECT_EQ(questions[1],
                  "The existing system has not been backed up.\n\nDo you want to go on with the "
                  "installation without a backup?  Choose No to cancel the installation and leave "
                  "your existing system as it is.");
        EXPECT_EQ(
            prompt->Texts(PromptKind::Information),
            goOn == PromptAnswer::Yes
                ? std::vector<std::string>{}
                : std::vector<std::string>{"Installation has been canceled since the backup failed.  Your "
                                           "existing system has not been altered."});
    }
}

TEST_F(InstallationFlow, ChecksBeforeAnythingIsInstalled) {
    struct TCase {
        const char *what;
        // Gets the fixture as a parameter, so its members must be public: a test class derived
        // from it could not reach protected members through a base reference.
        std::function<void(InstallationFlow &)> arrange;
        std::string error;
    };
    const TCase cases[] = {
        {"no drive", [](InstallationFlow &f) { f.choices.Drive.clear(); },
         "No valid drives onto which Tarnwick can be installed could be found."},
        {"9,999,999 bytes free", [](InstallationFlow &f) { f.actions.freeSpace = 9999999; },
         "The drive onto which you are installing Tarnwick does not contain at least 10 MB free space."},
        {"blank name",
         [](InstallationFlow &f) {
             // Two spaces count as blank. A shortcut must be asked for, or the name is not looked
             // at.
             f.choices.ShortcutName = "  ";
             f.choices.DesktopShortcut = true;
         },
         "The shortcut name you have specified is blank."},
        {"colon in name",
         [](InstallationFlow &f) {
             f.choices.ShortcutName = "a:b";
             f.choices.StartMenuShortcut = true;
         },
         "The shortcut name you have specified contains illegal characters.  The following characters may "
         "not "
         "appear in a shortcut name:\n\\  /  :  *  ?  \"  <  >  |"},
        {"setup in the target",
         [](InstallationFlow &f) {
             f.choices.Drive = f.dir.str();
             f.choices.Folder = "setup";
         },
         "The setup program has been invoked from " + setup.string() +
             " which is also the location to which the system is to be installed.  These locations are not "
             "permitted to be the same."},
        {"program in use",
         [](InstallationFlow &f) {
             // The 64-bit program's folder: the folder test opens files at the top level only.
             fs::create_directories(f.target / "TWK64");
             WriteAllBytes(f.target / "TWK64" / "twk", "program");
             f.running.open(f.target / "TWK64" / "twk", FileAccess::Read, FileSharing::Read,
                            ShareOpenDisposition::OpenExisting);
         },
         "An existing Tarnwick is probably in use either on this computer or perhaps on another network "
         "workstation.  You cannot install over that Tarnwick system until it is closed.  Please have all "
         "users exit "
         "Tarnwick, and you may then try the installation again.\n\nIf you are confident that nobody is "
         "actually "
         "running Tarnwick, restart your PC before trying again.  As a last resort, restart the sever "
         "(assuming a "
         "network installation), and try the installation again.\n\nIn the rare event in which this error "
         "message "
         "persists although nobody is running Tarnwick and even though the workstation(s) and server have "
         "been "
         "restarted, it is likely that the program files in Tarnwick's home directory have somehow been "
         "flagged as "
         "read-only.  That prevents the setup program from deleting them and gives the false impression that "
         "Tarnwick is in use.  Reset the flags of all files in the the directory containing Tarnwick "
         "(traditionally "
         "named /BRK) to read-write before trying the installation again.  Enlist the aid of a professional "
         "if you "
         "are unsure as to how this is done."},
        {"no primary archive", [](InstallationFlow &f) { fs::remove(f.setup / "One.Brk"); },
         setup.string() + " does not contain all necessary installation components!"},
    };
    // Each round rebuilds a state that would install, and arrange then breaks one thing in it. So
    // a case does not depend on its place in the table.
    for (const TCase &c : cases) {
        fs::remove_all(target);
        fs::create_directories(setup);
        WriteAllBytes(setup / "One.Brk", "archive");
        choices = TInstallationChoices();
        choices.Drive = drive.string();
        choices.StartMenuShortcut = false;
        choices.DesktopShortcut = false;
        actions = FakeActions();
        c.arrange(*this);
        ScopedScriptedPrompt prompt;
        EXPECT_FALSE(Install(*prompt)) << c.what;
        EXPECT_FALSE(actions.installedVersion) << c.what;
        // The full text of one error ties the case to its own check; another check failing instead
        // would show up here.
        EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{c.error}) << c.what;
        running.closeQuietly();
    }
}

TEST_F(InstallationFlow, NamesAreUncheckedWithoutShortcutsAndTenMillionBytesPass) {
    ScopedScriptedPrompt prompt;
    choices.ShortcutName = "a:b";
    // One byte more than the refused 9,999,999, so the 10 MB of the message means 10,000,000 and
    // not 10,485,760.
    actions.freeSpace = 10000000;
    EXPECT_TRUE(Install(*prompt));
    EXPECT_EQ(actions.installedVersion, std::optional<int32_t>(0));
    EXPECT_TRUE(prompt->records.empty());
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_FALSE(fs::exists(dir / "Desktop"));
}

TEST_F(InstallationFlow, NetworkClientInstallsNoFilesButTheShortcuts) {
    Installed(161);
    ScopedScriptedPrompt prompt;
    choices.InstallationType = TInstallationTypes::NetworkClient;
    choices.DesktopShortcut = true;
    EXPECT_TRUE(Install(*prompt));
    // The version is still read and a backup still offered, but RunInstallation is not called for
    // this type.
    EXPECT_FALSE(actions.installedVersion);
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), 1u); // the backup offer
    EXPECT_TRUE(fs::exists(dir / "Desktop" / "Tarnwick.desktop"));
}

TEST_F(InstallationFlow, PermissionFormRunsWhenCheckedOrAgreed) {
    Installed(161);
    ScopedScriptedPrompt prompt;
    // The checked box brings up the form once, and it gets the full target path.
    choices.SetFilePermissions = true;
    EXPECT_TRUE(Install(*prompt));
    EXPECT_EQ(actions.permissionForms, std::vector<std::string>{target.string()});
}

} // namespace
} // namespace twk
