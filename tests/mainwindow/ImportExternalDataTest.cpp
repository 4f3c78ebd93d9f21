// The import of external item files without a window: file kinds, type words, the fields
// of each kind of line, the corrections made while importing, the summary, and golden
// files imported into an empty job (tests/data/import-*/).
#include "common/TempDir.h"
#include "mainwindow/ImportExternalData.h"

#include "core/ItemMessages.h"
#include "core/MaterialItemHelpers.h"
#include "core/Strings2.h"
#include "core/UserSettings.h"
#include "estimating/Shipping.h"
#include "mainwindow/ImportHeadless.h"
#include "mainwindow/ImportLineLayouts.h"
#include "mainwindow/ListEditing.h"
#include "materials/ItemLine.h"
#include "materials/JobInMemory.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace twk {
namespace {

using C = TEntryControl;

// The job the imports go into and the import's state; each test empties them first.
TOpenJob openJob;
TImportState run;

// An empty open job of the dimension system, default grade A36, no default sequence.
void EmptyJob(char dimensionSystem = 'E') {
    openJob.JobItemCount = 0;
    openJob.JobLineCountByType.Fill(0);
    openJob.JobChangeCount = 0;
    openJob.SetDimensionSystem(dimensionSystem);
    openJob.JobDefaultSequence = "    ";
    for (int t = 1; t <= 23; ++t) {
        openJob.JobDefaultGradePrefixes[t] = 'A';
        openJob.JobDefaultGrades[t] = 36;
        openJob.JobDefaultGradeSuffixes[t] = "";
    }
    openJob.PriceUnits.Fill(puEach);
    openJob.ShippedMarkCount = 0;
    openJob.ShippedMarks.clear();
    openJob.ShippedQuantities.clear();
    openJob.normal_mark_scheme = true;
    run = TImportState();
    run.AttemptToPlaceBarWidthBeforeThickness = false;
}

// The job's line as the list shows it: piece mark, quantity, type, description, length,
// mill mark, grade, camber, remarks, price, price unit, hours and sequence, trimmed, "|"
// between.
std::string ShownLine(int line) {
    TListRow row;
    ShowMaterialItemInList(row, openJob.InchesOnlyJob, openJob.MetricJob, line, openJob.PriceUnits,
                           openJob.JobMaterialList[line], false, false);
    std::string text;
    for (std::size_t k = 0; k < row.SubItems.size(); ++k)
        text += (k ? "|" : "") + TrimBlanks(row.SubItems[k]);
    while (!text.empty() && text.back() == '|')
        text.pop_back();
    return text;
}

std::vector<std::string> ShownJob() {
    std::vector<std::string> lines;
    for (int k = 1; k <= openJob.JobItemCount; ++k)
        lines.push_back(ShownLine(k));
    return lines;
}

TImportOutcome ImportText(const std::string &bytes, THeadlessImportHost &host) {
    return ImportBytesWithoutWindow("test.txt", bytes, run, host);
}

class Importing : public ::testing::Test {
protected:
    void SetUp() override { EmptyJob(); }
    ScopedScriptedPrompt prompt;
    THeadlessImportHost host{openJob, *prompt};
};

// ---- Reading ----------------------------------------------------------------------------

TEST(ImportFile, LinesOfEveryEndingAndEncoding) {
    EXPECT_EQ(DecodeImportFileBytes("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(DecodeImportFileBytes("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
    // Windows-1252 without a mark stays as it is; UTF-8 and UTF-16 become Windows-1252.
    EXPECT_EQ(DecodeImportFileBytes("\xB0\r\n"), (std::vector<std::string>{"\xB0"}));
    EXPECT_EQ(DecodeImportFileBytes("\xEF\xBB\xBF" "A\xC2\xB0\xE2\x82\xAC"), (std::vector<std::string>{"A\xB0\x80"}));
    EXPECT_EQ(DecodeImportFileBytes(std::string("\xFF\xFE" "A\0\r\0\n\0B\0", 10)),
              (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(DecodeImportFileBytes(std::string("\xFE\xFF\0A\0B", 6)), (std::vector<std::string>{"AB"}));
    // An odd last byte is half a unit: left off.
    EXPECT_EQ(DecodeImportFileBytes(std::string("\xFF\xFE" "A\0B", 5)), (std::vector<std::string>{"A"}));
    // A mark and nothing after it: no lines.
    for (const std::string &mark :
         {std::string("\xEF\xBB\xBF"), std::string("\xFF\xFE"), std::string("\xFE\xFF")})
        EXPECT_EQ(DecodeImportFileBytes(mark), std::vector<std::string>{}) << mark.size();
    EXPECT_THROW(ReadImportFile("/nonexistent/file.txt"), std::exception);
}

// Bytes of a junk binary: a fixed pseudo-random sequence, so every run sees the same bytes.
std::string JunkBytes(std::size_t size) {
    std::string bytes(size, '\0');
    uint32_t state = 12345;
    for (char &byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::string Utf16(const std::string &ascii, bool little) {
    std::string bytes;
    for (char c : ascii) {
        bytes += little ? c : '\0';
        bytes += little ? '\0' : c;
    }
    return bytes;
}

TEST(ImportFile, Utf16WithoutAMarkIsReadAsUtf16) {
    const std::vector<std::string> lines{"B1,2,W,12X26", "P1,1,PL,1/2X6 \xB0"};
    for (const bool little : {true, false}) {
        std::string bytes = Utf16("B1,2,W,12X26\r\nP1,1,PL,1/2X6 ", little);
        // U+00B0 (degree sign) is Windows-1252 0xB0.
        bytes += little ? std::string("\xB0\0", 2) : std::string("\0\xB0", 2);
        EXPECT_EQ(DecodeImportFileBytes(bytes), lines) << little;
        const TImportFileText file = DecodeImportFile("wide.csv", bytes);
        EXPECT_EQ(file.Refusal, "") << little;
        EXPECT_EQ(file.Lines, lines) << little;
    }
}

TEST(ImportFile, BytesThatAreNoItemFileAreRefusedWithOneReason) {
    const std::string binary = "The file junk.bin cannot be imported.  It contains binary data, so it is not a "
                               "text file of material items.";
    const std::string longLine = "The file junk.bin cannot be imported.  It has a line longer than 32767 "
                                 "characters, so it is not a text file of material items.";
    struct Case {
        const char *name;
        std::string bytes;
        std::string refusal;
    };
    const Case cases[] = {
        {"1 MB of junk", JunkBytes(1 << 20), binary},
        {"one NUL in text", "B1,2,W,12X26\r\nB2,2,W" + std::string(1, '\0') + ",12X26\r\n", binary},
        // Zero high bytes, but control characters no text holds.
        {"16-bit numbers", Utf16(std::string("\x01\x02\x03\x04\x05\x06", 6), true), binary},
        {"UTF-16 with a NUL character", std::string("\xFF\xFE" "A\0\0\0B\0", 8), binary},
        // UTF-16 wants more than half its units with a zero high byte, over the whole file.
        {"half the units ASCII in UTF-16", std::string("A\0B\0C\0xxxxxx", 12), binary},
        {"no line ends", std::string(40000, 'A'), longLine},
        {"a long line after short ones", "B1,2,W,12X26\r\n" + std::string(32768, 'x') + "\r\n", longLine},
        {"a million and one lines", std::string(1000001, '\n'),
         "The file junk.bin cannot be imported.  It has more than 1000000 lines, far more than the 15000 lines a "
         "job can hold."},
        // 64 MB exactly is judged by its lines; one byte more is refused for its size.
        {"64 MB of line ends", std::string(64u << 20, '\n'),
         "The file junk.bin cannot be imported.  It has more than 1000000 lines, far more than the 15000 lines a "
         "job can hold."},
        {"64 MB and a byte", std::string((64u << 20) + 1, 'x'),
         "The file junk.bin cannot be imported.  It is larger than 64 MB, far larger than an external file of the "
         "15000 lines a job can hold."},
    };
    for (const Case &c : cases) {
        const TImportFileText file = DecodeImportFile("junk.bin", c.bytes);
        EXPECT_EQ(file.Refusal, c.refusal) << c.name;
        EXPECT_TRUE(file.Lines.empty()) << c.name;
    }
    // The longest line and the most lines allowed, and Windows-1252 text, are read.
    EXPECT_EQ(DecodeImportFile("a.txt", std::string(32767, 'x') + "\r\n\xB0").Lines.size(), 2u);
    const TImportFileText longestLast = DecodeImportFile("a.txt", "B1\r\n" + std::string(32767, 'x'));
    EXPECT_EQ(longestLast.Refusal, "");
    EXPECT_EQ(longestLast.Lines.size(), 2u);
    const TImportFileText most = DecodeImportFile("a.txt", std::string(1000000, '\n'));
    EXPECT_EQ(most.Refusal, "");
    EXPECT_EQ(most.Lines.size(), 1000000u);
    // Lines of text ended by CR LF: a line each, the text and either end counting for none.
    std::string crLf;
    for (int k = 0; k < 1000000; ++k)
        crLf += "ab\r\n";
    const TImportFileText mostCrLf = DecodeImportFile("a.txt", crLf);
    EXPECT_EQ(mostCrLf.Refusal, "");
    EXPECT_EQ(mostCrLf.Lines.size(), 1000000u);
}

// Files are read in a first block and the rest: every size around the block's end reads whole,
// and a refusal is found in either part.
TEST(ImportFile, ReadFromDiskWholeOrRefused) {
    test::TempDir dir;
    const std::string line = "B1,2,W,12X26,6\r\n"; // 16 bytes
    auto repeated = [&](int count) {
        std::string text;
        for (int k = 0; k < count; ++k)
            text += line;
        return text;
    };
    struct Case {
        const char *name;
        std::string bytes;
        std::size_t lines;
        std::string last;
        std::string refusal;
    };
    const std::string binary = " cannot be imported.  It contains binary data, so it is not a text file of material "
                               "items.";
    const Case cases[] = {
        {"one byte short of the block", repeated(4095) + std::string(15, 'x'), 4096, "xxxxxxxxxxxxxxx", ""},
        {"the block exactly", repeated(4096), 4096, "B1,2,W,12X26,6", ""},
        {"one byte past the block", repeated(4096) + "x", 4097, "x", ""},
        {"five blocks", repeated(20480), 20480, "B1,2,W,12X26,6", ""},
        {"1 MB of junk", JunkBytes(1 << 20), 0, "", binary},
        {"a NUL far after the block", repeated(20000) + std::string(1, '\0'), 0, "", binary},
    };
    for (const Case &c : cases) {
        const std::string name = (dir / "file.csv").string();
        std::ofstream(name, std::ios::binary | std::ios::trunc) << c.bytes;
        const TImportFileText file = ReadImportFile(name);
        EXPECT_EQ(file.Refusal, c.refusal.empty() ? "" : "The file " + name + c.refusal) << c.name;
        ASSERT_EQ(file.Lines.size(), c.lines) << c.name;
        if (c.lines > 0) {
            EXPECT_EQ(file.Lines.front(), "B1,2,W,12X26,6") << c.name;
            EXPECT_EQ(file.Lines.back(), c.last) << c.name;
        }
    }
}

TEST(ImportFile, AFileOverTheBoundIsRefusedUnread) {
    test::TempDir dir;
    const std::string name = (dir / "huge.csv").string();
    std::ofstream(name, std::ios::binary) << "B1,2,W,12X26\r\n";
    // Sparse: its size says 64 MB and one byte without the bytes being there.
    std::filesystem::resize_file(name, 64u * 1024 * 1024 + 1);
    const TImportFileText file = ReadImportFile(name);
    EXPECT_EQ(file.Refusal, "The file " + name +
                                " cannot be imported.  It is larger than 64 MB, far larger than an external file "
                                "of the 15000 lines a job can hold.");
    EXPECT_TRUE(file.Lines.empty());
    // 64 MB exactly is read: its first block already shows the NULs of the hole.
    std::filesystem::resize_file(name, 64u * 1024 * 1024);
    EXPECT_EQ(ReadImportFile(name).Refusal,
              "The file " + name +
                  " cannot be imported.  It contains binary data, so it is not a text file of material items.");
}

// ---- Kinds ------------------------------------------------------------------------------

TEST(ImportKinds, DetectedFromTheLine) {
    struct Case {
        const char *line;
        uint8_t kind;
        char delimiter;
        char encapsulator;
    };
    const Case cases[] = {
        {"KISS,1.0,", ImportKindKISS, ',', '\0'},
        {"kiss,1.0,SDS/2", ImportKindKISS, ',', '\0'},
        {"KISS,2.0,x,y", ImportKindDelimited, ',', '\0'},
        {"\"A\",\"2\",\"W\",\"12X26\"", ImportKindDelimited, ',', '"'},
        {"A;2;W;12X26", ImportKindDelimited, ';', '\0'},
        {"A\t2\tW\t12X26", ImportKindDelimited, '\t', '\0'},
        {"A~2~W~12X26", ImportKindDelimited, '~', '\0'},
        {"A;;W", ImportKindDelimited, ';', '\0'}, // two delimiters side by side are two
        {"Mark,Qty", ImportKindUnknown, '\0', '\0'},
        {"B1           2W 12    26", ImportKindFixedColumns, '\0', '\0'},
        // Commas in a line of fixed columns do not make it delimited.
        {"B1           2W 12    26   A,B,C", ImportKindFixedColumns, '\0', '\0'},
    };
    for (const Case &c : cases) {
        uint8_t kind = 0;
        char delimiter = '\0', encapsulator = '\0';
        DetectImportFileKind(c.line, kind, delimiter, encapsulator);
        EXPECT_EQ(kind, c.kind) << c.line;
        EXPECT_EQ(delimiter, c.delimiter) << c.line;
        EXPECT_EQ(encapsulator, c.encapsulator) << c.line;
    }
}

TEST(ImportKinds, HeaderLines) {
    uint8_t kind = 0;
    char delimiter = '\0', encapsulator = '\0';
    EXPECT_TRUE(IsImportHeaderLine("Mark,Qty", kind, delimiter, encapsulator));
    EXPECT_EQ(kind, ImportKindUnknown);
    EXPECT_TRUE(IsImportHeaderLine("Mark,Qty,Type,Size", kind, delimiter, encapsulator));
    EXPECT_EQ(kind, ImportKindDelimited);
    EXPECT_FALSE(IsImportHeaderLine("A,2,W,12X26", kind, delimiter, encapsulator));
    EXPECT_TRUE(IsImportHeaderLine("A,2,XYZ,12X26", kind, delimiter, encapsulator));
    EXPECT_FALSE(IsImportHeaderLine("A", kind, delimiter, encapsulator));
}

// ---- Types -------------------------------------------------------------------------------

int DelimitedType(const std::string &line, std::string *word = nullptr, std::vector<std::string> *out = nullptr) {
    std::vector<std::string> fields;
    SplitDelimitedImportLine(line, fields, ',', '\0');
    int32_t type = 0;
    std::string w;
    ParseMaterialTypeWord(fields, type, w);
    if (word)
        *word = w;
    if (out)
        *out = fields;
    return type;
}

int KISSType(const std::string &shape, const std::string &size, std::vector<std::string> *out = nullptr) {
    std::vector<std::string> fields;
    SplitKISSImportLine("D,1,2,A1,p1,1," + shape + "," + size + ",A36,3048", fields, ',', '\0');
    int32_t type = 0;
    std::string word;
    KISSMaterialTypeFromFields(fields, type, word);
    if (out)
        *out = fields;
    return type;
}

TEST(ImportTypes, DelimitedWords) {
    std::vector<std::string> fields;
    EXPECT_EQ(DelimitedType("A,2,W12X26", nullptr, &fields), mtW);
    EXPECT_EQ(fields, (std::vector<std::string>{"A", "2", "W", "12X26"}));
    std::string word;
    EXPECT_EQ(DelimitedType("A,2,XYZ12", &word, &fields), 0);
    EXPECT_EQ(word, "XYZ12");
    EXPECT_EQ(fields[2], "XYZ12");
    // A word that is no type even split keeps the fields as they were.
    EXPECT_EQ(DelimitedType("A,2,XYZ12,SIZE,10'-0", nullptr, &fields), 0);
    EXPECT_EQ(fields, (std::vector<std::string>{"A", "2", "XYZ12", "SIZE", "10'-0"}));
    EXPECT_EQ(DelimitedType("A,2,HSS,6X6X1/4"), mtHSS);
    EXPECT_EQ(DelimitedType("A,2,HSS,6.625X.280"), mtRoundHSS);
    // The size split off the word is the one an HSS word reads.
    EXPECT_EQ(DelimitedType("A,2,HSS6X6X1/4,240"), mtHSS);
    EXPECT_EQ(DelimitedType("A,2,C6", nullptr, &fields), mtC); // the shortest word with its size
    EXPECT_EQ(fields, (std::vector<std::string>{"A", "2", "C", "6"}));
    EXPECT_EQ(DelimitedType("A,2,chk pl,1/4X24"), mtCheckeredPlate);
    EXPECT_EQ(DelimitedType("A,2,RB,#5"), mtRebar);
    EXPECT_EQ(DelimitedType("A,2"), 0);
}

TEST(ImportTypes, KISSWords) {
    EXPECT_EQ(KISSType("HSS", "6X6X1/4"), mtHSS);
    EXPECT_EQ(KISSType("HSS", "6.625X.280"), mtRoundHSS);
    EXPECT_EQ(KISSType("TS", "4 O.D. X .25"), mtRoundTube);
    EXPECT_EQ(KISSType("PIPE", "6.625X0.280"), mtRoundHSS);
    // A pipe is round HSS by a size with a digit 0 to 8 before "X0.".
    EXPECT_EQ(KISSType("PIPE", "10X0.5"), mtRoundHSS);
    EXPECT_EQ(KISSType("PIPE", "18 X 0.375"), mtRoundHSS);
    EXPECT_EQ(KISSType("PIPE", "20.9X0.5"), mtPipe);
    EXPECT_EQ(KISSType("PIPE", "6X1.5"), mtPipe);
    EXPECT_EQ(KISSType("TS", "4 DIA X .25"), mtRoundTube);
    EXPECT_EQ(KISSType("RB", "1"), mtRod);
    EXPECT_EQ(KISSType("RB", "1 DIA"), mtRod); // only a tube is round by its diameter
    EXPECT_EQ(KISSType("H", "14X90"), mtHP);
    std::vector<std::string> fields;
    EXPECT_EQ(KISSType("JOIST", "18K3", &fields), mtMiscItem);
    EXPECT_EQ(fields[7], "JOIST 18K3");
    // A line without a size field gets one.
    fields = {"D", "1", "2", "A1", "p1", "1", "JOIST"};
    int32_t type = 0;
    std::string word;
    KISSMaterialTypeFromFields(fields, type, word);
    EXPECT_EQ(type, mtMiscItem);
    EXPECT_EQ(fields.at(7), "JOIST ");
    // Without a shape, a line is the main member only when its major and minor marks agree.
    const struct {
        const char *major, *minor;
        int32_t type;
    } unshaped[] = {{"A1", "A1", mtMainMember}, {"A1", "p1", mtMiscItem}, {"", "", mtMiscItem}};
    for (const auto &row : unshaped) {
        fields = {"D", "1", "2", row.major, row.minor, "1", ""};
        KISSMaterialTypeFromFields(fields, type, word);
        EXPECT_EQ(type, row.type) << row.major << "/" << row.minor;
    }
    fields = {"D", "1", "2"};
    KISSMaterialTypeFromFields(fields, type, word);
    EXPECT_EQ(type, 0);
}

TEST(ImportTypes, FixedColumnCodes) {
    int32_t type = 0;
    std::string code;
    FixedColumnMaterialTypeFromLine("B1           2pl", type, code);
    EXPECT_EQ(type, mtPlate);
    FixedColumnMaterialTypeFromLine("B1           2", type, code);
    EXPECT_EQ(type, 0);
    EXPECT_TRUE(IsFixedColumnImportLine("B1           2W "));
    EXPECT_TRUE(IsFixedColumnImportLine("B1          10W "));
    EXPECT_FALSE(IsFixedColumnImportLine("B1           xW "));
}

TEST(ImportKISS, CamberFromTheLinesBelow) {
    const std::vector<std::string> lines = {"D,1", "*", "L,Camber,1,3/4,x", "D,2", "l,camber,1,  25  "};
    EXPECT_EQ(KISSCamberForDetailLine(lines, 1), "3/4");
    EXPECT_EQ(KISSCamberForDetailLine(lines, 4), "25");
    EXPECT_EQ(KISSCamberForDetailLine(lines, 5), "");
    // The next detail line ("D," or "d,") ends the search; a line that merely begins with D
    // does not.
    EXPECT_EQ(KISSCamberForDetailLine({"D,1", "D,2", "L,CAMBER,1,5"}, 1), "");
    EXPECT_EQ(KISSCamberForDetailLine({"D,1", "d,2", "L,CAMBER,1,5"}, 1), "");
    EXPECT_EQ(KISSCamberForDetailLine({"D,1", "Dummy", "L,CAMBER,1,5"}, 1), "5");
}

// ---- Size descriptions --------------------------------------------------------------

TEST(ImportLayouts, SizeDescriptions) {
    auto parts = [](const std::string &text, int type) {
        const TSizeDescriptionParts p = SplitSizeDescription(text, type);
        return p.Part1 + "|" + p.Part2 + "|" + p.Part3 + "|" + p.Part4;
    };
    EXPECT_EQ(parts("12X26", mtW), "12|26||");
    EXPECT_EQ(parts("1 1/4 x 3/16 x 24 19W4", mtBarGrating), "1 1/4|3/16|24|19W4");
    EXPECT_EQ(parts("6 SCH 40", mtPipe), "6|SCH 40||");
    EXPECT_EQ(parts("6XXS", mtPipe), "6|XXS||");
    EXPECT_EQ(parts("3/4 X 2 1/2", mtShopBolt), "3/4|2 1/2||");
    EXPECT_EQ(parts("4 X 3 X 3/8", mtAngle), "4|3|3/8|");
    // A plate's size splits once: its width keeps whatever follows.
    EXPECT_EQ(parts("1/2 X 12 X 24", mtPlate), "1/2|12 X 24||");
    EXPECT_EQ(parts("4 O.D. X .25", mtRoundTube), "4|.25||");
    // " Dia." goes whole from types 17 to 22 only; other types lose just " Dia".
    EXPECT_EQ(parts("4 Dia. X .25", mtRoundTube), "4|.25||");
    EXPECT_EQ(parts("3/4 Dia. X 2 1/2", mtShopBolt), "3/4|2 1/2||");
    EXPECT_EQ(parts("6 Dia. X 6 X 1/4", mtHSS), "6.|6|1/4|");
    EXPECT_EQ(parts("X12", mtW), "X12|||");
    EXPECT_EQ(parts("BASE PLATE 1X2", mtMiscItem), "BASE PLATE 1X2|||");
}

// ---- Fields of one line -------------------------------------------------------------

class ImportFields : public ::testing::Test {
protected:
    void SetUp() override { EmptyJob(); }

    // The fields of a line of the kind for a type, in a job of the dimension system.
    TMaterialItemEntryFields Fields(uint8_t kind, const std::string &line, int type, char system = 'E') {
        openJob.SetDimensionSystem(system);
        run.ImportFileKind = kind;
        run.ImportLine = line;
        run.KISSImportCamber.clear();
        if (kind == ImportKindKISS) {
            SplitKISSImportLine(line, run.KISSImportFields, ',', '\0');
            int32_t t = 0;
            std::string word;
            KISSMaterialTypeFromFields(run.KISSImportFields, t, word);
        } else if (kind == ImportKindDelimited) {
            SplitDelimitedImportLine(line, run.DelimitedImportFields, ',', '\0');
        }
        TMaterialItemEntryFields fields;
        TImportLineContext context;
        context.InchesJob = openJob.InchesOnlyJob;
        context.MetricJob = openJob.MetricJob;
        PopulateImportLineFields(fields, type, run, context, *prompt);
        return fields;
    }
    // The entry checks' code for the same line (0: accepted).
    int32_t Check(uint8_t kind, const std::string &line, int type) {
        run.ImportFileKind = kind;
        run.ImportLine = line;
        if (kind == ImportKindKISS) {
            SplitKISSImportLine(line, run.KISSImportFields, ',', '\0');
            int32_t t = 0;
            std::string word;
            KISSMaterialTypeFromFields(run.KISSImportFields, t, word);
        } else if (kind == ImportKindDelimited) {
            SplitDelimitedImportLine(line, run.DelimitedImportFields, ',', '\0');
        }
        TMaterialItem item;
        item.MaterialType = type;
        InitNewMaterialItem(item, ToSequenceType(openJob.JobDefaultSequence), openJob.JobDefaultGradePrefixes,
                            openJob.JobDefaultGrades, openJob.JobDefaultGradeSuffixes, openJob.PriceUnits);
        return EnterImportLineWithoutWindow(openJob, TSystemOptions(), run, item, "", 0, nullptr, *prompt)
            .ErrorCode;
    }
    ScopedScriptedPrompt prompt;
};

TEST_F(ImportFields, DelimitedLine) {
    const auto f = Fields(ImportKindDelimited, "B1,2,W,12X26,20'-6,HT1,A572-50,c=1/2,GALV,$12.50,,1.5,2.25,s3", mtW);
    EXPECT_EQ(f.Text(C::PieceMark), "B1");
    EXPECT_EQ(f.Text(C::Quantity), "2");
    EXPECT_EQ(f.Text(C::BeamChannelDepth), "12");
    EXPECT_EQ(f.Text(C::BeamChannelWeight), "26");
    EXPECT_EQ(f.Text(C::Length), "20'-6");
    EXPECT_EQ(f.Text(C::MillMark), "HT1");
    EXPECT_EQ(f.Text(C::Grade), "A572-50");
    EXPECT_EQ(f.Text(C::Camber), "1/2");
    EXPECT_EQ(f.Text(C::Remarks), "GALV");
    EXPECT_EQ(f.Text(C::Price), "12.50");
    EXPECT_EQ(f.Text(C::ShopHours), "1.5");
    EXPECT_EQ(f.Text(C::FieldHours), "2.25");
    EXPECT_EQ(f.Text(C::Sequence), "S3");
    // A line of three fields reads every later field as empty.
    const auto g = Fields(ImportKindDelimited, "B1,2,W", mtW);
    EXPECT_EQ(g.Text(C::BeamChannelDepth), "");
    EXPECT_EQ(g.Text(C::Sequence), "");
}

TEST_F(ImportFields, KISSLengthsInEachJob) {
    const std::string line = "D,1,2,,B1,2,W,12X26,A36,3048";
    EXPECT_EQ(Fields(ImportKindKISS, line, mtW, 'E').Text(C::Length), "10'-0");
    EXPECT_EQ(Fields(ImportKindKISS, line, mtW, 'I').Text(C::Length), "120");
    EXPECT_EQ(Fields(ImportKindKISS, line, mtW, 'M').Text(C::Length), "3048");
    EXPECT_EQ(Fields(ImportKindKISS, "D,1,2,,B1,2,W,12X26,GRADE,abc", mtW).Text(C::Length), "abc");
    // Without a length a beam has none: only a bolt takes the length written after its diameter.
    EXPECT_EQ(Fields(ImportKindKISS, "D,1,2,,B1,2,W,12X26,A36,", mtW).Text(C::Length), "");
    // Millimetres are read to three decimals: 3.9686 mm as 3.969, 2.50016 sixteenths, so 3/16.
    EXPECT_EQ(Fields(ImportKindKISS, "D,1,2,,B1,2,W,12X26,A36,3.9686", mtW, 'E').Text(C::Length), "0'-0 3/16");
    EXPECT_EQ(Fields(ImportKindKISS, "D,1,2,,B1,2,W,12X26,A36,3.9686", mtW, 'I').Text(C::Length), "3/16");
}

TEST_F(ImportFields, Bolts) {
    const auto f = Fields(ImportKindKISS, "D,1,2,,B1,2,HS,3/4 X 2 1/2,A325,", mtShopBolt);
    EXPECT_EQ(f.List(C::BoltDiameter).SelectedText(), "3/4\"");
    EXPECT_EQ(f.Text(C::Length), "0'-2 1/2");
    EXPECT_EQ(Fields(ImportKindKISS, "D,1,2,,B1,2,HS,3/4 X 2 1/2,A325,", mtShopBolt, 'I').Text(C::Length), "2 1/2\"");
    // A bolt's own length stands.
    EXPECT_EQ(Fields(ImportKindKISS, "D,1,2,,B1,2,HS,3/4 X 2 1/2,A325,76.2", mtShopBolt).Text(C::Length), "0'-3");
    const auto g = Fields(ImportKindKISS, "D,1,2,,B1,2,HS,20 X 2 1/2,A325,", mtShopBolt);
    EXPECT_EQ(g.List(C::BoltDiameter).SelectedText(), "13/16\"; invalid");
    // Read to three decimals, 3.5004 is 3.5 and so no millimetres.
    EXPECT_EQ(Fields(ImportKindKISS, "D,1,2,,B1,2,HS,3.5004 X 2 1/2,A325,", mtShopBolt)
                  .List(C::BoltDiameter)
                  .SelectedText(),
              "3.5004\"; invalid");
    EXPECT_EQ(Check(ImportKindKISS, "D,1,2,,B1,2,HS,20 X 2 1/2,A325,", mtShopBolt), 495);
    // A diameter that ends in a digit, 0 to 9, takes the inch mark.
    for (const auto &[written, diameter] : std::vector<std::pair<std::string, std::string>>{
             {"1-1/8", "1 1/8\""}, {"9", "9\"; invalid"}, {"10", "10\"; invalid"}, {"M20", "M20\"; invalid"},
             {"7/8\"", "7/8\""}, {"1A", "1A; invalid"}}) {
        EXPECT_EQ(Fields(ImportKindDelimited, "B1,2,SB," + written + ",0'-3", mtShopBolt)
                      .List(C::BoltDiameter)
                      .SelectedText(),
                  diameter)
            << written;
    }
}

// The weight of one misc item: delimited field 16, columns 70 to 76, KISS field 14; the
// fields on either side hold other numbers.
TEST_F(ImportFields, MiscItemWeightEach) {
    std::string fixed = "M1           2MI";
    fixed.resize(45, ' ');
    fixed += "BRACKET";
    fixed.resize(69, ' ');
    fixed += "1234.50HT1";
    const struct {
        uint8_t kind;
        std::string line;
        const char *weight;
    } cases[] = {
        {ImportKindDelimited, "M1,2,MISC,BRACKET" + std::string(12, ',') + "7.5,12.50,99", "12.50"},
        {ImportKindFixedColumns, fixed, "1234.50"},
        {ImportKindKISS, "D,1,2,,M1,2,MISC,BRACKET" + std::string(6, ',') + "7.5,12.50,99", "12.50"},
    };
    for (const auto &c : cases) {
        const auto f = Fields(c.kind, c.line, mtMiscItem);
        EXPECT_EQ(f.Text(C::MiscItemDescription), "BRACKET") << c.line;
        EXPECT_EQ(f.Text(C::MiscWeight), c.weight) << c.line;
    }
}

TEST_F(ImportFields, PipeStrengths) {
    struct Case {
        const char *description;
        const char *strength;
    };
    const Case cases[] = {{"6 SCH 40", "Sch. 40"},
                          {"6 SCH 40 BE", "Sch. 40"},
                          {"6 XS", "Extra Strong (XS)"},
                          {"6XXS", "Double Extra Strong (XXS)"},
                          {"6 STD", "Standard"},
                          {"6 SCH 45", "Sch. 45; invalid"}};
    for (const Case &c : cases) {
        const auto f = Fields(ImportKindDelimited, std::string("P1,1,PIPE,") + c.description + ",20'-0", mtPipe);
        EXPECT_EQ(f.Text(C::PipeDiameter), "6") << c.description;
        EXPECT_EQ(f.List(C::PipeStrength).SelectedText(), c.strength) << c.description;
    }
    // A line without a description leaves the strength unchosen.
    EXPECT_EQ(Fields(ImportKindDelimited, "P1,1,PIPE", mtPipe).List(C::PipeStrength).SelectedText(), "");
}

TEST_F(ImportFields, FixedColumns) {
    //                    1        10   15 18    24    30    36   41   46
    const std::string plate = "P1           2PL  215   384         1920A36  BASE PL";
    auto f = Fields(ImportKindFixedColumns, plate, mtPlate);
    EXPECT_EQ(f.Text(C::PieceMark), "P1");
    EXPECT_EQ(f.Text(C::Quantity), "2");
    EXPECT_EQ(f.Text(C::Thickness), "6G");
    EXPECT_EQ(f.Text(C::Width), "24");
    EXPECT_EQ(f.Text(C::Length), "10'-0");
    EXPECT_EQ(f.Text(C::Grade), "A36");
    EXPECT_EQ(f.Text(C::Remarks), "BASE PL");
    // A thickness of 209 to 247 sixteenths is gauge 0 to 38; others are sixteenths.
    for (const auto &[value, thickness] : std::vector<std::pair<std::string, std::string>>{
             {"  8", "1/2"}, {"208", "13"}, {"209", "0G"}, {"247", "38G"}, {"248", "15 1/2"}}) {
        f = Fields(ImportKindFixedColumns, "P1           2PL  " + value + "   384", mtPlate);
        EXPECT_EQ(f.Text(C::Thickness), thickness) << value;
    }
    // A line that ends with the grade prefix in column 41 still gives it.
    f = Fields(ImportKindFixedColumns, plate.substr(0, 41), mtPlate);
    EXPECT_EQ(f.Text(C::Grade), "A");
    // The mill mark in columns 77 to 82, the price unit's column 83 right after it.
    std::string marked = plate;
    marked.resize(76, ' ');
    f = Fields(ImportKindFixedColumns, marked + "HT4521E", mtPlate);
    EXPECT_EQ(f.Text(C::MillMark), "HT4521");
    // A main member's description from column 46.
    std::string main = "A1           1MM";
    main.resize(45, ' ');
    EXPECT_EQ(Fields(ImportKindFixedColumns, main + "TRUSS T1", mtMainMember).Text(C::MainMemberDescription),
              "TRUSS T1");
    for (const auto &[value, entry] : std::vector<std::pair<std::string, std::string>>{
             {"10", "#5"}, {"4", "1/4\" Plain"}, {"7", "7; invalid"}}) {
        f = Fields(ImportKindFixedColumns, "R1           2RB  " + value, mtRebar);
        EXPECT_EQ(f.List(C::RebarSize).SelectedText(), entry) << value;
    }
    // A pipe's strength column holds 1 to 3 for the named strengths, else the schedule.
    for (const auto &[value, entry] : std::vector<std::pair<std::string, std::string>>{
             {"1", "Standard"}, {"3", "Double Extra Strong (XXS)"}, {"40", "Sch. 40"}}) {
        f = Fields(ImportKindFixedColumns, "P1           2P   96    " + value, mtPipe);
        EXPECT_EQ(f.List(C::PipeStrength).SelectedText(), entry) << value;
    }
    // A short line reads every missing column as empty.
    f = Fields(ImportKindFixedColumns, "R1           2", mtRebar);
    EXPECT_EQ(f.List(C::RebarSize).SelectedText(), "blank; invalid");
    // Blank sizes and length stay empty, not 0.
    f = Fields(ImportKindFixedColumns, "P1           2PL  8", mtPlate);
    EXPECT_EQ(f.Text(C::Width), "");
    EXPECT_EQ(f.Text(C::Length), "");
}

// With its option on, a plate or checkered plate gets the smaller size first and a bar the
// larger; a gauge is always the thickness, and a metric job compares no sizes.
TEST_F(ImportFields, PlateAndBarStandardisation) {
    const struct {
        const char *line;
        int type;
        bool option;
        char system;
        const char *first; // thickness of a plate, width of a bar
        const char *second;
    } cases[] = {
        {"P1,1,PL,24 X 1/2,2'-0", mtPlate, true, 'E', "1/2", "24"},
        {"P1,1,PL,24 X 1/2,2'-0", mtPlate, false, 'E', "24", "1/2"},
        {"P1,1,PL,1/2 X 24,2'-0", mtPlate, true, 'E', "1/2", "24"},
        {"P1,1,PL,0.5 X 1/2,2'-0", mtPlate, true, 'E', "0.5", "1/2"}, // equal sizes stay
        {"P1,1,PL,24 X 10GA,2'-0", mtPlate, true, 'E', "10GA", "24"},
        {"P1,1,PL,24 X 10GA,2'-0", mtPlate, true, 'M', "10GA", "24"},
        {"P1,1,PL,10GA X 12GA,2'-0", mtPlate, true, 'E', "10GA", "12GA"},
        {"P1,1,PL,10GA X 1/2,2'-0", mtPlate, true, 'E', "10GA", "1/2"},
        {"P1,1,PL,600 X 1/2,2'-0", mtPlate, true, 'M', "600", "1/2"},
        {"P1,1,CP,24 X 1/4,2'-0", mtCheckeredPlate, true, 'E', "1/4", "24"},
        {"P1,1,CP,24 X 1/4,2'-0", mtCheckeredPlate, false, 'E', "24", "1/4"},
        {"B1,1,FB,1/4 X 3,2'-0", mtBar, true, 'E', "3", "1/4"},
        {"B1,1,FB,1/4 X 3,2'-0", mtBar, false, 'E', "1/4", "3"},
    };
    for (const auto &c : cases) {
        run.AttemptToPlacePlateThicknessBeforeWidth = c.option && c.type == mtPlate;
        run.AttemptToPlaceCheckeredPlateThicknessBeforeWidth = c.option && c.type == mtCheckeredPlate;
        run.AttemptToPlaceBarWidthBeforeThickness = c.option && c.type == mtBar;
        const auto f = Fields(ImportKindDelimited, c.line, c.type, c.system);
        const bool bar = c.type == mtBar;
        EXPECT_EQ(f.Text(bar ? C::Width : C::Thickness), c.first) << c.line << " " << c.option << c.system;
        EXPECT_EQ(f.Text(bar ? C::Thickness : C::Width), c.second) << c.line << " " << c.option << c.system;
    }
}

// A fixed-column line of the given texts at their first columns, blank elsewhere.
std::string FixedLine(const std::vector<std::pair<std::size_t, std::string>> &texts) {
    std::string line;
    for (const auto &[column, text] : texts) {
        if (line.size() < column - 1 + text.size())
            line.resize(column - 1 + text.size(), ' ');
        line.replace(column - 1, text.size(), text);
    }
    return line;
}

// Every column of a fixed-column line filled, each field's neighbours with other characters
// (the unused columns 17 and 76 with "#"), so that each field reads exactly its columns.
TEST_F(ImportFields, FixedColumnsAtFullWidth) {
    const std::vector<std::pair<std::size_t, std::string>> common = {
        {1, "ABCDEFGHI"}, {10, "98765"}, {17, "#"},        {36, "19203"},   {41, "A"},
        {42, "5725"},     {76, "#"},     {77, "HT4521"},   {86, "1234.56"}, {93, "12.34"},
        {98, "56.78"},    {103, "sq9z"}, {107, "#"}};
    auto with = [&](std::vector<std::pair<std::size_t, std::string>> texts) {
        texts.insert(texts.begin(), common.begin(), common.end());
        return FixedLine(texts);
    };
    const std::string remarks = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";

    auto f = Fields(ImportKindFixedColumns,
                    with({{15, "W"}, {18, "123456"}, {24, "654321"}, {30, "######"}, {46, remarks}, {83, "123"}}),
                    mtW);
    const std::pair<C, const char *> beam[] = {
        {C::PieceMark, "ABCDEFGHI"}, {C::Quantity, "98765"},    {C::BeamChannelDepth, "123456"},
        {C::BeamChannelWeight, "654321"}, {C::Length, "100'-0 3/16"}, {C::Grade, "A5725"},
        {C::Remarks, remarks.c_str()},    {C::MillMark, "HT4521"},     {C::Camber, "7 11/16"},
        {C::Price, "1234.56"},            {C::ShopHours, "12.34"},     {C::FieldHours, "56.78"},
        {C::Sequence, "SQ9Z"}};
    for (const auto &[control, text] : beam)
        EXPECT_EQ(f.Text(control), text) << static_cast<int>(control);

    // The third size, and sizes that are no numbers kept as they stand.
    f = Fields(ImportKindFixedColumns, with({{15, "L"}, {18, "LEG1ab"}, {24, "LEG2cd"}, {30, "THICK3"}}), mtAngle);
    EXPECT_EQ(f.Text(C::Leg1), "LEG1ab");
    EXPECT_EQ(f.Text(C::Leg2), "LEG2cd");
    EXPECT_EQ(f.Text(C::Thickness), "THICK3");

    // A misc item: description 46-69, weight 70-76, price unit letter 83 alone.
    f = Fields(ImportKindFixedColumns, with({{15, "MI"}, {46, remarks.substr(0, 24)}, {70, "1234.50"}, {83, "L##"}}),
               mtMiscItem);
    EXPECT_EQ(f.Text(C::MiscItemDescription), remarks.substr(0, 24));
    EXPECT_EQ(f.Text(C::MiscWeight), "1234.50");
    EXPECT_EQ(f.List(C::PriceUnit).SelectedText(), "Lb.");
    f = Fields(ImportKindFixedColumns, with({{15, "MM"}, {46, remarks}, {83, "F##"}}), mtMainMember);
    EXPECT_EQ(f.Text(C::MainMemberDescription), remarks);
    EXPECT_EQ(f.List(C::PriceUnit).SelectedText(), "Foot");
}

TEST_F(ImportFields, KISSCamberMillimetresOrInches) {
    const std::string line = "D,1,2,,B1,2,W,12X26,A36,3048";
    run.ImportFileLines = {line, "L,CAMBER,1,25"};
    run.KISSImportCamber = "25";
    run.ImportFileKind = ImportKindKISS;
    run.ImportLine = line;
    SplitKISSImportLine(line, run.KISSImportFields, ',', '\0');
    TMaterialItemEntryFields fields;
    PopulateImportLineFields(fields, mtW, run, TImportLineContext(), *prompt);
    EXPECT_EQ(fields.Text(C::Camber), "1");
    // Millimetres are read to three decimals (25.4 mm is 1"): 3.9686 mm reads as 3.969,
    // 2.50016 sixteenths, so 3/16 (at four decimals it would be 2.49991, so 1/8). A bare
    // number from 9.999 up is millimetres: 9.999 mm is 6.2986 sixteenths, so 3/8.
    for (const auto &[written, camber] : std::vector<std::pair<std::string, std::string>>{
             {"5", "5"}, {"25.400mm", "1"}, {"3.9686mm", "3/16"}, {"9.999", "3/8"}, {"9.9985", "3/8"},
             {"9.998", "9.998"}}) {
        run.KISSImportCamber = written;
        PopulateImportLineFields(fields, mtW, run, TImportLineContext(), *prompt);
        EXPECT_EQ(fields.Text(C::Camber), camber) << written;
    }
}

TEST_F(ImportFields, RebarMeshAndPriceUnit) {
    EXPECT_EQ(Fields(ImportKindDelimited, "R1,1,REBAR,#5,20'-0", mtRebar).List(C::RebarSize).SelectedText(), "#5");
    EXPECT_EQ(Fields(ImportKindDelimited, "R1,1,REBAR,5,20'-0", mtRebar).List(C::RebarSize).SelectedText(), "#5");
    EXPECT_EQ(Fields(ImportKindDelimited, "R1,1,REBAR,1/4 PLAIN,20'-0", mtRebar).List(C::RebarSize).SelectedText(),
              "1/4\" Plain");
    EXPECT_EQ(Fields(ImportKindDelimited, "G1,1,BG,1 1/4 x 3/16 x 24 19-w-4,20'-0", mtBarGrating)
                  .List(C::MeshType)
                  .SelectedText(),
              "19W4");
    // Only a KISS line without a mesh in its size takes one from its remarks (field 11); a
    // delimited line's field 11 is its shop hours.
    for (const auto &[kind, line, mesh] : std::vector<std::tuple<uint8_t, std::string, std::string>>{
             {ImportKindKISS, "D,1,2,,G1,1,BG,1 1/4 x 3/16 x 24,A36,6096,,19-w-4", "19W4"},
             {ImportKindKISS, "D,1,2,,G1,1,BG,1 1/4 x 3/16 x 24 19-w-4,A36,6096,,15W2", "19W4"},
             // Remarks are a mesh only from a digit 1 to 9 on.
             {ImportKindKISS, "D,1,2,,G1,1,BG,1 1/4 x 3/16 x 24,A36,6096,,9-w-4", "9W4; invalid"},
             {ImportKindKISS, "D,1,2,,G1,1,BG,1 1/4 x 3/16 x 24,A36,6096,,0-w-4", "blank; invalid"},
             {ImportKindKISS, "D,1,2,,G1,1,BG,1 1/4 x 3/16 x 24,A36,6096,,19", "blank; invalid"},
             {ImportKindDelimited, "G1,1,BG,1 1/4 x 3/16 x 24,20'-0,,,,,,,1.5", "blank; invalid"}}) {
        EXPECT_EQ(Fields(kind, line, mtBarGrating).List(C::MeshType).SelectedText(), mesh) << line;
    }
    EXPECT_EQ(Fields(ImportKindDelimited, "M1,1,MI,ANCHOR", mtMiscItem).List(C::PriceUnit).SelectedText(), "Each");
    // Every spelling of each price unit, in any case; anything else is kept and marked invalid.
    for (const auto &[written, unit] : std::vector<std::pair<std::string, std::string>>{
             {"", "Each"},    {"e", "Each"},  {"Each", "Each"}, {"H", "100"},   {"100", "100"},
             {"l", "Lb."},    {"lb", "Lb."},  {"LB.", "Lb."},   {"c", "CWT"},   {"Cwt", "CWT"},
             {"F", "Foot"},   {"ft", "Foot"}, {"Ft.", "Foot"},  {"foot", "Foot"}, {"X", "X; invalid"},
             {"feet", "feet; invalid"}}) {
        EXPECT_EQ(Fields(ImportKindDelimited, "M1,1,MI,ANCHOR,,,,,,," + written, mtMiscItem)
                      .List(C::PriceUnit)
                      .SelectedText(),
                  unit)
            << written;
    }
}

// ---- Whole files --------------------------------------------------------------------

TEST_F(Importing, ThreeGoodLinesGiveTheSuccessText) {
    const TImportOutcome outcome = ImportText("B1,2,W,12X26,20'-0\r\nB2,1,W,14X22,10'-0\r\nP1,4,PL,1/2X12,1'-0\r\n", host);
    EXPECT_EQ(outcome.Counters.LinesImported, 3);
    ASSERT_EQ(host.Summaries.size(), 1u);
    EXPECT_EQ(host.Summaries[0], "The import operation of external file test.txt is complete.\r\n\r\n"
                                 "The external file contained 3 lines, and they were all successfully imported.");
    EXPECT_EQ(openJob.JobItemCount, 3);
}

// The host hears of the first imported line once per import, whether or not it switched its
// insert mode then, and undoes only a switch it made.
TEST_F(Importing, TheFirstImportedLineIsReportedOnce) {
    struct CountingHost : THeadlessImportHost {
        using THeadlessImportHost::THeadlessImportHost;
        bool switches = false;
        int firstItems = 0;
        int restores = 0;
        bool FirstItemImported() override {
            ++firstItems;
            return switches;
        }
        void RestoreInsertAbove() override { ++restores; }
    };
    for (const bool switches : {false, true}) {
        EmptyJob();
        CountingHost counting(openJob, *prompt);
        counting.switches = switches;
        ImportText("Mark,Qty,Type,Size\nB1,2,W,12X26,20'-0\nB2,1,W,14X22,10'-0\nP1,4,PL,1/2X12,1'-0\n", counting);
        EXPECT_EQ(openJob.JobItemCount, 3);
        EXPECT_EQ(counting.firstItems, 1) << switches;
        EXPECT_EQ(counting.restores, switches ? 1 : 0);
    }
}

TEST_F(Importing, OneLineAndTwoLinesHaveTheirOwnTexts) {
    ImportText("B1,2,W,12X26,20'-0", host);
    EXPECT_EQ(host.Summaries.back(), "The import operation of external file test.txt is complete.\r\n\r\n"
                                     "The external file contained one line, and it was successfully imported.");
    ImportText("B1,2,W,12X26,20'-0\nB2,2,W,12X26,20'-0", host);
    EXPECT_EQ(host.Summaries.back(), "The import operation of external file test.txt is complete.\r\n\r\n"
                                     "The external file contained two lines, and they were both successfully "
                                     "imported.");
}

TEST_F(Importing, HeaderThenRefusedLineWithPlaceholderAndSummary) {
    const TImportOutcome outcome = ImportText("Mark,Qty,Type,Size\r\nB1,2,W,12X26,20'-0\r\n\r\nB2,1,XYZ12,1\r\n", host);
    EXPECT_EQ(outcome.Counters.LinesRead, 4);
    EXPECT_EQ(outcome.Counters.LinesImported, 1);
    EXPECT_EQ(outcome.Counters.HeaderLines, 1);
    EXPECT_EQ(outcome.Counters.BlankLines, 1);
    EXPECT_EQ(outcome.Counters.ErrorLines, 1);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              (std::vector<std::string>{"Line #4 cannot be imported from the external file.  The line indicates a "
                                        "material type code of XYZ12, and Tarnwick does not recognize that type."}));
    ASSERT_EQ(openJob.JobItemCount, 2);
    EXPECT_EQ(openJob.JobMaterialList[2].MaterialType, mtMiscItem);
    EXPECT_EQ(openJob.JobMaterialList[2].Remarks, "ERROR: IMPORT LINE 4");
    EXPECT_EQ(host.Summaries.back(),
              "All of the lines of the external file test.txt have been processed.  The following summarizes the "
              "results of the import operation:\r\n"
              "   Lines read from external file: 4\r\n\r\n"
              "   Lines successfully imported: 1\r\n\r\n"
              "   Header lines that were ignored (harmless): 1\r\n\r\n"
              "   Blank lines that were ignored (harmless): 1\r\n\r\n"
              "   Lines containing errors that were not manually corrected during the import process: 1\r\n\r\n"
              "   Descriptions of specific errors:\r\n"
              "      Line #4 " +
                  MaterialItemErrorText(999) + "\r\n");
}

// Without errors the summary ends with its last counter line, no blank line after it.
TEST_F(Importing, HeaderAndBlankLinesWithoutErrorsEndTheSummaryAtTheirCount) {
    ImportText("Mark,Qty,Type,Size\r\nB1,2,W,12X26,20'-0\r\n\r\nB2,1,W,14X22,10'-0\r\n", host);
    ASSERT_EQ(openJob.JobItemCount, 2);
    EXPECT_EQ(host.Summaries.back(),
              "All of the lines of the external file test.txt have been processed.  The following summarizes the "
              "results of the import operation:\r\n"
              "   Lines read from external file: 4\r\n\r\n"
              "   Lines successfully imported: 2\r\n\r\n"
              "   Header lines that were ignored (harmless): 1\r\n\r\n"
              "   Blank lines that were ignored (harmless): 1");
}

TEST_F(Importing, CancelAtABadLineStopsTheImport) {
    host.CancelAtFirstBadItem = true;
    host.AddPlaceholders = false;
    const TImportOutcome outcome = ImportText("B1,2,W,99X999,20'-0\nB2,2,W,12X26,20'-0\n", host);
    EXPECT_TRUE(outcome.Aborted);
    EXPECT_EQ(outcome.Counters.LinesRead, 1);
    EXPECT_EQ(openJob.JobItemCount, 0);
    EXPECT_EQ(host.Summaries.back().rfind("An attempt was made to import external file test.txt.  The import "
                                          "operation was canceled",
                                          0),
              0u);
}

// The placeholder box is offered as the user left it on the last bad line, so a user who only
// presses Ok keeps the earlier choice.
TEST_F(Importing, ThePlaceholderBoxKeepsTheLastChoice) {
    struct ChoosingHost : THeadlessImportHost {
        using THeadlessImportHost::THeadlessImportHost;
        // Per question: the box set to a value, or left as offered when empty.
        std::vector<std::optional<bool>> choices;
        std::vector<bool> offered;
        void HandleBadItem(bool placeholderEnabled, bool &placeholderChecked, bool &cancelImport) override {
            offered.push_back(placeholderChecked);
            if (placeholderEnabled && offered.size() <= choices.size() && choices[offered.size() - 1])
                placeholderChecked = *choices[offered.size() - 1];
            cancelImport = false;
        }
    };
    ChoosingHost choosing(openJob, *prompt);
    choosing.choices = {false, std::nullopt, true, std::nullopt};
    ImportText(
        "B1,2,W,12X26,20'-0\nB2,1,XYZ12,1\nB3,1,XYZ12,1\nB4,1,XYZ12,1\nB5,1,XYZ12,1\nB6,2,W,12X26,20'-0\n"
        "B7,2,W,12X26,20'-0\nB8,2,W,12X26,20'-0\n",
        choosing);
    EXPECT_EQ(choosing.offered, (std::vector<bool>{true, false, false, true}));
    std::vector<std::string> marksAndRemarks;
    for (int k = 1; k <= openJob.JobItemCount; ++k)
        marksAndRemarks.push_back(TrimBlanks(openJob.JobMaterialList[k].PieceMark) + "|" +
                                  TrimBlanks(openJob.JobMaterialList[k].Remarks));
    EXPECT_EQ(marksAndRemarks, (std::vector<std::string>{"B1|", "|ERROR: IMPORT LINE 4",
                                                         "|ERROR: IMPORT LINE 5", "B6|", "B7|", "B8|"}));
}

// After six, the next line decides the kind; fixed columns where it tells nothing.
TEST_F(Importing, OneCommaLinesAreHeadersUntilSixThenFixedColumns) {
    const struct {
        const char *item;
        uint8_t kind;
        int32_t type;
        int32_t refused;
    } cases[] = {{"P1           2PL  8     384         1920\n", ImportKindFixedColumns, mtPlate, 0},
                 {"B1,2,W,12X26,20'-0\n", ImportKindDelimited, mtW, 0},
                 // A seventh title is no header: its delimiters make the file delimited and
                 // it is refused as an item, with a placeholder before the beam.
                 {"Mark,Qty,Type,Size\nB1,2,W,12X26,20'-0\n", ImportKindDelimited, mtW, 1}};
    for (const auto &c : cases) {
        EmptyJob();
        std::string file;
        for (int k = 0; k < 6; ++k)
            file += "Title,here\n";
        file += c.item;
        const TImportOutcome outcome = ImportText(file, host);
        EXPECT_EQ(outcome.Counters.HeaderLines, 6) << c.item;
        EXPECT_EQ(outcome.Counters.ErrorLines, c.refused) << c.item;
        EXPECT_EQ(outcome.Counters.LinesImported, 1) << c.item;
        EXPECT_EQ(run.ImportFileKind, c.kind) << c.item;
        ASSERT_EQ(openJob.JobItemCount, 1 + c.refused) << c.item;
        EXPECT_EQ(openJob.JobMaterialList[1].MaterialType, c.refused ? mtMiscItem : c.type) << c.item;
        EXPECT_EQ(openJob.JobMaterialList[1 + c.refused].MaterialType, c.type) << c.item;
    }
}

TEST_F(Importing, MainMemberQuantityCorrection) {
    // Two-digit quantities: 12 assemblies, 15 angles of a2 in each.
    const std::string file = "A1,12,MM,TRUSS\nA1,1,W,12X26,20'-0\na2,15,L,3X3X1/4,1'-0\nB1,1,MM,BEAM\nb1,1,PL,1/2X6,1'-0\n";
    prompt->answers = {PromptAnswer::Yes};
    ImportText(file, host);
    ASSERT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), 1u);
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo)[0],
              "The import file appears to have quantity errors in which Main Member quantities are not properly "
              "reflected in the quantities of the items that make up the assembly.\r\n\r\nFor example, this job "
              "contains a Main Member heading with shipping mark A1 and quantity 12.  However, the first actual item "
              "beneath A1 has a quantity of 1.  That item quantity probably should be 12 rather than 1.\r\n\r\nDo "
              "you want the system to automatically correct this quantity error and further ones that occur during "
              "this import session?");
    // The SDS/2 heading A1 with the same quantity as the item below it was deleted (the
    // host's choice); every line up to the next main member was multiplied.
    ASSERT_EQ(openJob.JobItemCount, 4);
    EXPECT_EQ(openJob.JobMaterialList[1].PieceMark, "A1");
    EXPECT_EQ(openJob.JobMaterialList[1].Quantity, 12);
    EXPECT_EQ(openJob.JobMaterialList[2].Quantity, 180);
    EXPECT_EQ(openJob.JobMaterialList[3].MaterialType, mtMainMember);
    EXPECT_EQ(openJob.JobMaterialList[4].Quantity, 1);
    EXPECT_EQ(host.SDS2DialogsShown, 1);

    EmptyJob();
    prompt->answers = {PromptAnswer::No};
    ImportText(file, host);
    EXPECT_EQ(openJob.JobMaterialList[2].Quantity, 1);
    EXPECT_EQ(openJob.JobMaterialList[3].Quantity, 15);

    // A first item that already counts every assembly is no error: nothing is asked.
    EmptyJob();
    prompt->answers = {PromptAnswer::Yes};
    const std::size_t asked = prompt->Texts(PromptKind::ConfirmYesNo).size();
    ImportText("A1,2,MM,TRUSS\nA1,2,W,12X26,20'-0\na2,1,L,3X3X1/4,1'-0\n", host);
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), asked);
    ASSERT_EQ(openJob.JobItemCount, 2);
    EXPECT_EQ(openJob.JobMaterialList[1].Quantity, 2);
    EXPECT_EQ(openJob.JobMaterialList[2].Quantity, 1);
}

