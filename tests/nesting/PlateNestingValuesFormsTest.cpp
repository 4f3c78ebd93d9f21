// The plate-nesting values editor and its dialogs driven offscreen.
#include "nesting/ui/TfrmEnterEditPlateNestingStock.h"
#include "nesting/ui/TfrmPlateNestingValues.h"
#include "nesting/ui/TfrmPlateNestingValuesShopLimits.h"
#include "nesting/ui/TfrmSetDefaultGradesForPlateNestingStocks.h"

#include "FormText.h"
#include "common/EventsUntil.h"
#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/SafeSave.h"
#include "core/Version.h"
#include "core/ui/TfrmChoosePasteMethod.h"
#include "mainwindow/ListEditing.h"
#include "nesting/NestMod1.h"
#include "nesting/SetDefaultGradesDialog.h"
#include "nesting/ui/TNestMaterialForm.h"
#include "platform/Prompt.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/TValueListEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

using test::ReadAllBytes;
using test::Text;

// A stock 48" wide and 20' long in A36, by default a plate 1/2" thick. Thickness goes straight
// into descrip1, so a caller who asks for a grating passes the packed bar sizes there, such as
// 2003.
StockPlateRecord SheetStock(int32_t quantity, int32_t thickness = 8, int32_t type = mtPlate) {
    StockPlateRecord s;
    s.mattype = type;
    s.quantity = quantity;
    s.descrip1 = thickness;
    s.descrip2 = 48 * 16;
    s.length = 20 * 192;
    s.grade_prefix = 'A';
    s.grade = 36;
    return s;
}

// A text shorter than start gives false without a length check, because compare limits the range
// to what the text has and then finds the two unequal.
bool StartsWith(const std::string &text, const std::string &start) {
    return text.compare(0, start.size(), start) == 0;
}

// Walks the dialog through its two refusals, one accepted pair and a cancel. The scripted prompt
// stands in for message boxes and keeps their texts, so a refusal is seen as a new text and a
// dialog that stays open.
TEST(PlateNestingShopLimits, LimitsComeBackInSixteenthsAndOkNeedsAValidPair) {
    ScopedScriptedPrompt prompt;
    TfrmPlateNestingValuesShopLimits limits;
    // 70'-6" is 13536 sixteenths. The list shows it as 70'-0, so the exact value can't be
    // recovered from the choice and the dialog has to remember it for a cancel.
    limits.AbsoluteLongestStock = 70 * 192 + 6 * 16;
    limits.PreferredLongestStock = 120 * 192; // outside the lists
    limits.show();
    EXPECT_EQ(limits.windowTitle(), "Edit Plate-Nesting Shop Limits");
    EXPECT_EQ(limits.size(), QSize(784, 430));
    EXPECT_EQ(limits.cbAbsoluteLongestLength->count(), 96);
    EXPECT_EQ(limits.cbAbsoluteLongestLength->currentText(), "70'-0");
    // A length that the list doesn't offer leaves nothing chosen, which is what makes the first OK
    // fail.
    EXPECT_EQ(limits.cbPreferredLongestLength->currentIndex(), -1);
    EXPECT_EQ(limits.Label1->text(), "Current Value:");
    EXPECT_TRUE(limits.lblPreferredLongestStockInstructions->text().endsWith(
        "absolute longest stock sheet that you specify above."));
    limits.btnOk->click();
    EXPECT_TRUE(limits.isVisible());
    EXPECT_EQ(
        prompt->Texts(PromptKind::Error),
        std::vector<std::string>{"Please choose both shop limits before the Edit Plate-Nesting Shop Limits "
                                 "dialog is closed."});

    limits.cbAbsoluteLongestLength->setCurrentText("40'-0");
    limits.cbPreferredLongestLength->setCurrentText("60'-0");
    limits.btnOk->click();
    EXPECT_TRUE(limits.isVisible());
    EXPECT_EQ(prompt->Texts(PromptKind::Error).back(),
              "The absolute longest stock length is currently set to a value less than the preferred stock "
              "length.  "
              "Before the Edit Length-Nesting Shop Limits dialog can be closed, this must be corrected.");
    // The absolute limit is now the larger one. OK turns the feet back into sixteenths: 80 * 192 =
    // 15360 and 65 * 192 = 12480.
    limits.cbAbsoluteLongestLength->setCurrentText("80'-0");
    limits.cbPreferredLongestLength->setCurrentText("65'-0");
    limits.btnOk->click();
    EXPECT_FALSE(limits.isVisible());
    EXPECT_EQ(limits.AbsoluteLongestStock, 15360);
    EXPECT_EQ(limits.PreferredLongestStock, 12480);
    // A click works on a hidden button as long as it is enabled. Cancel brings back the values the
    // dialog was shown with, even after an accepted OK, including the six inches and the length
    // outside the list.
    limits.btnCancel->click();
    EXPECT_EQ(limits.AbsoluteLongestStock, 70 * 192 + 6 * 16);
    EXPECT_EQ(limits.PreferredLongestStock, 120 * 192);
}

