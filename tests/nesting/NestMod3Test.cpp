/*
 * Checks the binary layout of the plate-nesting stock list, the files that hold it, and the
 * routines that sort, merge and convert its records. A stored list is a count word, 22 words per
 * record and two closing words for the longest stock lengths, in 16-bit words with the low byte
 * first. Layout tests encode records built by Plate(), look at single words through WordAt(), and
 * feed the decoder bytes made by Words() without help from the encoder. File tests do the same
 * through a temporary root, and the list tests work in memory.
 */
#include "nesting/NestMod3.h"

#include "common/TempDir.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "platform/Error.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

using test::ReadAllBytes;
using test::WriteAllBytes;

// Holds one record of each accepted type. Comparing with stored bytes catches a layout change made
// alike in the reader and the writer, which a round trip would miss.
const std::string kGoldenStock =
    std::string(TWK_TEST_DATA_DIR) + "/nesting/plate-stock-three-types/PlatVals.0001";

// Takes a word index, not a byte index: index 5 reads bytes 10 and 11. The unsigned casts stop a
// byte such as 0x80 from being widened as a negative number and spoiling the other half; the outer
// cast then gives the whole word its sign.
int16_t WordAt(const std::string &bytes, std::size_t index) {
    return static_cast<int16_t>(static_cast<unsigned char>(bytes[2 * index]) |
                                static_cast<unsigned char>(bytes[2 * index + 1]) << 8);
}

// Puts the low byte first and drops bits above the sixteenth: 5001 is 0x1389 and becomes 89 13,
// and -1 becomes FF FF.
std::string Words(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    return bytes;
}

// The third argument goes to descrip1, so a grating is given 2003 there. Fields not assigned here,
// such as camber and grade_suffix, keep what the record's construction gives them.
StockPlateRecord Plate(int32_t type, int32_t quantity, int32_t thickness) {
    StockPlateRecord r;
    r.mattype = type;
    r.quantity = quantity;
    r.descrip1 = thickness;
    r.descrip2 = 768;
    r.length = 1536;
    r.grade_prefix = 'A';
    r.grade = 36;
    return r;
}

// The field checks tie each value to its place in the file, and encoding the list again shows that
// nothing in the file was lost on the way.
TEST(PlateNestingStocks, GoldenFileOfThreeTypesDecodesAndEncodesByteForByte) {
    const std::string bytes = ReadAllBytes(kGoldenStock);
    const TPlateNestingStocks stocks = DecodePlateNestingStocks(bytes, kGoldenStock);
    ASSERT_EQ(stocks.Records.size(), 3u);
    const StockPlateRecord &plate = stocks.Records[0];
    EXPECT_EQ(plate.mattype, 10);
    EXPECT_EQ(plate.quantity, 5);
    EXPECT_EQ(plate.descrip1, 8);
    EXPECT_EQ(plate.descrip2, 768);
    EXPECT_EQ(plate.descrip3, 0);
    EXPECT_EQ(plate.length, 1536);
    EXPECT_EQ(plate.grade_prefix, 'A');
    EXPECT_EQ(plate.grade, 36);
    EXPECT_EQ(plate.grade_suffix, "");
    EXPECT_EQ(plate.camber, 8);
    EXPECT_EQ(plate.cut_or_kerf, 3);
    EXPECT_TRUE(plate.flip_indicator);
    const StockPlateRecord &checkered = stocks.Records[1];
    EXPECT_EQ(checkered.mattype, 11);
    EXPECT_EQ(checkered.grade, 572);
    EXPECT_EQ(checkered.grade_suffix, "Q");
    EXPECT_EQ(checkered.cut_or_kerf, 2);
    EXPECT_FALSE(checkered.flip_indicator);
    // A grating has a word for descrip3 but none for camber, so camber comes back as 0.
    const StockPlateRecord &grating = stocks.Records[2];
    EXPECT_EQ(grating.mattype, 12);
    EXPECT_EQ(grating.descrip1, 2003);
    EXPECT_EQ(grating.descrip2, 575);
    EXPECT_EQ(grating.descrip3, 113);
    EXPECT_EQ(grating.length, 3840);
    EXPECT_EQ(grating.grade_prefix, ' ');
    EXPECT_EQ(grating.camber, 0);
    EXPECT_EQ(grating.cut_or_kerf, 0);
    EXPECT_TRUE(grating.flip_indicator);
    EXPECT_EQ(stocks.AbsoluteLongestStock, 7680);
    EXPECT_EQ(stocks.PreferredLongestStock, 3840);
    EXPECT_EQ(EncodePlateNestingStocks(stocks), bytes);
}

