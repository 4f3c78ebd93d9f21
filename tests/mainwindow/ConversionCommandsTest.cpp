// The Material List menu's conversions and standardisation through the main window, offscreen:
// the dialogs as a user meets them, the lines changed in memory and on disk, the list's top row
// and selection kept, and a failed save that leaves the window usable with the changes kept.
#include "mainwindow/ui/TfrmMain.h"

#include "MainWindowFixture.h"
#include "common/FailingJobFileOperations.h"
#include "core/DisplayStyles.h"
#include "core/UserSettings.h"
#include "core/ui/ListViewOps.h"
#include "mainwindow/JobFixture.h"
#include "mainwindow/Main.h"
#include "mainwindow/ui/ConversionScopeGroup.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TJobItemsModel.h"
#include "mainwindow/ui/TOpenJobForm.h"
#include "mainwindow/ui/TfrmPlateAndBarConversionGUI.h"
#include "mainwindow/ui/TfrmStandardizeBarDescriptions.h"
#include "mainwindow/ui/TfrmStandardizePlateDescriptions.h"
#include "mainwindow/ui/TfrmTSAndHSSConversionGUI.h"
#include "materials/JobInMemory.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <tuple>

namespace twk {
namespace {

using test::Control;
using test::ItemList;
using test::ItemModel;

// Runs the Material List menu's conversions and standardisation through the real main window and
// compares the result in its messages, in memory and on disk. A test writes and opens a job with
// OpenJobWith, selects rows, sets onDialog and then calls Trigger; the command's dialog arrives in
// AnswerDialog, where onDialog inspects it and presses its buttons. The window and the tests share
// openJob, so SavedLines has to put back what it borrows. List rows and vectors count from 0 and
// JobMaterialList from 1: lines[20], row 20 and JobMaterialList[21] are the same line.
TMaterialItem ConversionLine(int type, int desc1, int desc2, int length, int desc3 = 0, int grade = 36) {
    TMaterialItem item = test::SampleItem(type, 1);
    item.Desc1 = desc1;
    item.Desc2 = desc2;
    item.Desc3 = desc3;
    item.ItemLength = length;
    item.Grade = grade;
    return item;
}

class ConversionCommands : public test::MainWindowShown {
protected:
    static constexpr int kJob = 7;
    // Answers the command's dialog (shown first, as a user sees it).
    std::function<void(QDialog &)> onDialog;

    // The name is set before the base class's SetUp so that it is already in place when that runs.
    void SetUp() override {
        jobToOpen = "JOB 7";
        MainWindowShown::SetUp();
    }

    // Takes the place of a modal loop: the handler clicks the buttons, and the result they leave
    // is returned to the command. QDialog's result starts at 0, which is Rejected, so a dialog
    // whose handler presses nothing counts as cancelled.
    int AnswerDialog(QDialog &dialog) override {
        dialog.show();
        if (onDialog)
            onDialog(dialog);
        const int result = dialog.result();
        dialog.hide();
        return result;
    }

