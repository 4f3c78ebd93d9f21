// Data Exchange, Import External Data driven offscreen through the main window: the
// dialogs, every line entered through the invisible entry form, a refused line corrected in
// the shown form or replaced by a placeholder, the insert position, and the summary.
#include "mainwindow/ui/TfrmMain.h"

#include "MainWindowFixture.h"
#include "core/DisplayStyles.h"
#include "core/Jobs.h"
#include "core/Strings2.h"
#include "core/UserSettings.h"
#include "mainwindow/ImportDialogs.h"
#include "mainwindow/ImportExternalData.h"
#include "mainwindow/JobFixture.h"
#include "mainwindow/ListEditing.h"
#include "mainwindow/Main.h"
#include "mainwindow/ui/ImportCommands.h"
#include "mainwindow/ui/TImportData.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TJobItemsModel.h"
#include "mainwindow/ui/TOpenJobForm.h"
#include "mainwindow/ui/TfrmEnterEditMaterialItem.h"
#include "mainwindow/ui/TfrmImportDefaultSequence.h"
#include "mainwindow/ui/TfrmImportErrorSummary.h"
#include "mainwindow/ui/TfrmImportHandleBadItem.h"
#include "mainwindow/ui/TfrmSDS2ImportOptions.h"
#include "materials/ItemLine.h"
#include "materials/JobInMemory.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace twk {
namespace {

using test::Control;
using test::ItemList;
using test::ItemModel;

using C = TEntryControl;

// Binary mode keeps CR LF pairs and zero bytes as they are on disk. A file that cannot be opened
// yields an empty string rather than an error, so a lost expected file shows up as a failed
// comparison.
std::string ReadBytes(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Each line of the open job as the list shows it (trimmed texts, "|" between), then its
// record bytes in hex as the job file holds them.
std::string JobLinesAndRecords(const TOpenJob &openJob) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // JobMaterialList is read from 1 to JobItemCount, so k serves both as the index and as the
    // line number handed to ShowMaterialItemInList.
    for (int k = 1; k <= openJob.JobItemCount; ++k) {
        const TMaterialItem &item = openJob.JobMaterialList[k];
        TListRow row;
        ShowMaterialItemInList(row, openJob.InchesOnlyJob, openJob.MetricJob, k, openJob.PriceUnits, item,
                               false, false);
        std::string shown;
        // The bar goes in front of each cell but the first. Empty cells in the middle keep their
        // bars, so a value that slips into the neighbouring column changes the text.
        for (std::size_t c = 0; c < row.SubItems.size(); ++c)
            shown += (c ? "|" : "") + TrimBlanks(row.SubItems[c]);
        // Bars left by empty cells at the end are cut off: cells "B1", "2", "", "" give "B1|2||"
        // and then "B1|2".
        while (!shown.empty() && shown.back() == '|')
            shown.pop_back();
        text += shown + "\n";
        // Taking the bytes as unsigned char keeps byte >> 4 within 0 to 15, also for bytes of 0x80
        // and above, where a signed char could give a negative index into digits. The byte 0xA7
        // becomes "a7".
        for (unsigned char byte : EncodeUnsortedItemRecord(item.MaterialType, item)) {
            text += digits[byte >> 4];
            text += digits[byte & 15];
        }
        text += "\n";
    }
    return text;
}

// Runs the import as a user would. A test sets the answers (fileToImport, applySequence,
// addPlaceholder, saveAs and the callbacks), calls RunImport, and AnswerDialog applies them to the
// dialogs as they come up, recording what they showed for the checks afterwards.
class ImportWindow : public test::MainWindowShown {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp does not leave this function by itself; the macro
        // returns here, so the job is not opened on a half-built window.
        ASSERT_NO_FATAL_FAILURE(MainWindowShown::SetUp());
        // The job must be on disk before OpenSampleJob can open it by name. Its two lines are the
        // base for the counts and indexes in the tests: the first line added after them is number
        // 3.
        test::WriteSampleJob(system.data, kSamples, 7, "JOB 7", 2);
        OpenSampleJob("JOB 7");
        ASSERT_EQ(openJob.JobItemCount, 2);
        // New lines go after the last one.
        ItemList(*window)->setFocus();
    }
    void WireCommands(TfrmMain &main) override { WireImportCommands(main); }

