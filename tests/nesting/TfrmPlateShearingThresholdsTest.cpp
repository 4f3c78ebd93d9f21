/*
 * Drives the shearing-thresholds dialog by calling its handlers directly, with a real temporary
 * data folder behind it and scripted answers in place of message boxes. A typical test builds the
 * dialog, runs Timer1Timer() to load the stored values, edits fields, sets the answers and then
 * calls the OK or Cancel handler. The order matters: before the load the fields still hold their
 * start-up texts, and answers have to be in place before the handler asks. Results are read back
 * from the recorded prompts, the dialog's result and the bytes of the job and default files.
 */
#include "nesting/ui/TfrmPlateShearingThresholds.h"

#include "NestingGoldens.h"
#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Version.h"
#include "nesting/PlateShearing.h"
#include "platform/Ansi.h"
#include "platform/Prompt.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <gtest/gtest.h>

namespace twk {
namespace {

using test::kGoldenThresholds;
using test::ReadAllBytes;
using test::WriteAllBytes;

// Compared whole with the recorded prompt, so line breaks and double spaces count. The OK handler
// asks this once the values have passed validation and differ from those loaded.
const std::string kSaveQuestion =
    "Changes were just made to the shearing thresholds.\r\n\r\nIf you choose to save the new values as defaults, "
    "they will automatically apply to any new jobs you create from this point forward.  Existing jobs for which "
    "you've already set up job-specific shearing thresholds will not be affected.\r\n\r\nWhether or not you save "
    "the values as the new defaults, they will be saved with this particular job.\r\n\r\nDo you want to save the "
    "changes as the new default values?";
// Asked by the Cancel button and by reject() alike, whether or not a field was edited.
const std::string kCancelQuestion = "If you've made changes any changes to the shearing thresholds, those changes "
                                    "will be lost by canceling now.  Are you sure you want to cancel?";

// An open job (folder 1, job 1) whose thresholds come from the golden default file.
class PlateShearingThresholdsDialog : public ::testing::Test {
protected:
    // Leaves the defaults in place but no job file, so a test can take the existence of JobFile()
    // as proof that OK saved something.
    void SetUp() override {
        std::filesystem::create_directories(DataFolderPath(dataRoot_, 1));
        WriteAllBytes(DefaultFile(), ReadAllBytes(kGoldenThresholds));
        // These two indexes must agree with the 1, 1 passed in JobFile(), or the tests would look
        // for the saved file under another job.
        job_.Folder.Index = 1;
        job_.Job.Index = 1;
    }
    std::string JobFile() const { return ShearingThresholdsFileName(dataRoot_, 1, 1); }
    std::string DefaultFile() const { return DefaultShearingThresholdsFileName(dataRoot_); }