    // Writes job 7 with these lines and opens it in the window.
    void OpenJobWith(const std::vector<TMaterialItem> &lines, char dimensionSystem = 'E') {
        // Creates job 7 under its name; the lines under test are put into openJob below and
        // written over it.
        test::WriteSampleJob(system.data, kSamples, kJob, "JOB 7", 0);
        for (std::size_t k = 0; k < lines.size(); ++k)
            openJob.JobMaterialList[static_cast<int>(k) + 1] = lines[k];
        // The count has to match the lines before WriteJob, since it tells how much of the list
        // belongs to the job.
        openJob.JobItemCount = static_cast<int>(lines.size());
        openJob.SetDimensionSystem(dimensionSystem);
        WriteJob(system.data, JobCombo(), openJob, TTypesToWrite::AllTypes, NoJobFileProgress(),
                 NoEventPump());
        // Opening goes through the window, so the job a test works on has been through its files
        // once. A failed ASSERT leaves just this helper, not the calling test.
        OpenSampleJob("JOB 7");
        ASSERT_EQ(slots[1].Job.Index, kJob);
        ASSERT_EQ(openJob.JobItemCount, static_cast<int>(lines.size()));
        // Dialogs seen while opening are forgotten, so a test finds here those of its own
        // commands.
        shown.clear();
    }
    static TFolderAndJobCombo JobCombo() {
        TFolderAndJobCombo combo;
        combo.Folder.Index = kSamples;
        combo.Job.Index = kJob;
        return combo;
    }
    // The job as its files hold it now.
    std::vector<TMaterialItem> SavedLines() {
        // ReadEntireJob loads into openJob, the very job the window is showing. The list, the item
        // count and the counts by type are kept aside and restored, so looking at the disk does
        // not wipe out unsaved lines. The failed-save test depends on this.
        const TMaterialList keep = openJob.JobMaterialList;
        const int count = openJob.JobItemCount;
        const TMaterialLineCount lines = openJob.JobLineCountByType;
        ReadEntireJob(system.data, JobCombo(), openJob, NoJobFileProgress(), NoEventPump(), CurrentPrompt());
        std::vector<TMaterialItem> saved;
        for (int k = 1; k <= openJob.JobItemCount; ++k)
            saved.push_back(openJob.JobMaterialList[k]);
        openJob.JobMaterialList = keep;
        openJob.JobItemCount = count;
        openJob.JobLineCountByType = lines;
        return saved;
    }
    void Trigger(const char *entry) {
        // Both are checked first because triggering a disabled QAction does nothing, and the test
        // would then fail later with a less telling message.
        ASSERT_TRUE(window->MenuEntryWired(entry)) << entry;
        ASSERT_TRUE(window->MenuItem(entry)->isEnabled()) << entry;
        window->MenuItem(entry)->trigger();
    }
    void Select(const std::vector<int> &rows) {
        // Clears before adding, so an empty vector leaves nothing selected. The Rows flag extends
        // each index to its whole line, which selectedRows needs in order to report it.
        QItemSelectionModel *selection = ItemList(*window)->selectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->select(ItemModel(*window)->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    std::vector<int> SelectedRows() const {
        std::vector<int> rows;
        for (const QModelIndex &index : ItemList(*window)->selectionModel()->selectedRows())
            rows.push_back(index.row());
        // The selection model gives no promise about the order of its rows, so they are sorted
        // before being compared with a list in ascending order.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    std::vector<std::string> Informations() { return prompt->Texts(PromptKind::Information); }
};

// 60 lines: W shapes, with a plate, a bar, TS, HSS and round HSS among them.
std::vector<TMaterialItem> MixedJob() {
    std::vector<TMaterialItem> lines;
    // Sixty lines make the list long enough to scroll, which the check of the top row needs.
    for (int k = 1; k <= 60; ++k)
        lines.push_back(test::SampleItem(mtW, k));
    // Its width of 65 is not a common bar width but its length of 96 is, so it converts to a
    // common size just when length and width may be swapped.
    lines[20] = ConversionLine(mtPlate, 6, 65, 96);          // 3/8 x 4 1/16 x 6 in
    lines[22] = ConversionLine(mtBar, 96, 6, 400);           // 6 x 3/8
    lines[24] = ConversionLine(mtTube, 64, 64, 240, 4, 500); // TS 4 x 4 x 1/4
    lines[26] = ConversionLine(mtHSS, 96, 64, 240, 8, 500);  // HSS 6 x 4 x 1/2
    lines[28] = ConversionLine(mtRoundHSS, 64, 4, 240, 0, 500);
    return lines;
}

TEST_F(ConversionCommands, PlatesToBarsAndBackKeepTheTopRowAndTheSelection) {
    OpenJobWith(MixedJob());
    // A top row other than 0 is needed: a list that jumped back to its start after the command
    // would otherwise go unnoticed.
    MakeListItemVisible(ItemList(*window), 10);
    const int top = TopVisibleRow(ItemList(*window));
    ASSERT_EQ(top, 10);
    // A W shape, the plate and the bar. Lines the command does not convert must stay selected as
    // well.
    Select({11, 20, 22});

    onDialog = [](QDialog &dialog) {
        auto &form = dynamic_cast<TfrmPlateAndBarConversionGUI &>(dialog);
        EXPECT_EQ(form.windowTitle(), "Convert Plates to Bars");
        EXPECT_EQ(form.SelCount, 3);
        // One entry per sixteenth of an inch up to 24 in: 24 x 16 = 384.
        EXPECT_EQ(form.cbThresholdWidth->count(), 384);
        EXPECT_EQ(form.cbThresholdWidth->currentText(), "12");
        EXPECT_TRUE(form.grpBarSizeValidityCheck->isVisible());
        // Several selected rows make the selection the default scope; with a single row the next
        // test finds all items preselected.
        EXPECT_TRUE(form.grpConversionScope->rbLimitScopeToSelectedItems->isChecked());
        EXPECT_TRUE(form.chkCheckBarsForValidSizes->isChecked());
        EXPECT_TRUE(form.chkSwapLengthAndWidth->isChecked());
        // The swap option depends on the size check, so it is disabled with it. The second click
        // turns the check on again, because the conversion below needs both.
        form.chkCheckBarsForValidSizes->click();
        EXPECT_FALSE(form.chkSwapLengthAndWidth->isEnabled());
        form.chkCheckBarsForValidSizes->click();
        EXPECT_TRUE(form.chkSwapLengthAndWidth->isEnabled());
        form.btnBeginConversion->click();
    };
    Trigger("ConvertPlatestoBars");
    EXPECT_EQ(shown, std::vector<std::string>{"twk::TfrmPlateAndBarConversionGUI"});
    ASSERT_TRUE(Errors().empty()) << Errors().front();
    EXPECT_EQ(
        Informations(),
        std::vector<std::string>{
            "One Plate was converted to a Bar, as it was found within the current item selection to meet the "
            "condition of having the Width field less than or equal to the specified threshold of 12\".  The "
            "Plate-to-Bar conversion was further constrained by the condition that only commonly-available "
            "Bar sizes were to be generated."});
    const std::vector<TMaterialItem> saved = SavedLines();
    ASSERT_EQ(saved.size(), 60u);
    EXPECT_EQ(saved[20].MaterialType, mtBar);
    // A bar holds its width first. The plate of thickness 6, width 65 and length 96 became a bar
    // 96 wide and 6 thick with length 65: width and length changed places because 96 is common for
    // that thickness and 65 is not.
    EXPECT_EQ(saved[20].Desc1, 96);
    EXPECT_EQ(saved[20].Desc2, 6);
    EXPECT_EQ(saved[20].ItemLength, 65);
    // The neighbouring line still has its own mark, so the conversion replaced a line in place
    // without shifting the others.
    EXPECT_EQ(saved[21].PieceMark, "M22");
    // No changes are outstanding, because the command has already saved the job.
    EXPECT_EQ(openJob.JobChangeCount, 0);
    EXPECT_FALSE(window->Busy());
    EXPECT_TRUE(Control(*window, "btnInsertWShape")->isEnabled());
    EXPECT_EQ(TopVisibleRow(ItemList(*window)), top);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{11, 20, 22}));

    // Back again: the two bars are 6 in wide, at or above a 6 in threshold.
    shown.clear();
    onDialog = [](QDialog &dialog) {
        auto &form = dynamic_cast<TfrmPlateAndBarConversionGUI &>(dialog);
        EXPECT_EQ(form.windowTitle(), "Convert Bars to Plates");
        EXPECT_FALSE(form.grpBarSizeValidityCheck->isVisible());
        // One step above the 12 in proposed for plates to bars, so with the two defaults a width
        // of exactly 12 in counts as a bar and not as a plate.
        EXPECT_EQ(form.cbThresholdWidth->currentText(), "12 1/16");
        // Entries start at 1/16 in, so index 95 is 96 sixteenths. Both bars are exactly that wide,
        // which also shows that the threshold itself is included.
        form.cbThresholdWidth->setCurrentIndex(95); // 6 in
        form.btnBeginConversion->click();
    };
    Trigger("ConvertBarstoPlates");
    EXPECT_EQ(
        Informations().back(),
        "2 Bars were converted to Plates, as each of them was found within the current item selection to "
        "meet the condition of having the Width field greater than or equal to the specified threshold of "
        "6\".");
    EXPECT_EQ(SavedLines()[22].MaterialType, mtPlate);
    // A plate made from a bar gets its thickness first, so 96 x 6 turns into 6 x 96.
    EXPECT_EQ(SavedLines()[22].Desc1, 6);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{11, 20, 22}));
}

// Every word-wrapped text of the dialog shows all its lines.
void ExpectWholeTexts(QDialog &dialog) {
    // Lets pending layout events run first; before that the labels may still have provisional
    // sizes.
    QCoreApplication::processEvents();
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        // Hidden labels need not have been laid out, and a label without word wrap has no height
        // that depends on its width.
        if (label->isVisible() && label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
    }
}

TEST_F(ConversionCommands, TheScopeFollowsTheSelectionAndTheBarsToPlatesDialogIsShorter) {
    OpenJobWith(MixedJob());
    int plateHeight = 0;
    Select({20});
    onDialog = [&](QDialog &dialog) {
        auto &form = dynamic_cast<TfrmPlateAndBarConversionGUI &>(dialog);
        ExpectWholeTexts(form);
        // A single selected row is usually just the cursor's position, so the scope falls to the
        // whole list.
        EXPECT_TRUE(form.grpConversionScope->rbBroadenScopeToAllItems->isChecked());
        // Kept for the second dialog, which must come out shorter because it does not show the
        // group for the bar size check.
        plateHeight = form.height();
        // Enter in the threshold list moves on instead of beginning the conversion.
        form.cbThresholdWidth->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(form.cbThresholdWidth, &enter);
        // A result of 0 means that Enter has not accepted the dialog.
        EXPECT_EQ(form.result(), 0);
        form.btnCancel->click();
    };
    Trigger("ConvertPlatestoBars");
    onDialog = [&](QDialog &dialog) {
        auto &form = dynamic_cast<TfrmPlateAndBarConversionGUI &>(dialog);
        ExpectWholeTexts(form);
        EXPECT_LT(form.height(), plateHeight);
        form.btnCancel->click();
    };
    Trigger("ConvertBarstoPlates");
    // Cancel changes nothing and says nothing.
    EXPECT_TRUE(prompt->AllTexts().empty());
    EXPECT_EQ(openJob.JobChangeCount, 0);
    EXPECT_EQ(openJob.JobMaterialList[21].MaterialType, mtPlate);
    EXPECT_FALSE(window->Busy());
    EXPECT_TRUE(Control(*window, "btnInsertWShape")->isEnabled());
}

TEST_F(ConversionCommands, MetricThresholdsAreWholeMillimetres) {
    std::vector<TMaterialItem> lines = {ConversionLine(mtPlate, 8, 102, 3000)}; // 102 mm is 4 in
    OpenJobWith(lines, 'M');
    onDialog = [](QDialog &dialog) {
        auto &form = dynamic_cast<TfrmPlateAndBarConversionGUI &>(dialog);
        // One entry per whole millimetre: 24 in is 609.6 mm, which gives 609 entries. The preset
        // 305 is 12 in, 304.8 mm, rounded.
        EXPECT_EQ(form.cbThresholdWidth->count(), 609);
        EXPECT_EQ(form.cbThresholdWidth->currentText(), "305");
        form.btnBeginConversion->click();
    };
    Trigger("ConvertPlatestoBars");
    EXPECT_EQ(
        Informations(),
        std::vector<std::string>{
            "One Plate was converted to a Bar, as it was found in the material list to meet the condition of "
            "having the Width field less than or equal to the specified threshold of 305 millimeters.  The "
            "Plate-to-Bar conversion was further constrained by the condition that only commonly-available "
            "Bar sizes were to be generated."});
    // The size check was left on, and 102 mm passes it as 4 in, a common width for a thickness of
    // 8 sixteenths.
    EXPECT_EQ(SavedLines()[0].MaterialType, mtBar);
}

TEST_F(ConversionCommands, TSToHSSAndBack) {
    std::vector<TMaterialItem> lines = MixedJob();
    lines[30] = ConversionLine(mtTube, 64, 64, 240, 17, 500); // a wall no HSS has
    OpenJobWith(lines);
    onDialog = [](QDialog &dialog) {
        auto &form = dynamic_cast<TfrmTSAndHSSConversionGUI &>(dialog);
        EXPECT_EQ(form.windowTitle(), "Convert TS to HSS");
        EXPECT_TRUE(form.grpBarSizeValidityCheck->isVisible());
        EXPECT_TRUE(form.chkCheckHSSForValidSizes->isChecked());
        EXPECT_TRUE(form.grpConversionScope->rbBroadenScopeToAllItems->isChecked());
        form.btnBeginConversion->click();
    };
    Trigger("ConvertTStoHSS");
    EXPECT_EQ(Informations().back(), "One TS item was converted to HSS in the material list.");
    std::vector<TMaterialItem> saved = SavedLines();
    EXPECT_EQ(saved[24].MaterialType, mtHSS);
    EXPECT_EQ(saved[30].MaterialType, mtTube);

    onDialog = [](QDialog &dialog) {
        auto &form = dynamic_cast<TfrmTSAndHSSConversionGUI &>(dialog);
        EXPECT_EQ(form.windowTitle(), "Convert HSS to TS");
        EXPECT_FALSE(form.grpBarSizeValidityCheck->isVisible());
        form.btnBeginConversion->click();
    };
    Trigger("ConvertHSStoTS");
    EXPECT_EQ(
        Informations().back(),
        "2 HSS items were converted to TS in the material list.\r\n\r\nBear in mind that Round HSS items are "
        "in no way affected by this function.  Only Square/Rectangular HSS items can be converted to TS.");
    saved = SavedLines();
    EXPECT_EQ(saved[24].MaterialType, mtTube);
    EXPECT_EQ(saved[26].MaterialType, mtTube);
    // The wall thickness is carried over unchanged.
    EXPECT_EQ(saved[26].Desc3, 8);
    EXPECT_EQ(saved[28].MaterialType, mtRoundHSS);
}

TEST_F(ConversionCommands, StandardizeBarsThenAgain) {
    OpenJobWith({ConversionLine(mtBar, 8, 64, 192), ConversionLine(mtPlate, 192, 8, 192)});
    onDialog = [](QDialog &dialog) {
        auto &form = dynamic_cast<TfrmStandardizeBarDescriptions &>(dialog);
        EXPECT_EQ(form.windowTitle(), "Standardize Bar Descriptions");
        EXPECT_TRUE(form.rbBarWidthBeforeThickness->isChecked());
        EXPECT_TRUE(form.lblInstructions->text().endsWith("You can choose the desired order below:"));
        form.btnStandardize->click();
    };
    // The bar starts as 8 x 64, thickness first; with width first chosen it is saved as 64 x 8.
    Trigger("StandardizeBarDescriptions");
    EXPECT_EQ(Informations().back(), "One Bar description was standardized.");
    std::vector<TMaterialItem> saved = SavedLines();
    EXPECT_EQ(saved[0].Desc1, 64);
    EXPECT_EQ(saved[0].Desc2, 8);
    EXPECT_EQ(saved[1].Desc1, 192); // plates untouched
    // The same handler answers again. With the bar already in the chosen order nothing is left to
    // change, and the message says so.
    Trigger("StandardizeBarDescriptions");
    EXPECT_EQ(Informations().back(), "No Bar descriptions needed standardized.");
}

// The buttons follow the text: no band of empty room between the last paragraph and them.
TEST(StandardizeDescriptionsDialogs, ButtonsFollowTheText) {
    TfrmStandardizeBarDescriptions bars;
    TfrmStandardizePlateDescriptions plates;
    for (TStandardizeDescriptionsDialog *dialog :
         std::initializer_list<TStandardizeDescriptionsDialog *>{&bars, &plates}) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        dialog->show();
        // No event loop is running, so the posted layout requests are delivered by hand before
        // positions are measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The button row is measured through the widget that contains it, so the gap runs from the
        // text to the row and not to a single button.
        const QWidget *buttons = dialog->btnStandardize->parentWidget();
        EXPECT_LE(buttons->y() - dialog->lblEffect->geometry().bottom(), 20);
        // The row's bottom edge is mapped into the dialog's coordinates to make sure the dialog
        // was not cut shorter than its buttons.
        EXPECT_GE(dialog->height(), buttons->mapTo(dialog, QPoint(0, buttons->height())).y());
        dialog->hide();
    }
}

