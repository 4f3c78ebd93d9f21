// File > Rename and Delete, Merge Job and Extract Sequences through the main window of a
// new system, offscreen, with every dialog answered as a user would.
#include "mainwindow/ui/TfrmMain.h"

#include "MainWindowFixture.h"
#include "common/FailingJobFileOperations.h"
#include "core/DisplayStyles.h"
#include "core/Files.h"
#include "core/JobFileSets.h"
#include "core/JobMaintenanceTestData.h"
#include "core/Jobs.h"
#include "core/RenameDelete.h"
#include "core/UserSettings.h"
#include "mainwindow/JobFixture.h"
#include "mainwindow/Main.h"
#include "mainwindow/ui/TDeleteFolderForm.h"
#include "mainwindow/ui/TDeleteJobForm.h"
#include "mainwindow/ui/TNumTimesToMergeForm.h"
#include "mainwindow/ui/TOpenJobForm.h"
#include "mainwindow/ui/TRenameFolderForm.h"
#include "mainwindow/ui/TRenameJobForm.h"
#include "mainwindow/ui/TSequenceExtractionForm.h"
#include "materials/JobInMemory.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace twk {
namespace {

// Each test stores a handler in answer and sets jobToOpen where the command needs a second job,
// then triggers a menu entry with Run. The handler works the form by calling its event methods
// directly, and the test afterwards checks prompts, slots, locks and files.
class JobMaintenanceCommands : public test::MainWindowShown {
protected:
    // What the dialogs do, by class name.
    std::function<int(QDialog &)> answer;

    // Leaves JOB 7 open in slot 1 with its three lines, the starting state that later counts build
    // on. Both sample jobs are written before the directory that names them and before JOB 7 is
    // opened.
    void SetUp() override {
        jobToOpen = "JOB 7";
        ASSERT_NO_FATAL_FAILURE(MainWindowShown::SetUp());
        // JOB 7: three lines (sequences 1, 2 and 3); JOB 8: two lines.
        test::WriteSampleJob(system.data, kSamples, 8, "JOB 8", 2);
        test::WriteSampleJob(system.data, kSamples, 7, "JOB 7", 3);
        test::WriteJobs(system.data, kSamples, {{7, "JOB 7"}, {8, "JOB 8"}});
        OpenSampleJob("JOB 7");
        ASSERT_EQ(slots[1].Job.Index, 7);
        ASSERT_EQ(openJob.JobItemCount, 3);
        shown.clear();
    }
    // Without a handler the result is 0, which is QDialog::Rejected, so an unexpected dialog
    // counts as cancelled.
    int AnswerDialog(QDialog &dialog) override { return answer ? answer(dialog) : 0; }

    // The checks make sure the entry exists, is wired and is enabled, so that a trigger that does
    // nothing can't pass unnoticed. A failed ASSERT here leaves only Run; the calling test goes on
    // with its next statement.
    void Run(const char *entry) {
        QAction *action = window->MenuItem(entry);
        ASSERT_NE(action, nullptr) << entry;
        ASSERT_TRUE(window->MenuEntryWired(entry)) << entry;
        ASSERT_TRUE(action->isEnabled()) << entry;
        action->trigger();
    }
};

TEST_F(JobMaintenanceCommands, MergeTwiceThenCancel) {
    jobToOpen = "JOB 8";
    int times = 2;
    // times is captured by reference, so setting it to 0 later turns the same handler from merging
    // to cancelling.
    answer = [&times](QDialog &dialog) {
        auto *form = qobject_cast<TNumTimesToMergeForm *>(&dialog);
        if (!form)
            return 0;
        if (times == 0) {
            form->bCancelClick();
        } else {
            form->seNumTimesToMerge->setValue(times);
            form->bMergeClick();
        }
        return form->result();
    };
    Run("MergeJob");
    EXPECT_EQ(prompt->Texts(PromptKind::Information),
              std::vector<std::string>{"Job \"JOB 8\" has been merged twice into Job \"JOB 7\"."});
    // JOB 7 has 3 lines and JOB 8 has 2, merged twice: 3 + 2 * 2 = 7.
    EXPECT_EQ(openJob.JobItemCount, 7);
    // Index 0 in slot 2 means that the merged job no longer occupies it; its lock must be gone as
    // well.
    EXPECT_EQ(slots[2].Job.Index, 0);
    EXPECT_FALSE(JobIsLocked(system.data, kSamples, 8));
    EXPECT_FALSE(window->Busy());

    times = 0;
    Run("MergeJob");
    EXPECT_EQ(openJob.JobItemCount, 7);
    // The texts add up over both runs, so a size of 1 is the message of the first merge and the
    // cancelled one added none.
    EXPECT_EQ(prompt->Texts(PromptKind::Information).size(), 1u);
    EXPECT_EQ(slots[2].Job.Index, 0);
    EXPECT_FALSE(JobIsLocked(system.data, kSamples, 8));
}

// EXTRACT is not among the jobs written by SetUp, so the command has to create it before the
// sequences can be chosen.
TEST_F(JobMaintenanceCommands, ExtractASequenceAndOpenTheNewJob) {
    jobToOpen = "EXTRACT";
    answer = [](QDialog &dialog) {
        auto *form = qobject_cast<TSequenceExtractionForm *>(&dialog);
        if (!form)
            return 0;
        QStringList listed;
        for (int row = 0; row < form->lbSequencesNotToExtract->count(); ++row)
            listed << form->lbSequencesNotToExtract->item(row)->text();
        EXPECT_EQ(listed.join('|').toStdString(), "1|2|3");
        const QList<QListWidgetItem *> s1 = form->lbSequencesNotToExtract->findItems("1", Qt::MatchExactly);
        if (s1.size() != 1)
            return 0;
        // Selecting an item in code is not a click, so the list's click handler is called by hand
        // before the move button.
        s1.at(0)->setSelected(true);
        form->lbSequencesNotToExtractClick();
        form->bLeftToRightClick();
        EXPECT_TRUE(form->bBeginExtraction->isEnabled());
        form->bBeginExtractionClick();
        return form->result();
    };
    // Answers the one question expected after the extraction; Yes makes the new job the open one.
    prompt->answers = {PromptAnswer::Yes};
    // The entry form kept from the old job holds its units; it must go with the old job.
    window->KeptEntryForm() = new QWidget(window.get());
    Run("ExtractSequences");
    EXPECT_TRUE(window->KeptEntryForm().isNull());
    ASSERT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), 1u);
    EXPECT_EQ(slots[1].Job.Name, "EXTRACT");
    EXPECT_EQ(window->windowTitle(), "Tarnwick   <EXTRACT>");
    // Only sequence 1 was moved across, so one of the three lines arrives. The material list is
    // read from index 1.
    EXPECT_EQ(openJob.JobItemCount, 1);
    EXPECT_EQ(openJob.JobMaterialList[1].Sequence, "1");
    EXPECT_EQ(slots[2].Job.Index, 0);
    EXPECT_FALSE(JobIsLocked(system.data, kSamples, 7));
}

