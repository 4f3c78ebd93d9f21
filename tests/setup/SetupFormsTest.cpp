/*
 * Drives the setup forms without a user: buttons are clicked in code, prompts are answered from a
 * script, and folders, environment variables and drives are all set up by the tests. Scans,
 * installations, backups and permission grants run on workers and hand their results over through
 * the event loop, so a test has to start the work, pump events with one of the wait helpers, and
 * only then look at the form. The install form gets its drives from FakeDrives; the shell tests
 * share a fixture that packs small archives and swaps the display style service.
 */
#include "setup/ui/TfrmBackUpEntireSystemToArchive.h"
#include "setup/ui/TfrmInstallTWK.h"
#include "setup/ui/TfrmSetFilePermissions.h"
#include "setup/ui/TfrmShell.h"

#include "common/TempDir.h"
#include "core/DisplayStyles.h"
#include "core/Version.h"
#include "core/ZipArchive.h"
#include "platform/Prompt.h"
#include "platform/ScopedEnv.h"
#include "platform/SpecialFolders.h"
#include "setup/SetupDecisions.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteAllBytes;

// Fake mounts: the versions their "BRK" folders hold; -1 never answers.
TDriveScanServices FakeDrives(std::vector<std::pair<std::string, int>> full,
                              std::vector<std::pair<std::string, int>> network = {}) {
    // Both services share this map: ValidDrives fills it and Read looks versions up in it. Shared
    // ownership keeps it alive for a worker that is still reading.
    auto versions = std::make_shared<std::map<std::string, int>>();
    // Nothing sets this promise. When its last owner goes, the shared future becomes ready with a
    // broken promise error, and a reader blocked in wait_for returns; it does not throw, because
    // the result is never fetched.
    auto hang = std::make_shared<std::promise<void>>();
    auto released = std::make_shared<std::shared_future<void>>(hang->get_future().share());
    TDriveScanServices services;
    // The promise lives as long as the form: a hung reader is released when the form goes.
    services.ValidDrives = [full, network, versions, hang](bool networkOnly) {
        // The scan has to ask for the drives before it reads any folder, since this call enters
        // the versions under the path that Read will be given.
        TValidDriveList drives;
        for (const auto &[drive, version] : networkOnly ? network : full) {
            drives.push_back(drive);
            (*versions)[DriveAndPathOf(drive)] = version;
        }
        return drives;
    };
    services.Read = [versions, released](const std::string &folder) {
        // Throws for a folder that ValidDrives has not listed, so a read of an unexpected path
        // does not pass as an empty drive.
        const int version = versions->at(folder);
        if (version < 0)
            released->wait_for(std::chrono::seconds(30));
        // A hung drive's -1 becomes 0, the value for no system, once its reader is let go. The
        // second member is true for release 161 alone, so 150 gives {150, false}.
        return TDriveScanResult{std::max(version, 0), version == 161};
    };
    // Each reading of this clock is seven seconds later than the one before. Time limits measured
    // with it run out after a few readings, without the test really waiting.
    auto time = std::make_shared<std::chrono::steady_clock::time_point>();
    services.Now = [time] { return *time += std::chrono::seconds(7); };
    return services;
}