TEST_F(ConversionCommands, StandardizePlatesThicknessFirst) {
    OpenJobWith({ConversionLine(mtPlate, 192, 8, 192), ConversionLine(mtCheckeredPlate, 192, 8, 192),
                 ConversionLine(mtBar, 8, 64, 192)});
    onDialog = [](QDialog &dialog) {
        auto &form = dynamic_cast<TfrmStandardizePlateDescriptions &>(dialog);
        EXPECT_EQ(form.windowTitle(), "Standardize Plate and Checkered Plate Descriptions");
        EXPECT_TRUE(form.rbPlateThicknessBeforeWidth->isChecked());
        form.btnStandardize->click();
    };
    Trigger("StandardizePlateDescriptions");
    EXPECT_EQ(Informations().back(), "One Plate description was standardized.");
    const std::vector<TMaterialItem> saved = SavedLines();
    EXPECT_EQ(saved[0].Desc1, 8);
    EXPECT_EQ(saved[0].Desc2, 192);
    // The checkered plate keeps its 192 first and is not part of the count in the message.
    EXPECT_EQ(saved[1].Desc1, 192);
    // Again, now width first: no bar run needed, and a cancel shows nothing.
    onDialog = [](QDialog &dialog) {
        dynamic_cast<TfrmStandardizePlateDescriptions &>(dialog).btnCancel->click();
    };
    // Earlier messages stay in the prompt's record, so a silent cancel is recognised by the number
    // not growing.
    const std::size_t before = prompt->AllTexts().size();
    Trigger("StandardizePlateDescriptions");
    EXPECT_EQ(prompt->AllTexts().size(), before);
    EXPECT_EQ(openJob.JobMaterialList[1].Desc1, 8);
}