// The correction reads a quantity as a whole number above 0 that fits 32 bits, leading
// zeros left aside; any other second field leaves the line out of it.
TEST_F(Importing, MainMemberQuantityCorrectionReadsWholeNumbers) {
    const struct {
        const char *main;
        const char *item;
        bool asked;
    } cases[] = {
        {"12", "000000000001", true},  {"2147483647", "1", true},  {"2147483648", "1", false},
        {"99999999999", "1", false},   {"12", "0", false},         {"12", "1.0", false},
        {"0", "1", false},
    };
    for (const auto &c : cases) {
        EmptyJob();
        prompt->records.clear();
        prompt->answers = {PromptAnswer::No};
        ImportText(std::string("A1,") + c.main + ",MM,TRUSS\nA1," + c.item + ",W,12X26,20'-0\n", host);
        EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), c.asked ? 1u : 0u) << c.main << " " << c.item;
    }
}

// Only a line of the job is the watched heading: not one past its end that a shorter job
// left behind.
TEST_F(Importing, TheWatchedHeadingIsALineOfTheJob) {
    TMaterialItem heading;
    heading.MaterialType = mtMainMember;
    heading.PieceMark = "A1";
    heading.Quantity = 2;
    openJob.JobMaterialList[1] = heading;
    openJob.JobMaterialList[2] = heading;
    openJob.JobItemCount = 1;
    EXPECT_TRUE(IsWatchedMainMemberLine(openJob, 0, "A1", 2));
    EXPECT_FALSE(IsWatchedMainMemberLine(openJob, 1, "A1", 2));
    EXPECT_FALSE(IsWatchedMainMemberLine(openJob, -1, "A1", 2));
    EXPECT_FALSE(IsWatchedMainMemberLine(openJob, 0, "A1", 3));
    EXPECT_FALSE(IsWatchedMainMemberLine(openJob, 0, "", 2));
}