// The drive scan runs on a worker; the form takes its results from its own event loop.
void WaitForScan(const TfrmInstallTWK &form) {
    // The limit keeps a stuck scan from hanging the whole test run. When it runs out the helper
    // simply returns, and the caller's expectations have to show the failure.
    QDeadlineTimer deadline(30000);
    while (form.Scanning() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The installation runs on a worker; the form ends it from its own event loop.
void WaitForInstallation(const TfrmInstallTWK &form) {
    QDeadlineTimer deadline(30000);
    // Events must be pumped here rather than slept through: the flag is cleared from the form's
    // own event loop, and so are the questions the worker needs answered on the way.
    while (form.InstallationInProgress && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The same for a form that closes itself once its worker has ended.
void WaitUntilClosed(const QWidget &form) {
    QDeadlineTimer deadline(30000);
    while (form.isVisible() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(TfrmInstallTWK, ScanProposesTheHighestSystem) {
    // The highest version wins, as 161 does over 150. Two systems of release 161 go to the later
    // drive, but with no system anywhere the first drive is proposed. In the last case the hung
    // drive is passed over and 124 beats 0.
    const std::pair<std::vector<std::pair<std::string, int>>, const char *> cases[] = {
        {{{"/home/ann", 0}, {"/srv", 150}, {"/net/x", 161}, {"/data", 0}}, "/net/x"},
        {{{"/home/ann", 161}, {"/srv", 161}}, "/srv"},
        {{{"/home/ann", 0}, {"/srv", 0}}, "/home/ann"},
        {{{"/home/ann", 124}, {"/net/hung", -1}, {"/srv", 0}}, "/home/ann"},
    };
    for (const auto &[drives, proposed] : cases) {
        TfrmInstallTWK form(nullptr, FakeDrives(drives));
        WaitForScan(form);
        // A drive that never answered is still listed, so the user can choose it.
        EXPECT_EQ(form.cbDrive->count(), static_cast<int>(drives.size()));
        EXPECT_EQ(form.cbDrive->currentText().toStdString(), proposed);
        EXPECT_TRUE(form.rbFullInstall->isChecked());
        EXPECT_EQ(form.bCancelOrOk->text().toStdString(), "Cancel");
    }
}

TEST(TfrmInstallTWK, NoMountMeansNoValidDrives) {
    ScopedScriptedPrompt prompt;
    TfrmInstallTWK form(nullptr, FakeDrives({}));
    WaitForScan(form);
    // With an empty list the form still lets the user press Install; the click is what brings the
    // error, and the form must be usable again afterwards.
    form.bInstall->click();
    WaitForInstallation(form);
    EXPECT_EQ(
        prompt->Texts(PromptKind::Error),
        std::vector<std::string>{"No valid drives onto which Tarnwick can be installed could be found."});
    EXPECT_FALSE(form.InstallationInProgress);
    EXPECT_TRUE(form.bInstall->isEnabled());
}

TEST(TfrmInstallTWK, NetworkClientWithOnlyAnOlderSystemFallsBackToAFullScan) {
    ScopedScriptedPrompt prompt;
    // The network scan finds just release 150, which is not current. The form then reports it,
    // goes back to the full installation and scans again, and that scan proposes /net/old because
    // 150 is higher than 0.
    TfrmInstallTWK form(nullptr, FakeDrives({{"/home/ann", 0}, {"/net/old", 150}}, {{"/net/old", 150}}));
    WaitForScan(form);
    form.rbNetworkClientInstall->click();
    // Choosing the option starts a new scan, so the results of the first one must not be checked
    // before this second wait.
    WaitForScan(form);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{
                  "This option requires the current version of Tarnwick to be loaded on at "
                  "least one network drive.  No such system was found.\n\nOne or more outdated "
                  "Tarnwick systems were found, but only current versions are acceptable for "
                  "this function."});
    EXPECT_TRUE(form.rbFullInstall->isChecked());
    EXPECT_EQ(form.InstallationType, TInstallationTypes::Full);
    EXPECT_EQ(form.cbDrive->count(), 2);
    EXPECT_EQ(form.cbDrive->currentText().toStdString(), "/net/old");
}

TEST(TfrmInstallTWK, NetworkClientOffersTheCurrentSystems) {
    ScopedScriptedPrompt prompt;
    // The two lists differ on purpose: the network scan must leave out the local drive as well as
    // the outdated /net/a, which leaves one entry.
    TfrmInstallTWK form(nullptr, FakeDrives({{"/home/ann", 0}}, {{"/net/a", 150}, {"/net/b", 161}}));
    WaitForScan(form);
    form.rbNetworkClientInstall->click();
    WaitForScan(form);
    EXPECT_TRUE(prompt->records.empty());
    EXPECT_EQ(form.InstallationType, TInstallationTypes::NetworkClient);
    EXPECT_EQ(form.cbDrive->count(), 1);
    EXPECT_EQ(form.cbDrive->currentText().toStdString(), "/net/b");
}

TEST(TfrmInstallTWK, CannotBeClosedWhileInstalling) {
    TfrmInstallTWK form(nullptr, FakeDrives({{"/home/ann", 0}}));
    WaitForScan(form);
    form.show();
    // The flag is set by hand, with no worker running, so both ways of closing can be tried in the
    // busy state. It has to be cleared again before the last click, which then closes the form.
    form.InstallationInProgress = true;
    form.bCancelOrOk->click();
    form.close();
    EXPECT_TRUE(form.isVisible());
    form.InstallationInProgress = false;
    form.bCancelOrOk->click();
    EXPECT_FALSE(form.isVisible());
}

// A setup folder with the archives a new system needs.
fs::path MakeSetupFolder(const TempDir &dir) {
    const fs::path setup = dir / "setup";
    fs::create_directories(setup);
    WriteAllBytes(setup / "Ver.Txt", "161\r\n16.1\r\n2026-12-01\r\n");
    const std::pair<const char *, std::vector<std::pair<const char *, const char *>>> archives[] = {
        {"One.Brk", {{"twk", "program"}, {"Length.Tmp", "len"}, {"Plate.Tmp", "plt"}, {"MkScheme.Tmp", "N"}}},
        {"Two.Brk", {{"Two.Txt", "two"}}},
        {"Document.Brk", {{"UserGuide.Htm", "<html></html>"}}},
        {"Sample-I.Brk", {{"Directry", "inventory"}}},
        {"Sample-S.Brk", {{"Directry", "samples"}}},
    };
    for (const auto &[archive, files] : archives) {
        // Files are staged outside the setup folder, one staging folder for each archive, so the
        // setup folder ends up with nothing but the version file and the archives.
        const fs::path staging = dir / "staging" / archive;
        fs::create_directories(staging);
        for (const auto &[file, bytes] : files)
            WriteAllBytes(staging / file, bytes);
        CreateZipFromFolder((setup / archive).string(), staging.string(), {});
    }
    return setup;
}

// A new user's first installation into the home folder's "BRK", then the same again.
TEST(TfrmInstallTWK, InstallsIntoTheHomeFolderAndAgain) {
    TempDir dir;
    // HOME is the temporary folder itself, while the fake drive is its subfolder home. Desktop and
    // menu entries are therefore expected directly under dir, and the program under dir/home/BRK.
    // The XDG variables keep the test out of the real user's folders.
    test::ScopedEnv home("HOME", dir.str());
    test::ScopedEnv data("XDG_DATA_HOME", (dir / "share").string());
    test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    const fs::path setup = MakeSetupFolder(dir);
    const fs::path target = dir / "home" / "BRK";
    fs::create_directories(dir / "home");

    for (int run = 0; run < 2; ++run) {
        ScopedScriptedPrompt prompt;
        // The answer is consumed in the second run alone. The first run finds version 0 and asks
        // no yes or no question, which the count of 0 below confirms.
        prompt->answers = {PromptAnswer::No}; // no backup before the second run
        prompt->overwriteAnswers = {OverwriteAnswer::YesToAll};
        // The first run sees no system and the second sees release 161, as the fake drive reports
        // it; the files on disk from the first run are really there by then.
        TfrmInstallTWK form(nullptr, FakeDrives({{(dir / "home").string(), run == 0 ? 0 : 161}}),
                            TSetupFolders{setup.string(), ""});
        WaitForScan(form);
        form.bInstall->click();
        WaitForInstallation(form);
        EXPECT_EQ(form.lblStatus->text().toStdString(), "Installation is complete!") << run;
        EXPECT_EQ(form.ProgramFolder, target.string()) << run;
        // After success Install stays disabled and the Cancel button reads Ok, so the same form
        // cannot start a second installation.
        EXPECT_FALSE(form.bInstall->isEnabled());
        EXPECT_EQ(form.bCancelOrOk->text().toStdString(), "Ok");
        EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty()) << run;
        EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), run == 0 ? 0u : 1u);
        EXPECT_EQ(test::ReadAllBytes(target / "twk"), "program");
        EXPECT_EQ(test::ReadAllBytes(target / "Ver.Txt"), "161\r\n16.1\r\n2026-12-01\r\n");
        EXPECT_TRUE(fs::exists(dir / "share/applications/Tarnwick/Tarnwick.desktop"));
        EXPECT_TRUE(fs::exists(dir / "Desktop/Tarnwick.desktop"));
    }
}

// Over an installed system the user takes the backup: the installation's worker waits
// while the form shows the backup form, whose own worker writes the archive.
TEST(TfrmInstallTWK, BacksTheInstalledSystemUpWhenAsked) {
    TempDir dir;
    test::ScopedEnv home("HOME", dir.str());
    test::ScopedEnv data("XDG_DATA_HOME", (dir / "share").string());
    test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    const fs::path setup = MakeSetupFolder(dir);
    fs::create_directories(dir / "home");
    // The backup is looked for here at the end, so the folder must exist before the second run
    // writes into it.
    fs::create_directories(dir / "Documents");
    for (int run = 0; run < 2; ++run) {
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::Yes, PromptAnswer::Yes};
        prompt->overwriteAnswers = {OverwriteAnswer::YesToAll};
        TfrmInstallTWK form(nullptr, FakeDrives({{(dir / "home").string(), run == 0 ? 0 : 161}}),
                            TSetupFolders{setup.string(), ""});
        WaitForScan(form);
        form.bInstall->click();
        // The click returns while the worker is still busy. The rest, including showing the backup
        // form, happens in the wait below, which is why the event loop has to keep running.
        EXPECT_TRUE(form.InstallationInProgress);
        WaitForInstallation(form);
        EXPECT_EQ(form.lblStatus->text().toStdString(), "Installation is complete!") << run;
        EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty()) << run;
    }
    std::vector<std::string> archives;
    for (const fs::directory_entry &entry : fs::directory_iterator(dir / "Documents"))
        archives.push_back(entry.path().filename().string());
    // Two runs leave one archive, because the first found nothing to back up. The name is compared
    // by its start only: rfind with position 0 matches nowhere else.
    ASSERT_EQ(archives.size(), 1u);
    EXPECT_EQ(archives[0].rfind("TWK161Backup", 0), 0u) << archives[0];
}