TEST_F(ConversionCommands, StandardizeRefusesJobsWithoutTheTypeAndMetricJobs) {
    OpenJobWith({ConversionLine(mtPlate, 8, 192, 192)});
    Trigger("StandardizeBarDescriptions");
    // The refusal comes before any dialog is built: the job holds a plate but no bar.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(Informations(),
              std::vector<std::string>{"Bar descriptions cannot be standardized since this job does "
                                       "not yet contain any Bars. "});
    // Set directly in memory, which is enough for the command to refuse. It is put back at the end
    // so the fixture finishes with the job as it was opened.
    openJob.MetricJob = true;
    Trigger("StandardizePlateDescriptions");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(
        Informations().back(),
        "This job is in a metric format.  Plate descriptions cannot be standardized for metric jobs.  This "
        "is "
        "because metric jobs use English/Imperial Plate thicknesses but have metric widths.  This dimension "
        "system incompatibility renders the function useless.");
    openJob.MetricJob = false;
}

TEST_F(ConversionCommands, AFailedSaveLeavesTheWindowUsableAndTheChangesCounted) {
    OpenJobWith(MixedJob());
    onDialog = [](QDialog &dialog) {
        dynamic_cast<TfrmPlateAndBarConversionGUI &>(dialog).btnBeginConversion->click();
    };
    {
        test::FailingJobFileOperations failing(1);
        // The workstation holds just a pointer to the failing object, so the regular operations
        // are put back before the object goes out of scope.
        workstation.JobFileOperations = &failing;
        Trigger("ConvertPlatestoBars");
        workstation.JobFileOperations = &ProgramJobFileOperations();
    }
    // One error and no success message: the user is not told of a conversion that did not reach
    // the disk.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(Informations().empty());
    EXPECT_FALSE(window->Busy());
    EXPECT_TRUE(Control(*window, "btnInsertWShape")->isEnabled());
    EXPECT_TRUE(window->MenuItem("ConvertBarstoPlates")->isEnabled());
    EXPECT_TRUE(window->FormCloseQuery());
    // The converted line stays in memory and is counted as an unsaved change, while the file still
    // holds the plate.
    EXPECT_EQ(openJob.JobChangeCount, 1);
    EXPECT_EQ(openJob.JobMaterialList[21].MaterialType, mtBar);
    EXPECT_EQ(SavedLines()[20].MaterialType, mtPlate);
    // The next save writes the converted line.
    window->SaveJobBeforeCommand();
    EXPECT_EQ(SavedLines()[20].MaterialType, mtBar);
}