    // Plays the user for a dialog, picked by its type through qobject_cast. The return value
    // stands for the dialog's result, with 0 and 1 matching QDialog::Rejected and
    // QDialog::Accepted.
    int AnswerDialog(QDialog &dialog) override {
        // The entry form comes only with a line that failed a check, its error box answered.
        if (auto *entry = qobject_cast<TfrmEnterEditMaterialItem *>(&dialog)) {
            // Calling an empty std::function throws, so a test that sets no callback leaves the
            // form as it is and passes on its present result.
            if (onEntryError)
                onEntryError(*entry);
            return entry->result();
        }
        if (auto *import = qobject_cast<TImportData *>(&dialog)) {
            import->show();
            // Read before the name is overwritten below, so it holds what the dialog proposed
            // itself and not what the test typed.
            importFileShown = import->edtFileToImport->text().toStdString();
            // An empty fileToImport means cancel. RunImport("") uses this to look at the proposed
            // name without importing anything.
            if (fileToImport.empty()) {
                import->btbtnCancelClick();
            } else {
                import->edtFileToImport->setText(QString::fromStdString(fileToImport));
                import->btbtnImportClick();
            }
            import->hide();
            return import->result();
        }
        if (auto *sequence = qobject_cast<TfrmImportDefaultSequence *>(&dialog)) {
            sequence->show();
            (applySequence ? sequence->rbApplyDefaultSequence : sequence->rbIgnoreDefaultSequence)->setChecked(true);
            sequence->btnOkClick();
            return 1;
        }
        if (auto *bad = qobject_cast<TfrmImportHandleBadItem *>(&dialog)) {
            // The box is recorded before the test's own choice replaces it; the other way round,
            // badItemOffers would only repeat addPlaceholder.
            badItemOffers.push_back(bad->cbAddPlaceHolderItem->isChecked());
            // The bar is read while the question is open, when it shows how many lines were done
            // before the one asked about.
            barWhenAsked.push_back(Bar()->value());
            bad->cbAddPlaceHolderItem->setChecked(addPlaceholder);
            return 1;
        }
        if (auto *summary = qobject_cast<TfrmImportErrorSummary *>(&dialog)) {
            // Copied while the dialog exists, so tests can check the text after the import has
            // finished and the dialog has closed.
            summaryText = summary->Memo1->toPlainText().toStdString();
            if (onSummary)
                onSummary(*summary);
            // Closing comes after onSummary, so a callback can still press buttons such as Save on
            // the open dialog or look at the main window behind it.
            summary->btnCloseClick();
            return 1;
        }
        if (auto *sds2 = qobject_cast<TfrmSDS2ImportOptions *>(&dialog)) {
            sds2->show();
            // This choice is why an imported piece mark "A1" is expected as "a1" in the heading
            // test.
            sds2->rbChangeActualItemToLowerCase->setChecked(true);
            sds2->btnOkClick();
            return 1;
        }
        // A file dialog is accepted only if the test has set saveAs; otherwise it falls through to
        // the 0 at the end and counts as cancelled.
        if (auto *files = qobject_cast<QFileDialog *>(&dialog); files && !saveAs.empty()) {
            files->selectFile(QString::fromStdString(saveAs));
            // QFileDialog declares accept() protected, so it is called by name through the
            // meta-object, which reaches slots whatever their access.
            QMetaObject::invokeMethod(files, "accept");
            return 1;
        }
        return 0;
    }

    std::string WriteImportFile(const std::string &name, const std::string &text) {
        const std::string path = (system.dir / name).string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to the import. Binary mode and std::string keep
        // "\r\n" and embedded zero bytes unchanged.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void RunImport(const std::string &path) {
        // Must be set before the menu item is triggered, because AnswerDialog reads it when the
        // import dialog comes up during the trigger.
        fileToImport = path;
        window->MenuItem("ImportExternalData")->trigger();
        // Lets events still queued after the import be handled before the test looks at the
        // window.
        QApplication::processEvents();
    }

    QProgressBar *Bar() const { return Control<QProgressBar>(*window, "ProgressBar1"); }

    // Acts on the entry form shown for a line that failed a check.
    std::function<void(TfrmEnterEditMaterialItem &)> onEntryError;
    std::string fileToImport;
    std::string importFileShown;
    std::string saveAs;
    bool applySequence = true;
    bool addPlaceholder = true;
    // Gets one entry for each placeholder question, so its size is also the number of questions
    // asked.
    std::vector<bool> badItemOffers;
    // Filled by AnswerDialog at each placeholder question; a test's onEntryError may add its own
    // readings, which then stand in the order the dialogs came.
    std::vector<int> barWhenAsked;
    std::string summaryText;
    std::function<void(TfrmImportErrorSummary &)> onSummary;
};