// The first dialog takes a preset and the second refuses a bad grade. The tables cover types 1 to
// 23, but the dialog edits three of them, so the others must come through unchanged.
TEST(PlateNestingDefaultGrades, PresetsAndAllOrNone) {
    ScopedScriptedPrompt prompt;
    TfrmSetDefaultGradesForPlateNestingStocks grades;
    for (int type = 1; type <= 23; ++type) {
        // Filled before show, since the rows are expected to hold these grades once the dialog is
        // visible.
        grades.default_grade_prefix[type] = 'A';
        grades.default_grade[type] = 36;
    }
    grades.show();
    EXPECT_EQ(grades.windowTitle(), "Set Default Material Grades for Plate-Nesting Stocks");
    ASSERT_EQ(grades.ValueListEditor1->rowCount(), 3);
    EXPECT_EQ(grades.ValueListEditor1->item(2, 0)->text(), "Bar Grating");
    EXPECT_EQ(grades.ValueListEditor1->Values(), (std::vector<std::string>{"A36", "A36", "A36"}));
    grades.btnLoadCanadianDefaults->click();
    grades.btbtnOk->click();
    EXPECT_FALSE(grades.isVisible());
    const auto text = [&](int type) {
        return DefaultGradeText(grades.default_grade_prefix[type], grades.default_grade[type],
                                grades.default_grade_suffix[type]);
    };
    EXPECT_EQ(text(mtPlate), "44W");
    EXPECT_EQ(text(mtCheckeredPlate), "44W");
    EXPECT_EQ(text(mtBarGrating), "A569");
    EXPECT_EQ(text(mtW), "A36");

    // Starts from the numbers that the first dialog stored. Prefixes and suffixes aren't carried
    // over, because only a number is compared at the end.
    TfrmSetDefaultGradesForPlateNestingStocks again;
    again.default_grade = grades.default_grade;
    again.show();
    again.btnLoadUSDefaults->click();
    again.ValueListEditor1->SetValues({""});
    again.btbtnOk->click();
    // An invalid grade doesn't hold the dialog open: it shows one error, closes and drops the
    // whole entry, including the preset that was just loaded.
    EXPECT_FALSE(again.isVisible());
    // Asserted first because the next check reads element 0, which would be out of range if no
    // error had been shown.
    ASSERT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_TRUE(StartsWith(prompt->Texts(PromptKind::Error)[0],
                           "The grade of  that you have specified for Plates is invalid."));
    // Still the 44 that came from the first dialog, so neither the preset nor the valid rows were
    // stored.
    EXPECT_EQ(again.default_grade[mtCheckeredPlate], 44);
}

