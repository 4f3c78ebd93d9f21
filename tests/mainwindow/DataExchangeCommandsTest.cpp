// The clipboard commands, the function-key editor and the export dialog driven offscreen
// through the main window: cut, copy, copy by piece mark and both ways of pasting; the
// editor's rows and the FK file; the export dialog's file checks and Cancel.
#include "mainwindow/ui/DataExchangeCommands.h"

#include "MainWindowFixture.h"
#include "common/ActingPrompt.h"
#include "common/EventsUntil.h"
#include "core/DisplayStyles.h"
#include "core/Files.h"
#include "core/FunctionKeys.h"
#include "core/Jobs.h"
#include "core/UserSettings.h"
#include "core/Version.h"
#include "core/ui/TfrmChoosePasteMethod.h"
#include "estimating/Shipping.h"
#include "mainwindow/ExportData.h"
#include "mainwindow/FunctionKeysGUI.h"
#include "mainwindow/JobFixture.h"
#include "mainwindow/ListEditing.h"
#include "mainwindow/Main.h"
#include "mainwindow/ui/TExportDataForm.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TJobItemsModel.h"
#include "mainwindow/ui/TOpenJobForm.h"
#include "mainwindow/ui/TfrmEnterEditMaterialItem.h"
#include "mainwindow/ui/TfrmFKeysGUI.h"
#include "mainwindow/ui/TfrmMain.h"
#include "materials/JobInMemory.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ScopedEnv.h"
#include "platform/ui/TValueListEditor.h"
#include "reports/Printout.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace twk {
namespace {

using test::Control;
using test::ItemList;
using test::ItemModel;

namespace fs = std::filesystem;
using C = TEntryControl;

using test::ActingPrompt;

// Drives the main window's data exchange commands with no user present. Each test sets the answers
// first (fill, other, pasteAllAtOnce, marksToType and the prompt's answers), triggers a button or
// menu item, then looks at the job, the clipboard state, the files and what the dialogs showed.
// AnswerDialog is where the answers meet the dialogs. The starting point is a job of 13 lines: ten
// sample lines and then X1, X2 and X3.
class DataExchange : public test::MainWindowShown {
protected:
    DataExchange() : MainWindowShown(std::make_unique<ActingPrompt>()) {}
    // The cast is unchecked. It holds because the constructor hands the base class an
    // ActingPrompt, so the two must change together.
    ActingPrompt &Acting() { return static_cast<ActingPrompt &>(*prompt); }

    void SetUp() override {
        jobToOpen = "JOB 7";
        // A fatal assertion inside the base SetUp only returns from that function. The macro makes
        // this SetUp stop as well, before it uses a window that may not exist.
        ASSERT_NO_FATAL_FAILURE(MainWindowShown::SetUp());
        test::WriteSampleJob(system.data, kSamples, 7, "JOB 7", 10);
        OpenSampleJob("JOB 7");
        ASSERT_EQ(ItemModel(*window)->rowCount(), 10);
        // Three lines entered through the form, so every one passes its checks when pasted.
        Control<QRadioButton>(*window, "rbAddToEndOfList")->click();
        for (const char *mark : {"X1", "X2", "X3"}) {
            fill = [mark](TfrmEnterEditMaterialItem &form) {
                form.Edit(C::PieceMark)->setText(mark);
                form.Edit(C::BeamChannelDepth)->setText("14");
                form.Edit(C::BeamChannelWeight)->setText("22");
                form.Edit(C::Length)->setText("10'-0");
            };
            Control(*window, "btnInsertWShape")->click();
        }
        // Without this reset the last lambda would run on each form of a later one-at-a-time paste
        // and turn every pasted mark into X3.
        fill = nullptr;
        ASSERT_EQ(openJob.JobItemCount, 13);
        // Pastes in the tests go above the selected row, so the choice made for the setup lines is
        // undone.
        Control<QRadioButton>(*window, "rbInsertAboveCurrentSelection")->click();
        // The setup's own entry forms are dropped from the record, which lets a test compare shown
        // with exactly the dialogs it opened itself.
        shown.clear();
    }
    void TearDown() override { MainWindowShown::TearDown(); }
    void WireCommands(TfrmMain &main) override { WireDataExchangeCommands(main, workstation); }

