/*
 * Pins the results of the string routines: natural-order comparison, splitting of delimited lines,
 * repeated replacement, blank handling and upper-casing. Field lists are flattened by Joined into
 * one bracketed text, so a single comparison covers the number of fields, their order and their
 * blanks. Split runs the parser with both trimming flags off; the tests of trimming and of a
 * missing list call the parser directly. Bytes above 127 are written as hex escapes, which keeps
 * the inputs independent of the source file's encoding.
 */
#include "core/Strings2.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

using namespace twk;

namespace {

// One row holds the result for left against right; the test also swaps the two and expects the
// negated value, so a row need not be repeated in reverse.
struct CompareCase {
    const char *left;
    const char *right;
    bool caseSensitive;
    int expected;
};

// The brackets keep empty fields and outer blanks visible: a list of "a" and "" gives "[a][]", and
// one empty field gives "[]" while an empty list gives "".
std::string Joined(const std::vector<std::string> &fields) {
    std::string text;
    for (const std::string &f : fields)
        text += "[" + f + "]";
    return text;
}

// An encapsulator of '\0' stands for none. With detect set as well, the parser may still take a
// double quote as one.
std::vector<std::string> Split(const std::string &line, char delimiter, char encapsulator,
                               bool detect = false) {
    std::vector<std::string> list;
    ParseDelimitedFields(line, list, delimiter, encapsulator, false, false, detect);
    return list;
}

} // namespace

TEST(Strings2, LineBreaks) {
    EXPECT_EQ(std::string(LineBreak), "\r\n");
    EXPECT_EQ(std::string(DoubleLineBreak), "\r\n\r\n");
}

// Digits compare by value, not by character: "A2" sorts before "A10" because 2 is less than 10,
// though '2' is greater than '1'. A result of 0 therefore means equal rank, not equal text, as
// with "B007" and "B7".
TEST(Strings2, CompareAlphaNumericNaturalOrder) {
    const CompareCase cases[] = {
        {"A2", "A10", true, -1},
        {"A", "10", true, -1},        // letters before digits at the first field
        {"item-", "item1", true, -1}, // other characters before digits
        {"W12X26", "W12X106", true, -1},
        {"B007", "B7", true, 0},
        {"007", "7", true, 0},
        {"abc", "ABC", false, 0},
        {"abc", "ABC", true, -1},
        {"a", "A", true, -1}, // a small letter just before its capital
        {"A", "b", true, -1}, // and both before the next letter
        {"aB", "ab", true, 1},
        {"A  ", "A", true, 0},    // trailing blanks ignored
        {"A B", "AB", true, -1},  // inner blank is a field of its own
        {"A B", "A-B", true, -1}, // other characters by their own code
        {"-", "A", true, -1},     // letters after punctuation
        {"", "", true, 0},
        {"", "A", true, -1},
        {"A", "A1", true, -1},  // more fields sort after
        {"ABC", "AB", true, 1}, // longer letter field sorts after
        {"\xE9t\xE9", "\xC9T\xC9", false, 0},
        {"12345678901234567", "12345678901234568", true, 0}, // beyond double precision
    };
    for (const CompareCase &c : cases) {
        EXPECT_EQ(CompareAlphaNumeric(c.left, c.right, c.caseSensitive), c.expected)
            << c.left << " vs " << c.right << " case sensitive " << c.caseSensitive;
        // Swapping the sides must flip the sign; a sort that uses the comparison relies on this to
        // get a consistent order.
        EXPECT_EQ(CompareAlphaNumeric(c.right, c.left, c.caseSensitive), -c.expected)
            << c.right << " vs " << c.left;
    }
}

// The texts hold 150 letter-number pairs, 300 fields, and differ only in pair 140 (field 282),
// where 140 meets 141. A comparison that gave up after fewer fields would return 0 instead of -1.
TEST(Strings2, CompareAlphaNumericManyFields) {
    std::string left, right;
    for (int i = 0; i < 150; ++i) {
        left += "a" + std::to_string(i);
        right += "a" + std::to_string(i == 140 ? 141 : i);
    }
    EXPECT_EQ(CompareAlphaNumeric(left, right, true), -1);
    EXPECT_EQ(CompareAlphaNumeric(left, left, true), 0);
}

// The number of fields is the number of delimiters plus one, so an empty line still yields one
// empty field and a trailing delimiter adds an empty one at the end.
TEST(Strings2, ParseDelimitedFieldsPlain) {
    EXPECT_EQ(Joined(Split("a,b,,c", ',', '\0')), "[a][b][][c]");
    EXPECT_EQ(Joined(Split("", ',', '\0')), "[]");
    EXPECT_EQ(Joined(Split("a,", ',', '\0')), "[a][]");
    EXPECT_EQ(Joined(Split("x\ty z\t", '\t', '\0')), "[x][y z][]");
}

