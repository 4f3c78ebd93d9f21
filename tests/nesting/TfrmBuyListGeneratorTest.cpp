/*
 * Runs the buy list dialog against a temporary data folder with a nested job 1 and an empty job 2
 * in the same job folder. The fixture writes the job's files and gives the form its item list. A
 * test that needs an options file or a nest result writes it before showing the form, so that it
 * is on disk when the settings load. Outcomes are then read from the check boxes, the scripted
 * prompt's records and the files of both jobs.
 */
#include "nesting/ui/TfrmBuyListGenerator.h"

#include "common/TempDir.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "core/Version.h"
#include "nesting/LengthNestFiles.h"
#include "platform/Prompt.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace twk {
namespace {

using test::ReadAllBytes;
using test::WriteAllBytes;

constexpr int kBuyListFolder = 1;

class TfrmBuyListGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(DataFolderPath(dir.str(), kBuyListFolder));
        // Slot 1 is the nested job and slot 2 the one that receives the buy list: the options file
        // is looked for under job 1, the generated files under job 2.
        jobSlots[1].Folder.Index = kBuyListFolder;
        jobSlots[1].Job.Index = 1;
        jobSlots[2].Folder.Index = kBuyListFolder;
        jobSlots[2].Job.Index = 2;
        // InstallPrompt takes ownership; the raw pointer is kept to script answers and read
        // records, and must not be used once TearDown has put null in its place.
        InstallPrompt(std::unique_ptr<Prompt>(prompt = new ScriptedPrompt));
        WriteEmptyTypesFile(dataRoot, kBuyListFolder, 2, 'E');
        // The nested job: one W shape, cut from one bought bar.
        TMaterialItem w;
        w.MaterialType = mtW;
        w.Quantity = 1;
        w.Desc1 = 8;
        w.Desc2 = 31;
        // Lengths count sixteenths of an inch: 1920 is 10 feet, just as 3840 in WriteLinnest is 20
        // feet.
        w.ItemLength = 1920;
        jobItems[1] = w;
        TTypesPresent present{};
        present[mtW] = true;
        WriteItemFileFromList(MaterialTypeFileName(mtW, dataRoot, kBuyListFolder, 1), mtW, jobItems, 1);
        WriteUnsortFile(dataRoot, kBuyListFolder, 1, std::string(1, static_cast<char>(mtW)));
        WriteTypesFile(dataRoot, kBuyListFolder, 1, 'E', present);
        form.JobItems = &jobItems;
        form.JobItemCount = 1;
    }
    void TearDown() override { InstallPrompt(nullptr); }
    // The nest cut item `item` from one bought bar of 20 feet.
    void WriteLinnest(int32_t item) {
        std::string bytes;
        AppendSmallIntWord(bytes, LengthNestFileHead);
        AppendLengthNestTypeHead(bytes, {mtW, 2, 4, 2, 8, false});
        const int32_t stocks[] = {3840};
        AppendLengthNestGroupHead(bytes, stocks);
        // The last two numbers must share out the bar: 1922 + 1918 = 3840, where 1922 is the
        // item's 1920 plus 2.
        AppendLengthNestPattern(bytes, {3840, 1, PatternSourceStandardOrSupplier, {item}, 1922, 1918});
        AppendLengthNestGroupEnd(bytes, {});
        AppendLengthNestTypeEnd(bytes);
        WriteAllBytes(LengthNestResultFileName(dataRoot, kBuyListFolder, 1), bytes);
    }
    void ShowAndLoad() {
        form.show();
        form.tmrLoadSettingsTimer();
    }
    // Options count from 1 and the array from 0, so Box(16) is OptionBoxes[15]; an option of 0
    // would index far outside it.
    QCheckBox *Box(int option) { return form.OptionBoxes[static_cast<std::size_t>(option - 1)]; }

    // The order of these members matters: dataRoot is read from dir, and form is built from
    // dataRoot and jobSlots. Destruction runs backwards, so the form goes before the item list it
    // points to and before the folder.
    test::TempDir dir;
    const std::string dataRoot = dir.str();
    TJobSlots jobSlots;
    ScriptedPrompt *prompt = nullptr;
    TMaterialList jobItems;
    TfrmBuyListGenerator form{dataRoot, jobSlots};
};

TEST_F(TfrmBuyListGeneratorTest, WithoutOptionsFilesEveryBoxStartsCheckedAndEnabled) {
    ShowAndLoad();
    EXPECT_TRUE(prompt->records.empty());
    EXPECT_EQ(form.windowTitle(), "Build Buy List from Nested Summary");
    EXPECT_EQ(form.StatusPanels[0]->text(), "Status:");
    EXPECT_TRUE(form.Label1->text().startsWith("After specifying the desired options below"));
    EXPECT_TRUE(form.Label2->text().startsWith("Not all items are able to be nested"));
    ASSERT_NE(form.findChild<QCheckBox *>("cbCarryOriginalMarksForMiscItems"), nullptr);
    EXPECT_EQ(form.findChild<QCheckBox *>("cbSupplierStockBecomesItemRemarks")->text(),
              QString::fromUtf8("\u201cSource: Supplier Stock\u201d becomes item remarks"));
    EXPECT_TRUE(form.btnGenerateBuyList->isDefault());
    for (int option = 1; option <= BuyListIndicatorCount; ++option) {
        SCOPED_TRACE(option);
        EXPECT_TRUE(Box(option)->isChecked());
        // Dependent boxes are enabled here as well, because their masters start checked.
        EXPECT_TRUE(Box(option)->isEnabled());
    }
}