    // Plays the user for a dialog and returns its result code. The entry form, the paste method
    // box and the input box are handled here. Any other dialog goes to the test's other function,
    // and is rejected when none is set.
    int AnswerDialog(QDialog &dialog) override {
        if (auto *entry = qobject_cast<TfrmEnterEditMaterialItem *>(&dialog)) {
            entry->show();
            if (fill)
                fill(*entry);
            entry->btnOkClick();
            return entry->result();
        }
        if (auto *choose = qobject_cast<TfrmChoosePasteMethod *>(&dialog)) {
            choose->show();
            // The proposed choice has to be read before the next statement checks one of the two
            // buttons.
            proposedOneAtATime = choose->rbPasteOneAtATimeWithReview->isChecked();
            chooseCaption = QStringToAnsi(choose->windowTitle());
            (pasteAllAtOnce ? choose->rbPasteAllAtOnceWithoutReview : choose->rbPasteOneAtATimeWithReview)
                ->setChecked(true);
            choose->btnOk->click();
            return choose->result();
        }
        if (auto *input = qobject_cast<QInputDialog *>(&dialog)) {
            // The text is recorded before it is replaced, so inputShown holds what the box
            // proposed, not what was typed. The record is made even when no answer is left and the
            // box is rejected.
            inputShown.push_back(QStringToAnsi(input->textValue()));
            if (marksToType.empty())
                return QDialog::Rejected;
            input->setTextValue(AnsiToQString(marksToType.front()));
            marksToType.pop_front();
            return QDialog::Accepted;
        }
        return other ? other(dialog) : static_cast<int>(QDialog::Rejected);
    }

    // Selects the given zero-based list rows and brings the window's controls up to date. The
    // vector must not be empty, because its first row becomes the current one.
    void Select(std::vector<int> rows) {
        QItemSelectionModel *selection = ItemList(*window)->selectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->select(ItemModel(*window)->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current row without touching the selection just built; a selecting
        // flag could reduce several rows to one.
        selection->setCurrentIndex(ItemModel(*window)->index(rows.front(), 0), QItemSelectionModel::NoUpdate);
        window->UpdateGUIBasedOnListViewSelection();
    }
    std::vector<std::string> Marks() const {
        std::vector<std::string> marks;
        for (int k = 1; k <= openJob.JobItemCount; ++k)
            marks.push_back(openJob.JobMaterialList[k].PieceMark);
        return marks;
    }

    // Runs on each entry form just before its OK. When empty, the form is accepted with the values
    // it already shows.
    std::function<void(TfrmEnterEditMaterialItem &)> fill;
    // Handles dialogs that AnswerDialog doesn't know itself, and returns their result code.
    std::function<int(QDialog &)> other;
    // The paste method to pick in the box; false picks one at a time with review.
    bool pasteAllAtOnce = false;
    // What the paste method box had checked when it opened, before the test's own choice.
    bool proposedOneAtATime = false;
    std::string chooseCaption;
    // Answers for the piece mark box, used from the front. An empty queue rejects the box, which
    // also ends a command that keeps asking.
    std::deque<std::string> marksToType;
    std::vector<std::string> inputShown;
};

TEST_F(DataExchange, PasteAllAtOnceAboveLineFiveKeepsClipboardOrder) {
    // Rows 10 to 12 are X1, X2 and X3.
    Select({10, 11, 12});
    Control(*window, "btnCopySelectedItemsToClipboard")->click();
    EXPECT_EQ(window->WindowState().Clipboard.ClipboardItemCount, 3);
    EXPECT_TRUE(Control(*window, "btnPasteAtInsertionPoint")->isEnabled());
    EXPECT_TRUE(window->MenuItem("pmnuPasteatInsertionPoint")->isEnabled());

    Select({4});
    pasteAllAtOnce = true;
    Control(*window, "btnPasteAtInsertionPoint")->click();
    // Three lines make the box propose the review method. The paste without review happens because
    // the test picks the other button.
    EXPECT_TRUE(proposedOneAtATime);
    EXPECT_EQ(chooseCaption, "Choose Paste Method for 3 Items on Clipboard");
    ASSERT_EQ(openJob.JobItemCount, 16);
    const std::vector<std::string> marks = Marks();
    EXPECT_EQ(marks[4], "X1");
    EXPECT_EQ(marks[5], "X2");
    EXPECT_EQ(marks[6], "X3");
    EXPECT_EQ(marks[7], "M5");
    EXPECT_TRUE(Control<QRadioButton>(*window, "rbInsertAboveCurrentSelection")->isChecked());
    EXPECT_FALSE(window->Busy());
    EXPECT_TRUE(window->updatesEnabled()) << "the window paints again after the paste";
    EXPECT_EQ(window->WindowState().Clipboard.ClipboardItemCount, 3) << "the lines can be pasted again";
}

TEST_F(DataExchange, CutThenCopyAsksAndNoKeepsEverything) {
    // X1 and X2 leave the job at once, not at the paste: 13 lines become 11.
    Select({10, 11});
    Control(*window, "btnCutSelectedItemsToClipboard")->click();
    EXPECT_EQ(openJob.JobItemCount, 11);
    EXPECT_EQ(window->WindowState().Clipboard.ClipboardItemCount, 2);
    EXPECT_TRUE(window->WindowState().Clipboard.ClipboardHoldsCutItems);

    Select({0});
    // The clipboard still holds cut lines that are no longer in the job, so the copy asks first.
    // After No, the lines, their count and the cut mark must all be as before.
    prompt->answers = {PromptAnswer::No};
    Control(*window, "btnCopySelectedItemsToClipboard")->click();
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), 1u);
    EXPECT_EQ(window->WindowState().Clipboard.ClipboardItemCount, 2);
    EXPECT_EQ(window->WindowState().Clipboard.ClipboardItems[1].PieceMark, "X1");
    EXPECT_TRUE(window->WindowState().Clipboard.ClipboardHoldsCutItems);
    EXPECT_EQ(openJob.JobItemCount, 11);

