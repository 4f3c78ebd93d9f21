// The main window with a job: opening it through the Open Job dialog, the list, the
// status labels, saving, closing, the list's keys and colours.
#include "mainwindow/ui/TfrmMain.h"

#include "MainWindowFixture.h"
#include "core/DisplayStyles.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "core/UserSettings.h"
#include "mainwindow/JobFixture.h"
#include "mainwindow/Main.h"
#include "mainwindow/ui/SortingCommands.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TJobItemsModel.h"
#include "mainwindow/ui/TOpenJobForm.h"
#include "mainwindow/ui/TfrmInformationOpenJobRequiredToAccessMostFunctions.h"
#include "materials/JobInMemory.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

using test::Control;
using test::ItemList;
using test::ItemModel;

namespace fs = std::filesystem;

// Fixture for a shown main window with one stored job of 60 lines in the samples folder. The
// window's modal dialogs come to the two Answer overrides below, which act as the user; a test
// steers them by setting jobToOpen or colour before it runs a command, and reads what they
// recorded afterwards.
class MainWindowJob : public test::MainWindowShown {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp only returns from that function. The wrapper ends
        // this SetUp too, so no job is written into a system that was not set up.
        ASSERT_NO_FATAL_FAILURE(MainWindowShown::SetUp());
        test::WriteSampleJob(system.data, kSamples, 7, "JOB 7", 60);
        // Dialogs recorded while the window started are dropped, so a test sees its own only.
        shown.clear();
    }
    // Of the modules' entries only Sort Material, which needs item rows.
    void WireCommands(TfrmMain &main) override { WireSortingCommands(main, workstation); }

    // The Open Job dialog opens the job named (none: Cancel).
    int AnswerOpenJob(TOpenJobForm &open) override {
        // Copied because the dialog is gone by the time the test can look at the specs.
        lastSpecs = open.OpenJobDialogSpecs;
        EXPECT_EQ(open.windowTitle(), "Open Job");
        EXPECT_EQ(open.SelectedJobLabel->text(), "Job to Open:");
        // The timer's handler is called by hand, as no event loop runs the dialog here. It comes
        // before the folder box is read and before a job is picked.
        open.Timer1Timer();
        lastFolderShown = open.cbFolders->currentText().toStdString();
        if (jobToOpen.empty()) {
            open.bCancelClick();
            return open.result();
        }
        return OpenJobNamed(open, jobToOpen);
    }
    // Accepts every dialog passed to it, after noting the message of the notice or filling in the
    // colour dialog.
    int AnswerDialog(QDialog &dialog) override {
        if (auto *info = qobject_cast<TfrmInformationOpenJobRequiredToAccessMostFunctions *>(&dialog))
            informed.push_back(info->UserMessage);
        // The colour dialog's entry in shown is replaced by its window title, since the class name
        // would not tell background from foreground. This needs an entry already added for the
        // dialog, as back() on an empty vector is undefined. The colour is set before the return
        // because the caller reads it once the dialog is accepted.
        if (auto *colours = qobject_cast<QColorDialog *>(&dialog)) {
            shown.back() = colours->windowTitle().toStdString();
            colours->setCurrentColor(colour);
        }
        return static_cast<int>(QDialog::Accepted);
    }

    // As the menu command runs it: a failure is shown.
    void OpenJob7() { OpenSampleJob("job 7"); }
    // Sends a full key stroke straight to the list, whichever widget has the focus. sendEvent
    // delivers at once, so the handlers have run when this returns and the test can check without
    // waiting.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(ItemList(*window), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(ItemList(*window), &release);
    }
    // Zero-based rows that are selected across all their columns, in ascending order. Qt gives
    // them in no promised order, hence the sort; with nothing selected the result is empty.
    std::vector<int> SelectedRows() const {
        std::vector<int> rows;
        for (const QModelIndex &index : ItemList(*window)->selectionModel()->selectedRows())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    std::string Text(QLabel *label) const { return label->text().toStdString(); }

    // The text of each job-required notice, in the order shown.
    std::vector<std::string> informed;
    TOpenJobDialogSpecs lastSpecs;
    std::string lastFolderShown;
    // The answer for the next colour dialog; invalid until a test sets it.
    QColor colour;
};

