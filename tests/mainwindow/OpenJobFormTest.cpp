/*
 * Drives the Open Job dialog and the two dialogs it can raise, by setting their widgets and
 * calling their click handlers directly. A form is built on the fixture's job tree, slots and lock
 * files, so a job opened through one form is still open when the next form is made. Nested dialogs
 * block the handler that raises them, so WhenModal has to be armed before that handler is called.
 * Messages go to a scripted prompt, except in the test that installs the real Qt boxes.
 */
#include "mainwindow/ui/TOpenJobForm.h"

#include "core/Files.h"
#include "core/Jobs.h"
#include "core/SystemOptions.h"
#include "mainwindow/DimensionSystem.h"
#include "mainwindow/JobFixture.h"
#include "mainwindow/OpenJob.h"
#include "mainwindow/ui/TCreateNewFolderDialog.h"
#include "mainwindow/ui/TDimensionSystemForm.h"
#include "platform/Ansi.h"
#include "platform/Prompt.h"
#include "platform/ui/QtPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace twk {
namespace {

namespace fs = std::filesystem;

// Returns the rows from top to bottom in the program's own string form, so a test can compare
// order and spelling in one step.
std::vector<std::string> Texts(const QListWidget *list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(QStringToAnsi(list->item(i)->text()));
    return texts;
}

// Runs the action on the next modal dialog of type T once it shows.
template <typename T> void WhenModal(std::function<void(T *)> action) {
    // The timer fires inside the nested event loop of the modal dialog, which is how the action
    // runs while the caller is still blocked. A dialog of another type fails the cast and the
    // timer goes on polling, so waits for different types can be armed together.
    auto *timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // The timer stops before the action runs, because the action may enter an event loop
            // of its own and a live timer could then run it twice. It is deleted later since this
            // code runs inside the timer's own signal.
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

class OpenJobFormTest : public ::testing::Test {
protected:
    // Folder 1 gets three jobs, each with a types file marked E, so they count as existing jobs
    // with a known dimension system. Folder 3 stays without jobs.
    void SetUp() override {
        tree.SetJobs(1, {{2, "Job 10"}, {5, "job 9"}, {7, "JOB 7"}});
        for (int slot : {2, 5, 7})
            WriteEmptyTypesFile(tree.Root(), 1, slot, 'E');
    }
    // A dialog as the main window opens it, shown and with its lists read.
    static TOpenJobDialogSpecs InShop() {
        TOpenJobDialogSpecs specs;
        specs.DefaultSelectionFolderIndex = 1;
        return specs;
    }
    // Timer1Timer is called by hand so that the lists are filled when this returns, without
    // waiting for an event loop. The specs are put in before that call, as they carry the default
    // folder and job to select.
    std::unique_ptr<TOpenJobForm> ShownForm(const TOpenJobDialogSpecs &specs = InShop()) {
        auto form = std::make_unique<TOpenJobForm>(tree.Root(), slots, lockFiles, normalMarkScheme);
        form->setWindowTitle(OpenJobCaption);
        form->bOpen->setText(OpenJobButtonCaption);
        form->OpenJobDialogSpecs = specs;
        form->show();
        form->Timer1Timer();
        return form;
    }
    // Folder number 2 is free, and a folder created in a test is expected to land there.
    test::JobTree tree{{{1, "Shop"}, {3, "Archive"}}};
    // The test's own job slots and their locks.
    TJobSlots slots;
    TJobLockFiles lockFiles;
    bool normalMarkScheme = true;
};

TEST_F(OpenJobFormTest, ListsFoldersAndJobsInNaturalOrder) {
    ScopedScriptedPrompt prompt;
    TOpenJobDialogSpecs specs;
    specs.DefaultSelectionFolderIndex = 1;
    specs.DefaultSelectionJobIndex = 2;
    auto form = ShownForm(specs);
    // Rows follow the sorted names and not the folder numbers: Archive is folder 3 but row 0,
    // while Shop is folder 1 and row 1.
    ASSERT_EQ(form->cbFolders->count(), 2);
    EXPECT_EQ(form->cbFolders->itemText(0), "Archive");
    EXPECT_EQ(form->cbFolders->currentText(), "Shop");
    EXPECT_EQ(Texts(form->lbJobs), (std::vector<std::string>{"JOB 7", "job 9", "Job 10"}));
    // Default job 2 is "Job 10", which sorts after 7 and 9 and so stands in row 2.
    EXPECT_EQ(form->lbJobs->currentRow(), 2);
    EXPECT_TRUE(form->eJobName->text().isEmpty()); // selecting in the list does not fill the name
    EXPECT_FALSE(form->bOpen->isEnabled());
    EXPECT_TRUE(form->bCreateNewFolder->isEnabled());
    EXPECT_EQ(form->eJobName->maxLength(), 40);

    // Moving to another row once the lists are read does fill the name, unlike the default
    // selection above, and that in turn enables Open.
    form->lbJobs->setCurrentRow(1);
    EXPECT_EQ(form->eJobName->text(), "job 9");
    EXPECT_TRUE(form->bOpen->isEnabled());

    form->cbFolders->setCurrentIndex(0);
    // The handler is called explicitly after the combo box is moved, as for the buttons.
    form->cbFoldersChange();
    // Row 0 is Archive, and the specs receive its folder number 3, not the row.
    EXPECT_EQ(form->OpenJobDialogSpecs.DefaultSelectionFolderIndex, 3);
    EXPECT_EQ(form->lbJobs->count(), 0);
    EXPECT_TRUE(form->eJobName->text().isEmpty());
    EXPECT_TRUE(prompt->records.empty());
}

TEST_F(OpenJobFormTest, TypingJob7OpensJOB7) {
    ScopedScriptedPrompt prompt;
    auto form = ShownForm();
    form->eJobName->setText("job 7");
    form->bOpenClick();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(JobWasChosen(form->OpenJobDialogSpecs));
    // The slot holds the name as the job list spells it, not as it was typed.
    EXPECT_EQ(slots[1].Job.Name, "JOB 7");
    EXPECT_TRUE(lockFiles[1].IsHeld());
}

TEST_F(OpenJobFormTest, RefusalKeepsTheDialogOpenWithTheNameCleared) {
    ScopedScriptedPrompt prompt;
    {
        // The first form is gone at the end of this block, but the job stays open, since the slots
        // and locks belong to the fixture.
        auto first = ShownForm();
        first->eJobName->setText("JOB 7");
        first->bOpenClick();
    }
    auto form = ShownForm();
    form->eJobName->setText("job 7");
    form->bOpenClick();
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{"This is already open as the main job."});
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->eJobName->text().isEmpty());
    EXPECT_FALSE(JobWasChosen(form->OpenJobDialogSpecs));
    // Cancel must be usable again after a refusal, or the user could not leave the dialog.
    EXPECT_TRUE(form->bCancel->isEnabled());

