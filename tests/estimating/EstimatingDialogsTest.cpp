// The two estimating set-up dialogs, offscreen.
#include "estimating/ui/TfrmEstimatingValues.h"
#include "estimating/ui/TfrmPriceUnits.h"
#include "materials/PriceUnits.h"

#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Version.h"
#include "platform/Prompt.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

namespace twk {
namespace {

using test::ReadAllBytes;
using test::WriteAllBytes;

// A data root with an open job (folder 3, job 12).
class EstimatingDialog : public ::testing::Test {
protected:
    // Folder 3's directory has to exist before a test writes into it. Indexes 3 and 12 are the
    // same numbers JobFile() uses, so the dialog given job_ and the test's own checks meet at the
    // same file.
    void SetUp() override {
        std::filesystem::create_directories(DataFolderPath(dataRoot_, 3));
        job_.Folder.Index = 3;
        job_.Job.Index = 12;
    }
    std::string JobFile() const { return ExtendedEstimatingFilePath(dataRoot_, 3, 12); }
    std::string DefaultFile() const { return DefaultExtendedEstimatingFilePath(dataRoot_); }

    // Members are initialised in the order declared, so dir_ must stay above dataRoot_, which
    // takes its path from it.
    test::TempDir dir_;
    const std::string dataRoot_ = dir_.str();
    TFolderAndJobCombo job_;
};

// ---- Price units ----

std::string NewSystemUnits() {
    // One byte per item type, with type t at byte t - 1. The codes, as the rows show them: 1 Each,
    // 2 100, 3 Lb., 4 CWT, 5 Foot, 6 Sq Ft. So bytes[11] = 6 makes type 12 Sq Ft, and bytes 14 to
    // 18 make types 15 to 19 Foot.
    std::string bytes(24, '\x04');
    bytes[11] = '\x06';
    for (int k = 14; k <= 18; ++k)
        bytes[static_cast<std::size_t>(k)] = '\x05';
    bytes[21] = '\x02';
    bytes[22] = '\x01';
    bytes[23] = '\x03';
    return bytes;
}

// Types count from 1 and table rows from 0, hence type - 1. The cast gives null when the cell
// holds no combo box, so a caller checks the result before using it.
QComboBox *Pick(TfrmPriceUnits &dialog, int type) {
    return qobject_cast<QComboBox *>(dialog.ValueListEditor1->cellWidget(type - 1, 1));
}

TEST_F(EstimatingDialog, PriceUnitsRowsAndPickLists) {
    WriteAllBytes(dataRoot_ + "/Estimate.Def", NewSystemUnits());
    ScopedScriptedPrompt prompt;
    TfrmPriceUnits dialog(dataRoot_);
    // An assertion that ends the test, because item() returns null for a row that isn't there and
    // the next lines dereference it.
    ASSERT_EQ(dialog.ValueListEditor1->rowCount(), 24);
    EXPECT_EQ(dialog.ValueListEditor1->item(0, 0)->text(), "W Shapes");
    EXPECT_EQ(dialog.ValueListEditor1->item(10, 0)->text(), "Checkered Plates");
    EXPECT_EQ(dialog.ValueListEditor1->item(23, 0)->text(), "Main Members");
    EXPECT_EQ(dialog.ValueListEditor1->horizontalHeaderItem(1)->text(), "Price Unit");
    const std::vector<std::string> expected = {"CWT",  "CWT",  "CWT",  "CWT",   "CWT", "CWT", "CWT",  "CWT",
                                               "CWT",  "CWT",  "CWT",  "Sq Ft", "CWT", "CWT", "Foot", "Foot",
                                               "Foot", "Foot", "Foot", "CWT",   "CWT", "100", "Each", "Lb."};
    EXPECT_EQ(dialog.RowValues(), expected);
    // findText gives -1 for an absent text, so the comparison reads as "is offered". Sq Ft belongs
    // in the lists of types 10 to 13 and in no other; the streamed type tells which row failed.
    for (int type = 1; type <= 24; ++type) {
        QComboBox *pick = Pick(dialog, type);
        ASSERT_NE(pick, nullptr);
        EXPECT_FALSE(pick->isEditable());
        EXPECT_EQ(pick->findText("Sq Ft") >= 0, type >= 10 && type <= 13) << type;
    }
    // The shared list has the five units in the order of their codes 1 to 5; Sq Ft, code 6, is
    // left out because just a few types offer it.
    EXPECT_EQ(dialog.SharedItemProp, (QStringList{"Each", "100", "Lb.", "CWT", "Foot"}));
}

TEST_F(EstimatingDialog, PriceUnitsOkAsksAndYesWrites) {
    WriteAllBytes(dataRoot_ + "/Estimate.Def", NewSystemUnits());
    ScopedScriptedPrompt prompt;
    TfrmPriceUnits dialog(dataRoot_);
    // Changed and changed back: no question, nothing written.
    dialog.SetRowValue(1, "Foot");
    // Row 1 is back at the unit read from the file, so OK has to judge by the final values and not
    // by whether a row was ever touched.
    dialog.SetRowValue(1, "CWT");
    dialog.btbtnOkClick();
    EXPECT_TRUE(prompt->records.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Starts from the same bytes as the first dialog, which wrote nothing. This time the change to
    // row 1 stays.
    TfrmPriceUnits second(dataRoot_);
    second.SetRowValue(1, "Foot");
    // Answers are used up in order: Cancel goes to the question asked by OK, No to the one asked
    // by the Cancel button.
    prompt->answers = {PromptAnswer::Cancel, PromptAnswer::No};
    second.btbtnOkClick(); // Cancel stays
    EXPECT_EQ(second.result(), 0);
    second.btbtnCancelClick(); // No stays
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNoCancel),
              std::vector<std::string>{SavePriceUnitChangesQuestion});
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo),
              std::vector<std::string>{DiscardPriceUnitChangesQuestion});
    EXPECT_EQ(ReadAllBytes(dataRoot_ + "/Estimate.Def"), NewSystemUnits());

    // The dialog still holds Foot in row 1 after the two refusals, so OK asks again and this time
    // saves.
    prompt->answers = {PromptAnswer::Yes};
    second.btbtnOkClick();
    EXPECT_EQ(second.result(), QDialog::Accepted);
    const std::string bytes = ReadAllBytes(dataRoot_ + "/Estimate.Def");
    ASSERT_EQ(bytes.size(), 24u);
    // Type 1 is byte 0, and its code goes from 4 (CWT) to 5 (Foot). The other 23 bytes must come
    // back as they were.
    EXPECT_EQ(bytes[0], '\x05');
    EXPECT_EQ(bytes.substr(1), NewSystemUnits().substr(1));
    EXPECT_EQ(second.PriceUnit[1], puFt);
}