TEST_F(Importing, SDS2HeadingOnlyTheMatchingMainMemberOfThisRunIsDeleted) {
    // A main member already in the job before the import is never watched.
    ImportText("A1,2,MM,TRUSS\n", host);
    ASSERT_EQ(openJob.JobItemCount, 1);
    ImportText("A1,2,W,12X26,20'-0\n", host);
    EXPECT_EQ(openJob.JobItemCount, 2);
    EXPECT_EQ(host.SDS2DialogsShown, 0);
    // Lower case keeps both lines; every letter of the mark goes to lower case, A to Z.
    EmptyJob();
    host.SDS2Choice = TSDS2MajorMarkCorrectionMode::ConvertMarkOfActualMarkToLowerCase;
    ImportText("AZ1,2,MM,TRUSS\nAZ1,2,W,12X26,20'-0\n", host);
    ASSERT_EQ(openJob.JobItemCount, 2);
    EXPECT_EQ(openJob.JobMaterialList[2].PieceMark, "az1");
    // A line of another mark keeps its own.
    EmptyJob();
    ImportText("A1,2,MM,TRUSS\nB1,2,W,12X26,20'-0\n", host);
    ASSERT_EQ(openJob.JobItemCount, 2);
    EXPECT_EQ(openJob.JobMaterialList[2].PieceMark, "B1");
}

