/*
 * Runs the backup and restore forms against a small job folder in a temporary directory, with real
 * archives written and read. The work goes on in a worker after the button click returns, so a
 * test has to wait for the form to be idle before it looks at the result. Questions and messages
 * go to a scripted prompt, which two tests replace with one that examines the form while it is
 * being asked. The restore tests first make their archive with the backup form.
 */
#include "mainwindow/ui/TfrmBackup1.h"
#include "mainwindow/ui/TfrmRestore1.h"

#include "common/TempDir.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/Restore1.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <gtest/gtest.h>

#include <filesystem>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::ReadAllBytes;
using test::TempDir;
using test::WriteAllBytes;

// The form's work runs on a worker: the window's events run until it has ended (its poll
// timer wakes the loop).
void WaitUntilIdle(const TArchiveFolderDialog &form) {
    // WaitForMoreEvents sleeps until an event arrives, so the loop does not spin, but it relies on
    // the form to keep producing events until it is idle.
    while (form.Busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Builds the smallest installation the forms accept here: a version file, a folder list with one
// folder, and that folder's data with one item file.
class ArchiveFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first line, 161, reappears in the archive name TWK161.BRK.
        WriteAllBytes(dir / "Ver.Txt", "161\r\n16.1a\r\n12/1/2026\r\n");
        fs::create_directories(dir / "Data");
        TFolderList folders;
        // Slash and colon cannot be used in a directory name on every platform; the backup
        // directory for this folder is A_B_C.
        folders[1].Name = "A/B:C";
        TRecordFile file;
        ASSERT_EQ(WriteFolderListFile(file, folders, dir.str(), false, true), kFileOpened);
        ASSERT_TRUE(CreateJobFolder(dir.str(), 1, CurrentPrompt()));
        WriteAllBytes(fs::path(DataFolderPath(dir.str(), 1)) / "Ww_0001", "items");
    }
    // Runs before the members are destroyed, so a removal still in progress ends before the
    // temporary directory itself goes.
    void TearDown() override { WaitForDisplacedFolderRemoval(); }
    TempDir dir;
    ScopedScriptedPrompt prompt;
};

TEST_F(ArchiveFormsTest, BackupFormNamesTheArchiveAndBacksUpToTheFolderDestination) {
    TfrmBackup1 form(dir.str());
    // Takes the gauge's pause out, so the tests do not wait for it.
    form.GaugePauseMilliseconds = 0;
    form.show();
    EXPECT_EQ(form.ArchiveNameWithoutDriveAndPathInfo(), "TWK161.BRK");
    EXPECT_TRUE(form.lblInstructions1->text().contains("TWK161.BRK"));
    // The label must show the real archive name and not the pattern it replaces.
    EXPECT_FALSE(form.lblInstructions1->text().contains("TWKXY.BRK"));
    EXPECT_EQ(form.lblArchiveDestination->text().toStdString(), (dir / "Backups" / "A_B_C").string());
    form.btnBackUp->click();
    WaitUntilIdle(form);
    EXPECT_TRUE(fs::exists(dir / "Backups" / "A_B_C" / "TWK161.BRK"));
    EXPECT_FALSE(form.RzProgressStatus1->isVisible());
    EXPECT_EQ(prompt->Texts(PromptKind::Information).size(), 1u);
}

// The first form finds no archive and shows the caption for none selected; once a backup has been
// made, a new form proposes that file by its full path.
TEST_F(ArchiveFormsTest, RestoreFormProposesTheFolderArchiveWhenItExists) {
    {
        TfrmRestore1 form(dir.str());
        form.show();
        EXPECT_EQ(form.lblArchiveSource->text().toStdString(), NoArchiveSelectedCaption);
    }
    TfrmBackup1 backup(dir.str());
    backup.GaugePauseMilliseconds = 0;
    backup.show();
    backup.btnBackUp->click();
    WaitUntilIdle(backup);
    TfrmRestore1 form(dir.str());
    form.show();
    EXPECT_EQ(form.lblArchiveSource->text().toStdString(),
              (dir / "Backups" / "A_B_C" / "TWK161.BRK").string());
}

// Opening the form creates the destination folder, and leaving the scope without a backup must
// take it away again.
TEST_F(ArchiveFormsTest, DestinationFoldersLeftEmptyAreRemovedOnClose) {
    {
        TfrmBackup1 form(dir.str());
        form.show();
        EXPECT_TRUE(fs::exists(dir / "Backups" / "A_B_C"));
    }
    EXPECT_FALSE(fs::exists(dir / "Backups" / "A_B_C"));
}