// Covers the entry form's two ways of working. Shown as a dialog, it waits for OK and may ask
// about camber. In automatic mode Grunt confirms the stock by itself, and the form appears only
// when the stock is refused.
TEST(PlateStockEntryForm, CamberWithFlipsAsksAndAutomaticUseShowsOnlyFailures) {
    ScopedScriptedPrompt prompt;
    TSettingsList settings;
    {
        TfrmEnterEditPlateNestingStock form(settings);
        form.StockPlate = SheetStock(1, 0);
        // Thickness, width and length are zeroed so the form starts like one for a new stock, and
        // what OK accepts must come from the texts typed below.
        form.StockPlate.descrip2 = 0;
        form.StockPlate.length = 0;
        form.DialogIsBeingUsedInModelessFashion = false;
        form.show();
        EXPECT_EQ(form.windowTitle(), "Enter New Stock Plate");
        EXPECT_TRUE(form.rbAllowFlips->isChecked());
        EXPECT_FALSE(form.cbMeshType->isVisible());
        form.edtLength->setText("20'");
        form.edtThickness->setText("1/2");
        form.edtWidth->setText("48");
        form.edtCamber->setText("1/2");
        // One answer is enough. No keeps the form open, and the second OK has a zero camber and
        // asks nothing, so the count of questions stays at one.
        prompt->answers = {PromptAnswer::No};
        form.btnOk->click();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), 1u);
        form.edtCamber->setText("0\"");
        form.btnOk->click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), 1u);
        EXPECT_EQ(form.ItemErrorCode, 0);
        EXPECT_EQ(form.StockPlate.length, 20 * 192);
    }
    TfrmEnterEditPlateNestingStock form(settings);
    form.AutomaticEntryMode = true;
    form.StockPlate = SheetStock(3);
    // The caller clears this before each Grunt and afterwards reads it to learn whether the entry
    // is over or still waits for the user.
    form.ModelessDialogFinished = false;
    form.Grunt();
    EXPECT_TRUE(form.ModelessDialogFinished);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.StockPlate.quantity, 3);

    // A quantity of 0 is refused with code 3. The form then shows itself with the error and leaves
    // ModelessDialogFinished false, so a caller has to wait for OK or Cancel.
    form.StockPlate = SheetStock(0);
    form.ModelessDialogFinished = false;
    form.Grunt();
    EXPECT_FALSE(form.ModelessDialogFinished);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.edtCamber->isVisible());
    EXPECT_EQ(form.ItemErrorCode, 3);
    EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{"Error: Quantity is 0."});
    // Cancel ends the wait as well. UserCanceled is what tells this end apart from an accepted
    // stock.
    form.btnCancel->click();
    EXPECT_TRUE(form.ModelessDialogFinished);
    EXPECT_TRUE(form.UserCanceled);
    EXPECT_FALSE(form.isVisible());
}

// Gives each test a data root with folder 9, job 4 and a default file of two stocks, and runs the
// real editor window on it. Modal dialogs go through the global ModalRunner, which a test replaces
// with a function that plays the user.
class PlateNestingEditor : public ::testing::Test {
protected:
    test::TempDir root;
    TSettingsList settings;
    TSystemOptions options;
    // Initialised from root, so it has to be declared after it: members are constructed in the
    // order of their declaration.
    const std::string dataRoot = root.str();
    TJobSlots jobSlots;
    ScopedScriptedPrompt prompt;
    void SetUp() override {
        std::filesystem::create_directories(DataFolderPath(dataRoot, 9));
        // Slot 1 names folder 9 and job 4, the same pair that JobFile uses, so the window and the
        // tests look at one file.
        jobSlots[1] = {{"Jobs", 9, DataFolderPath(dataRoot, 9)}, {"Job", 4, JobNumberSuffix(4)}};
        WriteDefault({SheetStock(5, 4), SheetStock(6, 8)});
    }
    void TearDown() override {
        // The runner is global and often captures a test's local variables by reference. Left in
        // place, it would reach dead variables when a later test opens a dialog.
        ModalRunner = nullptr;
    }
    // Replaces the default file. It has to run before Opened to have an effect on the list, and it
    // counts only while the job has no file of its own.
    void WriteDefault(std::vector<StockPlateRecord> records) {
        TPlateNestingStocks stocks;
        stocks.Records = std::move(records);
        stocks.AbsoluteLongestStock = 40 * 192;
        stocks.PreferredLongestStock = 20 * 192;
        SafeSaveBytes(DefaultFile(), EncodePlateNestingStocks(stocks));
    }
    std::string JobFile() const { return PlateNestingValuesFileName(dataRoot, 9, 4); }
    std::string DefaultFile() const { return DefaultPlateNestingValuesFileName(dataRoot); }
    // Returns a window whose list is already loaded. A test that depends on time passes a clock;
    // the others leave it empty.
    std::unique_ptr<TfrmPlateNestingValues> Opened(TMomentClock clock = {}) {
        auto form = std::make_unique<TfrmPlateNestingValues>(settings, options, dataRoot, jobSlots[1], nullptr,
                                                             std::move(clock));
        form->show();
        // The startup timer's handler is called directly, so loading is finished on return and no
        // event loop has to run first.
        form->tmrLoadPlateNestingValuesAtFormStartupTimer();
        return form;
    }
    // The entry form, shown modally, takes what fill types and is confirmed.
    void EnterWith(std::function<void(TfrmEnterEditPlateNestingStock &)> fill) {
        // Captures fill by value, because the runner is called long after EnterWith has returned.
        // It stays in force for later dialogs until a test sets another one.
        ModalRunner = [fill](QDialog &dialog) {
            // The cast to a reference throws if the window opens some other dialog, so a wrong
            // dialog can't pass unnoticed.
            auto &entry = dynamic_cast<TfrmEnterEditPlateNestingStock &>(dialog);
            entry.show();
            fill(entry);
            entry.btnOk->click();
            return entry.result();
        };
    }
    // Leaves the grade to what the form already shows. The 1" thickness is stored as 16, thicker
    // than both stocks of the default file.
    static void TypeAPlate(TfrmEnterEditPlateNestingStock &entry) {
        entry.edtQuantity->setText("2");
        entry.edtLength->setText("20'");
        entry.edtThickness->setText("1");
        entry.edtWidth->setText("48");
    }
    // sendEvent delivers at once and doesn't take ownership, so the event may live on the stack
    // and its effects are visible when Key returns.
    static void Key(QWidget *to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(to, &press);
    }
    // Lists the quantities in row order. Tests give their stocks different quantities, so the
    // result shows the order of the rows at a glance.
    static std::vector<int> Quantities(const TfrmPlateNestingValues &form) {
        std::vector<int> quantities;
        for (const StockPlateRecord &s : form.Editor.Values.Records)
            quantities.push_back(s.quantity);
        return quantities;
    }
};