TEST_F(ImportWindow, ThreeGoodLinesThroughTheInvisibleForm) {
    ASSERT_TRUE(window->MenuItem("ImportExternalData")->isEnabled());
    // With this mode on, the first line goes above the selected one. If the following lines did
    // the same relative to it, the file would end up in reverse order, which the checks on
    // neighbouring marks would catch.
    Control<QRadioButton>(*window, "rbInsertAboveCurrentSelection")->setChecked(true);
    const std::string path = WriteImportFile("three.csv", "B1,2,W,12X26,20'-0\r\nB2,1,W,14X22,10'-0\r\nP1,4,PL,1/2X12,1'-0\r\n");
    RunImport(path);
    EXPECT_EQ(prompt->Texts(PromptKind::Information).back(),
              "The import operation of external file " + path +
                  " is complete.\r\n\r\nThe external file contained 3 lines, and they were all successfully imported.");
    ASSERT_EQ(openJob.JobItemCount, 5);
    // The first line went above the selection, the rest below it, one after the other.
    std::vector<std::string> marks;
    for (int k = 1; k <= openJob.JobItemCount; ++k)
        marks.push_back(openJob.JobMaterialList[k].PieceMark);
    // Looks for the mark that directly follows B1 instead of a fixed index, so the check is about
    // the order within the imported block and not about where the block landed.
    EXPECT_EQ(marks[std::find(marks.begin(), marks.end(), "B1") - marks.begin() + 1], "B2");
    EXPECT_EQ(marks[std::find(marks.begin(), marks.end(), "B2") - marks.begin() + 1], "P1");
    // Although the later lines go below the first, the user's choice of insert mode must still
    // stand after the import.
    EXPECT_TRUE(Control<QRadioButton>(*window, "rbInsertAboveCurrentSelection")->isChecked());
    EXPECT_EQ(ItemModel(*window)->rowCount(), 5);
    EXPECT_FALSE(window->Busy());
    // The file name is remembered for the next import.
    RunImport("");
    EXPECT_EQ(importFileShown, path);
}

// Every material type, a header, a blank line, an unknown type with its placeholder, a
// line refused and corrected in the shown form and an SDS/2 heading, imported above the
// job's second line: the lines and their record bytes are pinned.
TEST_F(ImportWindow, EveryTypeImportsToThePinnedLinesAndRecords) {
    // The folder holds input.csv, which is imported, and expected.txt, which must match the output
    // of JobLinesAndRecords byte for byte. A change in the listed texts or in the record encoding
    // therefore fails this test.
    const std::filesystem::path golden = std::filesystem::path(TWK_TEST_DATA_DIR) / "window-import-delimited";
    Control<QRadioButton>(*window, "rbInsertAboveCurrentSelection")->setChecked(true);
    // Model rows count from 0 and job lines from 1, so row 1 is the job's second line.
    ItemList(*window)->selectionModel()->setCurrentIndex(
        ItemModel(*window)->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // B8 is corrected and any other refused line is cancelled. The two cancelled lines and the
    // unknown type, which does not pass through this form, make the three placeholder questions
    // checked below.
    onEntryError = [](TfrmEnterEditMaterialItem &form) {
        if (form.Edit(C::PieceMark)->text() == "B8") {
            form.Edit(C::BeamChannelWeight)->setText("26");
            form.btnOkClick();
        } else {
            form.btnCancelClick();
        }
    };
    RunImport(WriteImportFile("every type.csv", ReadBytes(golden / "input.csv")));
    // ST1 (no such size) and W16X31 (its size taken for the type, the length field left
    // empty) are refused and cancelled in the shown form; XYZ12 is no type.
    EXPECT_EQ(badItemOffers, (std::vector<bool>{true, true, true}));
    EXPECT_NE(summaryText.find("   Lines successfully imported: 25\n"), std::string::npos) << summaryText;
    EXPECT_EQ(JobLinesAndRecords(openJob), ReadBytes(golden / "expected.txt"));
    // The last imported line is the current one; the job's second line comes after it.
    EXPECT_EQ(ItemList(*window)->currentIndex().row(), openJob.JobItemCount - 2);
    EXPECT_EQ(ItemModel(*window)->rowCount(), openJob.JobItemCount);
    // 28 equals the 25 lines imported and the three placeholders, so the corrected B8 is counted
    // once, among the imported lines.
    EXPECT_EQ(openJob.JobChangeCount, 28);
    EXPECT_EQ(TrimBlanks(window->WindowState().PreviousEntry.Remarks.substr(0, 24)), "ERROR: IMPORT LINE 30");
}

TEST_F(ImportWindow, ARefusedLineIsCorrectedInTheShownForm) {
    // The weight 999 is refused. Replacing it with 26 turns the first line into the same 12X26 as
    // the second, so both must end up with the same Desc2.
    onEntryError = [](TfrmEnterEditMaterialItem &form) {
        form.Edit(C::BeamChannelWeight)->setText("26");
        form.btnOkClick();
    };
    RunImport(WriteImportFile("bad.csv", "B1,2,W,12X999,20'-0\r\nB2,2,W,12X26,20'-0\r\n"));
    ASSERT_EQ(openJob.JobItemCount, 4);
    EXPECT_EQ(openJob.JobMaterialList[3].PieceMark, "B1");
    EXPECT_EQ(openJob.JobMaterialList[3].Desc2, openJob.JobMaterialList[4].Desc2);
    // A line corrected in the form is an ordinary imported line, so the placeholder question must
    // not come up for it.
    EXPECT_TRUE(badItemOffers.empty());
}

TEST_F(ImportWindow, ACancelledLineGetsAPlaceholderAndTheSummaryIsSaved) {
    onEntryError = [](TfrmEnterEditMaterialItem &form) { form.btnCancelClick(); };
    const std::string saved = (system.dir / "summary.Txt").string();
    saveAs = saved;
    onSummary = [](TfrmImportErrorSummary &summary) { summary.btnSaveClick(); };
    RunImport(WriteImportFile("bad.csv", "B1,2,W,12X26,20'-0\r\nB2,2,W,12X999,20'-0\r\nB3,1,XYZ12,1\r\n"
                                         "B4,2,W,12X26,20'-0\r\n"));
    EXPECT_EQ(badItemOffers, (std::vector<bool>{true, true}));
    ASSERT_EQ(openJob.JobItemCount, 6);
    EXPECT_EQ(TrimBlanks(openJob.JobMaterialList[4].Remarks.substr(0, 24)), "ERROR: IMPORT LINE 2");
    EXPECT_EQ(TrimBlanks(openJob.JobMaterialList[5].Remarks.substr(0, 24)), "ERROR: IMPORT LINE 3");
    EXPECT_NE(summaryText.find("   Lines containing errors that were not manually corrected during the import "
                               "process: 2"),
              std::string::npos);
    std::ifstream in(saved, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("      Line #3 "), std::string::npos);
    // The memo's plain text separates lines with "\n", whereas the saved file must use CR LF;
    // reading it in binary mode keeps the difference visible.
    EXPECT_NE(bytes.find("\r\n"), std::string::npos);
}

TEST_F(ImportWindow, DefaultSequenceAndSDS2Heading) {
    // The sequence is padded with blanks here, so the check below compares the trimmed value.
    // applySequence is true by default, which makes the new lines take it over.
    openJob.JobDefaultSequence = "S7  ";
    // The MM line is the SDS/2 heading that brings up the options dialog. Both lines carry the
    // mark A1, and the W line below the heading must come out in lower case.
    RunImport(WriteImportFile("mm.csv", "A1,2,MM,TRUSS\r\nA1,2,W,12X26,20'-0\r\n"));
    ASSERT_EQ(openJob.JobItemCount, 4);
    EXPECT_EQ(TrimBlanks(openJob.JobMaterialList[3].Sequence), "S7");
    EXPECT_EQ(openJob.JobMaterialList[4].PieceMark, "a1");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "twk::TfrmSDS2ImportOptions"), 1);
}