// Both kinds fill 22 words, but differently: a plate has a camber word after its suffix, a grating
// a descrip3 word after descrip2. The grating's length, prefix, grade and suffix therefore sit one
// word later, and the two layouts meet again at the kerf, word 20 of the record. A change to
// either must keep the total, or the records after it are read from the wrong place.
TEST(PlateNestingStocks, GratingStoresItsDesignationAndPlatesTheirCamberInTwentyTwoWords) {
    StockPlateRecord plate = Plate(mtPlate, 1, 8);
    plate.descrip3 = 77; // not stored for a plate
    plate.camber = 9;
    StockPlateRecord grating = Plate(mtBarGrating, 1, 2003);
    grating.descrip3 = 113;
    grating.camber = 9; // not stored for grating
    grating.cut_or_kerf = 5;
    TPlateNestingStocks stocks;
    stocks.Records = {plate, grating};
    const std::string bytes = EncodePlateNestingStocks(stocks);
    // 47 words, 94 bytes. This has to be an ASSERT because WordAt() reads without checking the
    // length.
    ASSERT_EQ(bytes.size(), 2u * (1 + 22 * 2 + 2));
    // plate: type, qty, d1, d2, length, prefix, grade, 12 suffix words, camber, kerf, flips
    EXPECT_EQ(WordAt(bytes, 1 + 4), 1536);
    EXPECT_EQ(WordAt(bytes, 1 + 19), 9);
    // grating: type, qty, d1, d2, d3, length, prefix, grade, 12 suffix words, kerf, flips
    EXPECT_EQ(WordAt(bytes, 23 + 4), 113);
    EXPECT_EQ(WordAt(bytes, 23 + 5), 1536);
    // Word 19 is the last of the grating's twelve suffix words, a blank since short suffixes are
    // padded. In a plate the same offset holds the camber.
    EXPECT_EQ(WordAt(bytes, 23 + 19), ' ');
    EXPECT_EQ(WordAt(bytes, 23 + 20), 5);
    const TPlateNestingStocks back = DecodePlateNestingStocks(bytes, "x");
    EXPECT_EQ(back.Records[0].descrip3, 0);
    EXPECT_EQ(back.Records[0].camber, 9);
    EXPECT_EQ(back.Records[1].descrip3, 113);
    EXPECT_EQ(back.Records[1].camber, 0);
}