// The window opens while the application's text colour is nearly white. The list has a light
// background of its own, so it must set its text colour too, or the rows would be unreadable.
TEST_F(PlateNestingEditor, ListTextIsDarkOnTheLightListUnderAStyleWithLightText) {
    const QPalette saved = QApplication::palette();
    QPalette lightText = saved;
    lightText.setColor(QPalette::Text, QColor(230, 230, 230));
    QApplication::setPalette(lightText);
    auto form = Opened();
    const QPalette list = form->ListView1->palette();
    // Restored before the checks, since the palette belongs to the whole application and would
    // otherwise leak into later tests. The list's palette was copied while the light one was in
    // force.
    QApplication::setPalette(saved);
    EXPECT_EQ(list.color(QPalette::Base), QColor(235, 255, 255));
    EXPECT_EQ(list.color(QPalette::Text), QColor(Qt::black));
}

TEST_F(PlateNestingEditor, EmptyListThenInsertRepeatAndTheSorryKeys) {
    TPlateNestingStocks empty;
    // A job file without stocks still counts as the job's file. Without it the window would load
    // the two stocks of the default.
    SafeSaveBytes(JobFile(), EncodePlateNestingStocks(empty));
    auto form = Opened();
    EXPECT_EQ(form->windowTitle(), "Edit Plate-Nesting Values");
    EXPECT_FALSE(form->MainFormGUIDisabled);
    EXPECT_EQ(Text(form->ListEditor.lblLineCount), "0");
    EXPECT_EQ(Text(form->ListEditor.lblLineRangeInView), "N/A");
    EXPECT_EQ(Text(form->ListEditor.lblLineAtWhichNextItemWillBeInserted), "1");
    EXPECT_FALSE(form->ListEditor.btnSelectAllItems->isEnabled());
    EXPECT_FALSE(form->btnSortStocks->isEnabled());
    EXPECT_FALSE(form->btnRepeatPreviousEntry->isEnabled());
    EXPECT_EQ(form->ListView1->headerItem()->text(3), "Description                   ");

    // No row is selected and nothing was entered before, so each key has nothing to act on. The
    // four messages must come in the order of the keys.
    Key(form->ListView1, Qt::Key_F2);
    Key(form->ListView1, Qt::Key_F3);
    Key(form->ListView1, Qt::Key_F5);
    Key(form->ListView1, Qt::Key_Delete);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              (std::vector<std::string>{SorryF2Text, SorryF3Text, SorryF5Text, SorryDeleteKeyText}));

    EnterWith(TypeAPlate);
    form->btnInsertPlate->click();
    ASSERT_EQ(form->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(form->ListView1->topLevelItem(0)->text(0), "1");
    EXPECT_EQ(form->ListView1->topLevelItem(0)->text(1), "2");
    EXPECT_EQ(Text(form->ListEditor.lblLineCount), "1");
    EXPECT_EQ(form->Editor.ChangesSinceSave, 1);
    EXPECT_TRUE(form->btnRepeatPreviousEntry->isEnabled());
    EXPECT_TRUE(form->ListEditor.btnSelectAllItems->isEnabled());

    // Types the quantity alone. The other fields have to come from the previous entry, which the
    // thickness of 16 at the end confirms.
    EnterWith([](TfrmEnterEditPlateNestingStock &entry) { entry.edtQuantity->setText("7"); });
    // The key goes to a button and not to the list, so the shortcut has to work wherever the focus
    // is in the window.
    Key(form->btnInsertPlate, Qt::Key_F5);
    ASSERT_EQ(form->ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(Quantities(*form), (std::vector<int>{2, 7}));
    EXPECT_EQ(form->ListView1->topLevelItem(1)->text(0), "2");
    EXPECT_TRUE(form->btnSortStocks->isEnabled());
    EXPECT_EQ(form->Editor.Values.Records[1].descrip1, 16);
}

TEST_F(PlateNestingEditor, TheLimitRefusesEveryInsert) {
    auto form = Opened();
    // Fills the list behind the window's back. The checks concern the refusal only, so the rows on
    // screen aren't reloaded.
    form->Editor.Values.Records.assign(MaxStockPlates, SheetStock(1));
    // With a previous entry present, the repeat can be refused only for the limit and not for
    // having nothing to repeat.
    form->Editor.PreviousEntry = SheetStock(1);
    form->Editor.PreviousEntryAvailable = true;
    bool entryShown = false;
    ModalRunner = [&](QDialog &) {
        entryShown = true;
        // If an entry form did open, it would be dismissed at once and the flag would report it,
        // so the test can't hang.
        return int(QDialog::Rejected);
    };
    form->btnInsertBarGrating->click();
    // The handler is called directly because a click on a disabled button does nothing, and
    // setting the editor's fields doesn't by itself enable the button.
    form->btnRepeatPreviousEntryClick();
    EXPECT_FALSE(entryShown);
    const std::string limit =
        "No new stock plates can be added.  Adding another stock would cause the list to "
        "exceed the maximum of 5000 stock plates.";
    EXPECT_EQ(prompt->Texts(PromptKind::Error), (std::vector<std::string>{limit, limit}));
}

// Drives both triggers of the automatic save with a clock the test controls. The window reads now
// through a reference, so adding to it moves the time forward without waiting.
TEST_F(PlateNestingEditor, TheFiftiethChangeOrTheFirstAfterFifteenMinutesSaves) {
    double now = 45000.0;
    auto form = Opened([&] { return now; });
    EXPECT_FALSE(std::filesystem::exists(JobFile()));
    EnterWith(TypeAPlate);
    // Set to 48 so that the first insert makes 49 and saves nothing, and the second makes 50 and
    // writes the file.
    form->Editor.ChangesSinceSave = 48;
    form->btnInsertPlate->click();
    EXPECT_FALSE(std::filesystem::exists(JobFile()));
    form->btnInsertPlate->click();
    EXPECT_TRUE(std::filesystem::exists(JobFile()));
    EXPECT_EQ(form->Editor.ChangesSinceSave, 0);
    // Two default stocks plus two inserts make four records. The inserted plates are identical yet
    // stay separate, so an automatic save doesn't merge them as closing does.
    EXPECT_EQ(ReadPlateNestingStocks(dataRoot, 9, 4).Records.size(), 4u);

    // 901 seconds in days, just past the fifteen minutes since the last save. One change is now
    // enough to write.
    now += 901.0 / 86400;
    form->btnInsertPlate->click();
    EXPECT_EQ(form->Editor.ChangesSinceSave, 0);
    EXPECT_EQ(ReadPlateNestingStocks(dataRoot, 9, 4).Records.size(), 5u);
    // Saving resets the count but not this flag, so closing still treats the values as changed and
    // can ask about the default file.
    EXPECT_TRUE(form->Editor.Changed);
    EXPECT_FALSE(form->Editor.Busy.Any());
}

// Confirming an edit without a difference must leave no trace that would cause a question or a
// file on closing. The stock still becomes the previous entry, so it can be repeated.
TEST_F(PlateNestingEditor, AnUnchangedEditIsNoChangeAndCloseAsksNothing) {
    auto form = Opened();
    ASSERT_EQ(form->ListView1->topLevelItemCount(), 2);
    // Any selection left by the loading is removed first, so that exactly row 0 is edited.
    form->ListView1->clearSelection();
    form->ListView1->topLevelItem(0)->setSelected(true);
    EnterWith(
        [](TfrmEnterEditPlateNestingStock &entry) { EXPECT_EQ(entry.windowTitle(), "Edit Stock Plate"); });
    form->btnEditSelectedItem->click();
    EXPECT_EQ(form->Editor.ChangesSinceSave, 0);
    EXPECT_FALSE(form->Editor.Changed);
    EXPECT_TRUE(form->Editor.PreviousEntryAvailable);
    form->btbtnDone->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(prompt->Texts(PromptKind::ConfirmYesNo).empty());
    EXPECT_FALSE(std::filesystem::exists(JobFile()));
}

// Runs the same session twice with different answers. No comes first because it leaves the default
// file untouched, so the second round again starts from quantities 5 and 6.
TEST_F(PlateNestingEditor, ClosingAfterChangesWritesSortedAndMergedAndYesTheDefaultToo) {
    const std::string defaults = ReadAllBytes(DefaultFile());
    for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        // Without the job's file the window reads the default again, not what the previous round
        // wrote.
        std::filesystem::remove(JobFile());
        auto form = Opened();
        // Each field is set so that the new stock equals the default one with quantity 5: 1/4"
        // thick, 48" wide, 20' long, A36, no flips. A difference in one of them could keep the two
        // from merging.
        EnterWith([](TfrmEnterEditPlateNestingStock &entry) {
            entry.edtQuantity->setText("3");
            entry.edtLength->setText("20'");
            entry.edtThickness->setText("1/4");
            entry.edtWidth->setText("48");
            entry.edtGrade->setText("A36");
            entry.rbDoNotAllowFlips->setChecked(true);
        });
        form->btnInsertPlate->click();
        prompt->answers = {answer};
        form->btbtnDone->click();
        EXPECT_FALSE(form->isVisible());
        // The prompt keeps the texts of both rounds, so the last one is the one that belongs to
        // this close.
        EXPECT_TRUE(StartsWith(prompt->Texts(PromptKind::ConfirmYesNo).back(),
                               "Changes were just made to the nesting values."));
        const TPlateNestingStocks written = ReadPlateNestingStocks(dataRoot, 9, 4);
        ASSERT_EQ(written.Records.size(), 2u);
        // The 1/2" stock with quantity 6 was second in the default file and comes first here,
        // since closing sorts the thicker stock to the front.
        EXPECT_EQ(written.Records[0].quantity, 6);
        EXPECT_EQ(written.Records[1].quantity, 8); // 5 + 3
        const std::string expected = answer == PromptAnswer::No ? defaults : ReadAllBytes(JobFile());
        EXPECT_EQ(ReadAllBytes(DefaultFile()), expected);
    }
}

