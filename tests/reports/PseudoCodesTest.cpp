/*
 * Checks pseudo codes in three ways: how the tables spell them, which printer bytes they turn
 * into, and how they are taken out of a line. The expected spellings come from Code(), which pads
 * an escape and a keyword to 12 characters. The last two checks loop over rows of cases and print
 * the row's keyword or name on a mismatch.
 */
#include "reports/PseudoCodes.h"

#include "PseudoCodeText.h"

#include <gtest/gtest.h>

namespace twk {
namespace {

using test::Code;

TEST(PseudoCodes, TablesHoldTwelveCharacterCodesAndLabelCodesMapToEscP) {
    EXPECT_EQ(PseudoCodeLength, static_cast<int>(PseudoCodes.StartNewPage.size()));
    EXPECT_EQ(PseudoCodes.StartNewPage, Code("NEWPAGE"));
    EXPECT_EQ(PseudoCodes.IgnoreIfRenderingToPrinter, Code("IGNRIFPRINT"));
    EXPECT_EQ(EpsonPseudoCodes.StartUnderline, PseudoCodes.StartUnderline);
    EXPECT_EQ(EpsonPseudoCodes.StopUnderline, PseudoCodes.StopUnderline);

    // LQON and LQOFF give their length because the last byte of LQOFF is zero, which would
    // otherwise end the string after two bytes. NEWPAGE and FACE have no printer bytes and give an
    // empty string.
    const struct {
        const char *keyword;
        std::string bytes;
    } cases[] = {
        {"6LPI", "\x1B\x32"},        {"8LPI", "\x1B\x30"},        {"10CPI", "\x1B\x50"},
        {"12CPI", "\x1B\x4D"},       {"UNDON", "\x1B\x2D\x31"},   {"UNDOFF", "\x1B\x2D\x30"},
        {"COMPRESSON", "\x0F"},      {"COMPRESSOFF", "\x12"},     {"DOUBLEON", "\x0E"},
        {"DOUBLEOFF", "\x14"},       {"PERFSKIPOFF", "\x1B\x4F"}, {"BOLDON", "\x1B\x45"},
        {"BOLDOFF", "\x1B\x46"},     {"LQON", std::string("\x1B\x78\x01", 3)},
        {"LQOFF", std::string("\x1B\x78\x00", 3)},
        {"NEWPAGE", ""},             {"FACE", ""},
    };
    for (const auto &test : cases)
        EXPECT_EQ(PseudoCodeToEscapeSequence(Code(test.keyword)), test.bytes) << test.keyword;
    EXPECT_EQ(PseudoCodeToEscapeSequence("BOLDOFF"), ""); // not a 12-character code
}

TEST(PseudoCodes, StripRemovesCodesWithTheirFieldsAndKeepsTheText) {
    // A number field is 9 characters wide. After FACE it counts the characters of the name that
    // follows: 11 takes "Courier New" away too. In "     abcdef" the field is "     abcd", which
    // is no number, so only "ef" stays.
    const struct {
        const char *name;
        std::string line, stripped;
    } cases[] = {
        {"underline and colour", Code("UNDON") + "between" + Code("COLOR") + "        0" + " after",
         "between after"},
        {"face and its name", Code("FACE") + "       11" + "Courier New" + "text", "text"},
        {"ignore-if-printing keeps its text", Code("IGNRIFPRINT") + "        3" + "***rest", "***rest"},
        {"unknown and label codes", Code("DOUBLEON") + "B12" + Code("XYZ") + Code("NEWPAGE"), "B12"},
        {"codes in a row", Code("CPL") + "      164" + Code("WEIGHT") + "      650" + Code("LPI") + "        6",
         ""},
        {"no codes", "plain line", "plain line"},
        {"cut short at the end", "ab" + Code("FACE").substr(0, 7), "ab"},
        {"face whose length is no number", Code("FACE") + "     abcdef", "ef"},
        {"face longer than the line", Code("FACE") + "      999" + "Arial", ""},
    };
    for (const auto &test : cases) {
        // Stripping edits the string in place, so it works on a copy of the const row.
        std::string line = test.line;
        StripPseudoCodes(line);
        EXPECT_EQ(line, test.stripped) << test.name;
    }
}

} // namespace
} // namespace twk