// Follows values that change on the way through the file: a suffix is cut after twelve characters,
// and numbers above 32767 wrap without an error, so 32768 returns as -32768 and 40000 as -25536.
TEST(PlateNestingStocks, SuffixFlipsAndSixteenBitValues) {
    StockPlateRecord plate = Plate(mtPlate, 1, 8);
    plate.grade_suffix = "Q";
    plate.length = 32768;
    StockPlateRecord longSuffix = Plate(mtCheckeredPlate, 1, 4);
    longSuffix.grade_suffix = "ABCDEFGHIJKLMNO";
    TPlateNestingStocks stocks;
    stocks.Records = {plate, longSuffix};
    stocks.AbsoluteLongestStock = 40000;
    std::string bytes = EncodePlateNestingStocks(stocks);
    // The count and the seven fields up to the grade come first, so the suffix starts at word 8.
    // It takes one word per character, 24 bytes for twelve.
    EXPECT_EQ(bytes.substr(2 * (1 + 7), 24), Words({'Q', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
    bytes[2 * (1 + 21)] = 2; // the plate's flips word: 2 is not 1
    const TPlateNestingStocks back = DecodePlateNestingStocks(bytes, "x");
    EXPECT_EQ(back.Records[0].grade_suffix, "Q");
    EXPECT_FALSE(back.Records[0].flip_indicator);
    EXPECT_EQ(back.Records[0].length, -32768);
    EXPECT_EQ(back.Records[1].grade_suffix, "ABCDEFGHIJKL");
    EXPECT_EQ(back.AbsoluteLongestStock, 40000 - 65536);
}

TEST(PlateNestingStocks, DamagedFilesAreRefusedNamingTheFile) {
    // One valid record: seven fields up to the grade, twelve blanks (32) for the suffix, camber 0,
    // kerf 2, flips 1. The cases below use substr(2) to drop its type word and put another in
    // front.
    const std::string plate = Words({10, 1, 8, 768, 1536, 'A', 36, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32,
                                     0, 2, 1});
    // The body of the 5,001 case has the full length its count calls for, so it does not fail for
    // want of bytes. Types 9 and 13 lie just outside the accepted 10 to 12, and the last case has
    // its bad type in the second record, so checking the first one alone is not enough.
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"negative count", Words({-1, 0, 0})},
        {"count above 5,000", Words({5001}) + std::string(2 * (22 * 5001 + 2), '\0')},
        {"limits missing", Words({1}) + plate},
        {"one word short", Words({1}) + plate + Words({0})},
        {"unknown type", Words({1, 9}) + plate.substr(2) + Words({0, 0})},
        {"second record of an unknown type", Words({2}) + plate + Words({13}) + plate.substr(2) + Words({0, 0})},
    };
    for (const auto &c : cases) {
        try {
            DecodePlateNestingStocks(c.bytes, "/data/PlatVals.0001");
            ADD_FAILURE() << c.what << " was read";
        } catch (const TwkError &e) {
            EXPECT_NE(e.message().find(" could not be read.\r\n\r\nIt is damaged: "), std::string::npos)
                << c.what;
            EXPECT_NE(e.message().find("/data/PlatVals.0001"), std::string::npos) << c.what;
        }
    }
    // The same record with both limits in place must be read, and so must a list without records.
    // A reader that refused everything would pass the loop above but not this.
    EXPECT_EQ(DecodePlateNestingStocks(Words({1}) + plate + Words({0, 0}), "x").Records.size(), 1u);
    EXPECT_TRUE(DecodePlateNestingStocks(Words({0, 5, 6}), "x").Records.empty());
}

// The encoder refuses what the decoder would refuse, a type without a layout or a count of 5001,
// so such a list does not become an unreadable file.
TEST(PlateNestingStocks, WriterRefusesRecordsTheLayoutCannotHold) {
    TPlateNestingStocks stocks;
    stocks.Records = {Plate(mtMC, 1, 8)};
    EXPECT_THROW(EncodePlateNestingStocks(stocks), TwkError);
    stocks.Records.assign(5001, Plate(mtPlate, 1, 8));
    EXPECT_THROW(EncodePlateNestingStocks(stocks), TwkError);
}

// Records every call, and at each position whether the job's and the default file exist.
class RecordingProgress : public TStockListProgress {
public:
    RecordingProgress(std::string jobFile, std::string defaultFile)
        : jobFile_(std::move(jobFile)), defaultFile_(std::move(defaultFile)) {}
    void Begin(const std::string &caption) override { calls.push_back("begin " + caption); }
    void SetRange(int maximum) override { calls.push_back("range " + std::to_string(maximum)); }
    void SetPosition(int position) override {
        calls.push_back("position " + std::to_string(position) + Exists(jobFile_) + Exists(defaultFile_));
    }
    void End() override { calls.push_back("end"); }

    std::vector<std::string> calls;

private:
    static std::string Exists(const std::string &name) { return FileExists(name) ? " +" : " -"; }
    std::string jobFile_, defaultFile_;
};

// GoogleTest builds a new fixture for each test, so each starts from a fresh root with neither the
// job's nor the default file in it.
class PlateNestingStockFiles : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(DataFolderPath(root_.str(), 1)); }
    std::string JobFile() const { return PlateNestingValuesFileName(root_.str(), 1, 1); }
    std::string DefaultFile() const { return DefaultPlateNestingValuesFileName(root_.str()); }
    test::TempDir root_;
};