// Loading the defaults drops the inserted plate and makes the job's file a byte copy of the
// default. Nothing is then unsaved, so closing has no question to ask although a stock was entered
// before.
TEST_F(PlateNestingEditor, LoadDefaultsThenCloseAsksNothing) {
    auto form = Opened();
    EnterWith(TypeAPlate);
    form->btnInsertPlate->click();
    EXPECT_EQ(form->ListView1->topLevelItemCount(), 3);
    form->btnLoadDefaults->click();
    EXPECT_EQ(form->ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(ReadAllBytes(JobFile()), ReadAllBytes(DefaultFile()));
    EXPECT_EQ(Text(form->lblAbsoluteLongestStockLengthValue), "40");
    form->btbtnDone->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(prompt->Texts(PromptKind::ConfirmYesNo).empty());
}

// Pastes three cut stocks at once, where the last can't be accepted without the user. The paste
// has to stop at that stock, wait for the form and then finish, with the rows still in their old
// order.
TEST_F(PlateNestingEditor, CutRowsPastedAboveKeepTheirOrderAndAFailingOneShowsTheForm) {
    // Quantities 1 to 7 name the rows. The last stock is a grating with bar sizes packed as 2003
    // but no mesh type set, which makes its automatic entry fail.
    WriteDefault({SheetStock(1), SheetStock(2), SheetStock(3), SheetStock(4), SheetStock(5), SheetStock(6),
                  SheetStock(7, 2003, mtBarGrating)});
    auto form = Opened();
    form->ListView1->clearSelection();
    for (int row : {1, 3, 6})
        form->ListView1->topLevelItem(row)->setSelected(true);
    form->ListEditor.btnCutSelectedItemsToClipboard->click();
    EXPECT_EQ(Quantities(*form), (std::vector<int>{1, 3, 5, 6}));
    EXPECT_EQ(form->ListView1->topLevelItem(3)->text(0), "4");
    EXPECT_TRUE(form->ListEditor.btnPasteAtInsertionPoint->isEnabled());

    form->ListView1->clearSelection();
    // Row 2 now holds quantity 5, so the pasted stocks must land between 3 and 5. Each has to go
    // below the one pasted before it, or they would end up as 7, 4, 2.
    form->ListView1->topLevelItem(2)->setSelected(true);
    form->ListEditor.rbInsertAboveCurrentSelection->setChecked(true);
    ModalRunner = [](QDialog &dialog) {
        auto &method = dynamic_cast<TfrmChoosePasteMethod &>(dialog);
        EXPECT_EQ(method.NumClipboardItems, 3);
        // False chooses the paste of all lines at once, in which the entry form appears only for a
        // stock that is refused.
        method.PasteOneAtATimeWithReview = false;
        return int(QDialog::Accepted);
    };
    // The grating has no mesh type: its form shows, and the user picks one.
    QTimer user;
    // An interval of zero fires on each pass of the event loop, so the timer can watch for a form
    // that is created later, during the paste.
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto *entry = form->findChild<TfrmEnterEditPlateNestingStock *>();
        // The form may not exist yet, or may exist hidden while it takes the first two stocks. The
        // user acts only once it is visible.
        if (!entry || !entry->isVisible())
            return;
        // Stopped before the click, so events handled during the click can't start a second
        // action. It also records that the form did appear, which is checked after the paste.
        user.stop();
        entry->cbMeshType->setCurrentText("19W4");
        entry->btnOk->click();
    });
    user.start();
    form->ListEditor.btnPasteAtInsertionPoint->click();
    // The window's events run while the grating's form waits; the paste ends after it.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !form->MainFormGUIDisabled; }));
    EXPECT_FALSE(user.isActive());
    EXPECT_EQ(Quantities(*form), (std::vector<int>{1, 3, 2, 4, 7, 5, 6}));
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{"Error: Invalid Bar Grating mesh type."});
    EXPECT_TRUE(form->ListEditor.rbInsertAboveCurrentSelection->isChecked());
    // Pasting ends the cut state but keeps the three stocks on the clipboard, so they can be
    // pasted again.
    EXPECT_FALSE(form->Editor.ClipboardHoldsCutStocks);
    EXPECT_EQ(form->Editor.Clipboard.size(), 3u);
    EXPECT_FALSE(form->MainFormGUIDisabled);
    EXPECT_TRUE(form->btbtnDone->isEnabled());
    // Row numbers are texts in the first column, so rows below an insertion have to be renumbered
    // for this to hold.
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(form->ListView1->topLevelItem(row)->text(0), QString::number(row + 1));
}