TEST(Strings2, ParseDelimitedFieldsEncapsulated) {
    EXPECT_EQ(Joined(Split("'a,b',c", ',', '\'')), "[a,b][c]");
    EXPECT_EQ(Joined(Split("'x''y',z", ',', '\'')), "[x'y][z]");
    // A run of encapsulators inside a field collapses to a single one: four in a row give the same
    // x'y as the two in the case above.
    EXPECT_EQ(Joined(Split("'x''''y',z", ',', '\'')), "[x'y][z]");
    EXPECT_EQ(Joined(Split("'x''',z", ',', '\'')), "[x'][z]");
    // With an encapsulator named by the caller, one in mid-field also shields the delimiters after
    // it, yet stays in the text, so the comma here does not split.
    EXPECT_EQ(Joined(Split("ab'c,d", ',', '\'')), "[ab'c,d]");
    EXPECT_EQ(Joined(Split("a,'b,c'", ',', '\'')), "[a][b,c]");
    EXPECT_EQ(Joined(Split("'',z,", ',', '\'')), "[][z][]");
    // An encapsulator with nothing after it is kept as text, not dropped.
    EXPECT_EQ(Joined(Split("'", ',', '\'')), "[']");
}

// Detection takes a double quote as encapsulator at the start of a field, be it the first, a
// middle or the last one.
TEST(Strings2, ParseDelimitedFieldsDetectsDoubleQuote) {
    EXPECT_EQ(Joined(Split("\"a,b\",c", ',', '\0', true)), "[a,b][c]");
    EXPECT_EQ(Joined(Split("x,\"a,b\"", ',', '\0', true)), "[x][a,b]");
    EXPECT_EQ(Joined(Split("x,\"a,b\",y", ',', '\0', true)), "[x][a,b][y]");
    // An inch mark is not an encapsulator.
    EXPECT_EQ(Joined(Split("5\" pipe,x", ',', '\0', true)), "[5\" pipe][x]");
    // Unlike the named encapsulator in mid-field, a detected quote that follows other text shields
    // nothing, so the comma splits.
    EXPECT_EQ(Joined(Split("ab\",c", ',', '\0', true)), "[ab\"][c]");
    // Without detection the quotes stay.
    EXPECT_EQ(Joined(Split("\"a,b\",c", ',', '\0', false)), "[\"a][b\"][c]");
}

TEST(Strings2, ParseDelimitedFieldsTrimsAndReusesList) {
    // Five old entries are left in the list on purpose: the result of two fields shows that the
    // parser discards what was there before.
    std::vector<std::string> list = {"1", "2", "3", "4", "5"};
    ParseDelimitedFields(" a , b ", list, ',', '\0', true, true, false);
    EXPECT_EQ(Joined(list), "[a][b]");
    // The first flag trims leading blanks and the second trailing ones; setting one at a time
    // proves that they are not swapped.
    ParseDelimitedFields(" a , b ", list, ',', '\0', true, false, false);
    EXPECT_EQ(Joined(list), "[a ][b ]");
    ParseDelimitedFields(" a , b ", list, ',', '\0', false, true, false);
    EXPECT_EQ(Joined(list), "[ a][ b]");
    // Trimming applies to the unquoted text.
    ParseDelimitedFields("'  q  ', x", list, ',', '\'', true, true, false);
    EXPECT_EQ(Joined(list), "[q][x]");
}

TEST(Strings2, ParseDelimitedFieldsWithoutListShowsError) {
    ScriptedPrompt prompt;
    ParseDelimitedFields("a,b", nullptr, ',', '\0', false, false, false, prompt);
    // ASSERT and not EXPECT, because the next check indexes the first text and must not run on an
    // empty list.
    ASSERT_EQ(prompt.Texts(PromptKind::Error).size(), 1u);
    EXPECT_EQ(prompt.Texts(PromptKind::Error)[0],
              "ParseDelimitedFields has been called without first creating a string list.");
}