    test::TempDir dir_;
    // Initialised from dir_, so it must stay declared below it: members are constructed in
    // declaration order.
    const std::string dataRoot_ = dir_.str();
    TFolderAndJobCombo job_;
};

// Checks the dialog in two stages: as constructed, with the timer idle, and then after show() and
// the load.
TEST_F(PlateShearingThresholdsDialog, CaptionsAndStartUpTexts) {
    TfrmPlateShearingThresholds dialog(dataRoot_, job_);
    EXPECT_EQ(dialog.windowTitle(), "Plate Shearing Thresholds");
    EXPECT_EQ(dialog.size(), QSize(826, 675));
    EXPECT_EQ(dialog.pgctrlAlloy->currentWidget(), dialog.tsCarbonSteel);
    EXPECT_EQ(dialog.pgctrlAlloy->tabText(0), "Carbon Steel");
    EXPECT_EQ(dialog.pgctrlAlloy->tabText(1), "Stainless Steel");
    EXPECT_EQ(dialog.pgctrlAlloy->tabText(2), "Aluminum");
    EXPECT_EQ(dialog.grpbxStainlessSteelShearingRange->title(), "Thicknesses to Shear for Stainless Steel");
    EXPECT_EQ(dialog.grpboxAluminumKerfOverride->title(), "Zero Kerfs When Shearing Aluminum");
    EXPECT_EQ(dialog.rbLeaveCarbonSteelKerfsAsIs->text(), "Leave non-zero kerfs as-is when shearing carbon steel");
    EXPECT_EQ(dialog.rbZeroCarbonSteelKerfs->text(), "Force zero kerf when shearing carbon steel");
    EXPECT_EQ(dialog.rbZeroAluminumKerfs->text(), "Force zero kerf when shearing aluminum");
    EXPECT_TRUE(dialog.rbZeroStainlessSteelKerfs->isChecked());
    // The start-up text, not a loaded value: once the golden file is read this field shows 25.4.
    EXPECT_EQ(dialog.lbledtAluminumMax->text(), "0.0");
    EXPECT_EQ(dialog.lblStainlessSteelKerfOverride->text(),
              "When shearing, the system can automatically assume that the kerf (the loss between items) is zero.  "
              "This can be useful when the user has specified a kerf larger than zero, but the items will be "
              "sheared.");
    EXPECT_EQ(dialog.btbtnOk->text(), "OK");
    EXPECT_TRUE(dialog.btbtnOk->isDefault());
    EXPECT_EQ(dialog.btbtnCancel->text(), "Cancel");
    EXPECT_FALSE(dialog.Timer1->isActive());

    // Showing the dialog is what starts the timer, so the load comes 200 ms after the window
    // appears. A dialog that is built but not shown has to have Timer1Timer() called by hand.
    dialog.show();
    EXPECT_TRUE(dialog.Timer1->isActive());
    EXPECT_EQ(dialog.Timer1->interval(), 200);
    // Called directly instead of waiting out the 200 ms. The handler stops the timer itself, so
    // the load does not repeat and overwrite what the user types.
    dialog.Timer1Timer();
    EXPECT_FALSE(dialog.Timer1->isActive());

    const QString note = dialog.lblAluminumMetricNote->text();
    EXPECT_EQ(note, "The thresholds are inclusive meaning that the minimum and maximum values are both considered as "
                    "being within the shearable \r\nthickness range.\r\n\r\nThe values are always specified in "
                    "millmeters (mm).  Users of English/Imperial measure should note some common thresholds: "
                    "\r\n1/8\"=3.175mm, 3/16\"=4.7625mm, 1/4\"=6.35mm, 5/16\"=7.9375mm, 3/8\"=9.525mm, "
                    "7/16\"=11.1125mm, 1/2\"=12.7mm, \r\n5/8\"=15.875mm, and 3/4\"=19.05mm.");
    EXPECT_EQ(dialog.lblCarbonSteelMetricNote->text(), note);
    // The long text is sampled at its start, middle and end. The samples include several \r\n
    // pairs, so moving one of those line breaks fails the test even if the words stay the same.
    const QString intro = dialog.lblIntroduction->text();
    EXPECT_TRUE(intro.startsWith(QString::fromUtf8("Tarnwick\u2019s Plate-Nesting Module can provide either of (2) "
                                                   "different nesting patterns: a free-form pattern or a \r\n"
                                                   "shear-cut pattern.\r\n\r\nA free-form pattern is ideal")));
    EXPECT_TRUE(intro.contains("plasma, etc.  Any \r\nof those cutting methods, as opposed to shearing"));
    EXPECT_TRUE(intro.contains("on each \r\ncut.  The shear operator"));
    EXPECT_TRUE(intro.endsWith("The shearing thresholds apply only to Plates and Checkered \r\nPlates, as Bar "
                               "Grating always uses a free-form pattern."));
    // Hides the window directly, because going through reject() would raise the cancel question
    // and this test installs no scripted prompt.
    dialog.hide();
}

// The introduction's lines were broken for one face; in a wider or taller one every line must
// still show inside the fixed label rather than be cut off at its edges.
TEST_F(PlateShearingThresholdsDialog, IntroductionLinesShowWhole) {
    TfrmPlateShearingThresholds dialog(dataRoot_, job_);
    dialog.Timer1Timer();
    const QLabel *intro = dialog.lblIntroduction;
    EXPECT_EQ(intro->size(), QSize(788, 241));
    EXPECT_LE(intro->font().pixelSize(), 13);
    QString text = intro->text();
    // 16 breaks make 17 lines, which leaves about 14 of the label's 241 pixels for the height of a
    // line.
    ASSERT_EQ(text.count("\r\n"), 16);
    // Leaves \n as the sole line break, so that the carriage returns play no part in the
    // measurement.
    text.remove('\r');
    // Without a word-wrap flag the text breaks just at its own newlines, so the result is the
    // natural size of the longest line and of the whole stack, not one squeezed to fit a
    // rectangle.
    const QSize drawn =
        QFontMetrics(intro->font()).boundingRect(QRect(), Qt::AlignLeft | Qt::TextExpandTabs, text).size();
    EXPECT_LE(drawn.width(), 788);
    EXPECT_LE(drawn.height(), 241);
}

// The dialog cannot be resized and its scroll box shows no bars, so every page must fit its width
// with the buttons whole.
TEST_F(PlateShearingThresholdsDialog, PagesAndButtonsFitTheDialogsWidth) {
    TfrmPlateShearingThresholds dialog(dataRoot_, job_);
    dialog.show();
    dialog.Timer1Timer();
    // The viewport is the part of the scroll box that really shows its contents, so positions are
    // measured against it and not against the dialog's outer 826 pixels.
    const QWidget *viewport = dialog.ScrollBox1->viewport();
    const int room = viewport->width();
    EXPECT_GE(room, 800);
    EXPECT_LE(dialog.ScrollBox1->widget()->width(), room);
    // Each page is brought to the front before measuring, since the width needed could depend on
    // which page is current.
    for (QWidget *page : {dialog.tsCarbonSteel, dialog.tsStainlessSteel, dialog.tsAluminum}) {
        dialog.pgctrlAlloy->setCurrentWidget(page);
        // The point at x = width() lies one past the last pixel column, so a mapped value equal to
        // room still means the right edge is visible. The corner check on the buttons below works
        // the same way.
        EXPECT_LE(dialog.pgctrlAlloy->mapTo(viewport, QPoint(dialog.pgctrlAlloy->width(), 0)).x(), room)
            << page->objectName().toStdString();
    }
    for (const QPushButton *button : {dialog.btbtnOk, dialog.btbtnCancel}) {
        const QPoint corner = button->mapTo(viewport, QPoint(button->width(), button->height()));
        EXPECT_LE(corner.x(), room) << button->text().toStdString();
        EXPECT_LE(corner.y(), viewport->height()) << button->text().toStdString();
    }
    dialog.hide();
}

// Trailing zeros are dropped for display, so a stored 0.0000 appears as 0. The stainless steel
// choice shows that the load reached the radio buttons, because the dialog starts with the
// opposite button checked.
TEST_F(PlateShearingThresholdsDialog, LoadsTheThresholdsRead) {
    TfrmPlateShearingThresholds dialog(dataRoot_, job_);
    dialog.Timer1Timer();
    EXPECT_EQ(dialog.lbledtCarbonSteelMin->text(), "6.35");
    EXPECT_EQ(dialog.lbledtCarbonSteelMax->text(), "12.7");
    EXPECT_EQ(dialog.lbledtStainlessSteelMin->text(), "3.175");
    EXPECT_EQ(dialog.lbledtAluminumMin->text(), "0");
    EXPECT_EQ(dialog.lbledtAluminumMax->text(), "25.4");
    EXPECT_TRUE(dialog.rbZeroCarbonSteelKerfs->isChecked());
    EXPECT_TRUE(dialog.rbLeaveStainlessSteelKerfsAsIs->isChecked());
    EXPECT_TRUE(dialog.rbZeroAluminumKerfs->isChecked());
    EXPECT_TRUE(dialog.btbtnOk->isEnabled());
}

TEST_F(PlateShearingThresholdsDialog, ValueStoredWithFourDecimalsNoWritesTheJobOnly) {
    // With neither a default file nor a job file to read, the load falls back to zeros, which the
    // first check below confirms.
    std::filesystem::remove(DefaultFile());
    ScopedScriptedPrompt prompt;
    TfrmPlateShearingThresholds dialog(dataRoot_, job_);
    dialog.Timer1Timer();
    EXPECT_EQ(dialog.lbledtCarbonSteelMin->text(), "0");
    dialog.lbledtCarbonSteelMin->setText("6.35");
    // The surrounding spaces must be trimmed before parsing; the file then holds 12.7000.
    dialog.lbledtCarbonSteelMax->setText(" 12.7 ");
    dialog.rbLeaveAluminumKerfsAsIs->setChecked(true);
    // No declines new defaults but still saves the job. Cancelling the dialog is a separate path.
    prompt->answers = {PromptAnswer::No};
    dialog.btbtnOkClick();
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo), std::vector<std::string>{kSaveQuestion});
    const std::string written = ReadAllBytes(JobFile());
    // The first 26 bytes cover the carbon steel record and the start of the next: minimum (6
    // characters and \r\n), maximum (7 and \r\n), kerf choice (1 and \r\n) and the next minimum
    // (6), so 8 + 9 + 3 + 6. A kerf choice of 1 means forced to zero.
    EXPECT_EQ(written.substr(0, 26), "6.3500\r\n12.7000\r\n1\r\n0.0000");
    EXPECT_NE(written.find("0.0000\r\n0.0000\r\n0\r\n0.0000"), std::string::npos); // aluminium keeps kerfs
    EXPECT_FALSE(std::filesystem::exists(DefaultFile()));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The edited values are also left in this member, where calling code can read them after the
    // dialog is accepted.
    EXPECT_EQ(dialog.EditedShearingThresholds.CarbonSteelMinimumShearingThickness, 6.35);
}