    // A name of blanks: a beep, nothing else.
    prompt->records.clear();
    form->eJobName->setText("   ");
    form->bOpenClick();
    ASSERT_EQ(prompt->records.size(), 1u);
    EXPECT_EQ(prompt->records[0].kind, PromptKind::Beep);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(OpenJobFormTest, CancelChoosesNothing) {
    auto form = ShownForm();
    // A choice is planted first, so the test fails if cancelling merely leaves the specs alone
    // instead of clearing them.
    form->OpenJobDialogSpecs.UserSelectionFolderIndex = 1;
    form->OpenJobDialogSpecs.UserSelectionJobIndex = 7;
    form->bCancelClick();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(JobWasChosen(form->OpenJobDialogSpecs));
    EXPECT_EQ(slots[1].Job.Index, 0);
}

TEST_F(OpenJobFormTest, CreateNewFolderIsDisabledWhenAnExistingJobIsDemanded) {
    TOpenJobDialogSpecs specs = InShop();
    specs.MustOpenExistingJob = true;
    auto form = ShownForm(specs);
    EXPECT_FALSE(form->bCreateNewFolder->isEnabled());
    // A typed name must not bring the button back, so it is checked again after the edit.
    form->eJobName->setText("job 9");
    EXPECT_FALSE(form->bCreateNewFolder->isEnabled());
}

TEST_F(OpenJobFormTest, NewJobAsksItsDimensionSystem) {
    ScopedScriptedPrompt prompt;
    // This answers the question whether the missing job should be created; the dimension system
    // dialog comes after it.
    prompt->answers.push_back(PromptAnswer::Yes);
    auto form = ShownForm();
    WhenModal<TDimensionSystemForm>([](TDimensionSystemForm *dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Select Dimension System for New Job");
        EXPECT_EQ(dialog->ItemIndex(), 0);
        // Index 2 stands for M in the order E, I, M, and that letter is read back from the new
        // job's types file below.
        dialog->SetItemIndex(2);
        dialog->bOkClick();
    });
    form->eJobName->setText("Tower");
    form->bOpenClick();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(slots[1].Job.Name, "Tower");
    EXPECT_EQ(ReadDimensionSystemIndicator(tree.Root(), 1, slots[1].Job.Index), 'M');
}

TEST_F(OpenJobFormTest, CreatedFolderBecomesTheSelectedFolder) {
    ScopedScriptedPrompt prompt;
    auto form = ShownForm();
    WhenModal<TCreateNewFolderDialog>([](TCreateNewFolderDialog *dialog) {
        EXPECT_EQ(dialog->lbExistingFolders->count(), 2);
        dialog->eNewFolderName->setText("Yard");
        dialog->bCreateClick();
    });
    form->bCreateNewFolderClick();
    EXPECT_EQ(form->cbFolders->currentText(), "Yard");
    // Folders 1 and 3 exist, so "Yard" takes the free number 2 and becomes the selection.
    EXPECT_EQ(form->OpenJobDialogSpecs.DefaultSelectionFolderIndex, 2);
    EXPECT_EQ(form->lbJobs->count(), 0);
}

TEST_F(OpenJobFormTest, CreateNewFolderRefusesADuplicateInAnotherCase) {
    ScopedScriptedPrompt prompt;
    TCreateNewFolderDialog dialog(tree.Root());
    dialog.DefaultSelectionFolderIndex = 1;
    dialog.DefaultSelectionJobIndex = 7;
    dialog.show();
    EXPECT_EQ(Texts(dialog.lbExistingFolders), (std::vector<std::string>{"Archive", "Shop"}));
    // The first row is current although the default folder is 1, which is Shop in row 1.
    EXPECT_EQ(dialog.lbExistingFolders->currentRow(), 0);
    // Clicking a listed folder copies its name into the edit field, where it can serve as the
    // start of a new name.
    dialog.lbExistingFoldersClick(dialog.lbExistingFolders->item(1));
    EXPECT_EQ(dialog.eNewFolderName->text(), "Shop");
    dialog.eNewFolderName->setText("SHOP");
    dialog.bCreateClick();
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{
                  "This folder can't be created, as\r\nanother folder already has this\r\nname."});
    EXPECT_TRUE(dialog.isVisible());
    // The defaults double as the dialog's result, so a refusal must leave folder 1 and job 7 in
    // place.
    EXPECT_EQ(dialog.DefaultSelectionFolderIndex, 1);
    EXPECT_EQ(dialog.DefaultSelectionJobIndex, 7);
    EXPECT_TRUE(dialog.bCreate->isEnabled());
}

