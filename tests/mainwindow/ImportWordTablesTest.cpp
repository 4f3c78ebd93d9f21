// The import's word tables word by word (delimited, KISS and fixed-column), text outside
// ASCII in UTF-16 files, and lines whose field count sits at the rules' boundaries.
#include "mainwindow/ImportExternalData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace twk {
namespace {

struct WordCase {
    const char *word;
    int32_t type; // 0: not a word of this layout
};

// The word as written and in lower case: the import reads either.
std::vector<std::string> InBothCases(const char *word) {
    std::string lower = word;
    for (char &ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return {word, lower};
}

// Every word of the delimited layout, in the case it is written and in lower case, and the
// words of the other layouts that the delimited one does not know.
TEST(ImportWordTables, DelimitedWordsGiveTheirTypes) {
    const WordCase cases[] = {
        {"W", 1},           {"WF", 1},          {"S", 2},          {"M", 3},           {"HP", 4},
        {"WT", 5},          {"ST", 6},          {"MT", 7},         {"C", 8},           {"MC", 9},
        {"PL", 10},         {"SH", 10},         {"CP", 11},        {"CHK_PL", 11},     {"CHK PL", 11},
        {"CHKD_PL", 11},    {"CHKD PL", 11},    {"CHK_PLATE", 11}, {"CHK PLATE", 11},  {"CHKD_PLATE", 11},
        {"CHKD PLATE", 11}, {"BG", 12},         {"GRATE", 12},     {"GRATING", 12},    {"GRTNG", 12},
        {"B", 13},          {"BAR", 13},        {"FB", 13},        {"FL", 13},         {"L", 14},
        {"TS", 15},         {"H1", 16},         {"TR", 17},        {"H2", 18},         {"P", 19},
        {"PIPE", 19},       {"R", 20},          {"ROD", 20},       {"RB", 21},         {"REBAR", 21},
        {"SB", 22},         {"BOLT", 22},       {"MI", 23},        {"MISC", 23},       {"MISC.", 23},
        {"MM", 24},         {"MAIN", 24},
        // KISS and fixed-column words only.
        {"H", 0},           {"SQ", 0},          {"PI", 0},         {"RD", 0},          {"REB", 0},
        {"HS", 0},          {"MB", 0},          {"BO", 0},         {"MS", 0},
    };
    for (const WordCase &c : cases) {
        for (const std::string &word : InBothCases(c.word)) {
            std::vector<std::string> fields;
            SplitDelimitedImportLine("A1,2," + word + ",3X4", fields, ',', '\0');
            int32_t type = -1;
            std::string read;
            ParseMaterialTypeWord(fields, type, read);
            EXPECT_EQ(type, c.type) << word;
        }
    }
    // HSS takes its type from the X's of the description that follows it.
    const std::pair<const char *, int32_t> hss[] = {{"6X6X1/4", 16}, {"6X4X3/8", 16}, {"6.625X.280", 18}, {"5", 18}};
    for (const auto &[description, type] : hss) {
        std::vector<std::string> fields;
        SplitDelimitedImportLine(std::string("A1,2,HSS,") + description, fields, ',', '\0');
        int32_t read = -1;
        std::string word;
        ParseMaterialTypeWord(fields, read, word);
        EXPECT_EQ(read, type) << description;
    }
}

TEST(ImportWordTables, KISSWordsGiveTheirTypes) {
    // The size 6X6X1/4 passes neither the round-tube nor the pipe test; a word KISS does
    // not know becomes a misc item.
    const WordCase cases[] = {
        {"W", 1},           {"WF", 1},         {"S", 2},           {"M", 3},           {"H", 4},
        {"HP", 4},          {"WT", 5},         {"ST", 6},          {"MT", 7},          {"C", 8},
        {"MC", 9},          {"PL", 10},        {"SH", 10},         {"CP", 11},         {"CHK_PL", 11},
        {"CHK PL", 11},     {"CHKD_PL", 11},   {"CHKD PL", 11},    {"CHK_PLATE", 11},  {"CHK PLATE", 11},
        {"CHKD_PLATE", 11}, {"CHKD PLATE", 11}, {"BG", 12},        {"FB", 13},         {"SQ", 13},
        {"FL", 13},         {"L", 14},         {"TS", 15},         {"HSS", 16},        {"TR", 17},
        {"PI", 19},         {"PIPE", 19},      {"RB", 20},         {"RD", 20},         {"ROD", 20},
        {"REB", 21},        {"REBAR", 21},     {"HS", 22},         {"MB", 22},         {"BO", 22},
        {"MI", 23},         {"MISC", 23},      {"MS", 23},
        // Delimited words only.
        {"GRATE", 23},      {"B", 23},         {"BAR", 23},        {"H1", 23},         {"H2", 23},
        {"P", 23},          {"R", 23},         {"SB", 23},         {"BOLT", 23},       {"MM", 23},
        {"MAIN", 23},       {"MISC.", 23},
    };
    for (const WordCase &c : cases) {
        for (const std::string &word : InBothCases(c.word)) {
            std::vector<std::string> fields;
            SplitKISSImportLine("D,1,2,A1,p1,1," + word + ",6X6X1/4,A36,3048", fields, ',', '\0');
            int32_t type = -1;
            std::string read;
            KISSMaterialTypeFromFields(fields, type, read);
            EXPECT_EQ(type, c.type) << word;
        }
    }
}

TEST(ImportWordTables, FixedColumnCodesGiveTheirTypes) {
    const WordCase cases[] = {
        {"W", 1},   {"S", 2},   {"M", 3},   {"HP", 4},  {"WT", 5},  {"ST", 6},  {"MT", 7},  {"C", 8},
        {"MC", 9},  {"PL", 10}, {"CP", 11}, {"B", 13},  {"FB", 13}, {"FL", 13}, {"L", 14},  {"TS", 15},
        {"H1", 16}, {"TR", 17}, {"H2", 18}, {"P", 19},  {"R", 20},  {"RB", 21}, {"SB", 22}, {"MI", 23},
        {"MM", 24},
        // Words of the other layouts.
        {"BG", 0},  {"WF", 0},  {"SH", 0},  {"H", 0},   {"SQ", 0},  {"PI", 0},  {"RD", 0},  {"HS", 0},
        {"MB", 0},  {"BO", 0},  {"MS", 0},
    };
    for (const WordCase &c : cases) {
        for (std::string code : InBothCases(c.word)) {
            code.resize(2, ' ');
            // Mark in 1-9, quantity in 10-14, the code in 15-16.
            const std::string line = "B1           2" + code + " 12X26";
            int32_t type = -1;
            std::string read;
            FixedColumnMaterialTypeFromLine(line, type, read);
            EXPECT_EQ(type, c.type) << line;
            EXPECT_EQ(IsFixedColumnImportLine(line), c.type != 0) << line;
        }
    }
}

// Text outside ASCII in UTF-16 files of either byte order reaches the fields as
// Windows-1252; a character that code page lacks becomes "?".
std::string Utf16Bytes(const std::u16string &text, bool little) {
    std::string bytes = little ? std::string("\xFF\xFE", 2) : std::string("\xFE\xFF", 2);
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

TEST(ImportWordTables, Utf16TextOutsideAsciiBecomesWindows1252) {
    // B1;2;PL;1/2X48;;;A36;;GRÖSSE 5° Ø€ — Ω
    const std::u16string text = u"B1;2;PL;1/2X48;;;A36;;GR\u00D6SSE 5\u00B0 \u00D8\u20AC \u2014 \u03A9\r\nB2;1;L;4X4X1/4";
    for (const bool little : {true, false}) {
        const std::vector<std::string> lines = DecodeImportFileBytes(Utf16Bytes(text, little));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "B1;2;PL;1/2X48;;;A36;;GR\xD6SSE 5\xB0 \xD8\x80 \x97 ?");
        EXPECT_EQ(lines[1], "B2;1;L;4X4X1/4");
        uint8_t kind = ImportKindUnknown;
        char delimiter = '\0', encapsulator = '\0';
        DetectImportFileKind(lines[0], kind, delimiter, encapsulator);
        EXPECT_EQ(kind, ImportKindDelimited);
        EXPECT_EQ(delimiter, ';');
        std::vector<std::string> fields;
        SplitDelimitedImportLine(lines[0], fields, delimiter, encapsulator);
        ASSERT_EQ(fields.size(), 9u);
        EXPECT_EQ(fields[8], "GR\xD6SSE 5\xB0 \xD8\x80 \x97 ?");
    }
}

// A character beyond the 16-bit range (a surrogate pair in UTF-16) is one character.
TEST(ImportWordTables, Utf16CharacterBeyondSixteenBitsBecomesOneQuestionMark) {
    for (const bool little : {true, false})
        EXPECT_EQ(DecodeImportFileBytes(Utf16Bytes(u"A\U0001F600B", little)), std::vector<std::string>{"A?B"});
}

// A delimited line is a heading only with at least two fields, and a type word needs a
// third; a KISS detail line needs seven fields, a fixed-column line 16 characters.
TEST(ImportWordTables, FieldCountsAtTheBoundaries) {
    struct HeaderCase {
        const char *line;
        bool header;
    };
    const HeaderCase headers[] = {
        {"A", false},     // one field: never a heading
        {"A,2", true},    // two fields: no type word, so a heading
        {"A,X", true},    // two fields, a quantity that is not a number
        {"A,2,W", false}, // three fields with a type
        {"A,2,XYZ", true},
    };
    for (const HeaderCase &c : headers) {
        uint8_t kind = ImportKindDelimited;
        char delimiter = ',', encapsulator = '\0';
        EXPECT_EQ(IsImportHeaderLine(c.line, kind, delimiter, encapsulator), c.header) << c.line;
        EXPECT_EQ(kind, ImportKindDelimited);
    }

    struct FieldsCase {
        std::vector<std::string> fields;
        int32_t delimited; // ParseMaterialTypeWord
    };
    const FieldsCase delimited[] = {
        {{"A", "2"}, 0},
        {{"A", "2", "PL"}, 10},
        {{"A", "2", "PL", "1/2X48"}, 10},
    };
    for (const FieldsCase &c : delimited) {
        int32_t type = -1;
        std::string word;
        ParseMaterialTypeWord(c.fields, type, word);
        EXPECT_EQ(type, c.delimited) << c.fields.size() << " fields";
    }

    const FieldsCase kiss[] = {
        {{"D", "1", "2", "A1", "p1", "1"}, 0},
        {{"D", "1", "2", "A1", "p1", "1", "PL"}, 10},
        {{"D", "1", "2", "A1", "p1", "1", "PL", "1/2X48"}, 10},
    };
    for (const FieldsCase &c : kiss) {
        std::vector<std::string> fields = c.fields;
        int32_t type = -1;
        std::string word;
        KISSMaterialTypeFromFields(fields, type, word);
        EXPECT_EQ(type, c.delimited) << c.fields.size() << " fields";
    }

    const std::pair<const char *, int32_t> fixed[] = {
        {"B1           2P", 0},   // 15 characters
        {"B1           2PL", 10}, // 16
        {"B1           2PL ", 10},
    };
    for (const auto &[line, type] : fixed) {
        int32_t read = -1;
        std::string code;
        FixedColumnMaterialTypeFromLine(line, read, code);
        EXPECT_EQ(read, type) << line;
    }
}

} // namespace
} // namespace twk
