/*
 * Runs the sorting form against real job files in a temporary folder, through the wrapper
 * functions and once by driving the form directly. The fixture fills two job slots in folder 1,
 * and a test writes the files of the job it sorts. Messages go to a scripted prompt installed at
 * the start of the test, so they can be read back. The outcome is judged by those messages and by
 * the item file on disk.
 */
#include "core/ui/TfrmSortingEngine.h"
#include "common/FailingJobFileOperations.h"
#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/JobTestData.h"
#include "core/Jobs.h"
#include "core/Version.h"
#include "platform/Prompt.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace twk;
using twk::test::TempDir;

namespace {

// A new fixture is built for each test, so no job files or slot changes carry over from one test
// to the next.
class TfrmSortingEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::MakeFolderDirectory(root, 1);
        for (int level = 1; level <= 2; ++level) {
            slots[level].Folder.Index = 1;
            slots[level].Folder.WorkingDirectory = DataFolderPath(root, 1);
            slots[level].Job.Index = level;
            slots[level].Job.FilenameSuffix = JobNumberSuffix(level);
        }
    }

    // Job j with two W lines in reverse size order.
    void WriteTwoLineJob(int job) {
        // The line of length 100 goes first, so index 0 of the file reads 100 before a sort and
        // 2402, the sample item's own length, after it.
        TMaterialItem shorter = test::SampleItem(mtW, 2);
        shorter.ItemLength = 100;
        const TMaterialItem longer = test::SampleItem(mtW, 2);
        WriteItemFile(MaterialTypeFileName(mtW, root, 1, job), mtW,
                      std::vector<TMaterialItem>{shorter, longer});
        TTypesPresent present;
        present.Fill(false);
        present[mtW] = true;
        WriteTypesFile(root, 1, job, 'E', present);
        WriteUnsortFile(root, 1, job, "\x01\x01");
    }

    // Must stay above root, since members are initialised in order of declaration and root takes
    // its text from dir.
    TempDir dir;
    std::string root = dir.str();
    // Job 1 open, job 2 the list in slot 2.
    TJobSlots slots;
};

TEST_F(TfrmSortingEngineTest, PhysicalSortOfTheOpenJobRunsFromTheFormAndConfirms) {
    ScopedScriptedPrompt prompt;
    WriteTwoLineJob(1);
    SortJobPhysicallyBySize(root, slots[1], ProgramJobFileOperations());

    EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty());
    ASSERT_EQ(prompt->Texts(PromptKind::Information).size(), 1u);
    // A find that may only match at position 0 is a test for the start of the text; what follows
    // this beginning is left open.
    EXPECT_EQ(prompt->Texts(PromptKind::Information)[0].rfind(
                  "The job has been physically sorted by material type", 0),
              0u);
    const std::vector<TMaterialItem> items = ReadItemFile(MaterialTypeFileName(mtW, root, 1, 1), mtW, nullptr);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].ItemLength, 2402);
}

TEST_F(TfrmSortingEngineTest, ListSortsUseSlotTwoAndEndSilently) {
    ScopedScriptedPrompt prompt;
    WriteTwoLineJob(2);
    SortBuyList(root, slots[2], ProgramJobFileOperations());
    // Unlike the sort of the open job, a list sort that succeeds shows no message, not even a
    // confirmation.
    EXPECT_TRUE(prompt->AllTexts().empty());
    EXPECT_EQ(ReadItemFile(MaterialTypeFileName(mtW, root, 1, 2), mtW, nullptr).at(0).ItemLength, 2402);
}

// The sort commits through the operations it is handed (the session's): a failed rename
// fails the run and leaves the list as it was.
TEST_F(TfrmSortingEngineTest, TheSortCommitsThroughTheOperationsItIsHanded) {
    ScopedScriptedPrompt prompt;
    WriteTwoLineJob(2);
    const std::string itemFile = MaterialTypeFileName(mtW, root, 1, 2);
    // The raw bytes are kept, since comparing them afterwards reveals any change to the file, not
    // just a change of order.
    const std::string before = test::ReadAllBytes(itemFile);
    test::FailingJobFileOperations failing(1);
    SortBuyList(root, slots[2], failing);
    // One step counted means that the run stopped at the failure and tried no further file
    // operation.
    EXPECT_EQ(failing.Steps(), 1);
    const std::vector<std::string> errors = prompt->Texts(PromptKind::Error);
    // A failed run gives two messages in this order: the cause, then the status text that names
    // the list.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Injected failure of step 1."), std::string::npos) << errors[0];
    EXPECT_EQ(errors[1], "The sorting module has terminated with an error status after attempting to sort "
                         "the buy list list.");
    EXPECT_EQ(test::ReadAllBytes(itemFile), before);
}

TEST_F(TfrmSortingEngineTest, FailedRunShowsItsErrorAndTheStatusInsteadOfHanging) {
    ScopedScriptedPrompt prompt;
    SortInventoryList(root, slots[2], ProgramJobFileOperations()); // job 2 has no files at all
    const std::vector<std::string> errors = prompt->Texts(PromptKind::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(TypesFileName(root, 1, 2)), std::string::npos);
    EXPECT_EQ(errors[1], "The sorting module has terminated with an error status after attempting to sort "
                         "the inventory list.");
}

TEST_F(TfrmSortingEngineTest, FormRefusesToCloseUntilTheRunHasEnded) {
    ScopedScriptedPrompt prompt;
    WriteTwoLineJob(1);
    TfrmSortingEngine form;
    form.DataRoot = root;
    form.Job = slots[1];
    EXPECT_EQ(form.windowTitle(), "Sorting Material");
    // 99 is the status before a run has ended; a successful run sets it to 1.
    EXPECT_EQ(form.CompletionStatus, 99);
    EXPECT_FALSE(form.Timer1->isActive());
    form.show();
    // Showing the form starts the timer, not constructing it, so the fields above can be filled
    // first.
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.Timer1->interval(), 300);

    // Both ways of dismissing a dialog are tried, because close and reject reach a QDialog by
    // different calls and each must be refused.
    form.close();
    form.reject();
    EXPECT_TRUE(form.isVisible());

    // Called directly, because the test does not run an event loop in which the timer could fire.
    form.SortMaterial();
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Running());
    EXPECT_EQ(form.CompletionStatus, 1);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

} // namespace