    // Pasted one at a time (fewer than 16 lines proposes it): each line through the form.
    Select({0});
    Control(*window, "btnPasteAtInsertionPoint")->click();
    // Both lines went through the entry form and were accepted unchanged, since fill is empty: 11
    // + 2 = 13.
    EXPECT_EQ(openJob.JobItemCount, 13);
    EXPECT_EQ(Marks()[0], "X1");
    EXPECT_EQ(Marks()[1], "X2");
    // With the lines back in the job, the clipboard no longer counts as holding cut items.
    EXPECT_FALSE(window->WindowState().Clipboard.ClipboardHoldsCutItems);
}

TEST_F(DataExchange, ShippedMarkRefusesAPasteAllAtOnce) {
    Select({10, 11});
    Control(*window, "btnCopySelectedItemsToClipboard")->click();
    // The mark becomes shipped only after the copy, so the refusal has to come from the paste.
    openJob.ShippedMarks = {"X2"};
    openJob.ShippedMarkCount = 1;
    pasteAllAtOnce = true;
    Select({0});
    Control(*window, "btnPasteAtInsertionPoint")->click();
    // X1 is not shipped, yet it isn't inserted either: one shipped mark refuses the whole paste,
    // and the job stays at 13 lines.
    EXPECT_EQ(openJob.JobItemCount, 13) << "nothing is inserted";
    const auto errors = prompt->Texts(PromptKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("contains an item with Piece Mark X2"), std::string::npos) << errors[0];
}