TEST_F(MainWindowJob, OpeningAJobShowsItInTheList) {
    OpenJob7();
    // With no job open yet there is no folder to start from, so the index is 0. The second open,
    // further down, gets the open job's folder instead.
    EXPECT_EQ(lastSpecs.DefaultSelectionFolderIndex, 0);
    EXPECT_EQ(lastSpecs.JobLevel, 1);
    EXPECT_EQ(window->windowTitle(), "Tarnwick   <JOB 7>");
    EXPECT_EQ(slots[1].Folder.Index, kSamples);
    EXPECT_TRUE(workstation.JobLockFiles[1].IsHeld());
    ASSERT_EQ(ItemModel(*window)->rowCount(), 60);
    EXPECT_EQ(openJob.JobItemCount, 60);
    EXPECT_EQ(ItemModel(*window)->index(59, 1).data().toString(), "M60");
    EXPECT_EQ(SelectedRows(), std::vector<int>{59}); // the last line, selected and focused
    EXPECT_EQ(ItemList(*window)->currentIndex().row(), 59);
    EXPECT_FALSE(window->Busy());
    EXPECT_TRUE(Control(*window, "btnInsertWShape")->isEnabled());
    EXPECT_TRUE(Control(*window, "btnEditSelectedItem")->isEnabled());
    EXPECT_TRUE(window->MenuItem("CloseCurrentJob")->isEnabled());
    EXPECT_TRUE(window->MenuItem("SortMaterial")->isEnabled());
    EXPECT_FALSE(Control<QProgressBar>(*window, "ProgressBar1")->isVisible());
    // Its paints held back during the read, the bar paints again for the next task.
    EXPECT_TRUE(Control<QProgressBar>(*window, "ProgressBar1")->updatesEnabled());
    EXPECT_EQ(Text(Control<QLabel>(*window, "lblLineCount")), "60");
    // Whole rows that fit, by integer division: a viewport of 410 pixels with rows of 20 gives 20.
    // The list stands at its end, so the range would then read 41..60. Computing it keeps the test
    // free of the font and style in use.
    const int visible =
        ItemList(*window)->viewport()->height() / ItemList(*window)->verticalHeader()->defaultSectionSize();
    EXPECT_EQ(Text(Control<QLabel>(*window, "lblLineRangeInView")),
              std::to_string(60 - visible + 1) + "..60");
    // One past the last line: new items go below the end unless the other insertion mode is
    // chosen.
    EXPECT_EQ(Text(Control<QLabel>(*window, "lblLineAtWhichNextItemWillBeInserted")), "61");
    EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty());

    // Opening again starts from the open job's folder; the main job again is refused.
    jobToOpen = "JOB 7";
    window->OpenAJob();
    EXPECT_EQ(lastSpecs.DefaultSelectionFolderIndex, kSamples);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{"This is already open as the main job."});
}

// Whether the Edit button was on at each of its paints: "0" off, "1" on.
class TPaintedStates : public QObject {
public:
    // One character for each paint, oldest first: 0011 means two paints while off, then two while
    // on.
    std::string states;

protected:
    // Runs before the button handles the event, so it reads the state the paint is about to show.
    // Passing on the base class's result lets the paint go ahead. The cast holds because the
    // filter is installed on widgets only.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            states += static_cast<QWidget *>(watched)->isEnabled() ? '1' : '0';
        return QObject::eventFilter(watched, event);
    }
};

// A 1 followed by a 0 in the record means the button was seen on and then off again, a visible
// flicker. 0011 passes, while 0101 fails.
TEST_F(MainWindowJob, AButtonTheOpenJobTurnsOnIsNeverPaintedOffAgain) {
    QPushButton *edit = Control(*window, "btnEditSelectedItem");
    TPaintedStates painted;
    edit->installEventFilter(&painted);
    OpenJob7();
    // Ends the record here, so later paints cannot change what is checked.
    edit->removeEventFilter(&painted);
    ASSERT_TRUE(edit->isEnabled());
    // Without at least one paint in the on state, the search for 10 below would pass without
    // proving anything.
    ASSERT_NE(painted.states.find('1'), std::string::npos) << painted.states;
    EXPECT_EQ(painted.states.find("10"), std::string::npos) << painted.states;
}