TEST_F(Importing, KISSAssemblyMarkAskedOnce) {
    const std::string file = "KISS,1.0,,\r\nH,header\r\nD,1,2,B12,p1,1,L,3X3X1/4,A36,305\r\n"
                             "D,1,2,B13,p2,1,L,3X3X1/4,A36,305\r\n* comment\r\nL,CAMBER,1,1/2\r\n"
                             "Hello\r\n"; // no comma after its letter: no header
    prompt->answers = {PromptAnswer::Yes};
    const TImportOutcome outcome = ImportText(file, host);
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), 1u);
    EXPECT_EQ(outcome.Counters.HeaderLines, 2);
    EXPECT_EQ(outcome.Counters.ExtraneousLines, 3);
    ASSERT_EQ(openJob.JobItemCount, 2);
    EXPECT_EQ(openJob.JobMaterialList[1].PieceMark, "B12");
    EXPECT_EQ(openJob.JobMaterialList[2].PieceMark, "B13");
}

// A header whose 66th and 67th characters are ",T" marks a metric KISS file.
TEST_F(Importing, MetricKISSHeaderWarnsAndGoesOn) {
    const std::string filler(63, 'x');
    const struct {
        std::string header;
        bool warns;
    } cases[] = {
        {"H," + filler + ",T", true},  {"H," + filler + ",t", true},        {"h," + filler + ",T,more", true},
        {"H," + filler + ",E", false}, {"H," + filler + "xT", false},       {"H," + filler + ",", false},
    };
    for (const auto &c : cases) {
        EmptyJob();
        prompt->records.clear();
        ImportText("KISS,1.0,\n" + c.header + "\nD,1,2,,B1,1,W,12X26,A36,3048\n", host);
        EXPECT_EQ(prompt->Texts(PromptKind::Warning),
                  c.warns ? std::vector<std::string>{MetricKISSFileWarning} : std::vector<std::string>{})
            << c.header;
        EXPECT_EQ(openJob.JobItemCount, 1) << c.header;
    }
}