TEST_F(ImportWindow, TheImportDialogRefusesAnEmptyOrMissingName) {
    // Built directly rather than through the menu, so that Canceled and the state of the button
    // can be read after each step.
    TImportData dialog(workstation.DataRoot, workstation.Settings.SettingsList, window.get());
    dialog.show();
    dialog.edtFileToImport->setText("   ");
    // Three blanks are enough to enable the button; it is the click handler that refuses a name
    // with nothing but blanks in it.
    EXPECT_TRUE(dialog.btbtnImport->isEnabled());
    dialog.btbtnImportClick();
    EXPECT_EQ(prompt->Texts(PromptKind::Error).back(), "You must specify a file name.");
    EXPECT_TRUE(dialog.Canceled);
    dialog.edtFileToImport->setText(QString::fromStdString(system.data + "/missing.csv"));
    dialog.btbtnImportClick();
    EXPECT_TRUE(dialog.Canceled);
    // A stored file that no longer exists is not proposed, nor is any other.
    TImportData again(workstation.DataRoot, workstation.Settings.SettingsList, window.get());
    again.show();
    EXPECT_EQ(again.edtFileToImport->text().toStdString(), "");
    // A really empty field leaves the button disabled, unlike the blanks above.
    EXPECT_FALSE(again.btbtnImport->isEnabled());
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> FolderBytes(const std::filesystem::path &folder) {
    // Keyed by full path and sorted, so two snapshots compare equal whatever order the directory
    // is read in, and an added, removed or renamed file counts as a difference just as changed
    // bytes do.
    std::map<std::string, std::string> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = ReadBytes(entry.path());
    return files;
}

TEST_F(ImportWindow, AFileThatIsNoItemFileIsRefusedWithOneMessageAndTheJobUntouched) {
    std::string junk(1 << 20, '\0');
    // The fixed seed and the wraparound of uint32_t give the same bytes on every run. The top
    // eight bits are used because the low bits of such a generator repeat after short periods. The
    // first step gives 3429651764, whose top byte is 204.
    uint32_t state = 7;
    for (char &byte : junk) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    struct Case {
        const char *name;
        std::string bytes;
        const char *reason;
    };
    // The junk fails on its bytes. The second file is plain text but has 50000 characters without
    // a line break, so it passes the binary check and fails on the line length of 32767.
    const Case cases[] = {
        {"junk.bin", junk, "It contains binary data, so it is not a text file of material items."},
        {"one line.csv", std::string(50000, 'B'),
         "It has a line longer than 32767 characters, so it is not a text file of material items."},
    };
    for (const Case &c : cases) {
        const std::string path = WriteImportFile(c.name, c.bytes);
        // Taken before the import starts, so anything written to the data folder during the
        // refused import shows up in the comparison below.
        const auto before = FolderBytes(system.data);
        // Both records grow through the whole test; without clearing them, the second case would
        // also see the messages and dialogs of the first.
        prompt->records.clear();
        shown.clear();
        RunImport(path);
        EXPECT_EQ(prompt->AllTexts(),
                  (std::vector<std::string>{"The file " + path + " cannot be imported.  " + c.reason}))
            << c.name;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "twk::TfrmImportHandleBadItem"), 0) << c.name;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "twk::TfrmImportErrorSummary"), 0) << c.name;
        EXPECT_EQ(openJob.JobItemCount, 2) << c.name;
        EXPECT_EQ(openJob.JobChangeCount, 0) << c.name;
        EXPECT_EQ(ItemModel(*window)->rowCount(), 2) << c.name;
        // Compared inside EXPECT_TRUE, so a failure names the case without printing the contents
        // of every file in the folder.
        EXPECT_TRUE(FolderBytes(system.data) == before) << c.name;
        EXPECT_FALSE(window->Busy()) << c.name;
    }
}