// With the clipboard empty, Paste stays off; the window's enabling must not paint it on first.
TEST_F(MainWindowJob, AButtonTheRulesKeepOffIsNeverPaintedOn) {
    QPushButton *paste = Control(*window, "btnPasteAtInsertionPoint");
    TPaintedStates painted;
    paste->installEventFilter(&painted);
    OpenJob7();
    paste->removeEventFilter(&painted);
    ASSERT_FALSE(paste->isEnabled());
    // An empty record would satisfy the next check too, so at least one paint is required first.
    ASSERT_FALSE(painted.states.empty());
    EXPECT_EQ(painted.states.find('1'), std::string::npos) << painted.states;
}

// A command queued before Open Job (a second click, say) runs in the open's first turn of the
// event loop: by then the menus must be off, or it would start inside the open.
TEST_F(MainWindowJob, ACallQueuedBeforeOpeningFindsTheMenusOff) {
    OpenJob7();
    bool ran = false;
    // Starts as true so that a call that never ran could not pass for one that found the menu off.
    bool openJobEnabled = true;
    // The queued connection only posts the call; it waits until events are processed, which first
    // happens inside OpenAJob. The locals captured by reference are still alive then.
    QMetaObject::invokeMethod(
        window.get(),
        [&] {
            ran = true;
            openJobEnabled = window->MenuItem("OpenJob")->isEnabled();
        },
        Qt::QueuedConnection);
    window->OpenAJob(); // cancelled
    EXPECT_TRUE(ran);
    EXPECT_FALSE(openJobEnabled);
    EXPECT_TRUE(window->MenuItem("OpenJob")->isEnabled());
}

// Cancels twice, without a job and with one open, because the state to return to differs: the
// job's controls must stay off in the first case and come back on in the second.
TEST_F(MainWindowJob, CancellingKeepsTheWindowAsItWas) {
    window->OpenAJob();
    EXPECT_EQ(window->windowTitle(), "Tarnwick   <no job open>");
    EXPECT_FALSE(window->Busy());
    EXPECT_FALSE(Control(*window, "btnInsertWShape")->isEnabled());
    EXPECT_TRUE(window->MenuItem("OpenJob")->isEnabled());
    EXPECT_FALSE(window->MenuItem("CloseCurrentJob")->isEnabled());

    OpenJob7();
    window->OpenAJob(); // cancelled with a job open
    EXPECT_EQ(window->windowTitle(), "Tarnwick   <JOB 7>");
    EXPECT_TRUE(Control(*window, "btnInsertWShape")->isEnabled());
    EXPECT_TRUE(window->MenuItem("CloseCurrentJob")->isEnabled());
    // The cancelled dialog must not release the lock of the job that stays open.
    EXPECT_TRUE(workstation.JobLockFiles[1].IsHeld());
}

// Changes a line in memory only, closes through the menu and then reads the job back from disk,
// which proves that the close saved it before clearing the window.
TEST_F(MainWindowJob, CloseCurrentJobSavesAChangedJobAndLetsItGo) {
    OpenJob7();
    openJob.JobMaterialList[1].Quantity = 250;
    // The count marks the job as changed; the edit above goes straight into the list and does not
    // raise it.
    openJob.JobChangeCount = 1;
    window->MenuItem("CloseCurrentJob")->trigger();
    EXPECT_EQ(openJob.JobChangeCount, 0);
    EXPECT_EQ(window->windowTitle(), "Tarnwick   <no job open>");
    EXPECT_EQ(ItemModel(*window)->rowCount(), 0);
    EXPECT_EQ(Text(Control<QLabel>(*window, "lblLineRangeInView")), "N/A");
    EXPECT_EQ(Text(Control<QLabel>(*window, "lblLineCount")), "0");
    EXPECT_EQ(slots[1].Job.Index, 0);
    // The lock must be gone from the disk as well, or the job could not be opened again.
    EXPECT_FALSE(JobIsLocked(system.data, kSamples, 7));
    EXPECT_FALSE(Control(*window, "btnInsertWShape")->isEnabled());
    EXPECT_FALSE(window->MenuItem("CloseCurrentJob")->isEnabled());
    EXPECT_EQ(informed, std::vector<std::string>{"You have chosen to close the job."});

    TFolderAndJobCombo job;
    job.Folder.Index = kSamples;
    job.Job.Index = 7;
    // Emptied before the read, so the 250 found below can come only from the files.
    openJob.JobMaterialList.Clear();
    ReadEntireJob(system.data, job, openJob, NoJobFileProgress(), NoEventPump(), CurrentPrompt());
    EXPECT_EQ(openJob.JobMaterialList[1].Quantity, 250);
}