TEST_F(Importing, KISSSourceWarningCanCancelAndBeHidden) {
    host.CancelKISSImport = true;
    const TImportOutcome outcome = ImportText("KISS,1.0,Produced by Tekla\nD,1,2,,B1,1,W,12X26,A36,3048\n", host);
    EXPECT_TRUE(outcome.Aborted);
    EXPECT_EQ(openJob.JobItemCount, 0);
    const auto warning = KISSSourceWarningFor("kiss,1.0,soft steel");
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->SettingsKey, "HideShouldNotImportKISSFilesFromSoftSteel");
    EXPECT_EQ(KISSSourceWarningFor("KISS,1.0,SoftScan Soft Steel")->SettingsKey,
              "HideShouldNotImportKISSFilesFromSoftScan");
    EXPECT_FALSE(KISSSourceWarningFor("KISS,1.0,P2 Programs"));
    // Each source by each of its names.
    const std::pair<const char *, const char *> sources[] = {
        {"KISS,1.0,Tarnwick 16.1", "HideShouldNotImportKISSFilesFromBRKIndustriesDialog"},
        {"KISS,1.0,Brennick Industries", "HideShouldNotImportKISSFilesFromBRKIndustriesDialog"},
        {"KISS,1.0,Produced by CDS", "HideShouldNotImportKISSFilesFromComputerDetailingService"},
        {"KISS,1.0,computer detailing service", "HideShouldNotImportKISSFilesFromComputerDetailingService"},
        {"KISS,1.0,VeraPlan", "HideShouldNotImportKISSFilesFromVeraPlan"},
        {"KISS,1.0,SDS/2", "HideShouldNotImportKISSFilesFromSDS2"},
        {"KISS,1.0,Design Data", "HideShouldNotImportKISSFilesFromSDS2"},
        {"KISS,1.0,P2 Programs AC2KISS", "HideShouldNotImportKISSFilesFromP2Programs"},
    };
    for (const auto &[line, key] : sources) {
        const auto found = KISSSourceWarningFor(line);
        ASSERT_TRUE(found) << line;
        EXPECT_EQ(found->SettingsKey, key) << line;
    }
    TSettingsList settings;
    SaveBooleanSetting(ImportWarningSettingsForm, "HideShouldNotImportKISSFilesFromTekla", true, settings);
    bool shown = false;
    EXPECT_FALSE(AskUserWhetherToAbortKISSImport("KISS,1.0,TEKLA", settings, [&](const std::string &, bool &) {
        shown = true;
        return true;
    }));
    EXPECT_FALSE(shown);
}