// Changes one number and expects the rest of the golden file back byte for byte, including
// whatever follows the three classes the dialog has pages for. Rebuilding the file from the
// visible fields alone would lose that.
TEST_F(PlateShearingThresholdsDialog, YesWritesBothFilesIdenticallyKeepingTheFutureClasses) {
    ScopedScriptedPrompt prompt;
    TfrmPlateShearingThresholds dialog(dataRoot_, job_);
    dialog.Timer1Timer();
    dialog.lbledtStainlessSteelMax->setText("10");
    prompt->answers = {PromptAnswer::Yes};
    dialog.btbtnOkClick();
    ASSERT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), 1u);
    EXPECT_EQ(ReadAllBytes(JobFile()), ReadAllBytes(DefaultFile()));
    std::string expected = ReadAllBytes(kGoldenThresholds);
    // The golden file's first 9.5250 is the stainless steel maximum. Its 6 characters become 7, so
    // the expected file is one byte longer. Should the golden file lose that number, find()
    // returns npos and replace() throws instead of passing quietly.
    expected.replace(expected.find("9.5250"), 6, "10.0000");
    EXPECT_EQ(ReadAllBytes(JobFile()), expected);
}

// Differences of 0.0001 count as no change: 6.35 against 6.3501 and 25.4 against 25.3999. OK still
// accepts the dialog, but asks nothing and leaves the job without a file of its own.
TEST_F(PlateShearingThresholdsDialog, AChangeOfOneTenThousandthWritesNothingAndAsksNothing) {
    ScopedScriptedPrompt prompt;
    TfrmPlateShearingThresholds dialog(dataRoot_, job_);
    dialog.Timer1Timer();
    dialog.lbledtCarbonSteelMin->setText("6.3501");
    dialog.lbledtAluminumMax->setText("25.3999");
    dialog.btbtnOkClick();
    EXPECT_TRUE(prompt->records.empty());
    EXPECT_FALSE(std::filesystem::exists(JobFile()));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(PlateShearingThresholdsDialog, BadValuesAreRefusedOnTheirPageAndNothingIsSaved) {
    // Pointers to members let the table name a field and its page before a dialog exists; the loop
    // applies them to a fresh dialog per case, so no bad text carries over into the next one.
    const struct {
        QLineEdit *TfrmPlateShearingThresholds::*edit;
        const char *text;
        QWidget *TfrmPlateShearingThresholds::*page;
        const char *error;
    } cases[] = {
        {&TfrmPlateShearingThresholds::lbledtCarbonSteelMax, "1.23456", &TfrmPlateShearingThresholds::tsCarbonSteel,
         "Decimal number contains more than 4 digits after decimal point."},
        {&TfrmPlateShearingThresholds::lbledtStainlessSteelMax, "100",
         &TfrmPlateShearingThresholds::tsStainlessSteel,
         "Whole-number portion of decimal number exceeds maximum allowable value."},
        {&TfrmPlateShearingThresholds::lbledtAluminumMin, "1/2", &TfrmPlateShearingThresholds::tsAluminum,
         "Invalid decimal number specified."},
        {&TfrmPlateShearingThresholds::lbledtAluminumMax, "0", &TfrmPlateShearingThresholds::tsAluminum,
         "The minimum cannot be more than the maximum."},
    };
    for (const auto &c : cases) {
        ScopedScriptedPrompt prompt;
        TfrmPlateShearingThresholds dialog(dataRoot_, job_);
        dialog.show();
        dialog.Timer1Timer(); // the load, without waiting for the timer
        // Raises the aluminium minimum from the loaded 0 so that the last case, a maximum of 0,
        // breaks the order rule; 0 to 0 would be a valid range. The other cases are unaffected, as
        // 1 to 25.4 is valid, and the third overwrites this text.
        dialog.lbledtAluminumMin->setText("1");
        (dialog.*c.edit)->setText(c.text);
        dialog.btbtnOkClick();
        // Exactly one error is expected. In the first case 1.23456 is also below the loaded
        // minimum of 6.35, yet the digit count is what gets reported, so a field's format is
        // checked before its range.
        EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{c.error});
        EXPECT_TRUE(prompt->Texts(PromptKind::ConfirmYesNo).empty());
        // The refusal brings the offending page forward and puts the focus in the field, so the
        // user sees what to correct even if another page was open.
        EXPECT_EQ(dialog.pgctrlAlloy->currentWidget(), dialog.*c.page) << c.text;
        EXPECT_EQ(dialog.focusWidget(), dialog.*c.edit) << c.text;
        // The button is disabled while a click is being processed, so the refusal path has to
        // enable it again or the user could not retry.
        EXPECT_TRUE(dialog.btbtnOk->isEnabled());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(std::filesystem::exists(JobFile()));
        dialog.hide();
    }
}

