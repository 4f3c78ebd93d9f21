// The length-nesting values editors driven offscreen.
#include "nesting/ui/TfrmLengthNestingValuesEditingScreen.h"
#include "nesting/ui/TfrmLengthNestingValuesMainScreen.h"
#include "nesting/ui/TfrmLengthNestingValuesShopLimits.h"

#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/Version.h"
#include "platform/ui/ModalRunner.h"
#include "nesting/LengthNestingValuesEditing.h"
#include "platform/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

using test::ReadAllBytes;

// The W-shape editor shown with one stock length, 20'-0 in the last slot and preferred.
void ShowWShapeEditor(TfrmLengthNestingValuesEditingScreen &editor) {
    // The fields are set before show() because the controls take their state from them. Stock
    // slots count from 1 and the widget arrays from 0, so slot 9 appears in cbStockLength[8] and
    // rbPreferred[8].
    editor.MaterialType = mtW;
    editor.stock_length[9] = 20 * 192;
    editor.preferred_stock = 20 * 192;
    editor.show();
}

TEST(LengthNestingValuesForms, EditingScreenStoresSortedLengthsAndKeepsAPreferredStock) {
    ScopedScriptedPrompt prompt;
    TfrmLengthNestingValuesEditingScreen editor;
    ShowWShapeEditor(editor);
    EXPECT_EQ(editor.windowTitle(), "Edit Length-Nesting Values for W Shapes");
    EXPECT_TRUE(editor.rbPreferred[8]->isChecked());
    EXPECT_FALSE(editor.rbPreferred[0]->isEnabled());
    // Filling the controls while the window opens must not count as an edit by the user.
    EXPECT_FALSE(editor.ChangesMade);
    editor.cbStockLength[0]->setCurrentText("40'-0");
    editor.cbStockLength[1]->setCurrentText("20'-0");
    editor.cbStockLength[2]->setCurrentText("40'-0");
    // This empties the slot whose radio button is still checked, so the first OK finds a preferred
    // choice without a length and must refuse.
    editor.cbStockLength[8]->setCurrentText("Not used");
    editor.btnOk->click();
    EXPECT_TRUE(editor.isVisible()); // the preferred slot says "Not used"
    ASSERT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    // The button was disabled while its slot was unused. Choosing 40'-0 above has to enable it,
    // since Qt ignores click() on a disabled button.
    editor.rbPreferred[0]->click();
    editor.btnOk->click();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.preferred_stock, 40 * 192);
    EXPECT_EQ(StockLengthsText(editor.stock_length), "20' and 40'");
    // Sorting on OK moves the two distinct lengths to the end: 20' in slot 8, 40' in slot 9 and 0
    // before them. The preferred stock is kept as a length, so it survives the move.
    EXPECT_EQ(editor.stock_length[8], 20 * 192);
    EXPECT_EQ(editor.stock_length[7], 0);
}

TEST(LengthNestingValuesForms, EachAllowanceListStoresItsOwnValue) {
    ScopedScriptedPrompt prompt;
    TfrmLengthNestingValuesEditingScreen editor;
    ShowWShapeEditor(editor);
    EXPECT_FALSE(editor.ChangesMade);
    // An allowance list's index is its value in sixteenths. The four indexes differ, so a list
    // wired to another one's field would show up.
    editor.cbCutWidth->setCurrentIndex(2);
    editor.cbMillingClearance->setCurrentIndex(3);
    editor.cbSquaringClearance->setCurrentIndex(5);
    editor.cbSafetyBuffer->setCurrentIndex(16);
    EXPECT_TRUE(editor.ChangesMade);
    EXPECT_EQ(editor.cut_width, 2);
    EXPECT_EQ(editor.mill, 3);
    EXPECT_EQ(editor.square, 5);
    EXPECT_EQ(editor.buffer, 16);
}

TEST(LengthNestingValuesForms, AllNotUsedGivesTheNoticeAndCamberIsOffForBars) {
    ScopedScriptedPrompt prompt;
    TfrmLengthNestingValuesEditingScreen editor;
    editor.MaterialType = mtBar;
    editor.stock_length[9] = 20 * 192;
    editor.preferred_stock = 20 * 192;
    editor.show();
    EXPECT_FALSE(editor.chkbxNestCamberedItems->isEnabled());
    // The only stock goes while its radio button stays checked. An empty list is accepted with an
    // information notice, where a missing preferred stock among other lengths gives an error and
    // keeps the window open.
    editor.cbStockLength[8]->setCurrentText("Not used");
    editor.btnOk->click();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(prompt->Texts(PromptKind::Information), std::vector<std::string>{NoStockLengthsText});
}