TEST_F(MainWindowJob, JobThatCannotBeReadLeavesTheWindowUsableAndClosable) {
    // Three zero bytes take the place of the file's contents, so the read fails after the job has
    // been chosen. Everything the open had begun must then be undone: lock, slot, busy state and
    // wait cursor.
    test::WriteAllBytes(UnsortFileName(system.data, kSamples, 7), std::string(3, '\0'));
    OpenJob7();
    ASSERT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_NE(prompt->Texts(PromptKind::Error)[0].find("Unsort_0007"), std::string::npos);
    EXPECT_EQ(window->windowTitle(), "Tarnwick   <no job open>");
    EXPECT_EQ(slots[1].Job.Index, 0);
    EXPECT_FALSE(JobIsLocked(system.data, kSamples, 7));
    EXPECT_FALSE(window->Busy());
    // A null pointer means no override cursor is left on Qt's stack; one left there would show
    // over the whole program.
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_TRUE(window->MenuItem("OpenJob")->isEnabled());
    EXPECT_FALSE(Control(*window, "btnInsertWShape")->isEnabled());
    EXPECT_TRUE(window->close());
    window.reset();
}

// One type's item file gone: the job opens with its other lines, and the message names the
// type and the file.
TEST_F(MainWindowJob, AJobWithoutOneItemFileOpensWithTheRest) {
    // The path is kept because the message must quote it exactly.
    const std::string plates = MaterialTypeFileName(mtPlate, system.data, kSamples, 7);
    fs::remove(plates);
    OpenJob7();
    EXPECT_EQ(
        prompt->Texts(PromptKind::Error),
        std::vector<std::string>{"The job's Plates cannot be shown: their item file " + plates +
                                 " is missing.  The job's other lines have been opened; its 20 lines of "
                                 "Plates are left out."});
    EXPECT_EQ(window->windowTitle(), "Tarnwick   <JOB 7>");
    // 60 lines less the 20 plates leaves 40. The rest close up without gaps, so row 39 is now the
    // last one and holds M59.
    ASSERT_EQ(ItemModel(*window)->rowCount(), 40);
    EXPECT_EQ(openJob.JobItemCount, 40);
    EXPECT_EQ(ItemModel(*window)->index(39, 1).data().toString(), "M59");
    EXPECT_EQ(Text(Control<QLabel>(*window, "lblLineCount")), "40");
    // Changed: closing the job saves it without the missing lines.
    EXPECT_EQ(openJob.JobChangeCount, 1);
    window->MenuItem("CloseCurrentJob")->trigger();
    EXPECT_EQ(openJob.JobChangeCount, 0);
    // The save must not bring back an item file for a type that has no lines left.
    EXPECT_FALSE(fs::exists(plates));
    // Cleared so that the next check sees only the second open's messages, which must be none: the
    // saved job no longer counts the plates.
    prompt->records.clear();
    OpenJob7();
    EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty());
    EXPECT_EQ(ItemModel(*window)->rowCount(), 40);
    EXPECT_TRUE(Control(*window, "btnInsertWShape")->isEnabled());
    EXPECT_FALSE(window->Busy());
}