TEST_F(DataExchange, CopyByPieceMarkAsksAgainUntilFound) {
    // The first answer fails because the case of the letters counts: the job has X1, not x1. The
    // second is found although it has blanks around it.
    marksToType = {"x1", " X2 "};
    Control(*window, "btnCopyByPieceMarkToClipboard")->click();
    // The box opens empty, then again with the rejected x1 for the user to correct.
    EXPECT_EQ(inputShown, (std::vector<std::string>{"", "x1"}));
    EXPECT_EQ(window->WindowState().Clipboard.ClipboardItemCount, 1);
    EXPECT_EQ(window->WindowState().Clipboard.ClipboardItems[1].PieceMark, "X2");
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{"Piece Mark x1 does not exist in the material list."});
    // The next time the box opens with what was typed last.
    Control(*window, "btnCopyByPieceMarkToClipboard")->click();
    // The text is remembered as typed, blanks included. No answer is left in the queue here, so
    // this box is rejected after its text is recorded.
    EXPECT_EQ(inputShown.back(), " X2 ");
}

TEST_F(DataExchange, FunctionKeyEditorWithoutAFileWritesNothingOnOk) {
    const std::string fk = FunctionKeysFileName(system.data, kSamples, 7);
    // The file must be missing beforehand, or the same check at the end would prove nothing.
    EXPECT_FALSE(FileExists(fk));
    other = [](QDialog &dialog) {
        auto *form = qobject_cast<TfrmFKeysGUI *>(&dialog);
        if (!form)
            return static_cast<int>(QDialog::Rejected);
        form->show();
        EXPECT_EQ(form->ValueListEditor1->Values(), std::vector<std::string>(12, "(no value assigned)"));
        // Rows count from 0, so row 11 is the twelfth key. Column 0 holds the key names, which the
        // user must not be able to edit.
        EXPECT_EQ(QStringToAnsi(form->ValueListEditor1->item(11, 0)->text()), "Alt-F12");
        EXPECT_FALSE(form->ValueListEditor1->item(0, 0)->flags() & Qt::ItemIsEditable);
        // Lets the pending layout events run first; until then the scroll bar's visibility says
        // nothing about the final size.
        QCoreApplication::processEvents();
        EXPECT_FALSE(form->ValueListEditor1->horizontalScrollBar()->isVisible()) << "the table fits its box";
        form->btnOk->click();
        return form->result();
    };
    window->MenuItem("DefineAltFKeys")->trigger();
    EXPECT_EQ(shown, std::vector<std::string>{"twk::TfrmFKeysGUI"});
    // An OK without a change asks no question.
    EXPECT_TRUE(prompt->records.empty());
    EXPECT_FALSE(FileExists(fk));
}

TEST_F(DataExchange, FunctionKeyEditorYesWritesTheFile) {
    // The texts count from 1 and the editor's rows from 0: texts 1 and 2 are rows 0 and 1.
    workstation.Job.FunctionKeyTexts[1] = "Zinced";
    workstation.Job.FunctionKeyTexts[2] = "Verify";
    other = [](QDialog &dialog) {
        auto *form = qobject_cast<TfrmFKeysGUI *>(&dialog);
        if (!form)
            return static_cast<int>(QDialog::Rejected);
        form->show();
        std::vector<std::string> values = form->ValueListEditor1->Values();
        // Row 1 is the second key, so this clears Verify. Row 3 gives a text to the fourth key,
        // which had none.
        values[1] = "(no value assigned)";
        values[3] = "Threaded Rod";
        form->ValueListEditor1->SetValues(values);
        EXPECT_TRUE(form->FunctionKeysWereChanged());
        form->btnOk->click();
        return form->result();
    };
    prompt->answers = {PromptAnswer::Yes};
    window->MenuItem("DefineAltFKeys")->trigger();
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNoCancel),
              std::vector<std::string>{
                  "Changes have been made to the function keys.  Do you want to save these changes?"});
    const std::string bytes = test::ReadAllBytes(FunctionKeysFileName(system.data, kSamples, 7));
    // The file has a fixed field of 15 characters for each of the 12 keys: 12 x 15 = 180 bytes.
    // Key k starts at (k - 1) x 15, which puts the fourth key at byte 45.
    ASSERT_EQ(bytes.size(), 180u);
    EXPECT_EQ(bytes.substr(0, 15), "Zinced         ");
    // The placeholder text never reaches the file; a key without a value is stored as 15 blanks.
    EXPECT_EQ(bytes.substr(15, 15), std::string(15, ' '));
    EXPECT_EQ(bytes.substr(45, 15), "Threaded Rod   ");
    // The texts in memory follow the saved file, with an empty string for the cleared key.
    EXPECT_EQ(workstation.Job.FunctionKeyTexts[2], "");
}

