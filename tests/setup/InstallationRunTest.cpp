/*
 * Drives TInstallationRun as a window would. The fixture's Run starts the worker, calls
 * AnswerWaiting until Running turns false and takes the result from Finish. Forms and questions
 * are answered within those calls, and the lambdas of the fixture record each form with the thread
 * it came on. A run uses window and, through the lambdas, the fixture itself, so both must outlive
 * it.
 */
#include "setup/InstallationRun.h"

#include "common/TempDir.h"
#include "platform/Prompt.h"
#include "platform/ScopedEnv.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteAllBytes;

// The installation over an installed system, run on its worker while the test's own
// thread plays the form: it looks in until the run has ended.
class InstallationRun : public ::testing::Test {
public:
    TempDir dir;
    test::ScopedEnv home{"HOME", dir.str()};
    test::ScopedEnv data{"XDG_DATA_HOME", (dir / "share").string()};
    test::ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").string()};
    fs::path setup = dir / "setup";
    fs::path target = dir / "drive" / "BRK";
    TInstallationChoices choices;
    ScriptedPrompt window;
    std::vector<std::string> formsShown;
    std::vector<std::thread::id> formThreads;
    TInstallationForms forms;

    void SetUp() override {
        fs::create_directories(setup);
        WriteAllBytes(setup / "One.Brk", "archive");
        fs::create_directories(target);
        choices.Drive = (dir / "drive").string();
        choices.StartMenuShortcut = false;
        choices.DesktopShortcut = false;
        forms.SetFilePermissions = [this](const std::string &folder) {
            formsShown.push_back("permissions " + folder);
            formThreads.push_back(std::this_thread::get_id());
        };
        forms.BackUpEntireSystem = [this](const std::string &folder, const std::string &archiveFolder,
                                          const std::string &name) {
            // Only the first 12 characters of the name are kept, TWK161Backup, because what
            // follows holds the time of the run.
            formsShown.push_back("backup " + folder + " to " + archiveFolder + " " + name.substr(0, 12));
            formThreads.push_back(std::this_thread::get_id());
            return false;
        };
    }
    void Installed(int version) {
        WriteAllBytes(target / "Ver.Txt", std::to_string(version) + "\r\n16.1\r\n2026-12-01\r\n");
    }
    bool Run(TInstallationRun &run) {
        run.Start();
        // Polling is needed: a question of the worker gets its answer within AnswerWaiting. When
        // nothing was waiting, the thread gives up its turn so the worker can go on.
        while (run.Running())
            if (!run.AnswerWaiting())
                std::this_thread::yield();
        return run.Finish();
    }
    std::vector<PromptKind> Kinds() const {
        std::vector<PromptKind> kinds;
        for (const PromptRecord &record : window.records)
            kinds.push_back(record.kind);
        return kinds;
    }
};

TEST_F(InstallationRun, FormsAndBoxesComeToTheLookingInThread) {
    Installed(162); // newer than this release: refused after the permission form
    choices.SetFilePermissions = true;
    TInstallationRun run(choices, setup.string(), "", forms, window);
    EXPECT_FALSE(Run(run));
    EXPECT_EQ(formsShown, std::vector<std::string>{"permissions " + target.string()});
    // One entry, equal to the thread of this test: the form did not run on the worker.
    EXPECT_EQ(formThreads, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(Kinds(), (std::vector<PromptKind>{PromptKind::Beep, PromptKind::Error}));
    EXPECT_EQ(run.Display().Status, "Determining currently installed version...");
    // The folders are known although the installation was refused.
    EXPECT_EQ(run.ProgramFolder(), target.string());
    EXPECT_EQ(run.DataRoot(), target.string());
}

TEST_F(InstallationRun, AFailedBackupEndsTheRunWithItsMessage) {
    Installed(161);
    // Nothing is scripted for the later question about going on without a backup, and the run ends
    // canceled.
    window.answers = {PromptAnswer::Yes}; // back the system up first
    TInstallationRun run(choices, setup.string(), "", forms, window);
    EXPECT_FALSE(Run(run));
    EXPECT_EQ(formsShown, std::vector<std::string>{"backup " + target.string() + " to " +
                                                   (dir / "Documents").string() + " TWK161Backup"});
    EXPECT_EQ(
        window.Texts(PromptKind::Information),
        std::vector<std::string>{"Installation has been canceled since the backup failed.  Your existing "
                                 "system has not been altered."});
    // This status is set before the backup is made, so it is still the last one after the cancel.
    EXPECT_EQ(run.Display().Status, "Now installing; please wait...");
}

TEST_F(InstallationRun, ARunLeftWhileItAsksGetsNoAnswerFromTheWindow) {
    Installed(161);
    // A Yes is ready, so a backup form would be recorded below if the question did reach the
    // window.
    window.answers = {PromptAnswer::Yes};
    {
        TInstallationRun run(choices, setup.string(), "", forms, window);
        run.Start();
    } // the form went away: the backup question is refused, and the run is waited for
    EXPECT_TRUE(formsShown.empty());
    EXPECT_TRUE(window.records.empty());
}

} // namespace
} // namespace twk
