#include "estimating/Shipping.h"
#include "common/TempDir.h"
#include "core/Folders.h"

#include <filesystem>

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace twk {
namespace {

TEST(ShippingTest, MarkSchemeStartsNormal) { EXPECT_TRUE(normal_mark_scheme); }

TEST(ShippingTest, IsMajorPieceMarkUnderBothSchemes) {
    struct Case {
        std::string mark;
        bool normal;
        bool major;
    };
    const std::vector<Case> cases = {
        // Normal scheme: an upper-case letter and no lower-case letter.
        {"B12", true, true},
        {"2B1-A", true, true},
        {"AB12", true, true},
        {"12-A", true, true},
        {"b12", true, false},
        {"B12a", true, false},
        {"Ab12", true, false},
        {"aB12", true, false},
        {"123", true, false},
        {"-", true, false},
        {"", true, false},
        {"  ", true, false},
        {"\xC9" "12", true, false}, // an accented capital is not a letter A-Z
        {"\xC9" "B", true, true},
        {"B\xE9", true, true}, // nor is an accented small letter a-z
        // Alternate scheme: the first character is a letter of either case.
        {"b12", false, true},
        {"a", false, true},
        {"Z9", false, true},
        {"1B", false, false},
        {" B", false, false},
        {"", false, false},
        {"\xE9" "1", false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsMajorPieceMark(c.mark, c.normal), c.major) << "'" << c.mark << "' normal=" << c.normal;
}

TEST(ShippingTest, FindStringInListFindsFirstExactEntry) {
    const std::vector<std::string> list = {"B1", "b1", "B1 ", "C2", "B1", "D4"};
    struct Case {
        int n;
        std::string text;
        int index;
        bool found;
    };
    const std::vector<Case> cases = {
        {6, "B1", 1, true},    {6, "b1", 2, true},  {6, "B1 ", 3, true}, {6, "C2", 4, true},
        {6, "D4", 6, true},    {5, "D4", 6, false}, {6, "X", 7, false},  {0, "B1", 1, false},
        {3, "C2", 4, false},
    };
    for (const auto &c : cases) {
        int index = -99;
        bool found = !c.found;
        FindStringInList(c.n, list, c.text, index, found);
        EXPECT_EQ(index, c.index) << c.n << " '" << c.text << "'";
        EXPECT_EQ(found, c.found) << c.n << " '" << c.text << "'";
    }
}

TEST(ShippingTest, FindStringInListRefusesCountBeyondList) {
    const std::vector<std::string> list = {"A", "B"};
    int index = 0;
    bool found = false;
    EXPECT_THROW(FindStringInList(3, list, "C", index, found), TwkError);
}

TEST(ShippingTest, MarkSchemeFilesFallBackToTheDefault) {
    test::TempDir dir;
    const std::string root = dir.str();
    std::filesystem::create_directories(DataFolderPath(root, 1));
    WriteMarkScheme(root, 1, 2, false, true);
    EXPECT_EQ(test::ReadAllBytes(MarkSchemeFileName(root, 1, 2)), "A\r\n");
    EXPECT_EQ(test::ReadAllBytes(DefaultMarkSchemeFileName(root)), "A\r\n");
    EXPECT_FALSE(ReadMarkScheme(root, 1, 3)); // no job file: the default
    WriteMarkScheme(root, 1, 3, true, false);
    EXPECT_TRUE(ReadMarkScheme(root, 1, 3));
    EXPECT_EQ(test::ReadAllBytes(DefaultMarkSchemeFileName(root)), "A\r\n");
    test::WriteAllBytes(MarkSchemeFileName(root, 1, 4), "");
    EXPECT_FALSE(ReadMarkScheme(root, 1, 4)); // an empty file is the alternate scheme
}

void PutWord(std::string &out, std::int32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>(static_cast<std::uint32_t>(value) >> shift & 0xFF);
}

// One stored ticket of the history: n, the date, the lines, the 596 words of ticket texts.
std::string Ticket(const std::vector<std::pair<std::string, int>> &lines) {
    std::string block;
    PutWord(block, static_cast<std::int32_t>(lines.size()));
    PutWord(block, 2018);
    PutWord(block, 6);
    PutWord(block, 21);
    for (const auto &[mark, quantity] : lines) {
        for (int i = 0; i < 19; ++i)
            PutWord(block, i < static_cast<int>(mark.size()) ? static_cast<unsigned char>(mark[i]) : ' ');
        PutWord(block, quantity);
    }
    for (int i = 0; i < 596; ++i)
        PutWord(block, 32);
    return block;
}

// A data tree with folder 1's data directory, for job histories.
class ShippedHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(DataFolderPath(root, 1)); }
    test::TempDir dir;
    std::string root = dir.str();
};

TEST_F(ShippedHistoryTest, ShippedMarkListIsDistinctMarksInOrderOfFirstAppearance) {
    TFolderAndJobCombo job;
    job.Folder.Index = 1;
    job.Job.Index = 4;
    int count = -1;
    std::vector<std::string> marks{"stale"};
    ReadShippedMarkList(root, job, count, marks);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(marks.empty());

    const std::string history = Ticket({{"B12", 2}}) + Ticket({{"C1", 1}, {"B12", 3}, {"b12", 1}});
    ASSERT_EQ(history.size(), 5120u);
    test::WriteAllBytes(ShippedHistoryFileName(root, 1, 4), history);
    ReadShippedMarkList(root, job, count, marks);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(marks, (std::vector<std::string>{"B12", "C1", "b12"}));

    // A line count that the rest of the file cannot hold is refused, not read past.
    std::string damaged = Ticket({{"A1", 1}});
    damaged[0] = 9;
    test::WriteAllBytes(ShippedHistoryFileName(root, 1, 4), damaged);
    EXPECT_THROW(ReadShippedMarkList(root, job, count, marks), TwkError);
    test::WriteAllBytes(ShippedHistoryFileName(root, 1, 4), history.substr(0, 2490));
    EXPECT_THROW(ReadShippedMarkList(root, job, count, marks), TwkError);
}

TEST_F(ShippedHistoryTest, ShippedQuantitiesAreSummedPerPaddedMark) {
    TFolderAndJobCombo job;
    job.Folder.Index = 1;
    job.Job.Index = 4;
    test::WriteAllBytes(ShippedHistoryFileName(root, 1, 4),
                        Ticket({{"B12", 2}}) + Ticket({{"C1", 1}, {"B12", 3}, {"b12", 1}}));
    int count = 0;
    std::vector<std::string> marks;
    std::vector<std::int64_t> quantities;
    ReadShippedQuantitiesByMark(root, job, count, marks, quantities);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(marks[0], "B12" + std::string(16, ' '));
    EXPECT_EQ(quantities, (std::vector<std::int64_t>{5, 1, 1}));
    int index = 0;
    bool found = false;
    FindMarkTextInArray(count, marks, "C1", index, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(index, 2);
    FindMarkTextInArray(count, marks, "c1", index, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(index, 4);
}

} // namespace
} // namespace twk