// Two files of 45 records give a range of 90, and the position counts on through both. It is
// reported at multiples of 20 of that running count and at the end of each file, so the second
// file's first report, 60, comes 15 records into it.
TEST_F(PlateNestingStockFiles, DefaultFlagWritesTwoIdenticalFilesTheBarAtHalfBetween) {
    TPlateNestingStocks stocks;
    for (int i = 0; i < 45; ++i)
        stocks.Records.push_back(Plate(mtPlate, 1, 1 + i));
    stocks.PreferredLongestStock = 3840;
    RecordingProgress progress(JobFile(), DefaultFile());
    WritePlateNestingStocks(root_.str(), 1, 1, stocks, true, progress, NoEventPump());
    EXPECT_EQ(ReadAllBytes(JobFile()), ReadAllBytes(DefaultFile()));
    EXPECT_EQ(ReadAllBytes(JobFile()).size(), 2u * (1 + 22 * 45 + 2));
    // A file's mark turns to + in the report that closes it, not in those made while it is being
    // written: the file is in place before its share counts as done.
    const std::vector<std::string> expected = {
        "begin Writing Plate-Nesting Parameters.  Progress:",
        "range 90",
        "position 20 - -",
        "position 40 - -",
        "position 45 + -", // half, after the job's file
        "position 60 + -",
        "position 80 + -",
        "position 90 + +",
        "end",
    };
    EXPECT_EQ(progress.calls, expected);

    RecordingProgress reading("", "");
    const TPlateNestingStocks back =
        ReadPlateNestingStocksWithProgress(root_.str(), 1, 1, reading, NoEventPump());
    ASSERT_EQ(back.Records.size(), 45u);
    EXPECT_EQ(back.Records[44].descrip1, 45);
    EXPECT_EQ(back.PreferredLongestStock, 3840);
    const std::vector<std::string> read = {"begin Reading Plate-Nesting Parameters.  Progress:",
                                           "range 45",
                                           "position 20 - -",
                                           "position 40 - -",
                                           "position 45 - -",
                                           "end"};
    EXPECT_EQ(reading.calls, read);
}

TEST_F(PlateNestingStockFiles, WithoutTheFlagOnlyTheJobFileIsWritten) {
    WriteAllBytes(DefaultFile(), Words({0, 1, 2}));
    TPlateNestingStocks stocks;
    stocks.Records = {Plate(mtPlate, 3, 8)};
    TStockListProgress silent;
    WritePlateNestingStocks(root_.str(), 1, 1, stocks, false, silent, NoEventPump());
    EXPECT_EQ(ReadAllBytes(DefaultFile()), Words({0, 1, 2}));
    EXPECT_EQ(ReadPlateNestingStocks(root_.str(), 1, 1).Records.size(), 1u);
    // A failed write leaves the old job file.
    stocks.Records[0].mattype = 13;
    // Type 13 cannot be encoded, and with the flag set both files are at stake. Neither may
    // change: the job's file still gives quantity 3 and the default still holds its three words.
    EXPECT_THROW(WritePlateNestingStocks(root_.str(), 1, 1, stocks, true, silent, NoEventPump()), TwkError);
    EXPECT_EQ(ReadPlateNestingStocks(root_.str(), 1, 1).Records[0].quantity, 3);
    EXPECT_EQ(ReadAllBytes(DefaultFile()), Words({0, 1, 2}));
}

// With no file the read throws, and with the default alone its limits come back. The test above
// covers the case of both: the default list is empty there, yet the job's one record is read.
TEST_F(PlateNestingStockFiles, ReadersFallBackToTheDefaultAndFailWithoutEither) {
    EXPECT_THROW(ReadPlateNestingStocks(root_.str(), 1, 1), TwkError);
    WriteAllBytes(DefaultFile(), Words({0, 7680, 3840}));
    const TPlateNestingStocks stocks = ReadPlateNestingStocks(root_.str(), 1, 1);
    EXPECT_TRUE(stocks.Records.empty());
    EXPECT_EQ(stocks.AbsoluteLongestStock, 7680);
    EXPECT_EQ(DefaultFile(), root_.str() + "/Nestvals.Plt");
}