TEST(TfrmBackUpEntireSystemToArchive, BacksUpAndCloses) {
    TempDir dir;
    fs::create_directories(dir / "BRK");
    fs::create_directories(dir / "Documents");
    WriteAllBytes(dir / "BRK" / "twk", "program");
    ScopedScriptedPrompt prompt;
    TfrmBackUpEntireSystemToArchive form;
    form.DirectoryToBackUp = (dir / "BRK").string();
    form.ArchiveDriveAndPath = (dir / "Documents").string();
    form.ArchiveFileNameWithoutDriveAndPathInfo = "TWK161Backup.Zip";
    form.show();
    // Closing is refused as long as the backup has not finished; the form goes away by itself
    // after its worker ends.
    form.close();
    EXPECT_TRUE(form.isVisible());
    // Called directly, before the event loop has had a turn in which the shown form could start
    // the backup itself.
    form.PerformBackup();
    WaitUntilClosed(form);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.SystemSuccessfullyBackedUp);
    EXPECT_EQ(form.RzProgressStatus1->value(), 100);
    EXPECT_TRUE(fs::exists(dir / "Documents" / "TWK161Backup.Zip"));
}

// Shown, the form paints and then starts the backup by itself.
TEST(TfrmBackUpEntireSystemToArchive, StartsOnceShown) {
    TempDir dir;
    fs::create_directories(dir / "BRK");
    fs::create_directories(dir / "Documents");
    WriteAllBytes(dir / "BRK" / "twk", "program");
    ScopedScriptedPrompt prompt;
    TfrmBackUpEntireSystemToArchive form;
    form.DirectoryToBackUp = (dir / "BRK").string();
    form.ArchiveDriveAndPath = (dir / "Documents").string();
    form.ArchiveFileNameWithoutDriveAndPathInfo = "TWK161Backup.Zip";
    form.show();
    // No call starts the backup here. The paint event that leads to it is delivered by the event
    // pumping in this wait.
    WaitUntilClosed(form);
    EXPECT_TRUE(form.SystemSuccessfullyBackedUp);
    EXPECT_TRUE(fs::exists(dir / "Documents" / "TWK161Backup.Zip"));
}