TEST_F(Importing, DefaultSequenceForLinesWithoutOne) {
    run.ImportDefaultSequence = "S9";
    ImportText("B1,2,W,12X26,20'-0\nB2,2,W,12X26,20'-0,,,,,,,,,s1\n", host);
    EXPECT_EQ(TrimBlanks(openJob.JobMaterialList[1].Sequence), "S9");
    EXPECT_EQ(TrimBlanks(openJob.JobMaterialList[2].Sequence), "S1");
}

TEST_F(Importing, AFailureMidFileReportsTheErrorAfterTheSummary) {
    struct FailingHost : THeadlessImportHost {
        explicit FailingHost(Prompt &prompt) : THeadlessImportHost(openJob, prompt) {}
        int32_t EnterImportedItem(TImportState &state, const TMaterialItem &item, const std::string &mark,
                                  int32_t quantity, TMaterialItem &accepted) override {
            if (openJob.JobItemCount == 1)
                throw std::runtime_error("The disk is full.");
            return THeadlessImportHost::EnterImportedItem(state, item, mark, quantity, accepted);
        }
    } failing{*prompt};
    const TImportOutcome outcome = ImportText("B1,2,W,12X26,20'-0\nB2,2,W,12X26,20'-0\nB3,2,W,12X26,20'-0\n", failing);
    EXPECT_EQ(outcome.Failure, "The disk is full.");
    EXPECT_EQ(openJob.JobItemCount, 1);
    ASSERT_EQ(failing.Summaries.size(), 1u);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              (std::vector<std::string>{"The import of test.txt was stopped by an error after 1 line was "
                                        "imported:\r\n\r\nThe disk is full."}));
}