TEST_F(EstimatingDialog, PriceUnitsNoKeepsTheUnitsRead) {
    WriteAllBytes(dataRoot_ + "/Estimate.Def", NewSystemUnits());
    ScopedScriptedPrompt prompt;
    TfrmPriceUnits dialog(dataRoot_);
    dialog.SetRowValue(12, "CWT");
    prompt->answers = {PromptAnswer::No};
    dialog.btbtnOkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // No still closes the dialog as accepted, but PriceUnit, indexed by type from 1, keeps Sq Ft
    // for type 12 although the row shows CWT.
    EXPECT_EQ(dialog.PriceUnit[12], puSqFt);
    EXPECT_EQ(ReadAllBytes(dataRoot_ + "/Estimate.Def"), NewSystemUnits());
}

// ---- Extended estimating values ----

// Runs the dialog's load timer as the event loop would.
void RunLoadTimer(TfrmEstimatingValues &dialog) {
    // A zero interval makes the timer due at the next pass of the event loop. The limit of 100
    // passes turns a timer that never stops into a failure instead of a hang. The assertion leaves
    // only this helper, so the calling test carries on after it fails.
    dialog.Timer1->start(0);
    for (int i = 0; i < 100 && dialog.Timer1->isActive(); ++i)
        QCoreApplication::processEvents();
    ASSERT_FALSE(dialog.Timer1->isActive());
}

// Rows are given from 1 here, while the table counts from 0: row 3 is the table's row 2. Column 1
// holds the values, column 0 the captions.
void SetCell(QTableWidget *list, int row, const char *text) {
    list->item(row - 1, 1)->setText(text);
}