// Nothing is edited here, yet the question comes up on each of the three ways out. Answering No
// keeps the dialog open with its buttons usable.
TEST_F(PlateShearingThresholdsDialog, CancelAlwaysAsks) {
    ScopedScriptedPrompt prompt;
    TfrmPlateShearingThresholds dialog(dataRoot_, job_);
    dialog.show();
    dialog.Timer1Timer();
    prompt->answers = {PromptAnswer::No};
    dialog.btbtnCancelClick();
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo), std::vector<std::string>{kCancelQuestion});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.btbtnCancel->isEnabled());

    prompt->answers = {PromptAnswer::No};
    dialog.reject(); // Escape and the window's close
    // The record accumulates over the test, so the expected count rises by one with each attempt.
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), 2u);
    EXPECT_TRUE(dialog.isVisible());

    prompt->answers = {PromptAnswer::Yes};
    // A real click goes through the signal connection. The count must rise from 2 to 3 and no
    // further, so the button's handler and the closing it leads to may not both ask.
    dialog.btbtnCancel->click();
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), 3u);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(std::filesystem::exists(JobFile()));
}

// Runs an action while the first question is open, as a second click would arrive.
class ClickWhileAsking : public ScriptedPrompt {
public:
    // The action is taken out of the member before it runs, so a question raised by the action
    // itself finds nothing left to run and cannot recurse. The base class then records the text
    // and gives the scripted answer.
    PromptAnswer ConfirmYesNo(const std::string &text) override {
        if (auto action = std::exchange(during, nullptr))
            action();
        return ScriptedPrompt::ConfirmYesNo(text);
    }
    std::function<void()> during;
};

