/*
 * Checks the text that closes a pricing run and the settings with which menu commands start the
 * Open Job dialog. The functions under test take plain values and return texts or settings, so no
 * window or job is needed. The settings decide whether the dialog must create a job or open an
 * existing one, and which dimension systems it accepts.
 */
#include "mainwindow/MenuCommands.h"

#include <gtest/gtest.h>

namespace twk {
namespace {

TEST(MenuCommands, PricingSummary) {
    struct Case {
        bool canceled, job, list;
        const char *text;
    };
    // After a cancel the two flags tell where prices had already changed, and those changes are
    // kept; with neither set the text says that nothing changed.
    const Case cases[] = {
        {false, true, true, "The pricing operation is complete."},
        {true, true, false,
         "You have canceled the pricing operation.  Job items for which you changed prices before "
         "canceling will keep their new prices."},
        {true, false, true,
         "You have canceled the pricing operation.  Master Price List items that you updated before "
         "canceling will keep their new prices."},
        {true, true, true,
         "You have canceled the pricing operation.  Job items and Master Price List items that you updated "
         "before canceling will keep their new prices."},
        {true, false, false, "You have canceled the pricing operation.  No item prices were changed."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PricingCompletionText(c.canceled, c.job, c.list), c.text);
}

TEST(MenuCommands, OpenJobDialogSettingsOfTheCommands) {
    const TOpenJobDialogSpecs copy = CopyJobDialogSpecs(4, 'M');
    EXPECT_EQ(copy.DefaultSelectionFolderIndex, 4);
    EXPECT_EQ(copy.JobLevel, 2);
    EXPECT_TRUE(copy.MustCreateNewJob && copy.InheritPrimaryJobDimensionSystem);
    EXPECT_EQ(copy.PrimaryJobDimensionSystem, 'M');
    // A copy takes over the dimension system of its source, here metric, so the demand for feet
    // and inches must stay off.
    EXPECT_FALSE(copy.MustOpenExistingJob || copy.NewJobMustBeInFeetInches);

    for (char letter : {'E', 'I', 'M'}) {
        const TOpenJobDialogSpecs merge = MergeJobDialogSpecs(4, letter);
        EXPECT_TRUE(merge.MustOpenExistingJob);
        EXPECT_EQ(merge.MustSelectMetricJob, letter == 'M');
        EXPECT_EQ(merge.MustSelectFeetInchesOrJustInchesJob, letter != 'M');
    }
    const TOpenJobDialogSpecs prices = MasterPriceListDialogSpecs();
    EXPECT_EQ(prices.DefaultSelectionFolderIndex, 9);
    EXPECT_TRUE(prices.StartInInventoryFolder && prices.MustSelectFeetInchesOrJustInchesJob);
    EXPECT_TRUE(BuyListJobDialogSpecs(2).NewJobMustBeInFeetInches);
    EXPECT_EQ(
        std::string(CopyJobDialogTexts.FolderInstructions),
        "Click below to select the folder that will hold the copied job.  To place the copied job in a new "
        "folder rather than an existing one, click \"Create New Folder.\"");
}

} // namespace
} // namespace twk