TEST(PlateNestingStockList, InitEqualAndMaterialItem) {
    TDefaultGradePrefixList prefixes;
    TDefaultGradeList grades;
    TDefaultGradeSuffixList suffixes;
    prefixes.Fill(' ');
    grades.Fill(0);
    prefixes[mtCheckeredPlate] = 'A';
    grades[mtCheckeredPlate] = 572;
    suffixes[mtCheckeredPlate] = "50";
    // Starts from a filled record, since initialising must overwrite old values. The type alone is
    // kept, because it picks the entries in the three default tables.
    StockPlateRecord r = Plate(mtCheckeredPlate, 9, 8);
    r.camber = 4;
    r.flip_indicator = true;
    InitStockPlateRecord(r, prefixes, grades, suffixes);
    EXPECT_EQ(r.mattype, mtCheckeredPlate);
    EXPECT_EQ(r.quantity, 1);
    EXPECT_EQ(r.descrip1 + r.descrip2 + r.descrip3 + r.length + r.camber + r.cut_or_kerf, 0);
    EXPECT_EQ(r.grade_prefix, 'A');
    EXPECT_EQ(r.grade, 572);
    EXPECT_EQ(r.grade_suffix, "50");
    EXPECT_FALSE(r.flip_indicator);

    // The third argument says whether to leave quantity out: 1 against 2 is equal with true and
    // different with false.
    StockPlateRecord a = Plate(mtPlate, 1, 8), b = Plate(mtPlate, 2, 8);
    EXPECT_TRUE(StockPlatesEqual(a, b, true));
    EXPECT_FALSE(StockPlatesEqual(a, b, false));
    b.grade_suffix = "q";
    a.grade_suffix = "Q";
    EXPECT_FALSE(StockPlatesEqual(a, b, true)); // suffixes compare exactly

    StockPlateRecord g = Plate(mtBarGrating, 4, 2003);
    g.descrip3 = 113;
    g.camber = 0;
    // The tables hold a blank prefix and grade 0 for gratings, so the 'A' and 36 expected below
    // can come only from the record.
    const TMaterialItem item = StockPlateToMaterialItem(g, prefixes, grades, suffixes);
    EXPECT_EQ(item.MaterialType, mtBarGrating);
    EXPECT_EQ(item.Quantity, 4);
    EXPECT_EQ(item.Desc1, 2003);
    EXPECT_EQ(item.Desc2, 768);
    EXPECT_EQ(item.Desc3, 113);
    EXPECT_EQ(item.ItemLength, 1536);
    EXPECT_EQ(item.GradePrefix, 'A');
    EXPECT_EQ(item.Grade, 36);
    EXPECT_EQ(item.Sequence, "");
    EXPECT_EQ(item.PieceMark, "");
}

