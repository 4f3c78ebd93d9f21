/*
 * Exercises the rules for changing a job's material list: where new lines go, when limits refuse
 * them, how insertion and deletion move lines and counts, which lines shipped marks protect, and
 * when an automatic save falls due. The fixture holds one job in memory; its list starts at index
 * 1, while selections and line arguments start at 0. Piece marks made from line numbers let a test
 * read the list's order back as text.
 */
#include "mainwindow/ListEditing.h"

#include "core/TimeRoutines.h"
#include "estimating/Shipping.h"
#include "mainwindow/JobFixture.h"
#include "materials/JobInMemory.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

namespace twk {
namespace {

using test::SampleItem;

// Keeps the list, the item count and the counts per type in agreement, since the functions under
// test change all three together.
class ListEditingTest : public ::testing::Test {
protected:
    void SetUp() override { SetLines({}); }
    void SetLines(const std::vector<int> &types) {
        openJob.JobItemCount = 0;
        openJob.JobLineCountByType.Fill(0);
        for (int type : types) {
            // Raised before it is used as an index, because the first line belongs in slot 1.
            ++openJob.JobItemCount;
            openJob.JobMaterialList[openJob.JobItemCount] = SampleItem(type, openJob.JobItemCount);
            ++openJob.JobLineCountByType[type];
        }
    }
    // Reads no further than JobItemCount, so a wrong count shows as a missing or surplus mark.
    std::vector<std::string> Marks() {
        std::vector<std::string> marks;
        for (int k = 1; k <= openJob.JobItemCount; ++k)
            marks.push_back(openJob.JobMaterialList[k].PieceMark);
        return marks;
    }
    void SetHistory(std::vector<std::string> marks) {
        // The size must be taken before the move on the next line, which leaves the vector's
        // contents unspecified.
        openJob.ShippedMarkCount = static_cast<int>(marks.size());
        openJob.ShippedMarks = std::move(marks);
    }
    TOpenJob openJob;
};

// The result is the number of rows that stay above the new item: 0 means the top and the row count
// means the end. InsertItemIntoJobArray takes its position in the same form.
TEST(DetermineInsertionPoint, FollowsTheRadioButtonsAndTheSelection) {
    using P = TInsertPosition;
    struct Case {
        int rows;
        // Indexes in any order. With rows 2 and 6, above means before the lower one, giving 2, and
        // below means after the higher one, giving 6 + 1 = 7.
        std::vector<int> selected;
        // -1 stands for no focused row. A selection outranks it: with focus on 2 and rows 2 and 6
        // selected, below still gives 7.
        int focused;
        P position;
        int expected;
    };
    const Case cases[] = {
        // empty list or nothing selected or focused: the top, whatever the button
        {0, {}, -1, P::EndOfList, 0},
        {0, {}, -1, P::BelowSelection, 0},
        {10, {}, -1, P::EndOfList, 0},
        {10, {}, -1, P::AboveSelection, 0},
        // rows 3 and 7 selected (0-based 2 and 6)
        {10, {6, 2}, 6, P::AboveSelection, 2},
        {10, {2, 6}, 2, P::BelowSelection, 7},
        {10, {2, 6}, 2, P::EndOfList, 10},
        // only a focused row
        {10, {}, 4, P::AboveSelection, 4},
        {10, {}, 4, P::BelowSelection, 5},
        {10, {}, 4, P::EndOfList, 10},
        // the last row selected, below
        {10, {9}, 9, P::BelowSelection, 10},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DetermineInsertionPoint(c.rows, c.selected, c.focused, c.position), c.expected)
            << c.rows << " rows, position " << static_cast<int>(c.position);
}

TEST_F(ListEditingTest, LimitsOfTheJobAndOfEachType) {
    ScopedScriptedPrompt prompt;
    TMaterialItem w = SampleItem(mtW, 1);
    TMaterialItem grating = SampleItem(mtBarGrating, 1);

    // One short of the job's limit and split 10000 + 4999, so a W line can be refused for its type
    // alone while a grating line still fits both limits. No lines stand behind the numbers, as the
    // check goes by the counters.
    openJob.JobItemCount = 14999;
    openJob.JobLineCountByType[mtW] = 10000;
    openJob.JobLineCountByType[mtBarGrating] = 4999;
    EXPECT_EQ(CheckLimitsBeforeAddingNewItem(openJob, w, *prompt), TLimitsError::TooManyItemsInType);
    EXPECT_EQ(CheckLimitsBeforeAddingNewItem(openJob, grating, *prompt), TLimitsError::NoLimitsError);
    openJob.JobLineCountByType[mtBarGrating] = 10000;
    EXPECT_EQ(CheckLimitsBeforeAddingNewItem(openJob, grating, *prompt), TLimitsError::TooManyItemsInType);
    // The job's limit takes precedence, with one box only.
    openJob.JobItemCount = 15000;
    EXPECT_EQ(CheckLimitsBeforeAddingNewItem(openJob, w, *prompt), TLimitsError::TooManyItemsInJob);

    // Three refusals leave three boxes in call order; the accepted grating line left none.
    EXPECT_EQ(
        prompt->Texts(PromptKind::Error),
        (std::vector<std::string>{
            "No further W Shapes can be added.  Adding another one would exceed the maximum of 10000 lines "
            "per material type.",
            "No further Bar Grating can be added.  Adding another one would exceed the maximum of 10000 "
            "lines per material type.",
            "No new items can be added.  Adding another item would cause the job to exceed the maximum "
            "of 15000 material lines per job."}));
}

TEST_F(ListEditingTest, InsertAndDeleteKeepLinesAndCountsInStep) {
    SetLines({mtW, mtPlate, mtW});
    TMaterialItem bar = SampleItem(mtBar, 99);
    InsertItemIntoJobArray(openJob, 1, bar); // becomes line 2
    EXPECT_EQ(Marks(), (std::vector<std::string>{"M1", "M99", "M2", "M3"}));
    InsertItemIntoJobArray(openJob, 4, SampleItem(mtW, 50));     // appended
    InsertItemIntoJobArray(openJob, 0, SampleItem(mtAngle, 60)); // at the top
    EXPECT_EQ(Marks(), (std::vector<std::string>{"M60", "M1", "M99", "M2", "M3", "M50"}));
    EXPECT_EQ(openJob.JobItemCount, 6);
    EXPECT_EQ(openJob.JobLineCountByType[mtW], 3);
    EXPECT_EQ(openJob.JobLineCountByType[mtBar], 1);

    DeleteItemFromJobArray(openJob, 5);          // the last line
    // The list is now M60, M1, M99, M2, M3, and the indexes refer to this state, so M2, M60 and
    // M99 go. Deleting one by one in the order given would shift the later indexes and leave M3
    // alone.
    DeleteItemsFromJobArray(openJob, {3, 0, 2}); // in any order
    EXPECT_EQ(Marks(), (std::vector<std::string>{"M1", "M3"}));
    EXPECT_EQ(openJob.JobLineCountByType[mtW], 2);
    EXPECT_EQ(openJob.JobLineCountByType[mtBar], 0);
    EXPECT_EQ(openJob.JobLineCountByType[mtAngle], 0);
    EXPECT_EQ(openJob.JobLineCountByType[mtPlate], 0);

    // With two lines left, insertion accepts 0 to 2 and deletion 0 to 1; both calls are one past
    // their range.
    EXPECT_THROW(InsertItemIntoJobArray(openJob, 3, bar), TwkError);
    EXPECT_THROW(DeleteItemFromJobArray(openJob, 2), TwkError);
    // A full list throws even for a valid position, so the limit check with its message has to
    // come before the insertion.
    openJob.JobItemCount = MaxMaterialItems;
    EXPECT_THROW(InsertItemIntoJobArray(openJob, 0, bar), TwkError);
}

// A line is guarded when its whole mark is in the history and the job's mark scheme counts that
// mark as major.
TEST_F(ListEditingTest, ShippedMarkGuard) {
    SetLines({mtW, mtW, mtPlate, mtBar});
    openJob.JobMaterialList[1].PieceMark = "B1";
    openJob.JobMaterialList[2].PieceMark = "p7"; // a detail mark under the normal scheme
    openJob.JobMaterialList[3].PieceMark = "C20";
    openJob.JobMaterialList[4].PieceMark = "B10";

    SetHistory({});
    EXPECT_FALSE(ItemMarkIsInProductionControlHistory(openJob, 0));
    EXPECT_TRUE(ShippedMarksOfLines(openJob, {0, 1, 2, 3}).empty());

    // The history's order differs from the lines' on purpose: the result below is B1, C20, not the
    // order stored here.
    SetHistory({"p7", "C20", "B1"});
    EXPECT_TRUE(ItemMarkIsInProductionControlHistory(openJob, 0));
    EXPECT_FALSE(ItemMarkIsInProductionControlHistory(openJob, 1)); // minor marks are never guarded
    EXPECT_FALSE(ItemMarkIsInProductionControlHistory(openJob, 3)); // "B10" is not "B1"
    EXPECT_TRUE(PieceMarkIsInProductionControlHistory(openJob, "C20"));
    EXPECT_EQ(ShippedMarksOfLines(openJob, {0, 1, 2, 3}), (std::vector<std::string>{"B1", "C20"}));
    // Under the alternate scheme a mark beginning with a letter is major.
    openJob.normal_mark_scheme = false;
    EXPECT_TRUE(ItemMarkIsInProductionControlHistory(openJob, 1));

    EXPECT_EQ(ShippedMarkRefusalText({"B1"}),
              "The item cannot be deleted.\r\n\r\nPiece Mark B1 appears in this job's Production-Control "
              "History.  Since one or more items with that mark have been shipped, deleting the item would "
              "corrupt the shipping history.");
    EXPECT_EQ(
        ShippedMarkRefusalText({"B1", "C20"}),
        "Items with the following Piece Marks cannot be deleted:\r\nB1, C20\r\n\r\nThe marks above appear "
        "in this job's Production-Control History which means that they have each had one or more items "
        "shipped.  Deleting the items would corrupt the shipping history.");
    // A search that may start only at 0 finds the text there or nowhere, so this tests the
    // beginning: the main-member sentence comes before the ordinary refusal.
    EXPECT_EQ(
        ShippedMainMemberRefusalText({"B1"}).rfind("A problem occurred while trying to delete a Main Member "
                                                   "that has the same piece mark as its corresponding "
                                                   "actual item.\r\n\r\nPiece Mark B1 appears",
                                                   0),
        0u);
    EXPECT_EQ(
        ShippedMainMemberRefusalText({"B1", "C20"})
            .rfind("A problem occurred while trying to delete Main Members that have the same piece marks "
                   "as their corresponding actual items.\r\n\r\nItems with the following Piece Marks cannot "
                   "be deleted:\r\nB1, C20\r\n\r\n",
                   0),
        0u);
    EXPECT_TRUE(ShippedMarkRefusalText({}).empty());
}

TEST(AutomaticSave, AfterFiftyChangesOrAtTheFirstChangeAfterFifteenMinutes) {
    const double lastSave = 45000.5;
    // Times are counted in days, so one second is 1/86400.
    const double second = 1.0 / 86400.0;
    EXPECT_FALSE(AutomaticSaveIsDue(49, lastSave, lastSave + 10 * second));
    EXPECT_TRUE(AutomaticSaveIsDue(50, lastSave, lastSave + 10 * second));
    // Fifteen minutes are 900 seconds: exactly 900 is not yet due, 901 is.
    EXPECT_FALSE(AutomaticSaveIsDue(1, lastSave, lastSave + 900 * second));
    EXPECT_TRUE(AutomaticSaveIsDue(1, lastSave, lastSave + 901 * second));
    // With no change there is nothing to save, however long ago the last save was.
    EXPECT_FALSE(AutomaticSaveIsDue(0, lastSave, lastSave + 5000 * second));

    // The open job's state at the moment given.
    TOpenJob openJob;
    // This overload takes the change count and last save time from the job, so both are set first.
    openJob.TimeOfLastJobSave = lastSave;
    openJob.JobChangeCount = 1;
    EXPECT_TRUE(AutomaticSaveIsDue(openJob, lastSave + 2000 * second));
    EXPECT_FALSE(AutomaticSaveIsDue(openJob, lastSave + 60 * second));
}

} // namespace
} // namespace twk