TEST_F(MainWindowJob, SelectionDrivesTheListCommands) {
    OpenJob7();
    ItemList(*window)->selectionModel()->select(
        QItemSelection(ItemModel(*window)->index(2, 0), ItemModel(*window)->index(3, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_FALSE(Control(*window, "btnEditSelectedItem")->isEnabled());
    EXPECT_FALSE(window->MenuItem("pmnuEditSelectedItem")->isEnabled());
    EXPECT_TRUE(Control(*window, "btnDeleteSelectedItems")->isEnabled());
    EXPECT_TRUE(window->MenuItem("pmnuDeleteSelectedItems")->isEnabled());
    EXPECT_FALSE(window->MenuItem("pmnuCopySelectedItemsToClipboard")->isEnabled()); // not wired

    ItemList(*window)->selectionModel()->clearSelection();
    EXPECT_FALSE(Control(*window, "btnDeleteSelectedItems")->isEnabled());
    EXPECT_FALSE(Control(*window, "btnCutSelectedItemsToClipboard")->isEnabled());

    Control<QRadioButton>(*window, "rbInsertAboveCurrentSelection")->click();
    ItemList(*window)->selectionModel()->select(ItemModel(*window)->index(6, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(Control(*window, "btnEditSelectedItem")->isEnabled());
    EXPECT_EQ(Text(Control<QLabel>(*window, "lblLineAtWhichNextItemWillBeInserted")), "7");
}

// A reload must refresh each label from the new job, although the selected row and the line count
// from before it are both out of date.
TEST_F(MainWindowJob, ReloadByACommandLeavesEveryStatusLabelRight) {
    OpenJob7();
    Control<QRadioButton>(*window, "rbInsertAboveCurrentSelection")->click();
    ItemList(*window)->selectionModel()->setCurrentIndex(
        ItemModel(*window)->index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(Text(Control<QLabel>(*window, "lblLineAtWhichNextItemWillBeInserted")), "3");

    // A command shortens the job behind the window's back and reloads it while busy.
    openJob.JobItemCount = 40;
    // Written before the reload so that the files and the job in memory agree on 40 lines.
    WriteJob(system.data, slots[1], openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    // The test never ends this busy state itself; the reload has to do so.
    window->BeginBusy(false);
    window->LoadOrReloadMainDisplay();
    EXPECT_FALSE(window->Busy());
    EXPECT_EQ(SelectedRows(), std::vector<int>{39});
    EXPECT_EQ(Text(Control<QLabel>(*window, "lblLineCount")), "40");
    EXPECT_EQ(Text(Control<QLabel>(*window, "lblLineAtWhichNextItemWillBeInserted")),
              "40"); // above the last line
    // The first line in view depends on the window's height, so only the end of the range is
    // compared. Should the label read N/A, find gives npos, substr throws and the test fails.
    const std::string range = Text(Control<QLabel>(*window, "lblLineRangeInView"));
    EXPECT_EQ(range.substr(range.find("..")), "..40");
}

TEST_F(MainWindowJob, LineRangeFollowsTheRowsInView) {
    OpenJob7();
    QTableView *list = ItemList(*window);
    // Measured anew at each call, because the window is resized during the test.
    const auto visible = [&] {
        return list->viewport()->height() / list->verticalHeader()->defaultSectionSize();
    };
    // The expected label for a given top line, cut off at the job's 60 lines. With 20 rows in
    // view, range(1) is 1..20 and range(50) is 50..60, since 69 is past the end.
    const auto range = [&](int top) {
        return std::to_string(top) + ".." + std::to_string(std::min(top - 1 + visible(), 60));
    };
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Text(Control<QLabel>(*window, "lblLineRangeInView")), range(1));
    // The bar counts in rows, not pixels, so its value plus 1 is the line at the top.
    list->verticalScrollBar()->setValue(1); // line 2 at the top
    EXPECT_EQ(Text(Control<QLabel>(*window, "lblLineRangeInView")), range(2));
    list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Text(Control<QLabel>(*window, "lblLineRangeInView")), range(3));
    // How far a page goes depends on the view's height, so the expected top line is taken from the
    // bar afterwards.
    list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Text(Control<QLabel>(*window, "lblLineRangeInView")),
              range(list->verticalScrollBar()->value() + 1));
    window->resize(1004, 600); // fewer rows fit
    // Lets pending layout and resize events run before the viewport is measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(Text(Control<QLabel>(*window, "lblLineRangeInView")),
              range(list->verticalScrollBar()->value() + 1));

    // Half a row to spare: at the end the top row is cut and the next is the first in view.
    const int rowHeight = list->verticalHeader()->defaultSectionSize();
    // Pixels to add so that half a row is left over. With rows of 20 and a viewport of 407, 10 - 7
    // + 20 is 23, which leaves 3, and 410 holds 20 rows and 10 pixels. Adding rowHeight before the
    // last remainder keeps the sum from going negative, as at 415: 10 - 15 + 20 gives 15.
    const int spare = (rowHeight / 2 - list->viewport()->height() % rowHeight + rowHeight) % rowHeight;
    window->resize(1004, window->height() + spare);
    QCoreApplication::processEvents();
    // The sum holds only if the viewport grew by as much as the window did, so this is checked
    // first.
    ASSERT_EQ(list->viewport()->height() % rowHeight, rowHeight / 2);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Text(Control<QLabel>(*window, "lblLineRangeInView")), range(60 - visible() + 1));
}

TEST_F(MainWindowJob, ListKeys) {
    OpenJob7();
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows().size(), 60u);
    // Must shrink the selection of all 60 lines to the first one, not just move the current row.
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(ItemList(*window)->currentIndex().row(), 0);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), std::vector<int>{59});

    // The current row stays where it was, so this also shows that Delete goes by the selection and
    // not by the current row.
    ItemList(*window)->selectionModel()->clearSelection();
    Key(Qt::Key_Delete);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{
                  "Sorry...the Delete key shortcut for deleting items only applies when one or "
                  "more material list items are selected.  Make a list selection, and try "
                  "again."});
}