TEST_F(DataExchange, FunctionKeysChangeTest) {
    IndexedArray<std::string, 1, FunctionKeyCount> texts;
    // Text 3 is compared with row 2. Its padding to 15 characters is the form used in the file.
    texts[3] = "Verify         ";
    std::vector<std::string> values(12, NoValueAssignedText);
    values[2] = "Verify";
    EXPECT_FALSE(FunctionKeysWereChanged(texts, values));
    // Trailing blanks don't count on either side, but a difference in case does, as the next
    // comparison shows.
    values[2] = "Verify   ";
    EXPECT_FALSE(FunctionKeysWereChanged(texts, values));
    values[2] = "verify";
    EXPECT_TRUE(FunctionKeysWereChanged(texts, values));
    values[2] = "Verify";
    values[0] = "";
    EXPECT_FALSE(FunctionKeysWereChanged(texts, values)) << "an empty row of an empty text";
    texts[1] = "Zinced";
    EXPECT_TRUE(FunctionKeysWereChanged(texts, values)) << "an emptied row is a change";
}

TEST_F(DataExchange, ExportDialogWritesTheFileAndCloses) {
    const fs::path target = system.dir / "out" / "JOB 7.Txt";
    fs::create_directories(target.parent_path());
    bool accepted = false;
    other = [&](QDialog &dialog) {
        auto *form = qobject_cast<TExportDataForm *>(&dialog);
        if (!form)
            return static_cast<int>(QDialog::Rejected);
        form->show();
        EXPECT_TRUE(form->btbtnExport->isEnabled());
        EXPECT_TRUE(form->rbTabDelimitedNoEncapsulator->isChecked());
        // Export is available only while a file name is entered.
        form->edtFileName->setText("");
        EXPECT_FALSE(form->btbtnExport->isEnabled());
        // The blanks around the name must be dropped, or the file would not be found at target
        // below.
        form->edtFileName->setText(AnsiToQString(" " + target.string() + " "));
        form->rbTildeDelimitedNoEncapsulator->setChecked(true);
        form->btbtnExport->click();
        // The export is not finished when the click returns. Events must be processed until the
        // busy flag falls, and only then is the dialog's result final.
        EXPECT_TRUE(test::ProcessEventsUntil([form] { return !form->ExportDialogBusy; }));
        accepted = form->result() == QDialog::Accepted;
        return form->result();
    };
    window->MenuItem("ExporttoASCIIDelimited")->trigger();
    EXPECT_TRUE(accepted);
    EXPECT_EQ(prompt->AllTexts(), std::vector<std::string>{ExportSucceededMessage});
    const std::string text = test::ReadAllBytes(target);
    EXPECT_EQ(text.substr(0, 26), "Piece Mark~Quantity~Materi");
    // One heading line and the job's 13 lines give 14 line ends.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 14);
    // The folder of the exported file is kept in the settings under the form's name.
    EXPECT_EQ(ReadPathSetting("ExportDataForm", ExportFilePathSetting, "", workstation.Settings.SettingsList),
              target.parent_path().string());
}

