/*
 * Tests reading a length nest result back from bytes. TwoGroupResult builds a valid file with the
 * same Append functions that write real results, so reader and writer are checked against each
 * other. One test compares the parsed fields with what went in; another spoils copies of those
 * bytes one place at a time and expects a TwkError naming the file. The callback passed to the
 * parser gives the number of items for a material type, the upper limit for item indexes.
 */
#include "core/Jobs.h"
#include "nesting/LengthNestFiles.h"
#include "nesting/LengthNestResultReader.h"
#include "platform/Error.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace twk {
namespace {

// Type 14 with two groups: the first with two patterns and a cambered entry, the second
// with one pattern and no entries.
std::string TwoGroupResult() {
    std::string bytes;
    AppendSmallIntWord(bytes, LengthNestFileHead);
    AppendLengthNestTypeHead(bytes, {14, 2, 3, 4, 5, false});
    const std::vector<int32_t> firstStocks = {3840, 5760};
    AppendLengthNestGroupHead(bytes, firstStocks);
    TLengthNestPattern pattern;
    // Stock indexes count from 1, so 2 is the 5760 bar, and 5000 used + 760 drop fills it. Item 1
    // stands twice in the pieces because it is cut twice. The same pattern object is refilled for
    // each later pattern, so every field that differs has to be set again.
    pattern.StockIndex = 2;
    pattern.Pieces = {1, 1, 2};
    pattern.UsedLength = 5000;
    pattern.Drop = 760;
    AppendLengthNestPattern(bytes, pattern);
    pattern.StockIndex = 1;
    pattern.Source = 2;
    pattern.Pieces = {3};
    pattern.UsedLength = 3840;
    pattern.Drop = 0;
    AppendLengthNestPattern(bytes, pattern);
    const std::vector<TNonNestableEntry> entries = {{2, 3, NonNestableCambered}};
    AppendLengthNestGroupEnd(bytes, entries);
    const std::vector<int32_t> secondStocks = {2880};
    AppendLengthNestGroupHead(bytes, secondStocks);
    pattern.StockIndex = 1;
    pattern.Source = 1;
    pattern.Pieces = {3};
    pattern.UsedLength = 2000;
    pattern.Drop = 880;
    AppendLengthNestPattern(bytes, pattern);
    // A group with nothing left out still needs its end written, here with an empty list.
    AppendLengthNestGroupEnd(bytes, {});
    AppendLengthNestTypeEnd(bytes);
    return bytes;
}

TEST(LengthNestResultReader, ReadsTypesGroupsPatternsAndNonNestedEntries) {
    const std::string bytes = TwoGroupResult();
    // Three items is the smallest count that accepts this file, since two patterns cut item 3.
    const auto types = ParseLengthNestResult(bytes, "Linnest_0007", [](int32_t) { return 3; });
    ASSERT_EQ(types.size(), 1u);
    const TLengthReportType &type = types[0];
    EXPECT_EQ(type.MaterialType, 14);
    EXPECT_EQ(type.CutWidth, 2);
    EXPECT_EQ(type.MillingClearance, 3);
    EXPECT_EQ(type.SquaringClearance, 4);
    EXPECT_EQ(type.SafetyBuffer, 5);
    ASSERT_EQ(type.Groups.size(), 2u);
    EXPECT_EQ(type.Groups[0].StockLengths, (std::vector<int32_t>{3840, 5760}));
    ASSERT_EQ(type.Groups[0].Patterns.size(), 2u);
    EXPECT_EQ(type.Groups[0].Patterns[0].StockIndex, 2);
    EXPECT_EQ(type.Groups[0].Patterns[0].Pieces, (std::vector<int32_t>{1, 1, 2}));
    EXPECT_EQ(type.Groups[0].Patterns[0].LinealTotal, 5000);
    EXPECT_EQ(type.Groups[0].Patterns[0].Drop, 760);
    EXPECT_EQ(type.Groups[0].Patterns[1].Source, 2);
    ASSERT_EQ(type.Groups[0].NonNested.size(), 1u);
    EXPECT_EQ(type.Groups[0].NonNested[0].ItemIndex, 2);
    EXPECT_EQ(type.Groups[0].NonNested[0].Quantity, 3);
    EXPECT_EQ(type.Groups[0].NonNested[0].Reason, NonNestableCambered);
    EXPECT_EQ(type.Groups[1].StockLengths, (std::vector<int32_t>{2880}));
    EXPECT_EQ(type.Groups[1].Patterns.size(), 1u);
    EXPECT_TRUE(type.Groups[1].NonNested.empty());
}

TEST(LengthNestResultReader, ADamagedFileIsRefusedNamingTheFile) {
    const std::string good = TwoGroupResult();
    // Another exception type is not caught here and fails the test, while a parse that succeeds is
    // recorded by ADD_FAILURE and the remaining cases still run.
    auto expectRefused = [](const std::string &bytes, int32_t items, const char *why) {
        try {
            ParseLengthNestResult(bytes, "Linnest_0007", [items](int32_t) { return items; });
            ADD_FAILURE() << why;
        } catch (const TwkError &error) {
            EXPECT_NE(std::string(error.what()).find("Linnest_0007"), std::string::npos) << why;
        }
    };
    expectRefused(good, 2, "an item index beyond the item file");
    // Seven is odd, so the cut falls inside a two-byte word rather than between two words.
    expectRefused(good.substr(0, good.size() - 7), 3, "an early end");
    std::string bytes = good;
    bytes[2] = 10; // a plate type
    expectRefused(bytes, 3, "a type that is not lineal");
    bytes = good;
    // Six words come before the stock count: the file head, the type and its four allowances,
    // which puts the count at byte 12, low byte first.
    bytes[12] = static_cast<char>(0xF5); // the stock count 501
    bytes[13] = 0x01;
    expectRefused(bytes, 3, "a stock count beyond what a writer makes");
    bytes = good;
    // The count at 12 and the two stock lengths at 14 and 16 put the first pattern's stock index
    // at 18.
    bytes[18] = 3; // the first pattern's stock index beyond the group's two stocks
    expectRefused(bytes, 3, "a stock index beyond the group");
}

TEST(LengthNestResultReader, AFileOfTheHeadWordAloneHasNoTypes) {
    std::string bytes;
    AppendSmallIntWord(bytes, LengthNestFileHead);
    EXPECT_TRUE(ParseLengthNestResult(bytes, "Linnest_0007", [](int32_t) { return 0; }).empty());
}

} // namespace
} // namespace twk