// The backup runs on a worker: its question comes to the window's thread while the form is
// busy, and the window goes on answering; the gauge is hidden again at the end.
TEST_F(ArchiveFormsTest, BackupAsksThroughTheWindowWhileItRunsOnAWorker) {
    // Notes, at the moment of the question, which thread it arrives on and whether the form is
    // busy with its button disabled, then lets the scripted prompt answer.
    struct AskedOnWindow : ScriptedPrompt {
        TfrmBackup1 *form = nullptr;
        bool onWindowThread = false;
        bool busy = false;
        PromptAnswer ConfirmYesNo(const std::string &text) override {
            onWindowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            busy = form->Busy() && !form->btnBackUp->isEnabled();
            return ScriptedPrompt::ConfirmYesNo(text);
        }
    };
    TfrmBackup1 form(dir.str());
    form.GaugePauseMilliseconds = 0;
    form.show();
    // The first backup puts an archive in place, so that the second one has something to ask
    // about.
    form.btnBackUp->click();
    WaitUntilIdle(form);
    auto asking = std::make_unique<AskedOnWindow>();
    asking->form = &form;
    asking->answers = {PromptAnswer::Yes};
    // A plain pointer kept for reading the results, as ownership moves to InstallPrompt.
    AskedOnWindow *probe = asking.get();
    auto previous = InstallPrompt(std::move(asking));
    form.btnBackUp->click();
    // The click has returned while the work is still going on; that is why the wait follows.
    EXPECT_TRUE(form.Busy());
    WaitUntilIdle(form);
    EXPECT_TRUE(probe->onWindowThread);
    EXPECT_TRUE(probe->busy);
    EXPECT_TRUE(form.btnBackUp->isEnabled());
    EXPECT_FALSE(form.RzProgressStatus1->isVisible());
    EXPECT_EQ(probe->Texts(PromptKind::Information),
              (std::vector<std::string>{
                  "Backup is complete.  All jobs in folder \"A/B:C\" have been backed up to the "
                  "following archive: \r\n" +
                  (dir / "Backups" / "A_B_C" / "TWK161.BRK").string()}));
    // Comes last because the probe is no longer installed afterwards, and its records have been
    // read by then.
    InstallPrompt(std::move(previous));
}

// A prompt answered while the form is busy tries to close it.
class CloseWhileAsking : public ScriptedPrompt {
public:
    QDialog *form = nullptr;
    PromptAnswer ConfirmOkCancelWarning(const std::string &text) override {
        // Sending the event by hand makes its accepted flag readable afterwards. A close event
        // starts out accepted, so false means that the form refused it.
        QCloseEvent event;
        QApplication::sendEvent(form, &event);
        closeAccepted = event.isAccepted();
        // The second way out of a dialog, which does not pass through the close event sent above.
        form->reject();
        return ScriptedPrompt::ConfirmOkCancelWarning(text);
    }
    // Starts as true, so the test also fails if the question is never asked.
    bool closeAccepted = true;
};

TEST_F(ArchiveFormsTest, RestoreFormRefusesBadNamesAndCannotCloseWhileBusy) {
    TfrmRestore1 form(dir.str());
    form.GaugePauseMilliseconds = 0;
    form.show();
    EXPECT_EQ(form.lblArchiveSource->text().toStdString(), NoArchiveSelectedCaption);
    // Two refusals in a row: first with no archive selected, then with a file name that is not
    // taken as an archive. The errors are compared in that order below.
    form.btnRestore->click();
    form.lblArchiveSource->setText(QString::fromStdString((dir / "TWK126.BRK").string()));
    form.btnRestore->click();
    EXPECT_FALSE(form.Busy()); // refused before any work starts
    const auto errors = prompt->Texts(PromptKind::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind(NoArchiveSelectedReason, 0), 0u);
    EXPECT_EQ(errors[1].rfind(NotAnArchiveReason, 0), 0u);

    // A folder with a job asks first; the form stays open while asking.
    {
        TRecordFile file;
        TJobList jobs;
        int used = 0;
        int free = 0;
        // Reads the directory file first and writes it back with job 1 named, which leaves its
        // other entries as they were.
        ASSERT_EQ(ReadJobDirectoryFile(file, dir.str(), 1, jobs, used, free, true), kFileOpened);
        jobs[1].Name = "J";
        ASSERT_EQ(WriteJobDirectoryFile(file, jobs, dir.str(), 1, true, true), kFileOpened);
    }
    TfrmBackup1 backup(dir.str());
    backup.GaugePauseMilliseconds = 0;
    backup.show();
    backup.btnBackUp->click();
    WaitUntilIdle(backup);
    auto asking = std::make_unique<CloseWhileAsking>();
    asking->form = &form;
    asking->answers = {PromptAnswer::Ok};
    CloseWhileAsking *probe = asking.get();
    auto previous = InstallPrompt(std::move(asking));
    form.lblArchiveSource->setText(QString::fromStdString((dir / "Backups" / "A_B_C" / "TWK161.BRK").string()));
    form.btnRestore->click();
    WaitUntilIdle(form);
    // The close attempt was refused and the form is still visible, yet the restore went on to its
    // success message.
    EXPECT_FALSE(probe->closeAccepted);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(probe->Texts(PromptKind::Information),
              (std::vector<std::string>{"Folder \"A/B:C\" has been successfully restored."}));
    InstallPrompt(std::move(previous));
}

} // namespace
} // namespace twk