TEST_F(MainWindowJob, ListColoursOnlyUnderTheWindowsStyle) {
    OpenJob7();
    // Opening the job recorded its own dialog, which must not count in the checks below.
    shown.clear();
    DisplayStyles().ActivateStyle("Cyan Dusk");
    // Kept for comparison: under another style the command must explain itself, show no colour
    // dialog and leave the colour alone.
    const QColor before = ItemList(*window)->ListForegroundColor();
    window->MenuItem("ChangeListForegroundColor")->trigger();
    ASSERT_EQ(prompt->Texts(PromptKind::Information).size(), 1u);
    EXPECT_NE(prompt->Texts(PromptKind::Information)[0].find("\"Cyan Dusk,\""), std::string::npos);
    EXPECT_EQ(ItemList(*window)->ListForegroundColor(), before);
    EXPECT_TRUE(shown.empty());

    DisplayStyles().ActivateStyle("Windows");
    // Set before the trigger, which shows and answers the dialog before it returns.
    colour = QColor(10, 20, 30);
    window->MenuItem("pmnuChangeListBackgroundColor")->trigger();
    EXPECT_EQ(ItemList(*window)->ListBackgroundColor(), QColor(10, 20, 30));
    colour = QColor(200, 0, 0);
    window->MenuItem("ChangeListForegroundColor")->trigger();
    EXPECT_EQ(ItemList(*window)->ListForegroundColor(), QColor(200, 0, 0));
    EXPECT_EQ(shown, (std::vector<std::string>{"Set Background Color", "Set Foreground Color"}));
}

TEST_F(MainWindowJob, SaveEndsTheBusyStateOnEveryPath) {
    OpenJob7();
    Key(Qt::Key_A, Qt::ControlModifier); // two or more lines selected: no edit
    // The button has to be off before the save, or the check after it could not tell restoring the
    // old state from turning everything on.
    ASSERT_FALSE(Control(*window, "btnEditSelectedItem")->isEnabled());
    openJob.JobChangeCount = 3;
    window->WriteJob(TTypesToWrite::AllTypes);
    EXPECT_EQ(openJob.JobChangeCount, 0);
    EXPECT_FALSE(window->Busy());
    EXPECT_FALSE(window->WindowState().MainFormBusyFlags.WriteJob);
    EXPECT_TRUE(Control(*window, "btnInsertWShape")->isEnabled());
    EXPECT_FALSE(Control(*window, "btnEditSelectedItem")->isEnabled()); // as it was before the save

    openJob.JobMaterialList[2].MaterialType = 0; // a line that cannot be saved
    // The error must reach the caller, and the busy state and the write flag must still be cleared
    // on the way out; a flag left set would keep the window from closing.
    EXPECT_THROW(window->WriteJob(TTypesToWrite::AllTypes), TwkError);
    EXPECT_FALSE(window->Busy());
    EXPECT_FALSE(window->WindowState().MainFormBusyFlags.WriteJob);
    EXPECT_TRUE(Control(*window, "btnInsertWShape")->isEnabled());
    // Gives the line a valid type again, so the job left open can be saved after the test.
    openJob.JobMaterialList[2].MaterialType = mtW;
}

} // namespace
} // namespace twk