TEST_F(EstimatingDialog, EstimatingValuesPagesAndLoadedTexts) {
    extended_estimating_record values;
    values.coats = 1;
    // The name comes last in the record but is shown in the first row; the price 1250.5 appears in
    // the second as $1,250.50.
    values.coat_info[1] = {350, 1250.5, 10, 200, "Primer"};
    values.welding_rod_metal = 3;
    values.rod_cost[2] = 4.25;
    values.shop_labor_cost = 45;
    // With false as the last argument the values go to the job's file and not to the defaults.
    WriteExtendedEstimatingValues(dataRoot_, 3, 12, values, false);
    ScopedScriptedPrompt prompt;
    TfrmEstimatingValues dialog(dataRoot_, job_);
    EXPECT_EQ(dialog.windowTitle(), "Estimating Values");
    EXPECT_EQ(dialog.pgctrlMain->count(), 6);
    EXPECT_EQ(dialog.pgctrlPaintPrimer->count(), 6);
    EXPECT_EQ(dialog.pgctrlWelding->count(), 3);
    EXPECT_EQ(dialog.pgctrlMain->tabText(0), "Paint / Primer");
    EXPECT_EQ(dialog.pgctrlMain->currentWidget(), dialog.tsPaintPrimer);
    EXPECT_EQ(dialog.pgctrlPaintPrimer->currentWidget(), dialog.tsSprayLaborRate);
    EXPECT_EQ(dialog.ValueListEditorCoat3->item(3, 0)->text(),
              "Approximate Sq. Ft. per Hour Application Rate");
    EXPECT_EQ(dialog.ValueListEditorFilletWelds->item(8, 0)->text(), "1\"");
    EXPECT_EQ(dialog.ValueListEditorElectrodeCosts->horizontalHeaderItem(1)->text(),
              "Electrode Cost Per Pound");
    EXPECT_FALSE(dialog.ValueListEditorCoat1->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(dialog.ValueListEditorCoat1->item(0, 1)->flags() & Qt::ItemIsEditable);

    // Captions and pages are there once the dialog is constructed; the values checked below are
    // filled in by the timer's load.
    RunLoadTimer(dialog);
    EXPECT_EQ(dialog.ValueListEditorCoat1->item(0, 1)->text(), "Primer");
    EXPECT_EQ(dialog.ValueListEditorCoat1->item(1, 1)->text(), "$1,250.50");
    EXPECT_EQ(dialog.ValueListEditorCoat2->item(0, 1)->text(), "N/A");
    EXPECT_EQ(dialog.ValueListEditorElectrodeCosts->item(1, 1)->text(), "$4.25");
    EXPECT_EQ(dialog.ValueListEditorFilletWelds->item(1, 1)->text(), "0.00");
    EXPECT_EQ(dialog.lbledtShopLabor->text(), "$45.00");
    EXPECT_TRUE(dialog.rbWeldingElectrodesAreAssumedToBeAluminum->isChecked());
    EXPECT_TRUE(dialog.btbtnOk->isEnabled());
    EXPECT_TRUE(prompt->records.empty());
}

TEST_F(EstimatingDialog, EstimatingValuesOkWritesOnlyAChange) {
    extended_estimating_record defaults;
    defaults.field_labor_cost = 60;
    defaults.welding_rod_metal = 1; // as the dialog saves it
    WriteExtendedEstimatingValues(dataRoot_, 3, 12, defaults, true);
    // Leaves the defaults as the only source of values, so the 60.00 below can't come from the
    // job's own file.
    std::filesystem::remove(JobFile());
    const std::string defaultBytes = ReadAllBytes(DefaultFile());
    ScopedScriptedPrompt prompt;
    {
        TfrmEstimatingValues dialog(dataRoot_, job_);
        RunLoadTimer(dialog);
        EXPECT_EQ(dialog.lbledtFieldLabor->text(), "$60.00"); // the default serves the job
        dialog.btbtnOkClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(prompt->records.empty());
        EXPECT_FALSE(std::filesystem::exists(JobFile()));
    }
    // The order matters: the No pass saves 51 for the job alone, and the Yes pass then loads that
    // 51 and changes it to 52. With equal amounts the second pass would have no change to save.
    // The two texts also cover entry with and without the dollar sign.
    for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        TfrmEstimatingValues dialog(dataRoot_, job_);
        RunLoadTimer(dialog);
        dialog.lbledtShopLabor->setText(answer == PromptAnswer::Yes ? "$52.00" : "51");
        prompt->answers = {answer};
        dialog.btbtnOkClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        extended_estimating_record job;
        ReadExtendedEstimatingValues(dataRoot_, 3, 12, job);
        EXPECT_EQ(job.shop_labor_cost, answer == PromptAnswer::Yes ? 52 : 51);
        // Never typed in this test: the 60 came from the defaults and is written to the job's file
        // along with the changed value.
        EXPECT_EQ(job.field_labor_cost, 60);
        if (answer == PromptAnswer::No)
            EXPECT_EQ(ReadAllBytes(DefaultFile()), defaultBytes);
        else
            EXPECT_EQ(ReadAllBytes(DefaultFile()), ReadAllBytes(JobFile()));
    }
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo),
              std::vector<std::string>(2, SaveEstimatingValuesAsDefaultsQuestion));
}

// A job of a system without any values file shows cleared values; OK without a change
// neither asks nor writes.
TEST_F(EstimatingDialog, EstimatingValuesOkWithoutAnyFileAndNoChangeAsksNothing) {
    ScopedScriptedPrompt prompt;
    TfrmEstimatingValues dialog(dataRoot_, job_);
    dialog.show();
    RunLoadTimer(dialog);
    // With no file to read, the load still selects a metal, and that selection must not count as a
    // change when OK compares.
    EXPECT_TRUE(dialog.rbWeldingElectrodesAreAssumedToBeSteelOrStainlessSteel->isChecked());
    dialog.btbtnOkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompt->records.empty());
    EXPECT_FALSE(std::filesystem::exists(JobFile()));
    EXPECT_FALSE(std::filesystem::exists(DefaultFile()));
}