// The new job stays in the directory after a cancel, but no question is asked, JOB 7 remains open
// and slot 2 is emptied.
TEST_F(JobMaintenanceCommands, CancelledExtractionLeavesTheNewJobEmptyAndUnlocked) {
    jobToOpen = "EMPTY";
    answer = [](QDialog &dialog) {
        auto *form = qobject_cast<TSequenceExtractionForm *>(&dialog);
        if (!form)
            return 0;
        form->bCancelClick();
        return form->result();
    };
    Run("ExtractSequences");
    EXPECT_TRUE(prompt->Texts(PromptKind::ConfirmYesNo).empty());
    EXPECT_EQ(slots[1].Job.Index, 7);
    EXPECT_EQ(slots[2].Job.Index, 0);
    TJobList jobs;
    TRecordFile file;
    int used = 0;
    int free = 0;
    // The directory is read afresh from the data folder, so the check rests on what was written
    // and not on the window's state.
    ReadJobDirectoryFile(file, system.data, kSamples, jobs, used, free, false);
    // The number found is used below to look for a lock and a leftover unsort file, hence the
    // ASSERT that it is above 0.
    const int created = FindMatchingJobName(jobs, "EMPTY", 0);
    ASSERT_GT(created, 0);
    EXPECT_FALSE(JobIsLocked(system.data, kSamples, created));
    EXPECT_FALSE(FileExists(UnsortFileName(system.data, kSamples, created)));
}

TEST_F(JobMaintenanceCommands, FailedExtractionIsShownAndNotOffered) {
    jobToOpen = "FAILED";
    answer = [this](QDialog &dialog) {
        auto *form = qobject_cast<TSequenceExtractionForm *>(&dialog);
        if (!form)
            return 0;
        form->lbSequencesNotToExtract->selectAll();
        form->bLeftToRightClick();
        // The failing operations are put in place only around the extraction itself, so creating
        // the new job beforehand runs normally.
        test::FailingJobFileOperations failing(1);
        workstation.JobFileOperations = &failing;
        form->bBeginExtractionClick();
        // Must come before the handler returns: failing is local, and workstation would otherwise
        // keep a pointer to a destroyed object.
        workstation.JobFileOperations = &ProgramJobFileOperations();
        EXPECT_TRUE(form->Failed);
        return form->result();
    };
    Run("ExtractSequences");
    EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_TRUE(prompt->Texts(PromptKind::ConfirmYesNo).empty());
    EXPECT_EQ(slots[1].Job.Index, 7);
    EXPECT_EQ(slots[2].Job.Index, 0);
    EXPECT_EQ(window->windowTitle(), "Tarnwick   <JOB 7>");
}