// The rows follow the order in which the keys count. In every row but the one about case, a later
// key favours the second record, so the named key must be the one that decides: thickness 16 comes
// before 8 although grade 0 against 50 would turn them round.
TEST(PlateNestingStockList, SortKeys) {
    using Change = void (*)(StockPlateRecord &);
    // Two records that differ in the named key (and those after it): first comes first.
    const struct {
        // Also labels a failure. The two suffix rows rule out plain text order, which would put
        // "10" before "9" and 'B' (66) before 'a' (97).
        const char *key;
        Change first, second;
    } rows[] = {
        {"type up", [](StockPlateRecord &r) { r.mattype = mtPlate, r.descrip1 = 1; },
         [](StockPlateRecord &r) { r.mattype = mtCheckeredPlate, r.descrip1 = 16; }},
        {"thickness down", [](StockPlateRecord &r) { r.descrip1 = 16, r.grade = 0; },
         [](StockPlateRecord &r) { r.descrip1 = 8, r.grade = 50; }},
        {"grade down", [](StockPlateRecord &r) { r.grade = 50, r.grade_prefix = 'Z'; },
         [](StockPlateRecord &r) { r.grade = 36, r.grade_prefix = 'A'; }},
        {"prefix up", [](StockPlateRecord &r) { r.grade_prefix = 'A', r.grade_suffix = "Z"; },
         [](StockPlateRecord &r) { r.grade_prefix = 'B', r.grade_suffix = "A"; }},
        {"suffix up, numbers by value", [](StockPlateRecord &r) { r.grade_suffix = "9", r.camber = 0; },
         [](StockPlateRecord &r) { r.grade_suffix = "10", r.camber = 9; }},
        {"suffix up, any case", [](StockPlateRecord &r) { r.grade_suffix = "a"; },
         [](StockPlateRecord &r) { r.grade_suffix = "B"; }},
        {"camber down", [](StockPlateRecord &r) { r.camber = 3, r.descrip2 = 1; },
         [](StockPlateRecord &r) { r.camber = 2, r.descrip2 = 900; }},
        {"designation down", [](StockPlateRecord &r) { r.mattype = mtBarGrating, r.descrip3 = 113, r.descrip2 = 1; },
         [](StockPlateRecord &r) { r.mattype = mtBarGrating, r.descrip3 = 19, r.descrip2 = 900; }},
        {"width down", [](StockPlateRecord &r) { r.descrip2 = 900, r.length = 1; },
         [](StockPlateRecord &r) { r.descrip2 = 768, r.length = 9000; }},
        {"length down", [](StockPlateRecord &r) { r.length = 2000, r.cut_or_kerf = 0; },
         [](StockPlateRecord &r) { r.length = 1536, r.cut_or_kerf = 9; }},
        {"kerf down", [](StockPlateRecord &r) { r.cut_or_kerf = 3, r.flip_indicator = false; },
         [](StockPlateRecord &r) { r.cut_or_kerf = 2, r.flip_indicator = true; }},
        {"flips allowed first", [](StockPlateRecord &r) { r.flip_indicator = true, r.quantity = 1; },
         [](StockPlateRecord &r) { r.flip_indicator = false, r.quantity = 99; }},
    };
    for (const auto &row : rows) {
        StockPlateRecord first = Plate(mtPlate, 5, 8), second = Plate(mtPlate, 5, 8);
        row.first(first);
        row.second(second);
        // Both starting orders are tried, because a sort that moved nothing would pass with the
        // one that is already right.
        std::vector<StockPlateRecord> list = {second, first};
        SortStockPlates(list);
        EXPECT_TRUE(StockPlatesEqual(list[0], first, false)) << row.key;
        list = {first, second};
        SortStockPlates(list);
        EXPECT_TRUE(StockPlatesEqual(list[0], first, false)) << row.key;
    }
    // Quantity decides nothing: equal records keep their order.
    std::vector<StockPlateRecord> list = {Plate(mtPlate, 9, 8), Plate(mtPlate, 1, 8), Plate(mtPlate, 5, 8)};
    SortStockPlates(list);
    EXPECT_EQ(list[0].quantity, 9);
    EXPECT_EQ(list[1].quantity, 1);
    EXPECT_EQ(list[2].quantity, 5);
}

// Over 30 steps i * 7 % 10 takes each value from 0 to 9 three times, out of order, which gives
// three plates of each thickness from 1 to 10. The two of thickness 20 make 32 records.
TEST(PlateNestingStockList, SortsALongListAndMergesDuplicates) {
    std::vector<StockPlateRecord> list;
    for (int i = 0; i < 30; ++i)
        list.push_back(Plate(mtPlate, 1, 1 + (i * 7) % 10));
    list.push_back(Plate(mtPlate, 30000, 20));
    list.push_back(Plate(mtPlate, 5000, 20));
    SortStockPlates(list);
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_GE(list[i - 1].descrip1, list[i].descrip1);
    // The sort has put equal records side by side. Ten groups of three become ten records, while
    // the pair of thickness 20 adds up to 35000, more than a signed 16-bit word holds, and stays
    // as two records of 32767 and 2233: twelve in all.
    MergeDuplicateStockPlates(list);
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list[0].quantity, 32767);
    EXPECT_EQ(list[1].quantity, 2233);
    EXPECT_EQ(list[1].descrip1, 20);
    for (std::size_t i = 2; i < list.size(); ++i)
        EXPECT_EQ(list[i].quantity, 3) << i;
}

} // namespace
} // namespace twk