TEST_F(DataExchange, ExportDialogCancelDuringTheExportKeepsTheDialog) {
    const fs::path target = system.dir / "out.txt";
    other = [&](QDialog &dialog) {
        auto *form = qobject_cast<TExportDataForm *>(&dialog);
        if (!form)
            return static_cast<int>(QDialog::Rejected);
        form->show();
        form->edtFileName->setText(AnsiToQString(target.string()));
        // Cancel pressed while the export runs, held at its box about the missing price units.
        Acting().onError = [form] { form->btbtnCancel->click(); };
        form->btbtnExport->click();
        // The click returns with the export still under way. Meanwhile Export is locked against a
        // second start, and Cancel stays available to stop the run instead of closing the dialog.
        EXPECT_TRUE(form->ExportDialogBusy);
        EXPECT_FALSE(form->btbtnExport->isEnabled());
        EXPECT_TRUE(form->btbtnCancel->isEnabled());
        EXPECT_TRUE(test::ProcessEventsUntil([form] { return !form->ExportDialogBusy; }));
        EXPECT_TRUE(form->isVisible()) << "a cancelled export keeps the dialog";
        EXPECT_TRUE(form->btbtnExport->isEnabled());
        form->btbtnCancel->click(); // a second Cancel closes it
        EXPECT_FALSE(form->isVisible());
        return form->result();
    };
    // Without this file the export runs into an error box, which gives the test a sure moment to
    // press Cancel. It has to be gone before the command starts.
    fs::remove(fs::path(workstation.DataRoot) / "Estimate.Def");
    window->MenuItem("ExporttoASCIIDelimited")->trigger();
    EXPECT_FALSE(fs::exists(target));
    // The order matters: first the error that held the export, then the notice that it was
    // cancelled.
    EXPECT_EQ(prompt->AllTexts(),
              (std::vector<std::string>{"Some problem occurred in opening the stream to read the "
                                        "following file: \r\n\r\n" +
                                            workstation.DataRoot + "/Estimate.Def",
                                        ExportCanceledMessage(target.string())}));
}

// A file in a folder that does not exist is answered before anything is written, with the
// folder's name; the dialog stays open on the name.
TEST_F(DataExchange, ExportToAMissingFolderIsAnsweredAtOnceWithTheFolderName) {
    const fs::path folder = system.dir / "no such folder";
    bool visible = false;
    other = [&](QDialog &dialog) {
        auto *form = qobject_cast<TExportDataForm *>(&dialog);
        if (!form)
            return static_cast<int>(QDialog::Rejected);
        form->show();
        form->edtFileName->setText(AnsiToQString((folder / "JOB 7.Txt").string()));
        form->btbtnExport->click();
        // Taken right after the click, without processing events, since the refusal comes before
        // any export starts. The handler then returns Rejected itself to end the still open
        // dialog.
        visible = form->isVisible();
        return static_cast<int>(QDialog::Rejected);
    };
    window->MenuItem("ExporttoASCIIDelimited")->trigger();
    EXPECT_TRUE(visible);
    EXPECT_EQ(
        prompt->AllTexts(),
        std::vector<std::string>{"The folder " + folder.string() +
                                 " does not exist.\r\n\r\nType the name of a file in an existing folder, or "
                                 "click the \"Browse Files\" button to choose one."});
    // The check must not create the folder it reports as missing.
    EXPECT_FALSE(fs::exists(folder));
}

// With no folder used before, the proposed file is on the desktop, made when missing, or in
// the home folder when the desktop cannot be made.
TEST_F(DataExchange, TheProposedExportFolderExists) {
    // The name also serves as the case's home folder, so one case's Desktop can't influence the
    // other. An empty expectedBelowHome stands for the home folder itself.
    struct Case {
        const char *name;
        bool desktopIsAFile;
        const char *expectedBelowHome;
    } cases[] = {{"no desktop yet", false, "Desktop"}, {"desktop cannot be made", true, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path home = system.dir / c.name;
        fs::create_directories(home);
        // A plain file with that name keeps a folder called Desktop from being created.
        if (c.desktopIsAFile)
            test::WriteAllBytes(home / "Desktop", "");
        // Both variables point into the case's own tree, so the desktop of whoever runs the tests
        // is neither looked up nor created.
        test::ScopedEnv homeVar("HOME", home.string());
        test::ScopedEnv configVar("XDG_CONFIG_HOME", (home / ".config").string());
        // Joining an empty name to a path would add a trailing separator, and the string
        // comparison below would then fail.
        const fs::path expected = c.expectedBelowHome[0] ? home / c.expectedBelowHome : home;
        EXPECT_EQ(DefaultExportFolder(), expected.string());
        EXPECT_TRUE(fs::is_directory(expected));
    }
}

} // namespace
} // namespace twk