TEST_F(OpenJobFormTest, CreateNewFolderClosesItselfWhenTheListCannotBeRead) {
    fs::remove(FolderListFileName(tree.Root()));
    ScopedScriptedPrompt prompt;
    TCreateNewFolderDialog dialog(tree.Root());
    // The list is read during construction, so the failure is known before the dialog is ever
    // shown.
    EXPECT_TRUE(dialog.ClosingAtOnce());
    dialog.exec(); // returns at once
    // The single error comes from the whole course of construction and exec(); the second step
    // must not report it again.
    EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
}

TEST(DimensionSystemForm, ChoicesAndTheInchesFirstMode) {
    {
        TDimensionSystemForm form;
        form.show();
        EXPECT_EQ(form.ItemIndex(), 0);
        const char letters[] = {'E', 'I', 'M'};
        for (int i = 0; i < 3; ++i) {
            form.SetItemIndex(i);
            form.bOkClick();
            EXPECT_EQ(form.ReturnValue, letters[i]);
        }
        // The last confirmed letter was M, and reject() must not change it.
        form.reject(); // no way out but Ok
        EXPECT_EQ(form.ReturnValue, 'M');
    }
    TSystemOptions options;
    options.SetSystemOption(kInchesFirstDimensionMode, true);
    TDimensionSystemForm form;
    // The mode is set before show(), and the form then starts on index 1 instead of 0.
    form.InchesFirst = InchesFirstDimensionMode(options);
    form.show();
    EXPECT_EQ(form.ItemIndex(), 1);
}