TEST_F(ImportWindow, Utf16WithoutAMarkImports) {
    const std::string text = "B1,2,W,12X26,20'-0\r\nP1,4,PL,1/2X12,1'-0\r\n";
    std::string bytes;
    // Follows each ASCII character with a zero byte, which is UTF-16 in little-endian order
    // without a byte order mark: "B" becomes 42 00. Half of the file is zero bytes, yet it must
    // not be refused as binary data.
    for (char c : text)
        bytes += std::string{c, '\0'};
    const std::string path = WriteImportFile("wide.csv", bytes);
    RunImport(path);
    // For two lines the message says "two" and "both", where the test with three lines expects "3"
    // and "all".
    EXPECT_EQ(prompt->AllTexts(), (std::vector<std::string>{"The import operation of external file " + path +
                                                            " is complete.\r\n\r\nThe external file contained two "
                                                            "lines, and they were both successfully imported."}));
    ASSERT_EQ(openJob.JobItemCount, 4);
    EXPECT_EQ(openJob.JobMaterialList[3].PieceMark, "B1");
    EXPECT_EQ(openJob.JobMaterialList[4].PieceMark, "P1");
}

TEST_F(ImportWindow, TheJobLimitStopsTheImportWithOneMessage) {
    // Fills the job to one line below its limit. k takes its start value once, while the insert
    // position is read anew on each pass, so every item goes after the current last one.
    for (int k = openJob.JobItemCount + 1; k < MaxMaterialItems; ++k)
        InsertItemIntoJobArray(openJob, openJob.JobItemCount, test::SampleItem(mtMiscItem, k));
    // The items went straight into the job array, so the list has to be reloaded before the import
    // inserts rows into it.
    window->LoadListViewWithEntireJob();
    ASSERT_EQ(openJob.JobItemCount, MaxMaterialItems - 1);
    prompt->records.clear();
    RunImport(WriteImportFile("four.csv", "B1,2,W,12X26,20'-0\r\nB2,2,W,12X26,20'-0\r\nB3,2,W,12X26,20'-0\r\n"
                                          "B4,2,W,12X26,20'-0\r\n"));
    EXPECT_EQ(prompt->AllTexts(), (std::vector<std::string>{TooManyItemsInJobMessage}));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "twk::TfrmImportHandleBadItem"), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "twk::TfrmImportErrorSummary"), 1);
    // B1 takes the last free place and B2 meets the limit, which ends the import: two lines are
    // read and B3 and B4 are not reached.
    EXPECT_NE(summaryText.find("   Lines read from external file: 2\n"), std::string::npos) << summaryText;
    EXPECT_EQ(openJob.JobItemCount, MaxMaterialItems);
    EXPECT_EQ(openJob.JobMaterialList[MaxMaterialItems].PieceMark, "B1");
    EXPECT_EQ(ItemModel(*window)->rowCount(), MaxMaterialItems);
}