TEST_F(EstimatingDialog, EstimatingValuesEntryErrorShowsThePlace) {
    ScopedScriptedPrompt prompt;
    TfrmEstimatingValues dialog(dataRoot_, job_);
    dialog.show();
    RunLoadTimer(dialog);
    SetCell(dialog.ValueListEditorCoat1, 1, "Primer");
    // A coat with a real name needs a yield, so this pair of cells breaks the rule. Row 3 here is
    // the table's row 2, where the cursor is expected after the error.
    SetCell(dialog.ValueListEditorCoat1, 3, "0.00");
    dialog.btbtnOkClick();
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{"Error: The yield cannot be 0.00 unless the coat name is N/A."});
    EXPECT_EQ(dialog.pgctrlPaintPrimer->currentWidget(), dialog.tsCoat1);
    EXPECT_EQ(dialog.ValueListEditorCoat1->currentRow(), 2);
    EXPECT_EQ(dialog.ValueListEditorCoat1->currentColumn(), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.btbtnOk->isEnabled());
    EXPECT_FALSE(dialog.ButtonClickIsAlreadyBeingProcessed);
    EXPECT_FALSE(std::filesystem::exists(JobFile()));

    // Repairs the coat so that checking gets past it and reaches the shipping price, where a lone
    // "$" has no amount.
    SetCell(dialog.ValueListEditorCoat1, 3, "350");
    SetCell(dialog.ValueListEditorCoat1, 4, "200");
    dialog.lbledtShippingCost->setText("$");
    dialog.btbtnOkClick();
    // The earlier error is still in the record, so only the last text belongs to this click.
    EXPECT_EQ(prompt->Texts(PromptKind::Error).back(), "Error: Invalid price specified.");
    EXPECT_EQ(dialog.pgctrlMain->currentWidget(), dialog.tsShipping);
}

TEST_F(EstimatingDialog, EstimatingValuesFailedWriteKeepsTheOldFileAndTheDialog) {
    extended_estimating_record values;
    values.shop_labor_cost = 45;
    WriteExtendedEstimatingValues(dataRoot_, 3, 12, values, false);
    const std::string before = ReadAllBytes(JobFile());
    // A directory standing at the path of the defaults makes writing that file fail, while the
    // job's file can still be written. Answering Yes below is what makes OK try both.
    std::filesystem::create_directory(DefaultFile()); // the default cannot be replaced
    ScopedScriptedPrompt prompt;
    TfrmEstimatingValues dialog(dataRoot_, job_);
    dialog.show();
    RunLoadTimer(dialog);
    dialog.lbledtShopLabor->setText("46");
    prompt->answers = {PromptAnswer::Yes};
    dialog.btbtnOkClick();
    EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_NE(ReadAllBytes(JobFile()), before); // the job's file is written first
    EXPECT_TRUE(std::filesystem::is_directory(DefaultFile()));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.btbtnOk->isEnabled());
    EXPECT_TRUE(dialog.lbledtShopLabor->isEnabled());
    EXPECT_FALSE(dialog.ButtonClickIsAlreadyBeingProcessed);
}

TEST_F(EstimatingDialog, EstimatingValuesDamagedFileIsShownAndTheDialogStaysClosable) {
    // The first line holds 7, outside the range 0 to 5 that the reader accepts there, so the load
    // stops with an error naming the file and line.
    WriteAllBytes(JobFile(), "7\r\n");
    ScopedScriptedPrompt prompt;
    TfrmEstimatingValues dialog(dataRoot_, job_);
    dialog.show();
    RunLoadTimer(dialog);
    ASSERT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_EQ(prompt->Texts(PromptKind::Error)[0],
              "'7' is not a value from 0 to 5 (" + JobFile() + ", line 1).");
    EXPECT_TRUE(dialog.btbtnCancel->isEnabled());
    EXPECT_TRUE(dialog.lbledtShopLabor->isEnabled());
    // After the failed load the fields show cleared values and stay usable.
    EXPECT_EQ(dialog.lbledtShopLabor->text(), "$0.00");
    // One answer for each of the two Cancel clicks below.
    prompt->answers = {PromptAnswer::No, PromptAnswer::Yes};
    dialog.btbtnCancelClick(); // asked even without a change; No stays
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.btbtnCancel->isEnabled());
    dialog.btbtnCancelClick();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo),
              std::vector<std::string>(2, CancelEstimatingValuesQuestion));
    // Neither the failed load nor closing the dialog rewrites the damaged file.
    EXPECT_EQ(ReadAllBytes(JobFile()), "7\r\n");
}

} // namespace
} // namespace twk