TEST_F(JobMaintenanceCommands, FailedMergeReleasesTheOtherJob) {
    jobToOpen = "JOB 8";
    answer = [](QDialog &dialog) {
        auto *form = qobject_cast<TNumTimesToMergeForm *>(&dialog);
        if (form)
            form->bMergeClick();
        return 0;
    };
    {
        // Here the whole command runs with the failing operations, not just the button click. The
        // block keeps failing alive until the pointer has been put back.
        test::FailingJobFileOperations failing(1);
        workstation.JobFileOperations = &failing;
        Run("MergeJob");
        workstation.JobFileOperations = &ProgramJobFileOperations();
    }
    EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_TRUE(prompt->Texts(PromptKind::Information).empty());
    // Still the 3 lines from SetUp, so nothing of JOB 8 was added to the open job.
    EXPECT_EQ(openJob.JobItemCount, 3);
    EXPECT_EQ(slots[2].Job.Index, 0);
    EXPECT_FALSE(JobIsLocked(system.data, kSamples, 8));
    EXPECT_FALSE(window->Busy());
}

// One handler serves both commands and picks its branch by the type of the form.
TEST_F(JobMaintenanceCommands, RenameTheOpenJobAndAFolder) {
    answer = [](QDialog &dialog) {
        if (auto *form = qobject_cast<TRenameJobForm *>(&dialog)) {
            // Called by hand in place of the timer firing; the job list is expected to be filled
            // once it returns.
            form->Timer1Timer();
            EXPECT_EQ(form->cbJobs->currentText(), "JOB 7");
            // Choosing the job proposes its name, selected: typing replaces it.
            form->cbJobsChange();
            EXPECT_EQ(form->eNewJobName->selectedText(), "JOB 7");
            // insert replaces the selected text, whereas setText would give the same result with
            // nothing selected and so prove less.
            form->eNewJobName->insert("JOB SEVEN");
            form->bRenameJobClick();
            EXPECT_EQ(form->cbJobs->currentText(), "JOB SEVEN");
            form->bCloseClick();
            return form->result();
        }
        if (auto *form = qobject_cast<TRenameFolderForm *>(&dialog)) {
            form->FormShow();
            form->cbFolders->setCurrentText("SAMPLES");
            form->cbFoldersChange();
            EXPECT_EQ(form->eNewFolderName->text(), "SAMPLES");
            form->eNewFolderName->setText("Examples");
            form->bRenameClick();
            EXPECT_EQ(form->cbFolders->currentText(), "Examples");
            form->bCloseClick();
            return form->result();
        }
        return 0;
    };
    Run("RenameJob");
    EXPECT_EQ(window->windowTitle(), "Tarnwick   <JOB SEVEN>");
    EXPECT_EQ(slots[1].Job.Name, "JOB SEVEN");
    // The open job lies in the renamed folder, so slot 1 must take over the new folder name too.
    Run("RenameFolder");
    EXPECT_EQ(slots[1].Folder.Name, "Examples");
    EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty());
}

TEST_F(JobMaintenanceCommands, DeleteAJobAndAFolderAbove52) {
    // A folder 60 holding one job.
    {
        TRecordFile file;
        TFolderList folders;
        int used = 0;
        int free = 0;
        // The list is read first so that it goes back with only entry 60 changed; the same file
        // object is then passed to the write.
        ASSERT_EQ(ReadFolderListFile(file, system.data, folders, used, free, true), kFileOpened);
        folders[60].Name = "OLD WORK";
        WriteFolderListFile(file, folders, system.data, true, true);
        ASSERT_TRUE(CreateJobFolder(system.data, 60, CurrentPrompt()));
        test::WriteJobs(system.data, 60, {{1, "OLD"}});
    }
    answer = [](QDialog &dialog) {
        if (auto *form = qobject_cast<TDeleteJobForm *>(&dialog)) {
            form->Timer1Timer();
            form->cbJobs->setCurrentText("JOB 7");
            form->bDeleteJobClick(); // the open job
            form->cbJobs->setCurrentText("JOB 8");
            form->bDeleteJobClick();
            // The directory held two jobs. The open JOB 7 was refused and JOB 8 deleted, which
            // leaves one.
            EXPECT_EQ(form->cbJobs->count(), 1);
            form->bCloseClick();
            return form->result();
        }
        if (auto *form = qobject_cast<TDeleteFolderForm *>(&dialog)) {
            form->FormShow();
            form->cbFolders->setCurrentText("OLD WORK");
            form->cbFoldersChange();
            form->bDeleteClick();
            // findText gives -1 when no entry matches, so the deleted folder has left the list
            // while the form is still open.
            EXPECT_EQ(form->cbFolders->findText("OLD WORK"), -1);
            form->bCloseClick();
            return form->result();
        }
        return 0;
    };
    prompt->answers = {PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes};
    Run("DeleteJob");
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{"You cannot delete the currently-open job."});
    // Checks the disk as well as the list: the job's types file must be gone.
    EXPECT_FALSE(FileExists(TypesFileName(system.data, kSamples, 8)));
    Run("DeleteFolder");
    EXPECT_FALSE(FolderExists(DataFolderPath(system.data, 60)));
    // Counts the questions of both commands together, since the texts are not cleared between the
    // two runs.
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNoCancel).size(), 2u);
}

} // namespace
} // namespace twk