// One of the two stocks would still fit, since 4999 + 1 = 5000. The check covers the whole
// clipboard before the first row goes in, so neither is pasted.
TEST_F(PlateNestingEditor, APasteAllAtOncePastTheLimitPastesNothing) {
    auto form = Opened();
    form->Editor.Values.Records.assign(4999, SheetStock(1));
    form->LoadListViewWithPlateNestingValues();
    form->Editor.Clipboard = {SheetStock(2), SheetStock(3)};
    // The clipboard was filled directly, so the buttons have to be brought up to date; a paste
    // button left disabled would ignore the click.
    form->EnableMainFormGUI();
    ModalRunner = [](QDialog &dialog) {
        dynamic_cast<TfrmChoosePasteMethod &>(dialog).PasteOneAtATimeWithReview = false;
        return int(QDialog::Accepted);
    };
    form->ListEditor.btnPasteAtInsertionPoint->click();
    EXPECT_EQ(form->Editor.Count(), 4999);
    EXPECT_EQ(form->ListView1->topLevelItemCount(), 4999);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{
                  "No new stock plates can be added.  The list already has 4999 stock plates.  "
                  "Adding the 2 lines on the clipboard would cause the list to exceed the "
                  "maximum of 5000 stock plates."});
}

// A cut leaves stocks that exist only on the clipboard, and replacing or leaving them raises a
// warning. Once the copy has taken their place, closing asks about the changes alone.
TEST_F(PlateNestingEditor, ACopyAfterACutEndsTheCloseWarning) {
    auto form = Opened();
    form->ListView1->clearSelection();
    form->ListView1->topLevelItem(0)->setSelected(true);
    Key(form->ListView1, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(form->Editor.ClipboardHoldsCutStocks);
    // The cut removed the selected row, so the stock now in row 0 is selected to give the copy
    // something to take.
    form->ListView1->topLevelItem(0)->setSelected(true);
    // Answers are used in the order of the questions: Yes to the warning about the cut stocks,
    // then No to the question on closing.
    prompt->answers = {PromptAnswer::Yes, PromptAnswer::No};
    Key(form->ListView1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(form->Editor.ClipboardHoldsCutStocks);
    form->btbtnDone->click();
    EXPECT_FALSE(form->isVisible());
    const std::vector<std::string> asked = prompt->Texts(PromptKind::ConfirmYesNo);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(
        StartsWith(asked[0], "The clipboard currently contains one or more stock plates that were cut"));
    EXPECT_TRUE(StartsWith(asked[1], "Changes were just made to the nesting values."));
}

// Makes the write fail twice, first from the sort and then from closing, and then lets it succeed.
// Each failure must release the busy state and keep the list, or the user couldn't try again.
TEST_F(PlateNestingEditor, AFailedWriteLeavesTheEditorUsable) {
    auto form = Opened();
    // A directory with something in it stands where the job's file should go, so the file can't be
    // put there. It is made after the window has loaded, so that only writing is affected.
    std::filesystem::create_directories(JobFile() + "/blocked");
    form->btnSortStocks->click();
    EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_FALSE(form->Editor.Busy.Any());
    EXPECT_FALSE(form->MainFormGUIDisabled);
    EXPECT_TRUE(form->btnSortStocks->isEnabled());
    EXPECT_TRUE(form->btnInsertPlate->isEnabled());
    EXPECT_EQ(form->ListView1->topLevelItemCount(), 2);
    // Closing would lose the changes: the window stays open.
    prompt->answers = {PromptAnswer::No};
    form->btbtnDone->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 2u);
    std::filesystem::remove_all(JobFile());
    // The earlier answer was used up by the failed close, so the question that comes again needs a
    // new one.
    prompt->answers = {PromptAnswer::No};
    form->btbtnDone->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ReadPlateNestingStocks(dataRoot, 9, 4).Records.size(), 2u);
}