// Other programs' texts pass the byte checks, and some of their lines even hold a type code
// where an item line has one: one message each, and the job, its files and the list stay as
// they were.
TEST_F(ImportWindow, JunkTextIsRefusedWithOneMessage) {
    std::string log = "Date,Level,Message\r\n";
    for (int k = 0; k < 20000; ++k)
        log +=
            "2026-12-15 23:" + std::to_string(k % 60) + ",INFO,worker " + std::to_string(k) + " started\r\n";
    std::string printable;
    uint32_t state = 99;
    while (printable.size() < (1u << 20)) {
        state = state * 1103515245u + 12345u;
        // Lines are 40 to 119 characters long, well under the length limit, so this file is not
        // refused for a long line.
        const std::size_t length = 40 + (state >> 16) % 80;
        for (std::size_t k = 0; k < length; ++k) {
            state = state * 1103515245u + 12345u;
            // The characters run from the blank (32) to the tilde (126), so the text holds no
            // control characters besides its line ends and passes the binary check.
            printable += static_cast<char>(' ' + (state >> 16) % 95);
        }
        printable += "\r\n";
    }
    // In stock.csv and bank.csv the third field, where the good lines of the other tests hold W or
    // PL, contains single letters such as S or C. A type code alone must not make such a line an
    // item line.
    const std::pair<const char *, std::string> cases[] = {
        {"server log.csv", log},
        {"README.txt", "Frame kit notes\r\n\r\nSet width 1200mm for the long frames.\r\nCut ends to 25mm\r\n"
                       "Drill holes 14mm diameter at the marked centres.\r\nSet width 2400mm for the outer "
                       "frames.\r\n"},
        {"stock.csv", "Item,Qty,Size,Colour\r\nT-shirt,12,S,red\r\nT-shirt,8,M,blue\r\nHoodie,5,L,black\r\n"
                      "Hoodie,3,XL,grey\r\n"},
        {"bank.csv",
         "Date,Amount,Type,Description\r\n2026-12-01,125.00,C,Salary\r\n2026-12-02,45.10,D,Groceries"
         "\r\n2026-12-03,300.00,C,Refund\r\n"},
        {"random.txt", printable},
    };
    for (const auto &[name, text] : cases) {
        const std::string path = WriteImportFile(name, text);
        const auto before = FolderBytes(system.data);
        prompt->records.clear();
        shown.clear();
        RunImport(path);
        EXPECT_EQ(
            prompt->AllTexts(),
            (std::vector<std::string>{
                "The file " + path +
                " cannot be imported.  Fewer than half of the lines among its first 1000 lines that are "
                "not blank are material items that Tarnwick can import (a KISS detail line, or a "
                "delimited or fixed-column line with a recognized material type code, a quantity and a "
                "description that Tarnwick accepts), so it is not a file of material items.  Nothing was "
                "imported."}))
            << name;
        // The refusal must come before the first line is handled, so neither the entry form, the
        // placeholder question nor the summary may appear.
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "twk::TfrmImportHandleBadItem"), 0) << name;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "twk::TfrmEnterEditMaterialItem"), 0) << name;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "twk::TfrmImportErrorSummary"), 0) << name;
        EXPECT_EQ(openJob.JobItemCount, 2) << name;
        EXPECT_EQ(ItemModel(*window)->rowCount(), 2) << name;
        EXPECT_TRUE(FolderBytes(system.data) == before) << name;
        EXPECT_FALSE(window->Busy()) << name;
    }
}

// Ten refused lines in a row ask whether to go on; left at its default the import stops and
// the job and the list are as they were before it.
TEST_F(ImportWindow, StoppingAfterRefusedLinesKeepsNothingOfTheFile) {
    // Twelve good lines and twelve of an unknown type are exactly half good, so the file is not
    // refused for having fewer than half. The bad lines stand together at the end, so the tenth
    // refusal in a row comes after all good lines are in.
    std::string text;
    for (int k = 1; k <= 12; ++k)
        text += "G" + std::to_string(k) + ",2,W,12X26,20'-0\r\n";
    for (int k = 1; k <= 12; ++k)
        text += "X" + std::to_string(k) + ",1,XYZ12,1\r\n";
    const std::vector<std::string> marks{openJob.JobMaterialList[1].PieceMark,
                                         openJob.JobMaterialList[2].PieceMark};
    // Cleared before the import so that the check at the end shows that the twelve good lines,
    // taken back out of the job, are not left behind as a previous entry either.
    window->WindowState().PreviousEntryAvailable = false;
    prompt->records.clear();
    RunImport(WriteImportFile("half bad.csv", text));
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), 1u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "twk::TfrmImportHandleBadItem"), 10);
    // The good lines had been accepted before the stop, so a count of 2 means they were removed
    // again.
    ASSERT_EQ(openJob.JobItemCount, 2);
    EXPECT_EQ(openJob.JobMaterialList[1].PieceMark, marks[0]);
    EXPECT_EQ(openJob.JobMaterialList[2].PieceMark, marks[1]);
    EXPECT_EQ(openJob.JobChangeCount, 0);
    EXPECT_EQ(ItemModel(*window)->rowCount(), 2);
    EXPECT_NE(summaryText.find("nothing of the external file was kept"), std::string::npos) << summaryText;
    EXPECT_FALSE(window->WindowState().PreviousEntryAvailable);
    EXPECT_FALSE(window->Busy());
}