TEST(TfrmSetFilePermissions, GrantsOnAWorkerAndCloses) {
    TempDir dir;
    fs::create_directories(dir / "BRK" / "Data");
    TfrmSetFilePermissions form;
    form.DestinationDriveAndPath = (dir / "BRK").string();
    // The timer is already running once the form is constructed, before it is shown, and would
    // start the work after five seconds.
    EXPECT_TRUE(form.tmrStartTask->isActive());
    EXPECT_EQ(form.tmrStartTask->interval(), 5000);
    form.show();
    form.close();
    EXPECT_TRUE(form.isVisible());
    // Calls the timer's handler directly, so the test does not wait the five seconds out.
    form.tmrStartTaskTimer();
    WaitUntilClosed(form);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.GrantSucceeded());
    struct stat st {};
    ASSERT_EQ(::stat((dir / "BRK" / "Data").c_str(), &st), 0);
    // With the set-group-ID bit on a folder, files created in it take the folder's group instead
    // of their creator's, which lets the members of a group share the data.
    EXPECT_TRUE(st.st_mode & S_ISGID);
}

// Gives a test its own home, configuration and cache folders and a setup folder with two archives.
// The order of the members matters: dir is built first because the others take their paths from
// it, and it is destroyed last, after the environment has been restored.
class ShellTest : public ::testing::Test {
protected:
    TempDir dir;
    test::ScopedEnv home{"HOME", dir.str()};
    test::ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").string()};
    test::ScopedEnv cache{"XDG_CACHE_HOME", (dir / "cache").string()};
    // The style service is global. Installing one returns the one before it, which is kept here
    // until TearDown puts it back, so that a style chosen by a shell does not leak into other
    // tests.
    std::unique_ptr<TDisplayStyleService> previousStyles =
        InstallDisplayStyles(std::make_unique<TPaletteStyleService>());
    fs::path setup = dir / "setup";