TEST(LengthNestingValuesForms, ShopLimitsRefuseAbsoluteBelowPreferredAndCancelRestores) {
    ScopedScriptedPrompt prompt;
    TfrmLengthNestingValuesShopLimits limits;
    limits.AbsoluteLongestStock = 60 * 192;
    limits.PreferredLongestStock = 40 * 192;
    limits.show();
    // 50' absolute against 60' preferred is refused. Raising the absolute limit to the same 60' is
    // enough, because equal limits are allowed.
    limits.cbAbsoluteLongestLength->setCurrentText("50'-0");
    limits.cbPreferredLongestLength->setCurrentText("60'-0");
    limits.btnOk->click();
    EXPECT_TRUE(limits.isVisible());
    limits.cbAbsoluteLongestLength->setCurrentText("60'-0");
    limits.btnOk->click();
    EXPECT_FALSE(limits.isVisible());
    EXPECT_EQ(limits.PreferredLongestStock, 60 * 192);
    // Cancel puts back the values the dialog was shown with, even after an accepted OK. The
    // preferred limit proves it by going from 60' back to 40'; the absolute one was 60' at both
    // times.
    limits.btnCancel->click();
    EXPECT_EQ(limits.AbsoluteLongestStock, 60 * 192);
    EXPECT_EQ(limits.PreferredLongestStock, 40 * 192);
}

// Gives each test a temporary data tree with folder 9 and job 4, where a defaults file exists but
// the job has no values file yet. The screens under test share the values member, and prompt
// supplies the scripted answers to their questions.
class LengthNestingMainScreen : public ::testing::Test {
protected:
    test::TempDir root;
    const std::string dataRoot = root.str();
    TJobSlots jobSlots;
    ScopedScriptedPrompt prompt;
    TLengthNestingValues values{};
    void SetUp() override {
        std::filesystem::create_directories(DataFolderPath(dataRoot, 9));
        jobSlots[1] = {{"Jobs", 9, DataFolderPath(dataRoot, 9)}, {"Job", 4, JobNumberSuffix(4)}};
        TLengthNestingValues defaults = NewSystemLengthNestingValues();
        WriteLengthNestingValues(dataRoot, 9, 4, defaults, true, *prompt);
        // With the job's own file gone, its later presence shows that a screen wrote it.
        std::filesystem::remove(LengthNestingValuesFilePath(dataRoot, 9, 4));
    }
    void TearDown() override { ModalRunner = nullptr; }
    std::string JobFile() const { return LengthNestingValuesFilePath(dataRoot, 9, 4); }
};

TEST_F(LengthNestingMainScreen, OkUnchangedWritesNothingAndLoadDefaultsWritesTheJobFile) {
    const std::string defaults = ReadAllBytes(DefaultLengthNestingValuesFileName(dataRoot));
    {
        TfrmLengthNestingValuesMainScreen screen(values, dataRoot, jobSlots[1]);
        screen.show();
        // No event loop runs here, so the timer's handler is called by hand before the list is
        // examined.
        screen.Timer1Timer();
        EXPECT_EQ(screen.ListView1->topLevelItemCount(), 18);
        EXPECT_EQ(screen.ListView1->topLevelItem(9)->text(7), "N/A");
        screen.btnOk->click();
        EXPECT_FALSE(std::filesystem::exists(JobFile()));
    }
    TfrmLengthNestingValuesMainScreen screen(values, dataRoot, jobSlots[1]);
    screen.show();
    screen.Timer1Timer();
    // The shop limits change the values; Load Defaults brings the defaults back.
    ModalRunner = [](QDialog &dialog) {
        auto &limits = dynamic_cast<TfrmLengthNestingValuesShopLimits &>(dialog);
        limits.show();
        limits.cbAbsoluteLongestLength->setCurrentText("104'-0");
        limits.cbPreferredLongestLength->setCurrentText("10'-0");
        limits.btnOk->click();
        return int(QDialog::Accepted);
    };
    screen.btnEditShopLimits->click();
    EXPECT_EQ(screen.lblAbsoluteLongestStock->text(), "104");
    // The answers are used in order: Yes to loading the defaults, then No to saving the values as
    // defaults when OK is clicked.
    prompt->answers = {PromptAnswer::Yes, PromptAnswer::No};
    screen.btnLoadDefaults->click();
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).front(), LoadDefaultsQuestionText);
    screen.btnOk->click();
    // The job file matches the defaults byte for byte, so nothing of the 104' and 10' limits is
    // left, and the defaults file itself is unchanged.
    EXPECT_EQ(ReadAllBytes(JobFile()), defaults);
    EXPECT_EQ(ReadAllBytes(DefaultLengthNestingValuesFileName(dataRoot)), defaults);
}

TEST_F(LengthNestingMainScreen, OkWithYesSavesTheDefaultsToo) {
    TfrmLengthNestingValuesMainScreen screen(values, dataRoot, jobSlots[1]);
    screen.show();
    screen.Timer1Timer();
    ModalRunner = [](QDialog &dialog) {
        auto &limits = dynamic_cast<TfrmLengthNestingValuesShopLimits &>(dialog);
        limits.show();
        limits.cbAbsoluteLongestLength->setCurrentText("104'-0");
        limits.btnOk->click();
        return int(QDialog::Accepted);
    };
    screen.btnEditShopLimits->click();
    // OK asks a single question here, and Yes sends the edited values to both files. The first
    // byte of each then reads 104, the absolute limit in feet.
    prompt->answers = {PromptAnswer::Yes};
    screen.btnOk->click();
    EXPECT_EQ(ReadAllBytes(JobFile())[0], char(104));
    EXPECT_EQ(ReadAllBytes(DefaultLengthNestingValuesFileName(dataRoot))[0], char(104));
}

} // namespace
} // namespace twk