// 20,000 W lines into a job two lines short of the type's limit: the limit's one message,
// the two lines that fit, no placeholder, and the summary.
TEST_F(ImportWindow, TheTypeLimitEndsTheTypesLinesWithOneMessage) {
    // The sample job may already hold W lines, so filling starts from their number and stops two
    // short of the limit. With a limit of 10000 that makes 9998; N1 and N2 fit and N3 is the first
    // line left out.
    const int wLines = openJob.JobLineCountByType[mtW];
    for (int k = wLines; k < MaxItemsPerMaterialType - 2; ++k)
        InsertItemIntoJobArray(openJob, openJob.JobItemCount, test::SampleItem(mtW, k));
    window->LoadListViewWithEntireJob();
    const int lines = openJob.JobItemCount;
    // Kept for comparison after the import: an unchanged count shows that the 19,998 lines left
    // out added no placeholder of this type.
    const int miscLines = openJob.JobLineCountByType[mtMiscItem];
    std::string text;
    for (int k = 1; k <= 20000; ++k)
        text += "N" + std::to_string(k) + ",2,W,12X26,20'-0\r\n";
    prompt->records.clear();
    RunImport(WriteImportFile("twenty thousand.csv", text));
    EXPECT_EQ(prompt->AllTexts(),
              (std::vector<std::string>{"No further W Shapes can be added.  Adding another one "
                                        "would exceed the maximum of 10000 lines per "
                                        "material type."}));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "twk::TfrmImportHandleBadItem"), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "twk::TfrmImportErrorSummary"), 1);
    // The summary names thousands of lines, so a failure prints just its first 400 characters.
    EXPECT_NE(summaryText.find("   Lines successfully imported: 2\n"), std::string::npos)
        << summaryText.substr(0, 400);
    // Every line left out says why.
    EXPECT_NE(summaryText.find("      Line #3 No further W Shapes can be added.  Adding another one would "
                               "exceed the maximum of 10000 lines per material type.\n"),
              std::string::npos);
    EXPECT_NE(summaryText.find("      Line #20000 No further W Shapes can be added."), std::string::npos);
    // The fallback text must not appear for any line, so the reason has to be recorded for the
    // lines between the first and the last one left out as well.
    EXPECT_EQ(summaryText.find("No description of this error"), std::string::npos);
    ASSERT_EQ(openJob.JobItemCount, lines + 2);
    EXPECT_EQ(openJob.JobLineCountByType[mtW], MaxItemsPerMaterialType);
    EXPECT_EQ(openJob.JobLineCountByType[mtMiscItem], miscLines);
    EXPECT_EQ(ItemModel(*window)->rowCount(), lines + 2);
}

TEST_F(ImportWindow, TheProgressBarCountsTheLinesWhileTheImportRuns) {
    // The start values match none of the expected ones, so the test also fails if the summary
    // never comes up and the callback does not run.
    int maximum = -1;
    int value = -1;
    bool visible = false;
    std::string label;
    // The bar is read from inside the summary dialog because it is hidden again once the import is
    // over, as the check after the run shows.
    onSummary = [&](TfrmImportErrorSummary &) {
        visible = Control<QProgressBar>(*window, "ProgressBar1")->isVisible();
        maximum = Control<QProgressBar>(*window, "ProgressBar1")->maximum();
        value = Control<QProgressBar>(*window, "ProgressBar1")->value();
        label = Control<QLabel>(*window, "lblProgressHeader")->text().toStdString();
    };
    RunImport(WriteImportFile("bad.csv", "B1,2,W,12X26,20'-0\r\nB2,1,XYZ12,1\r\n\r\nB3,2,W,12X26,20'-0\r\n"));
    EXPECT_TRUE(visible);
    EXPECT_EQ(label, "4 lines are being imported from the external file.  Progress:");
    // The blank third line counts towards the progress, though it adds nothing to the job: the two
    // sample lines, B1, the placeholder for B2 and B3 make the 5 items expected below.
    EXPECT_EQ(maximum, 4);
    EXPECT_EQ(value, 4);
    EXPECT_FALSE(Control<QProgressBar>(*window, "ProgressBar1")->isVisible());
    EXPECT_EQ(openJob.JobItemCount, 5);
}