TEST_F(PlateShearingThresholdsDialog, AClickWhileAButtonIsBeingProcessedIsIgnored) {
    auto owned = std::make_unique<ClickWhileAsking>();
    // Ownership moves to InstallPrompt() on the next line, so this plain pointer is kept for
    // scripting. It stays valid until the previous prompt is put back.
    ClickWhileAsking *prompt = owned.get();
    std::unique_ptr<Prompt> previous = InstallPrompt(std::move(owned));
    {
        // The inner block destroys the dialog while the scripted prompt is still installed, and
        // before the prompt it used is replaced.
        TfrmPlateShearingThresholds dialog(dataRoot_, job_);
        dialog.Timer1Timer();
        // 13 differs from the loaded 12.7 by more than the tolerance, so OK has a reason to ask
        // and the action gets its chance to run.
        dialog.lbledtCarbonSteelMax->setText("13");
        // The second answer is a spare: if one of the nested clicks did ask, the extra question
        // would be answered and show up in the record checked below.
        prompt->answers = {PromptAnswer::No, PromptAnswer::No};
        prompt->during = [&] {
            EXPECT_FALSE(dialog.btbtnOk->isEnabled());
            dialog.btbtnOkClick();
            dialog.btbtnCancelClick();
        };
        dialog.btbtnOkClick();
        EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo), std::vector<std::string>{kSaveQuestion});
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.btbtnOk->isEnabled());
    }
    // Puts back the prompt that was active before, so that later tests do not run against this
    // one.
    InstallPrompt(std::move(previous));
}

} // namespace
} // namespace twk