// Checks that what the two dialogs return reaches the window. New limits count as a change and
// show in the labels; new grades affect later entries but add nothing to the change count.
TEST_F(PlateNestingEditor, ShopLimitsAndGradesComeBackToTheEditor) {
    auto form = Opened();
    EXPECT_EQ(Text(form->lblAbsoluteLongestStockLengthValue), "40");
    EXPECT_EQ(Text(form->lblPreferredLongestStockLengthValue), "20");
    ModalRunner = [](QDialog &dialog) {
        auto &limits = dynamic_cast<TfrmPlateNestingValuesShopLimits &>(dialog);
        limits.show();
        // Only the absolute limit is raised. The preferred one keeps its 20', so the pair stays
        // valid and OK closes the dialog.
        limits.cbAbsoluteLongestLength->setCurrentText("80'-0");
        limits.btnOk->click();
        return int(QDialog::Accepted);
    };
    form->btnEditShopLimits->click();
    EXPECT_EQ(Text(form->lblAbsoluteLongestStockLengthValue), "80");
    EXPECT_EQ(form->Editor.ChangesSinceSave, 1);
    EXPECT_TRUE(form->Editor.Changed);

    ModalRunner = [](QDialog &dialog) {
        auto &grades = dynamic_cast<TfrmSetDefaultGradesForPlateNestingStocks &>(dialog);
        grades.show();
        grades.btnLoadMultiCertDefaults->click();
        grades.btbtnOk->click();
        return int(QDialog::Accepted);
    };
    form->btnSetDefaultGrades->click();
    EXPECT_EQ(form->Editor.DefaultGrades.Grades[mtPlate], 992);
    EXPECT_EQ(form->Editor.ChangesSinceSave, 1);
    // The new grade must already stand in the form for the next checkered plate, so the editor
    // passes its current grades and not those from startup.
    EnterWith([](TfrmEnterEditPlateNestingStock &entry) { EXPECT_EQ(entry.edtGrade->text(), "A992"); });
    form->btnInsertCheckeredPlate->click();
}

TEST_F(PlateNestingEditor, TheLaunchDialogOpensTheEditor) {
    TJobLockFiles lockFiles;
    TLengthNestingValues lengthValues{};
    TNestMaterialForm launch(settings, options, dataRoot, jobSlots, lockFiles, lengthValues, nullptr, 4);
    launch.show();
    bool opened = false;
    ModalRunner = [&](QDialog &dialog) {
        // The pointer form of the cast gives null for another dialog, so a wrong one makes the
        // check fail instead of throwing.
        opened = dynamic_cast<TfrmPlateNestingValues *>(&dialog) != nullptr;
        return int(QDialog::Accepted);
    };
    // Asserted because a click on a disabled button does nothing, and the failure would then look
    // as if the editor hadn't opened.
    ASSERT_TRUE(launch.btnPlateNestingParameters->isEnabled());
    launch.btnPlateNestingParameters->click();
    EXPECT_TRUE(opened);
}

} // namespace
} // namespace twk
