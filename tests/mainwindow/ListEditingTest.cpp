#include "mainwindow/ListEditing.h"

#include "core/TimeRoutines.h"
#include "estimating/Shipping.h"
#include "mainwindow/JobFixture.h"
#include "mainwindow/JobInMemory.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

namespace twk {
namespace {

using test::SampleItem;

class ListEditingTest : public ::testing::Test {
protected:
    void SetUp() override { SetLines({}); }
    void TearDown() override {
        ShippedMarkCount = 0;
        ShippedMarks.clear();
        normal_mark_scheme = true;
        JobItemCount = 0;
        JobLineCountByType.Fill(0);
    }
    static void SetLines(const std::vector<int> &types) {
        JobItemCount = 0;
        JobLineCountByType.Fill(0);
        for (int type : types) {
            ++JobItemCount;
            JobMaterialList[JobItemCount] = SampleItem(type, JobItemCount);
            ++JobLineCountByType[type];
        }
    }
    static std::vector<std::string> Marks() {
        std::vector<std::string> marks;
        for (int k = 1; k <= JobItemCount; ++k)
            marks.push_back(JobMaterialList[k].PieceMark);
        return marks;
    }
    static void SetHistory(std::vector<std::string> marks) {
        ShippedMarkCount = static_cast<int>(marks.size());
        ShippedMarks = std::move(marks);
    }
};

TEST(DetermineInsertionPoint, FollowsTheRadioButtonsAndTheSelection) {
    using P = TInsertPosition;
    struct Case {
        int rows;
        std::vector<int> selected;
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

    JobItemCount = 14999;
    JobLineCountByType[mtW] = 10000;
    JobLineCountByType[mtBarGrating] = 4999;
    EXPECT_EQ(CheckLimitsBeforeAddingNewItem(w), TLimitsError::TooManyItemsInType);
    EXPECT_EQ(CheckLimitsBeforeAddingNewItem(grating), TLimitsError::NoLimitsError);
    JobLineCountByType[mtBarGrating] = 10000;
    EXPECT_EQ(CheckLimitsBeforeAddingNewItem(grating), TLimitsError::TooManyItemsInType);
    // The job's limit takes precedence, with one box only.
    JobItemCount = 15000;
    EXPECT_EQ(CheckLimitsBeforeAddingNewItem(w), TLimitsError::TooManyItemsInJob);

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
    InsertItemIntoJobArray(1, bar); // becomes line 2
    EXPECT_EQ(Marks(), (std::vector<std::string>{"M1", "M99", "M2", "M3"}));
    InsertItemIntoJobArray(4, SampleItem(mtW, 50));     // appended
    InsertItemIntoJobArray(0, SampleItem(mtAngle, 60)); // at the top
    EXPECT_EQ(Marks(), (std::vector<std::string>{"M60", "M1", "M99", "M2", "M3", "M50"}));
    EXPECT_EQ(JobItemCount, 6);
    EXPECT_EQ(JobLineCountByType[mtW], 3);
    EXPECT_EQ(JobLineCountByType[mtBar], 1);

    DeleteItemFromJobArray(5);          // the last line
    DeleteItemsFromJobArray({3, 0, 2}); // in any order
    EXPECT_EQ(Marks(), (std::vector<std::string>{"M1", "M3"}));
    EXPECT_EQ(JobLineCountByType[mtW], 2);
    EXPECT_EQ(JobLineCountByType[mtBar], 0);
    EXPECT_EQ(JobLineCountByType[mtAngle], 0);
    EXPECT_EQ(JobLineCountByType[mtPlate], 0);

    EXPECT_THROW(InsertItemIntoJobArray(3, bar), TwkError);
    EXPECT_THROW(DeleteItemFromJobArray(2), TwkError);
    JobItemCount = MaxMaterialItems;
    EXPECT_THROW(InsertItemIntoJobArray(0, bar), TwkError);
}

TEST_F(ListEditingTest, ShippedMarkGuard) {
    SetLines({mtW, mtW, mtPlate, mtBar});
    JobMaterialList[1].PieceMark = "B1";
    JobMaterialList[2].PieceMark = "p7"; // a detail mark under the normal scheme
    JobMaterialList[3].PieceMark = "C20";
    JobMaterialList[4].PieceMark = "B10";

    SetHistory({});
    EXPECT_FALSE(ItemMarkIsInProductionControlHistory(0));
    EXPECT_TRUE(ShippedMarksOfLines({0, 1, 2, 3}).empty());

    SetHistory({"p7", "C20", "B1"});
    EXPECT_TRUE(ItemMarkIsInProductionControlHistory(0));
    EXPECT_FALSE(ItemMarkIsInProductionControlHistory(1)); // minor marks are never guarded
    EXPECT_FALSE(ItemMarkIsInProductionControlHistory(3)); // "B10" is not "B1"
    EXPECT_TRUE(PieceMarkIsInProductionControlHistory("C20"));
    EXPECT_EQ(ShippedMarksOfLines({0, 1, 2, 3}), (std::vector<std::string>{"B1", "C20"}));
    // Under the alternate scheme a mark beginning with a letter is major.
    normal_mark_scheme = false;
    EXPECT_TRUE(ItemMarkIsInProductionControlHistory(1));

    EXPECT_EQ(ShippedMarkRefusalText({"B1"}),
              "The item cannot be deleted.\r\n\r\nPiece Mark B1 appears in this job's Production-Control "
              "History.  Since one or more items with that mark have been shipped, deleting the item would "
              "corrupt the shipping history.");
    EXPECT_EQ(
        ShippedMarkRefusalText({"B1", "C20"}),
        "Items with the following Piece Marks cannot be deleted:\r\nB1, C20\r\n\r\nThe marks above appear "
        "in this job's Production-Control History which means that they have each had one or more items "
        "shipped.  Deleting the items would corrupt the shipping history.");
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
    const double second = 1.0 / 86400.0;
    EXPECT_FALSE(AutomaticSaveIsDue(49, lastSave, lastSave + 10 * second));
    EXPECT_TRUE(AutomaticSaveIsDue(50, lastSave, lastSave + 10 * second));
    EXPECT_FALSE(AutomaticSaveIsDue(1, lastSave, lastSave + 900 * second));
    EXPECT_TRUE(AutomaticSaveIsDue(1, lastSave, lastSave + 901 * second));
    EXPECT_FALSE(AutomaticSaveIsDue(0, lastSave, lastSave + 5000 * second));

    // The open job's state through the installed clock.
    double now = lastSave + 2000 * second;
    TMomentClock previous = SetListEditingClock([&now] { return now; });
    TimeOfLastJobSave = lastSave;
    JobChangeCount = 1;
    EXPECT_TRUE(AutomaticSaveIsDue());
    now = lastSave + 60 * second;
    EXPECT_FALSE(AutomaticSaveIsDue());
    SetListEditingClock(previous);
    JobChangeCount = 0;
}

} // namespace
} // namespace twk