TEST_F(TfrmBuyListGeneratorTest, DamagedOptionsFileIsShownAndEveryBoxStartsChecked) {
    // Four characters where the options take sixteen: the boxes come up all checked, so not even
    // the first four zeros are applied.
    WriteAllBytes(BuyListOptionsFileName(dataRoot, kBuyListFolder, 1), "0000");
    ShowAndLoad();
    ASSERT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_NE(prompt->Texts(PromptKind::Error)[0].find("BuyList_0001.Def"), std::string::npos);
    TBuyListIndicators shown;
    form.TransferGUIStatusToBuyListIndicators(shown);
    EXPECT_EQ(EncodeBuyListIndicators(shown), "1111111111111111");
}

TEST_F(TfrmBuyListGeneratorTest, DependentBoxFollowsItsMasterAndKeepsItsOwnMark) {
    // Character n belongs to box n, so box 1 is off and box 2 on: a dependent box that is marked
    // but disabled.
    WriteAllBytes(BuyListOptionsFileName(dataRoot, kBuyListFolder, 1), "0100000000000000");
    ShowAndLoad();
    EXPECT_FALSE(Box(1)->isChecked());
    EXPECT_TRUE(Box(2)->isChecked());
    EXPECT_FALSE(Box(2)->isEnabled());
    Box(1)->setChecked(true);
    EXPECT_TRUE(Box(2)->isEnabled());
    Box(13)->setChecked(true);
    EXPECT_TRUE(Box(14)->isEnabled());
    Box(13)->setChecked(false);
    EXPECT_FALSE(Box(14)->isEnabled());

    // Each even box hangs on the one above it; the two camber boxes on none.
    for (const int master : {1, 3, 5, 7, 9, 11, 13}) {
        Box(master)->setChecked(true);
        EXPECT_TRUE(Box(master + 1)->isEnabled()) << master;
        Box(master)->setChecked(false);
        EXPECT_FALSE(Box(master + 1)->isEnabled()) << master;
    }
    EXPECT_TRUE(Box(15)->isEnabled());
    EXPECT_TRUE(Box(16)->isEnabled());
    Box(1)->setChecked(true);

    TBuyListIndicators none;
    none.Fill(false);
    // Applying indicators that are all false takes no mark away here: box 1 was checked just above
    // and box 2 still has its mark from the file, hence two ones in front.
    form.SetGUIStatusBasedOnBuyListIndicators(none);
    TBuyListIndicators read;
    form.TransferGUIStatusToBuyListIndicators(read);
    EXPECT_EQ(EncodeBuyListIndicators(read), "1100000000000000");
}

TEST_F(TfrmBuyListGeneratorTest, GenerateWritesTheBuyListAndCloses) {
    WriteLinnest(1);
    ShowAndLoad();
    form.btnGenerateBuyListClick();
    EXPECT_FALSE(form.Canceled);
    EXPECT_FALSE(form.BuyListGUIDisabled);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.StatusPanels[1]->text(), "The buy list is completely built.");
    EXPECT_EQ(ReadAllBytes(UnsortFileName(dataRoot, kBuyListFolder, 2)),
              std::string(1, static_cast<char>(mtW)));
    EXPECT_EQ(ItemFileRecordCount(mtW, dataRoot, kBuyListFolder, 2), 1);
    // Unchanged options write no options file.
    EXPECT_FALSE(FileExists(BuyListOptionsFileName(dataRoot, kBuyListFolder, 1)));
    EXPECT_TRUE(prompt->records.empty());
}

TEST_F(TfrmBuyListGeneratorTest, FailedGenerationIsNoBuyList) {
    WriteLinnest(5); // past the one W shape of the job
    ShowAndLoad();
    // Clearing box 11 disables box 12 but leaves its mark, so the saved text has a zero at place
    // 11 and a one at place 12.
    Box(11)->setChecked(false);
    prompt->answers = {PromptAnswer::No};
    form.btnGenerateBuyListClick();
    EXPECT_TRUE(form.Canceled);
    EXPECT_FALSE(form.BuyListGUIDisabled);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.btnGenerateBuyList->isEnabled());
    EXPECT_FALSE(Box(12)->isEnabled()); // the busy state gives back what it found
    EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_FALSE(FileExists(UnsortFileName(dataRoot, kBuyListFolder, 2)));
    // The changed options were saved with the job all the same.
    EXPECT_EQ(ReadAllBytes(BuyListOptionsFileName(dataRoot, kBuyListFolder, 1)), "1111111111011111");
    form.btnCancelClick();
    EXPECT_TRUE(form.Canceled);
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

} // namespace
} // namespace twk