// A question about a line comes with the bar at the lines done before it, however soon
// after the start it comes.
TEST_F(ImportWindow, TheProgressBarStandsAtTheLinesDoneWhenALineIsAskedAbout) {
    onEntryError = [this](TfrmEnterEditMaterialItem &form) {
        barWhenAsked.push_back(Bar()->value());
        form.btnCancelClick();
    };
    RunImport(WriteImportFile("bad.csv", "B1,2,W,12X26,20'-0\r\nB2,2,W,12X26,20'-0\r\nB3,2,W,12X999,20'-0\r\n"
                                         "B4,1,XYZ12,1\r\n"));
    // The entry form and the placeholder question for line 3, the question for line 4.
    EXPECT_EQ(barWhenAsked, (std::vector<int>{2, 2, 3}));
}

// The list takes the imported lines in a few runs of rows rather than one insertion a line,
// in the job's order, and ends on the last of them.
TEST_F(ImportWindow, TheListTakesTheLinesInRuns) {
    std::string text;
    for (int k = 1; k <= 300; ++k)
        text += "B" + std::to_string(k) + ",2,W,12X26,20'-0\r\n";
    int insertions = 0;
    // Connected before the import starts. The model sends rowsInserted once for a whole run of
    // rows, so the counter gives the number of runs and not of lines.
    QObject::connect(ItemModel(*window), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    RunImport(WriteImportFile("many.csv", text));
    ASSERT_EQ(openJob.JobItemCount, 302);
    EXPECT_EQ(ItemModel(*window)->rowCount(), 302);
    // A run at most every 50 ms: far fewer than the lines on any machine.
    EXPECT_LE(insertions, 30);
    const int first = ItemList(*window)->currentIndex().row() - 299;
    ASSERT_GE(first, 0);
    for (int k = 1; k <= 300; ++k)
        ASSERT_EQ(openJob.JobMaterialList[first + k].PieceMark, "B" + std::to_string(k)) << k;
    const TJobItemsModel *model = ItemModel(*window);
    // The model is checked apart from the job array, since the rows reach it in runs; column 1
    // holds the piece mark.
    EXPECT_EQ(model->data(model->index(first + 299, 1)).toString().trimmed().toStdString(), "B300");
}

// A line the entry form refused leaves only its placeholder, however the form was left:
// by Cancel, by Esc, or closed by neither.
TEST_F(ImportWindow, ARefusedLineLeavesNoBlankLine) {
    const std::string text = "B1,2,W,12X26,20'-0\r\nB2,2,W,12X999,20'-0\r\nB3,2,W,12X26,20'-0\r\n"
                             "B4,2,W,14X999,20'-0\r\nB5,2,W,12X26,20'-0\r\n";
    // The three ways differ in what the form sees: a click on Cancel, the reject() that QDialog
    // calls for Esc, and a plain hide() that sets no result. reject() is virtual, so the call
    // through QDialog still runs an override in the form.
    const std::vector<std::function<void(TfrmEnterEditMaterialItem &)>> leavings = {
        [](TfrmEnterEditMaterialItem &form) { form.btnCancel->click(); },
        [](TfrmEnterEditMaterialItem &form) { static_cast<QDialog &>(form).reject(); },
        [](TfrmEnterEditMaterialItem &form) { form.hide(); },
    };
    for (std::size_t how = 0; how < leavings.size(); ++how) {
        onEntryError = leavings[how];
        // The job is not reset between rounds and grows by five lines each time, from 2 to 7 to
        // 12, so just the lines after this count are compared.
        const int before = openJob.JobItemCount;
        RunImport(WriteImportFile("mixed.csv", text));
        std::vector<std::string> added;
        for (int k = before + 1; k <= openJob.JobItemCount; ++k)
            added.push_back(TrimBlanks(openJob.JobMaterialList[k].PieceMark) + "|" +
                            TrimBlanks(openJob.JobMaterialList[k].Remarks.substr(0, 24)));
        EXPECT_EQ(added, (std::vector<std::string>{"B1|", "|ERROR: IMPORT LINE 2", "B3|",
                                                   "|ERROR: IMPORT LINE 4", "B5|"}))
            << how;
        EXPECT_EQ(ItemModel(*window)->rowCount(), openJob.JobItemCount);
    }
}

TEST_F(ImportWindow, AnUnreadableFileIsReportedAndNothingChanges) {
    TImportState run;
    // Called directly, because the import dialog does not accept the name of a missing file and
    // the menu would not get this far.
    window->ImportItemsOneAtATime(system.data + "/none.csv", run);
    EXPECT_EQ(prompt->Texts(PromptKind::Error).back(),
              "Since the file " + system.data + "/none.csv could not be opened, the import operation must be canceled.");
    EXPECT_EQ(openJob.JobItemCount, 2);
}

} // namespace
} // namespace twk