TEST(Strings2, StringReplaceUntilStable) {
    // Passes repeat until nothing changes: "aaaa" becomes "aa", then "a".
    EXPECT_EQ(StringReplaceUntilStable("aaaa", "aa", "a", rfReplaceAll), "a");
    // Without rfReplaceAll a single occurrence is replaced and no further pass follows, so "aaa"
    // remains although it still holds "aa".
    EXPECT_EQ(StringReplaceUntilStable("aaaa", "aa", "a", 0), "aaa");
    EXPECT_EQ(StringReplaceUntilStable("x  y   z", "  ", " ", rfReplaceAll), "x y z");
    EXPECT_EQ(StringReplaceUntilStable("Restore TWKXY.BRK from twkxy.brk", "TWKXY.BRK", "TWK161.BRK",
                                       rfReplaceAll | rfIgnoreCase),
              "Restore TWK161.BRK from TWK161.BRK");
    EXPECT_EQ(
        StringReplaceUntilStable("Restore TWKXY.BRK from twkxy.brk", "TWKXY.BRK", "TWK161.BRK", rfReplaceAll),
        "Restore TWK161.BRK from twkxy.brk");
    EXPECT_EQ(StringReplaceUntilStable("(N) of (n)", "(n)", "3", rfIgnoreCase), "3 of (n)");
    // A replacement that holds the sought text is applied once instead of forever.
    EXPECT_EQ(StringReplaceUntilStable("a-a", "a", "ab", rfReplaceAll), "ab-ab");
    // Ignoring case, the replacement "b" matches the sought "B" again, so this too must stop after
    // one pass.
    EXPECT_EQ(StringReplaceUntilStable("abc", "B", "b", rfReplaceAll | rfIgnoreCase), "abc");
    // An empty sought text leaves the input alone.
    EXPECT_EQ(StringReplaceUntilStable("abc", "", "x", rfReplaceAll), "abc");
}

// For these routines a blank is the space character alone; tabs survive trimming and removal, and
// they also stop a trim from going further.
TEST(Strings2, BlankRoutines) {
    EXPECT_EQ(TrimLeadingBlanks("  a b \t "), "a b \t ");
    EXPECT_EQ(TrimTrailingBlanks(" \ta b  "), " \ta b");
    EXPECT_EQ(TrimBlanks("  a b  "), "a b");
    EXPECT_EQ(TrimBlanks("   "), "");
    std::string s = " a b\tc ";
    RemoveAllBlanks(s);
    EXPECT_EQ(s, "ab\tc");
    RemoveAllOccurrences(s, 'b');
    EXPECT_EQ(s, "a\tc");
    std::string p = "ab";
    PadLeft(p, 4);
    EXPECT_EQ(p, "  ab");
    PadRight(p, 6);
    EXPECT_EQ(p, "  ab  ");
    // The pad width is a minimum: a width below the present length of 6, or a negative one,
    // neither shortens nor changes the text.
    PadLeft(p, 3);
    PadRightAnsi(p, -1);
    EXPECT_EQ(p, "  ab  ");
    PadRightAnsi(p, 7);
    EXPECT_EQ(p, "  ab   ");
    EXPECT_EQ(CountCharInString('a', "banana"), 3);
    EXPECT_EQ(CountCharInString('x', ""), 0);
}

TEST(Strings2, TrimControlsAndBlanks) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded '\0' in the input; a plain literal would end there and the
    // trimming of that byte would go untested.
    EXPECT_EQ(TrimControlsAndBlanks("\t\r\n a b \x1f\0"s), "a b");
    EXPECT_EQ(TrimControlsAndBlanks(" \x01 "), "");
    // Bytes above 127 are text, not blanks.
    EXPECT_EQ(TrimControlsAndBlanks("\xA0x\xA0"), "\xA0x\xA0");
}

TEST(Strings2, UpperCase) {
    // The ASCII variant changes a to z alone, so \xE9 stays where the ANSI variant below turns it
    // into \xC9.
    EXPECT_EQ(AsciiUpperCase("az AZ \xE9"), "AZ AZ \xE9");
    // Windows-1252: accented small letters, s/z caron, oe and y diaeresis have capitals; the
    // division sign and the capitals themselves stay.
    EXPECT_EQ(AnsiUpperCase("a\xE9\xFE\xF7\x9A\x9C\x9E\xFF\xC9\xDF"),
              "A\xC9\xDE\xF7\x8A\x8C\x8E\x9F\xC9\xDF");
}

// A missing list, an empty list and a list of empty or all-space lines count as blank; a tab is
// enough to make it non-blank.
TEST(Strings2, StringListIsBlank) {
    EXPECT_TRUE(StringListIsBlank(nullptr));
    std::vector<std::string> list;
    EXPECT_TRUE(StringListIsBlank(&list));
    list = {"", "   "};
    EXPECT_TRUE(StringListIsBlank(&list));
    list.push_back("\t");
    EXPECT_FALSE(StringListIsBlank(&list));
}