TEST_F(Importing, TheJobsLineLimitStopsTheImportWithOneMessage) {
    openJob.JobItemCount = MaxMaterialItems - 1;
    const TImportOutcome outcome =
        ImportText("B1,2,W,12X26,20'-0\nB2,2,W,12X26,20'-0\nB3,2,W,12X26,20'-0\nB4,2,W,12X26,20'-0\n", host);
    EXPECT_EQ(prompt->AllTexts(), (std::vector<std::string>{TooManyItemsInJobMessage}));
    EXPECT_EQ(host.BadItemDialogsShown, 0);
    EXPECT_TRUE(outcome.Aborted);
    EXPECT_EQ(outcome.Counters.LinesRead, 2);
    EXPECT_EQ(openJob.JobItemCount, MaxMaterialItems);
    ASSERT_EQ(host.Summaries.size(), 1u);
    EXPECT_EQ(
        host.Summaries[0],
        "An attempt was made to import external file test.txt.  The import operation was canceled, so "
        "some of the external file's lines were not processed.  The following summarizes actions only "
        "up to the point of cancellation:\r\n"
        "   Lines read from external file: 2\r\n\r\n"
        "   Lines successfully imported: 1\r\n\r\n"
        "   Lines containing errors that were not manually corrected during the import process: 1\r\n\r\n"
        "   Descriptions of specific errors:\r\n"
        "      Line #2 No new items can be added.  Adding another item would cause the job to exceed the "
        "maximum of 15000 material lines per job.\r\n");
}

// Lines of other types can still go in; the full type's lines are refused after the
// limit's one message, without the bad-item dialog or a placeholder.
TEST_F(Importing, AFullTypeRefusesItsLinesAndTheImportGoesOn) {
    openJob.JobLineCountByType[mtW] = MaxItemsPerMaterialType - 1;
    const TImportOutcome outcome =
        ImportText("B1,2,W,12X26,20'-0\nB2,2,W,12X26,20'-0\nP1,4,PL,1/2X12,1'-0\nB3,2,W,12X26,20'-0\n", host);
    EXPECT_EQ(prompt->AllTexts(), (std::vector<std::string>{"No further W Shapes can be added.  Adding another one "
                                                            "would exceed the maximum of 10000 lines per "
                                                            "material type."}));
    EXPECT_EQ(host.BadItemDialogsShown, 0);
    EXPECT_FALSE(outcome.Aborted);
    EXPECT_EQ(outcome.Counters.LinesImported, 2);
    EXPECT_EQ(outcome.Counters.ErrorLines, 2);
    ASSERT_EQ(openJob.JobItemCount, 2);
    EXPECT_EQ(openJob.JobMaterialList[1].PieceMark, "B1");
    EXPECT_EQ(openJob.JobMaterialList[2].PieceMark, "P1");
    // Each left-out line is described by the limit that kept it out.
    ASSERT_EQ(host.Summaries.size(), 1u);
    for (const char *line : {"Line #2 ", "Line #4 "})
        EXPECT_NE(host.Summaries[0].find(std::string("      ") + line +
                                         "No further W Shapes can be added.  Adding another one would exceed "
                                         "the maximum of 10000 lines per material type.\r\n"),
                  std::string::npos)
            << line;
}

std::string Repeated(const std::string &line, int count) {
    std::string text;
    for (int k = 0; k < count; ++k)
        text += line + "\n";
    return text;
}

// Printable junk: lines of 40 to 119 pseudo-random printable characters, the same every run.
std::string PrintableJunk(std::size_t size) {
    std::string text;
    uint32_t state = 4242;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    while (text.size() < size) {
        const std::size_t length = 40 + next() % 80;
        for (std::size_t k = 0; k < length; ++k)
            text += static_cast<char>(' ' + next() % 95);
        text += "\r\n";
    }
    return text;
}

// Files that only look like item files, each of a kind met in use.
const std::string ReadmeWithMillimetres = "Frame kit assembly notes\n\n"
                                          "Set width 1200mm for the long frames.\n"
                                          "Cut ends to 25mm\n"
                                          "Set depth 450 mm plus the flange allowance.\n"
                                          "Drill holes 14mm diameter at the marked centres.\n"
                                          "Keep gaps of 3 mm between the panels.\n"
                                          "Pack the kit with the fixings listed on the sheet.\n"
                                          "Set width 2400mm for the outer frames.\n"
                                          "Tighten every bolt to the torque on the drawing.\n";
const std::string ShopStockList =
    "Item,Qty,Size,Colour\nT-shirt,12,S,red\nT-shirt,8,M,blue\nHoodie,5,L,black\n"
    "Hoodie,3,XL,grey\nCap,20,M,green\nScarf,7,S,navy\n";
const std::string BankExport = "Date,Amount,Type,Description\n2026-12-01,125.00,C,Salary December\n"
                               "2026-12-02,45.10,D,Groceries\n2026-12-03,12.99,D,Books\n"
                               "2026-12-04,300.00,C,Refund\n2026-12-05,60.00,D,Fuel\n";
std::string ServerLog() {
    std::string log = "Date,Level,Message\n";
    for (int k = 0; k < 3000; ++k)
        log += "2026-12-15 23:" + std::to_string(k % 60) + ",INFO,worker " + std::to_string(k) + " started\n";
    return log;
}

// A good line, a line of an unknown type and one the entry checks refuse (no such W size).
const std::string GoodLine = "B1,2,W,12X26,20'-0";
const std::string UnknownTypeLine = "B9,1,XYZ12,1";
const std::string RefusedSizeLine = "B8,1,W,12X999,20'-0";

// Good and bad lines taken in turn while both last, then the rest of either.
std::string Interleaved(int good, int bad) {
    std::string text;
    for (int k = 0; k < std::max(good, bad); ++k) {
        if (k < good)
            text += GoodLine + "\n";
        if (k < bad)
            text += (k % 2 == 0 ? UnknownTypeLine : RefusedSizeLine) + "\n";
    }
    return text;
}