// The road from the start-up dialog to the first job of a folder made on the way, with the
// program's own message boxes, taken a few times over: each Yes goes on to the dimension
// system, the job opens, and nothing on the way ends the program. The question comes while
// no window is active, as when the window manager has not yet given the dialog back the focus.
TEST_F(OpenJobFormTest, TheFirstJobOfANewFolderWithTheProgramsOwnBoxes) {
    // The former prompt is kept, because it has to be put back at the end for the tests that
    // follow.
    auto previousPrompt = InstallPrompt(std::make_unique<QtPrompt>());
    QMainWindow mainWindow;
    mainWindow.show();
    int lastWindowClosed = 0;
    // Qt by default quits the application when its last window closes, so a count above zero would
    // mean that a dialog closing on the way could end the program.
    const QMetaObject::Connection counting =
        QObject::connect(qApp, &QGuiApplication::lastWindowClosed, [&] { ++lastWindowClosed; });
    for (const char *folder : {"Yard 1", "Yard 2", "Yard 3"}) {
        SCOPED_TRACE(folder);
        TOpenJobForm form(tree.Root(), slots, lockFiles, normalMarkScheme, &mainWindow);
        form.OpenJobDialogSpecs = InShop();
        form.setWindowModality(Qt::ApplicationModal); // as the program runs it
        form.show();
        form.Timer1Timer();
        WhenModal<TCreateNewFolderDialog>([folder](TCreateNewFolderDialog *dialog) {
            dialog->eNewFolderName->setText(folder);
            dialog->bCreateClick();
        });
        form.bCreateNewFolderClick();
        EXPECT_EQ(form.cbFolders->currentText().toStdString(), folder);
        form.eJobName->setText("First");
        // With no active window the message box cannot find its owner that way, yet it must still
        // belong to the form, as checked through boxOwner.
        QApplication::setActiveWindow(nullptr);
        QWidget *boxOwner = nullptr;
        std::string question;
        // The captured locals stay valid because bOpenClick returns only after the box has been
        // closed.
        WhenModal<QMessageBox>([&boxOwner, &question](QMessageBox *box) {
            boxOwner = box->parentWidget();
            question = box->text().toStdString();
            // Without a Yes button the box is closed anyway, so the test fails on its checks
            // instead of hanging.
            if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->done(0);
        });
        // Armed together with the wait for the message box; it keeps polling until the box is gone
        // and the dimension system dialog is the active one.
        WhenModal<TDimensionSystemForm>([](TDimensionSystemForm *dialog) { dialog->bOkClick(); });
        form.bOpenClick();
        EXPECT_EQ(question, JobDoesNotExistQuestion());
        EXPECT_EQ(boxOwner, &form);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // The slots outlive each form, so from the second pass on the job replaces the "First" of
        // the previous folder at level 1.
        EXPECT_EQ(slots[1].Job.Name, "First");
        EXPECT_EQ(slots[1].Folder.Name, folder);
    }
    // The connected lambda refers to the local counter, which is destroyed before mainWindow, so
    // the connection must be cut before the test ends.
    QObject::disconnect(counting);
    EXPECT_EQ(lastWindowClosed, 0);
    InstallPrompt(std::move(previousPrompt));
}

// A close button where the dialog may be closed, never minimise or maximise.
TEST_F(OpenJobFormTest, DialogsHaveNoMinimiseOrMaximiseButtons) {
    // Checks the flags common to both dialogs and returns whether there is a close button, the one
    // point where they differ.
    const auto buttons = [](const QWidget &dialog) {
        const Qt::WindowFlags flags = dialog.windowFlags();
        // This hint switches off Qt's default title bar buttons, so just those named in the flags
        // appear.
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        return bool(flags & Qt::WindowCloseButtonHint);
    };
    auto form = ShownForm();
    EXPECT_TRUE(buttons(*form)); // closing is Cancel
    TDimensionSystemForm dimensions;
    EXPECT_FALSE(buttons(dimensions)); // cannot be cancelled
}

} // namespace
} // namespace twk