// A user's round: lines entered through the entry form, converted both ways with and without
// a selection, both kinds standardised, the job closed and opened again.
TEST_F(ConversionCommands, EnteredLinesConvertedAndStandardizedAreThereAfterReopening) {
    OpenJobWith({});
    for (const TMaterialItem &item :
         {ConversionLine(mtPlate, 6, 65, 96), ConversionLine(mtBar, 8, 64, 192),
          ConversionLine(mtTube, 64, 64, 240, 4, 500), ConversionLine(mtHSS, 96, 64, 240, 8, 500),
          ConversionLine(mtPlate, 192, 8, 240)})
        ASSERT_TRUE(window->InsertNewPreInitializedMaterialItem(item, true));
    ASSERT_EQ(openJob.JobItemCount, 5);
    EXPECT_TRUE(shown.empty()); // every line passed the entry form's checks unseen
    // One handler serves four dialogs. The cast to a class the dialog does not belong to gives
    // null, so the button of the matching dialog is pressed.
    const auto begin = [](QDialog &dialog) {
        if (auto *plates = qobject_cast<TfrmPlateAndBarConversionGUI *>(&dialog))
            plates->btnBeginConversion->click();
        else if (auto *tubes = qobject_cast<TfrmTSAndHSSConversionGUI *>(&dialog))
            tubes->btnBeginConversion->click();
        else if (auto *bars = qobject_cast<TfrmStandardizeBarDescriptions *>(&dialog))
            bars->btnStandardize->click();
        else if (auto *plates = qobject_cast<TfrmStandardizePlateDescriptions *>(&dialog))
            plates->btnStandardize->click();
    };
    onDialog = begin;
    // Two rows, so the selection is the scope for the next two commands. The first acts on the
    // plate and the second on the TS; the 192 wide plate in row 4 is left for the standardisation
    // at the end.
    Select({0, 2}); // the first plate and the TS
    Trigger("ConvertPlatestoBars");
    Trigger("ConvertTStoHSS");
    Select({});
    // Takes the converted line and the original HSS to TS; the next command turns both back, so
    // the pair should end unchanged.
    Trigger("ConvertHSStoTS"); // both HSS lines
    Trigger("ConvertTStoHSS");
    Trigger("StandardizeBarDescriptions");
    Trigger("StandardizePlateDescriptions");
    ASSERT_TRUE(Errors().empty()) << Errors().front();
    // Six commands and six dialogs: none was refused before its dialog appeared.
    EXPECT_EQ(shown.size(), 6u);
    EXPECT_EQ(Informations().back(), "One Plate description was standardized.");

    window->MenuItem("CloseCurrentJob")->trigger();
    EXPECT_EQ(slots[1].Job.Index, 0);
    // The list is emptied by hand so that leftovers in memory cannot pass for lines read from
    // disk.
    openJob.JobMaterialList.Clear(); // what is found next comes from the job's files
    openJob.JobItemCount = 0;
    RunGuarded([this] { window->OpenAJob(); });
    ASSERT_EQ(openJob.JobItemCount, 5);
    // The first plate, 6 x 65 x 96, had width and length swapped to become a common bar size. The
    // second bar and the last plate were turned round by standardisation, from 8 x 64 to 64 x 8
    // and from 192 x 8 to 8 x 192.
    const std::vector<std::tuple<int, int, int, int>> expected = {{mtBar, 96, 6, 65},
                                                                  {mtBar, 64, 8, 192},
                                                                  {mtHSS, 64, 64, 240},
                                                                  {mtHSS, 96, 64, 240},
                                                                  {mtPlate, 8, 192, 240}};
    for (int k = 1; k <= 5; ++k) {
        const TMaterialItem &item = openJob.JobMaterialList[k];
        EXPECT_EQ(std::make_tuple(item.MaterialType, item.Desc1, item.Desc2, item.ItemLength),
                  expected[static_cast<std::size_t>(k - 1)])
            << k;
    }
}

} // namespace
} // namespace twk