    void SetUp() override {
        fs::create_directories(setup);
        fs::create_directories(dir / "staging" / "styles");
        fs::create_directories(dir / "staging" / "doc");
        WriteAllBytes(dir / "staging" / "styles" / "YellowGraphite.Vsf", "style");
        // The documents archive holds the HTML guide but no PDF; the test of the guide relies on
        // that to provoke an extraction error.
        WriteAllBytes(dir / "staging" / "doc" / "UserGuide.Htm", "<html></html>");
        CreateZipFromFolder((setup / "Styles.Brk").string(), (dir / "staging" / "styles").string(), {});
        CreateZipFromFolder((setup / "Document.Brk").string(), (dir / "staging" / "doc").string(), {});
    }
    void TearDown() override {
        InstallDisplayStyles(std::move(previousStyles));
    }
};

TEST_F(ShellTest, StartsInTheUsersStyleAndRemovesTheUnpackedStyles) {
    ScopedScriptedPrompt prompt;
    // The slash at the end must be dropped from the stored folder, as the next line checks.
    TfrmShell shell({}, setup.string() + "/");
    EXPECT_EQ(shell.Folders.SetupFolder, setup.string());
    EXPECT_EQ(DisplayStyles().ActiveStyleName(), "Cyan Dusk");
    EXPECT_TRUE(prompt->records.empty());
    const std::optional<fs::path> temp = PrivateTempFolder();
    ASSERT_TRUE(temp);
    // The styles are unpacked into a temporary folder for loading. Once the constructor returns
    // nothing of them may be left there.
    EXPECT_TRUE(fs::is_empty(*temp));
    EXPECT_EQ(shell.windowTitle().toStdString(), "Setup for Tarnwick and Related Components");
}

TEST_F(ShellTest, GuideIsUnpackedPrivatelyAndRemovedOnClose) {
    ScopedScriptedPrompt prompt;
    TfrmShell shell({}, setup.string());
    std::vector<std::string> opened;
    // Takes the place of the viewer, so no outside program starts, and keeps the path so the test
    // can look at the unpacked file.
    shell.OpenDocument = [&](const std::string &document, bool useHTML) {
        EXPECT_TRUE(useHTML);
        opened.push_back(document);
    };
    shell.btnViewHTML->click();
    ASSERT_EQ(opened.size(), 1u);
    const fs::path folder = fs::path(opened[0]).parent_path();
    EXPECT_EQ(test::ReadAllBytes(opened[0]), "<html></html>");
    // An exact comparison: the owner has full access, and the group and others have none.
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    // The failed PDF extraction names the same private folder as the HTML one, so the shell uses
    // one folder for both until it closes.
    shell.btnViewPDF->click();
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{"UserGuide.Pdf could not be extracted from " + setup.string() +
                                       "/Document.Brk to a destination of " + folder.string() + "."});
    shell.close();
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(ShellTest, AcrobatIsNotPresentAndInstallRunsWhileTheShellIsBusy) {
    ScopedScriptedPrompt prompt;
    TfrmShell shell({}, setup.string());
    shell.mnuitmInstallAcrobatReader->trigger();
    ASSERT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_EQ(prompt->Texts(PromptKind::Error)[0].rfind(
                  "The installer for Adobe Acrobat Reader is not present.", 0),
              0u);
    bool busy = false;
    // Runs in the middle of the click, in place of the installation form, and is the one moment at
    // which the busy state can be seen. After the click returns the controls must be enabled
    // again.
    shell.ShowInstallationForm = [&] {
        busy = !shell.btnInstallTWK->isEnabled() && !shell.mnuitmViewPDF->isEnabled();
    };
    shell.btnInstallTWK->click();
    EXPECT_TRUE(busy);
    EXPECT_TRUE(shell.btnInstallTWK->isEnabled());
    EXPECT_TRUE(shell.mnuitmFileMenu->menuAction()->isEnabled());
}

} // namespace
} // namespace twk