// The file is judged by its first lines that are not blank: it needs a whole item line (a
// type code alone is not enough), and more than 20 bad lines must not outnumber the good.
TEST_F(Importing, AFileIsJudgedByItsWholeAndBadItemLines) {
    const std::string good = "B1,2,W,12X26,20'-0\n";
    const struct {
        const char *name;
        std::string text;
        bool importable;
    } cases[] = {
        {"titled delimited", "Mark,Qty,Type,Size\n" + good, true},
        {"KISS", "KISS,1.0,Someone\nH,Job,Title\n*comment\nD,1,,A1,a1,2,W,12X26,A992,240\n", true},
        {"item after 100 blank lines", std::string(100, '\n') + good, true},
        {"item after 2000 blank lines", std::string(2000, '\n') + good, true},
        {"unknown types before good lines", Repeated("B9,1,XYZ12,1", 3) + Repeated(good, 5), true},
        {"100 unknown types before as many good lines", Repeated("B9,1,XYZ12,1", 100) + Repeated(good, 100),
         true},
        {"one good line in three", Repeated("B9,1,W,12X999,20'-0\n" + good + "B9,1,XYZ12,1", 10), true},
        {"2 good then 3 of an unknown type", Repeated(good, 2) + Repeated(UnknownTypeLine, 3), true},
        {"3 bad, none good", Interleaved(0, 3), false},
        {"1 good, 20 bad", Interleaved(1, 20), true},
        {"1 good, 21 bad", Interleaved(1, 21), false},
        {"10 good interleaved with 11 bad", Interleaved(10, 11), true},
        {"20 good, 21 bad", Interleaved(20, 21), false},
        {"21 good, 21 bad", Interleaved(21, 21), true},
        {"21 good, 22 bad", Interleaved(21, 22), false},
        {"60 good, 59 bad", Interleaved(60, 59), true},
        // Only the first 1000 lines that are not blank are judged.
        {"999 bad, then good", Repeated(UnknownTypeLine, 999) + Repeated(good, 2000), false},
        {"1000 good, then bad", Repeated(good, 1000) + Repeated(UnknownTypeLine, 2000), true},
        {"499 good, 500 bad, then good", Interleaved(499, 500) + Repeated(good, 10), true},
        {"500 good, 500 bad, then bad", Interleaved(500, 500) + Repeated(UnknownTypeLine, 10), true},
        {"server log", ServerLog(), false},
        {"README with mm in columns 15-16", ReadmeWithMillimetres, false},
        {"shop stock list", ShopStockList, false},
        {"bank export", BankExport, false},
        {"1 MB of printable junk", PrintableJunk(1 << 20), false},
        {"KISS without a detail line", "KISS,1.0,Someone\nH,Job,Title\n" + Repeated("*", 120), false},
        // A detail line is judged with the camber line below it.
        {"KISS with cambers",
         "KISS,1.0,Someone\n" + Repeated("D,1,,A1,a1,2,W,12X26,A992,240\nL,CAMBER,1,1/2", 3), true},
        {"KISS with refused cambers",
         "KISS,1.0,Someone\n" + Repeated("D,1,,A1,a1,2,W,12X26,A992,240\nL,CAMBER,1,abc", 3), false},
        {"empty", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ImportFileHoldsItemLines(DecodeImportFileBytes(c.text), run, openJob, host.SystemOptions),
                  c.importable)
            << c.name;
}

// Lines of an unknown type before the good ones, after a title line: one error and one
// placeholder each, then the good lines, after 100 blank lines too.
TEST_F(Importing, UnknownTypesBeforeGoodLinesGetAnErrorAndAPlaceholderEach) {
    const TImportOutcome outcome =
        ImportText(std::string(100, '\n') + "Mark,Qty,Type,Size\nB1,1,XYZ12,1\nB2,1,QQ,1\n" +
                       Repeated("B3,2,W,12X26,20'-0", 3),
                   host);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              (std::vector<std::string>{
                  "Line #102 cannot be imported from the external file.  The line indicates a "
                  "material type code of XYZ12, and Tarnwick does not recognize that type.",
                  "Line #103 cannot be imported from the external file.  The line indicates a "
                  "material type code of QQ, and Tarnwick does not recognize that type."}));
    EXPECT_EQ(host.BadItemDialogsShown, 2);
    EXPECT_EQ(outcome.Counters.BlankLines, 100);
    EXPECT_EQ(outcome.Counters.HeaderLines, 1);
    EXPECT_EQ(outcome.Counters.LinesImported, 3);
    std::vector<std::string> added;
    for (int k = 1; k <= openJob.JobItemCount; ++k)
        added.push_back(openJob.JobMaterialList[k].PieceMark + "|" +
                        TrimBlanks(openJob.JobMaterialList[k].Remarks.substr(0, 24)));
    EXPECT_EQ(added, (std::vector<std::string>{"|ERROR: IMPORT LINE 102", "|ERROR: IMPORT LINE 103", "B3|",
                                               "B3|", "B3|"}));
}

// A short file with a few bad lines is no flood: its good lines go in, and each bad line is
// met with its own message and placeholder where it stands.
TEST_F(Importing, AFewBadLinesAmongGoodOnesAreRefusedOneByOne) {
    const TImportOutcome outcome = ImportText(Repeated(GoodLine, 2) + "B7,1,ZZ,1\nB8,1,QQ,1\nB9,1,XYZ12,1\n", host);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              (std::vector<std::string>{"Line #3 cannot be imported from the external file.  The line indicates a "
                                        "material type code of ZZ, and Tarnwick does not recognize that type.",
                                        "Line #4 cannot be imported from the external file.  The line indicates a "
                                        "material type code of QQ, and Tarnwick does not recognize that type.",
                                        "Line #5 cannot be imported from the external file.  The line indicates a "
                                        "material type code of XYZ12, and Tarnwick does not recognize that type."}));
    EXPECT_EQ(host.BadItemDialogsShown, 3);
    EXPECT_EQ(outcome.Counters.LinesRead, 5);
    EXPECT_EQ(outcome.Counters.LinesImported, 2);
    EXPECT_EQ(outcome.Counters.ErrorLines, 3);
    std::vector<std::string> added;
    for (int k = 1; k <= openJob.JobItemCount; ++k)
        added.push_back(openJob.JobMaterialList[k].PieceMark + "|" +
                        TrimBlanks(openJob.JobMaterialList[k].Remarks.substr(0, 24)));
    EXPECT_EQ(added, (std::vector<std::string>{"B1|", "B1|", "|ERROR: IMPORT LINE 3", "|ERROR: IMPORT LINE 4",
                                               "|ERROR: IMPORT LINE 5"}));

    // Ten good lines and eleven bad, taken in turn: every good line goes in.
    EmptyJob();
    THeadlessImportHost interleaved(openJob, *prompt);
    const TImportOutcome mixed = ImportText(Interleaved(10, 11), interleaved);
    EXPECT_EQ(interleaved.BadItemDialogsShown, 11);
    EXPECT_EQ(interleaved.BadLineQuestions, 0);
    EXPECT_EQ(mixed.Counters.LinesRead, 21);
    EXPECT_EQ(mixed.Counters.LinesImported, 10);
    EXPECT_EQ(mixed.Counters.ErrorLines, 11);
    EXPECT_EQ(openJob.JobLineCountByType[mtW], 10);
    EXPECT_EQ(openJob.JobLineCountByType[mtMiscItem], 11);
}

TEST_F(Importing, JunkIsRefusedWithOneMessageAndTheJobUntouched) {
    for (const std::string &junk :
         {ServerLog(), ReadmeWithMillimetres, ShopStockList, BankExport, PrintableJunk(1 << 20)}) {
        EmptyJob();
        prompt->records.clear();
        THeadlessImportHost junkHost(openJob, *prompt);
        const TImportOutcome outcome = ImportText(junk, junkHost);
        EXPECT_EQ(
            prompt->AllTexts(),
            (std::vector<std::string>{
                "The file test.txt cannot be imported.  Fewer than half of the lines among its first 1000 "
                "lines that are not blank are material items that Tarnwick can import (a KISS detail "
                "line, or a delimited or fixed-column line with a recognized material type code, a "
                "quantity and a description that Tarnwick accepts), so it is not a file of material "
                "items.  Nothing was imported."}))
            << junk.substr(0, 20);
        EXPECT_EQ(outcome.Counters.LinesRead, 0);
        EXPECT_TRUE(junkHost.Summaries.empty());
        EXPECT_EQ(junkHost.BadItemDialogsShown, 0);
        EXPECT_EQ(openJob.JobItemCount, 0);
    }
}

// Ten refused lines in a row ask once whether to go on; No ends the import there and takes
// the file's lines out of the job again.
TEST_F(Importing, ManyBadLinesInARowAskOnceWhetherToGoOn) {
    const std::string text =
        Repeated("B1,2,W,12X26,20'-0", 12) + Repeated("B9,1,XYZ12,1", 12) + "B2,2,W,12X26,20'-0\n";
    for (const bool goOn : {false, true}) {
        EmptyJob();
        openJob.JobItemCount = 1;
        openJob.JobMaterialList[1] = TMaterialItem();
        openJob.JobMaterialList[1].MaterialType = mtPlate;
        openJob.JobMaterialList[1].PieceMark = "P0";
        openJob.JobLineCountByType[mtPlate] = 1;
        THeadlessImportHost answering(openJob, *prompt);
        answering.GoOnAfterManyBadLines = goOn;
        const TImportOutcome outcome = ImportText(text, answering);
        EXPECT_EQ(answering.BadLineQuestions, 1) << goOn;
        EXPECT_EQ(outcome.Aborted, !goOn);
        EXPECT_EQ(outcome.LinesTakenOut, !goOn);
        EXPECT_EQ(answering.LinesTakenOut, goOn ? 0 : 1);
        EXPECT_EQ(outcome.Counters.LinesRead, goOn ? 25 : 22);
        EXPECT_EQ(outcome.Counters.ErrorLines, goOn ? 12 : 10);
        // Twelve good lines, a placeholder for each refused line and the last good line.
        EXPECT_EQ(openJob.JobItemCount, goOn ? 1 + 12 + 12 + 1 : 1);
        EXPECT_EQ(openJob.JobMaterialList[1].PieceMark, "P0");
        EXPECT_EQ(openJob.JobLineCountByType[mtW], goOn ? 13 : 0);
        EXPECT_EQ(openJob.JobLineCountByType[mtMiscItem], goOn ? 12 : 0);
        EXPECT_EQ(openJob.JobChangeCount, goOn ? 25 : 0);
        ASSERT_EQ(answering.Summaries.size(), 1u);
        EXPECT_EQ(answering.Summaries[0].find("nothing of the external file was kept") != std::string::npos,
                  !goOn);
    }
    // The window's host asks the user: No ends the import, Yes goes on.
    for (const auto &[answer, goOn] : {std::pair{PromptAnswer::No, false}, std::pair{PromptAnswer::Yes, true}}) {
        prompt->answers = {answer};
        THeadlessImportHost asking(openJob, *prompt);
        EXPECT_EQ(asking.TImportHost::GoOnAfterBadLines(GoOnAfterBadImportLinesQuestion(10)), goOn);
    }
    EXPECT_EQ(
        GoOnAfterBadImportLinesQuestion(10),
        "The last 10 lines of the external file could not be imported, one after the other.  The file may "
        "not be a file of material items.\r\n\r\nDo you want to go on with the import?  If you choose No, "
        "the import stops here, and the lines already imported from this file are taken out of the job "
        "again, so nothing of the file is kept.");
}

TEST_F(Importing, JunkBytesGiveOneMessageAndLeaveTheJob) {
    openJob.JobItemCount = 1;
    const TImportOutcome outcome = ImportText(JunkBytes(1 << 20), host);
    EXPECT_EQ(prompt->AllTexts(), (std::vector<std::string>{"The file test.txt cannot be imported.  It contains "
                                                            "binary data, so it is not a text file of material "
                                                            "items."}));
    EXPECT_TRUE(host.Summaries.empty());
    EXPECT_EQ(outcome.Counters.LinesRead, 0);
    EXPECT_EQ(openJob.JobItemCount, 1);
    EXPECT_EQ(openJob.JobChangeCount, 0);
}

// ---- Golden files --------------------------------------------------------------------

std::string ReadText(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST_F(Importing, GoldenFiles) {
    int cases = 0;
    for (const auto &entry : std::filesystem::directory_iterator(TWK_TEST_DATA_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("import-", 0) != 0)
            continue;
        ++cases;
        EmptyJob(ReadText(entry.path() / "system.txt").front());
        THeadlessImportHost golden(openJob, *prompt);
        std::string input;
        for (const char *file : {"input.txt", "input.csv", "input.kss"})
            if (std::filesystem::exists(entry.path() / file))
                input = ReadText(entry.path() / file);
        prompt->answers = {PromptAnswer::Yes, PromptAnswer::Yes};
        ImportBytesWithoutWindow("input", input, run, golden);
        std::string shown;
        for (const std::string &line : ShownJob())
            shown += line + "\n";
        EXPECT_EQ(shown, ReadText(entry.path() / "expected.txt")) << name;
    }
    EXPECT_GT(cases, 0);
}

} // namespace
} // namespace twk
