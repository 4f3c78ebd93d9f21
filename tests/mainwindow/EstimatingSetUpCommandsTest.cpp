// Estimating > Set Up Price Units and Set Up Extended Estimating Values from the main window,
// offscreen, on a new system with one job open.
#include "MainWindowFixture.h"
#include "core/DisplayStyles.h"
#include "core/Folders.h"
#include "core/UserSettings.h"
#include "estimating/EstimatingValues.h"
#include "estimating/ui/TfrmEstimatingValues.h"
#include "estimating/ui/TfrmPriceUnits.h"
#include "mainwindow/JobFixture.h"
#include "mainwindow/Main.h"
#include "mainwindow/ui/TOpenJobForm.h"
#include "materials/JobInMemory.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace twk {
namespace {

// Drives two set-up commands of the main window without a user. Each test stores a callback that
// plays the user, scripts the prompt's answer and triggers the menu action. AnswerDialog then
// receives the dialog, hands it to the callback of its type and returns the result the callback's
// button click left in it. The tests afterwards check the open job, the files written and the
// prompts recorded.
class EstimatingSetUpCommands : public test::MainWindowWithSampleJob {
protected:
    // Assign the matching callback before triggering its command: calling an empty std::function
    // throws std::bad_function_call.
    std::function<void(TfrmPriceUnits &)> onPriceUnits;
    std::function<void(TfrmEstimatingValues &)> onEstimatingValues;

    int AnswerDialog(QDialog &dialog) override {
        // qobject_cast gives null for a dialog of another class, so each branch runs for its own
        // type alone.
        if (auto *units = qobject_cast<TfrmPriceUnits *>(&dialog)) {
            onPriceUnits(*units);
            return units->result();
        }
        if (auto *values = qobject_cast<TfrmEstimatingValues *>(&dialog)) {
            values->show();
            // A zero interval makes the timer fire on the next pass through the events. The
            // callback must wait for that, or it would work on the dialog before its timer had
            // run.
            values->Timer1->start(0);
            // The limit of 100 passes keeps a timer that stays active from hanging the test.
            for (int i = 0; i < 100 && values->Timer1->isActive(); ++i)
                QCoreApplication::processEvents();
            onEstimatingValues(*values);
            return values->result();
        }
        return QDialog::Rejected;
    }
};

TEST_F(EstimatingSetUpCommands, PriceUnitsGoIntoTheWindowWhateverClosedTheDialog) {
    ASSERT_TRUE(window->MenuItem("SetUpPriceUnits")->isEnabled());
    ASSERT_EQ(openJob.PriceUnits[mtW], puCWT); // a new system prices W shapes by CWT
    onPriceUnits = [](TfrmPriceUnits &dialog) {
        dialog.SetRowValue(mtW, "Foot");
        dialog.btbtnOkClick();
    };
    prompt->answers = {PromptAnswer::Yes};
    window->MenuItem("SetUpPriceUnits")->trigger();
    EXPECT_EQ(openJob.PriceUnits[mtW], puFt);
    EXPECT_EQ(test::ReadAllBytes(system.data + "/Estimate.Def")[0], '\x05');

    // The second round starts from the Foot saved by the first, so puFt afterwards shows that Each
    // was dropped by Cancel.
    onPriceUnits = [](TfrmPriceUnits &dialog) {
        dialog.SetRowValue(mtW, "Each");
        dialog.btbtnCancelClick();
    };
    prompt->answers = {PromptAnswer::Yes};
    window->MenuItem("SetUpPriceUnits")->trigger();
    EXPECT_EQ(openJob.PriceUnits[mtW], puFt); // the units read when the dialog opened
    EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty());
    EXPECT_EQ(slots[1].Job.Index, 7); // the list was reloaded, the job is still open
}

TEST_F(EstimatingSetUpCommands, ValuesEnteredForTheJobOnlyAreThereOnReopening) {
    ASSERT_TRUE(window->MenuItem("SetUpExtendedEstimatingValues")->isEnabled());
    onEstimatingValues = [](TfrmEstimatingValues &dialog) {
        // Rows are counted from 1 here but from 0 in the table, and column 1 holds the value: row
        // 4 of the second coat is item(3, 1), read back below as "1,250.00".
        const auto set = [](QTableWidget *list, int row, const char *text) {
            list->item(row - 1, 1)->setText(text);
        };
        set(dialog.ValueListEditorCoat1, 1, "Red Oxide Primer");
        set(dialog.ValueListEditorCoat1, 2, "$32.50");
        set(dialog.ValueListEditorCoat1, 3, "350");
        set(dialog.ValueListEditorCoat1, 4, "200");
        set(dialog.ValueListEditorCoat2, 1, "Gray Enamel");
        set(dialog.ValueListEditorCoat2, 2, "41");
        set(dialog.ValueListEditorCoat2, 3, "400");
        set(dialog.ValueListEditorCoat2, 4, "1,250");
        set(dialog.ValueListEditorCoat2, 5, "5");
        // The three rates are typed with and without a dollar sign or decimals; on reopening, 38
        // reads "$38.00" and 65.25 reads "$65.25".
        dialog.lbledtSprayLabor->setText("38");
        dialog.lbledtShopLabor->setText("$45.00");
        dialog.lbledtFieldLabor->setText("65.25");
        dialog.btbtnOkClick();
    };
    prompt->answers = {PromptAnswer::No}; // for this job only
    window->MenuItem("SetUpExtendedEstimatingValues")->trigger();
    EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty());
    EXPECT_TRUE(FileExists(ExtendedEstimatingFilePath(system.data, kSamples, 7)));
    EXPECT_FALSE(FileExists(DefaultExtendedEstimatingFilePath(system.data)));

    onEstimatingValues = [](TfrmEstimatingValues &dialog) {
        EXPECT_EQ(dialog.ValueListEditorCoat1->item(0, 1)->text(), "Red Oxide Primer");
        EXPECT_EQ(dialog.ValueListEditorCoat2->item(3, 1)->text(), "1,250.00");
        // The third coat was left unfilled, which agrees with the stored count of 2 coats.
        EXPECT_EQ(dialog.ValueListEditorCoat3->item(0, 1)->text(), "N/A");
        EXPECT_EQ(dialog.lbledtShopLabor->text(), "$45.00");
        EXPECT_EQ(dialog.lbledtFieldLabor->text(), "$65.25");
        EXPECT_EQ(dialog.lbledtSprayLabor->text(), "$38.00");
        dialog.btbtnOkClick(); // nothing changed: no question
    };
    window->MenuItem("SetUpExtendedEstimatingValues")->trigger();
    // The records of both openings add up, so a single question means the second OK asked nothing.
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), 1u);
    extended_estimating_record stored;
    ReadExtendedEstimatingValues(system.data, kSamples, 7, stored);
    EXPECT_EQ(stored.coats, 2);
    // Coats are indexed from 1, and the typed "1,250" is stored as the plain number 1250.
    EXPECT_EQ(stored.coat_info[2].sq_ft_per_hour, 1250);
}

} // namespace
} // namespace twk
