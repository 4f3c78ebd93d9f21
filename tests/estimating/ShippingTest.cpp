#include "estimating/Shipping.h"
#include "common/TempDir.h"
#include "core/Folders.h"

#include <filesystem>

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <string>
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

} // namespace
} // namespace twk
