/*
 * Checks how a job is stored on disk, from file names and item records to the line sequence, types
 * flags, default grades and quantity totals. Some tests write through the program's writers and
 * compare raw bytes, others hand the readers bytes made by hand. An item file is a two-byte count
 * followed by records, and each record opens with two header bytes that give its text lengths and
 * quantity width, so encoder, decoder and size calculation have to agree. A reader given a prompt
 * reports a bad record and returns a placeholder for it; given a null prompt it throws.
 */
#include "core/Jobs.h"
#include "common/TempDir.h"
#include "core/Files.h"
#include "core/JobTestData.h"
#include "core/RetryTestSupport.h"
#include "core/SafeSave.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace twk;
using twk::test::ReadAllBytes;
using twk::test::Bytes;
using twk::test::SampleItem;
using twk::test::TempDir;
using twk::test::WriteAllBytes;

namespace {

// Each test gets a fresh data tree in which the directory of folder 3 already exists. The root
// path is taken from dir, so dir has to stay declared first.
class JobFilesTest : public ::testing::Test {
protected:
    void SetUp() override { test::MakeFolderDirectory(root, 3); }
    TempDir dir;
    std::string root = dir.str();
};

} // namespace

TEST(JobFileNames, AreBuiltFromTheFolderAndJobNumbers) {
    // Folder and job numbers are padded to four digits. The expected names are spelled out in full
    // because they differ in small ways, such as the extra dot in the sequence file's name.
    const std::string d = "/data/Data/Data_0003/";
    EXPECT_EQ(SequenceFileName("/data", 3, 12), d + "Sequence._0012");
    EXPECT_EQ(TypesFileName("/data", 3, 12), d + "Types_0012");
    EXPECT_EQ(MaterialTypeFileName(1, "/data", 3, 12), d + "Ww_0012");
    EXPECT_EQ(MaterialTypeFileName(16, "/data", 3, 12), d + "H1_0012");
    EXPECT_EQ(SortedTypeFileName(1, "/data", 3, 12), d + "WwS_0012");
    // A root that already ends in a slash must not produce a second one.
    EXPECT_EQ(UnsortFileName("/data/", 3, 12), d + "Unsort_0012");
    EXPECT_EQ(UnsortFileNameFor("/x/Data_0003", "_0012"), "/x/Data_0003/Unsort_0012");
    EXPECT_EQ(ItemQuantityFileName("/x", "_0012"), "/x/ItmQuan_0012");
    EXPECT_EQ(GradesFileName("/data", 3, 12), d + "Grades_0012.Def");
    EXPECT_EQ(DefaultGradesFileName("/data"), "/data/Grades.Def");
    EXPECT_EQ(LengthNestResultFileName("/data", 3, 12), d + "Linnest_0012");
    EXPECT_EQ(PlateNestResultFileName("/data", 3, 12), d + "Plates_0012.Nst");
    EXPECT_EQ(FunctionKeysFileName("/data", 3, 12), d + "FK_0012");
    // Types run from 1 to 24, so 25 is the first number without a file name.
    EXPECT_THROW(MaterialTypeFileName(25, "/data", 3, 12), TwkError);
}

TEST(ItemRecords, BytesAndSizesFollowTheLayout) {
    TMaterialItem w;
    w.PieceMark = "B12";
    w.Remarks = "0123456789";
    w.Quantity = 4;
    w.Sequence = "1";
    w.GradePrefix = 'A';
    w.Grade = 36;
    std::string record = EncodeUnsortedItemRecord(mtW, w);
    // The size is 31 fixed bytes plus the variable parts: 3 for the mark, 10 for the remarks, 1
    // for the quantity and 4 for this type's dimensions, which makes 49.
    EXPECT_EQ(record.size(), 49u);
    // The first header byte is the mark length times 10 plus the mill mark length: 3 × 10 + 0 =
    // 30. The second is the quantity width times 100 plus the remarks length: 1 × 100 + 10 = 110.
    EXPECT_EQ(static_cast<unsigned char>(record[0]), 30);
    EXPECT_EQ(static_cast<unsigned char>(record[1]), 110);
    // Sequence after the piece mark, quantity, Desc1, Desc2 and length: "1" and blanks.
    EXPECT_EQ(record.substr(2 + 3 + 1 + 2 + 2 + 2, 4), "1   ");

    // A quantity takes two bytes, high byte first, from 256 on (the second byte's hundreds say so).
    struct Width {
        int quantity;
        std::size_t size;
        int lengthsByte;
        std::string bytes;
    };
    // 255 is the last quantity that fits in one byte. At 256 the width digit goes from 1 to 2,
    // turning 110 into 210, and the record grows by a byte. 300 is stored as 1 and 44, since 256 +
    // 44 = 300.
    for (const Width &c : {Width{255, 49, 110, Bytes({255})}, Width{256, 50, 210, Bytes({1, 0})},
                           Width{300, 50, 210, Bytes({1, 44})}}) {
        w.Quantity = c.quantity;
        record = EncodeUnsortedItemRecord(mtW, w);
        EXPECT_EQ(record.size(), c.size) << c.quantity;
        EXPECT_EQ(static_cast<unsigned char>(record[1]), c.lengthsByte) << c.quantity;
        // The quantity follows the two header bytes and the three-character mark, so it starts at
        // offset 5.
        EXPECT_EQ(record.substr(5, c.bytes.size()), c.bytes) << c.quantity;
    }

    TMaterialItem rod;
    rod.Quantity = 1;
    // With empty texts, a one-byte quantity and no extra dimension bytes, this is the shortest
    // record: 31 + 1.
    EXPECT_EQ(EncodeUnsortedItemRecord(mtRod, rod).size(), 32u);

    // A suffix of 12 characters fills its field with no blank.
    w.GradeSuffix = "ABCDEFGHIJKL";
    record = EncodeUnsortedItemRecord(mtW, w);
    EXPECT_NE(record.find("ABCDEFGHIJKL"), std::string::npos);
}

TEST(ItemRecords, EveryTypeEncodesToItsComputedSize) {
    // Indexed by type, with entry 0 unused. Each value is one less than the sum of the type's row
    // in the next table, because the 31 fixed bytes of a record already count one byte of Desc1.
    // Type 12 has 2 + 2 + 1 + 0 = 5 field bytes and therefore 4 here.
    const int extra[25] = {0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 4, 2, 2, 4, 4, 3, 3, 2, 0, 0, 0, 1, 1};
    // The bytes of Desc1, Desc2, Desc3 and the camber, type by type.
    const int fields[25][4] = {{0, 0, 0, 0}, {2, 2, 0, 1}, {2, 2, 0, 1}, {2, 2, 0, 1}, {2, 2, 0, 1}, {2, 2, 0, 1},
                               {2, 2, 0, 1}, {2, 2, 0, 1}, {2, 2, 0, 1}, {2, 2, 0, 1}, {1, 2, 0, 1}, {1, 2, 0, 1},
                               {2, 2, 1, 0}, {2, 1, 0, 0}, {1, 1, 1, 0}, {2, 2, 1, 0}, {2, 2, 1, 0}, {2, 2, 0, 0},
                               {2, 2, 0, 0}, {2, 1, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 1},
                               {1, 0, 0, 1}};
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        const TItemRecordFieldBytes bytes = ItemRecordFieldBytes(t);
        EXPECT_EQ(std::vector<int>({bytes.Desc1, bytes.Desc2, bytes.Desc3, bytes.Camber}),
                  std::vector<int>(std::begin(fields[t]), std::end(fields[t])))
            << t;
        EXPECT_EQ(ItemRecordDimensionBytes(t), extra[t]) << t;
        const TMaterialItem item = SampleItem(t, 3);
        // The sample's quantity is 303, hence the width of 2. For type 1 the sizes are 31 + 2 + 2
        // + 8 + 2 + 4 = 49.
        TItemRecordHeader header{static_cast<int>(item.PieceMark.size()),
                                 static_cast<int>(item.MillMark.size()),
                                 static_cast<int>(item.Remarks.size()), 2};
        EXPECT_EQ(EncodeUnsortedItemRecord(t, item).size(),
                  static_cast<std::size_t>(ItemRecordSize(t, header)))
            << t;
    }
    // Outside the valid types the two functions differ: the dimension count answers 0, while the
    // field widths throw.
    for (const int none : {0, 25})
        EXPECT_EQ(ItemRecordDimensionBytes(none), 0) << none;
    EXPECT_THROW(ItemRecordFieldBytes(25), TwkError);
}

TEST(ItemRecords, OverlongTextsAreCutSoTheHeaderStillDescribesTheRecord) {
    TMaterialItem item = SampleItem(mtW, 2);
    // The three texts are longer than the 19, 8 and 30 characters a line holds. Uncut, the first
    // header byte would have to be 26 × 10 + 12 = 272, which does not fit in a byte; the header
    // has to be built from the cut lengths, 19 × 10 + 8 = 198.
    item.PieceMark = std::string(26, 'X');
    item.MillMark = std::string(12, 'M');
    item.Remarks = std::string(40, 'R');
    const std::string record = EncodeUnsortedItemRecord(mtW, item);
    EXPECT_EQ(static_cast<unsigned char>(record[0]), 19 * 10 + 8);
    EXPECT_EQ(static_cast<unsigned char>(record[1]), 130);
    // The fixed 31 bytes, the three cut texts, one quantity byte and the four dimension bytes, 93
    // in all.
    EXPECT_EQ(record.size(), static_cast<std::size_t>(31 + 19 + 8 + 30 + 1 + 4));
}

TEST_F(JobFilesTest, EmptyItemFileIsTwoZeroBytes) {
    const std::string name = MaterialTypeFileName(mtW, root, 3, 1);
    // A type without lines still gets a file holding a count of 0, and reading it gives an empty
    // list, not an error.
    WriteItemFile(name, mtW, {});
    EXPECT_EQ(ReadAllBytes(name), Bytes({0, 0}));
    EXPECT_EQ(ItemFileRecordCount(mtW, root, 3, 1), 0);
    EXPECT_TRUE(ReadItemFile(name, mtW, nullptr).empty());
}

TEST_F(JobFilesTest, JobOfEveryTypeRoundTripsInListOrder) {
    // Lines of all 24 types, interleaved, as a job's list holds them.
    std::vector<TMaterialItem> job;
    // Types run downwards within each of three rounds, so neighbouring lines differ in type and
    // the list order cannot be had from the item files alone. The number n * 30 + t is different
    // for each line, which makes a swapped record show up.
    for (int n = 0; n < 3; ++n)
        for (int t = MaterialTypeCount; t >= 1; --t)
            job.push_back(SampleItem(t, n * 30 + t));
    TMaterialList list;
    std::string unsort;
    TTypesPresent present;
    for (std::size_t i = 0; i < job.size(); ++i) {
        // The list counts from 1, the vector from 0.
        list[static_cast<int>(i) + 1] = job[i];
        unsort += static_cast<char>(job[i].MaterialType);
        present[job[i].MaterialType] = true;
    }
    // Each call gets the whole list and stores the lines of its own type, in list order.
    for (int type = 1; type <= MaterialTypeCount; ++type)
        WriteItemFileFromList(MaterialTypeFileName(type, root, 3, 1), type, list,
                              static_cast<int>(job.size()));
    WriteUnsortFile(root, 3, 1, unsort);
    WriteTypesFile(root, 3, 1, 'E', present);

    char dimension = 0;
    TTypesPresent readPresent;
    ReadTypesFile(root, 3, 1, dimension, readPresent);
    EXPECT_EQ(dimension, 'E');
    EXPECT_EQ(readPresent, present);
    std::map<int, std::vector<TMaterialItem>> readByType;
    // How many records of each type have been used so far. The k-th time a type occurs in the
    // sequence stands for the k-th record of that type's file, and this is how the job's line
    // order is put together again.
    std::map<int, std::size_t> next;
    for (int t = 1; t <= MaterialTypeCount; ++t)
        readByType[t] = ReadItemFile(MaterialTypeFileName(t, root, 3, 1), t, nullptr);
    const std::string readUnsort = ReadUnsortFile(root, 3, 1);
    ASSERT_EQ(readUnsort, unsort);
    for (std::size_t i = 0; i < readUnsort.size(); ++i) {
        const int t = static_cast<unsigned char>(readUnsort[i]);
        // The at() throws if an item file holds fewer records than the sequence calls for.
        const TMaterialItem &read = readByType[t].at(next[t]++);
        EXPECT_TRUE(MaterialItemsEqual(read, job[i], false)) << "line " << i + 1 << " type " << t;
    }
}

TEST_F(JobFilesTest, ShortSequenceIsPaddedOnDiskAndReadBackTrimmed) {
    const std::string name = MaterialTypeFileName(mtPlate, root, 3, 1);
    TMaterialItem item = SampleItem(mtPlate, 2);
    item.Sequence = "1";
    WriteItemFile(name, mtPlate, std::vector<TMaterialItem>{item});
    // The sequence "1" is padded to four characters and followed directly by the grade prefix "A".
    EXPECT_NE(ReadAllBytes(name).find("1   A"), std::string::npos);
    const auto items = ReadItemFile(name, mtPlate, nullptr);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Sequence, "1");
    EXPECT_EQ(item.Sequence, "1"); // the item written is left as it was
}

TEST_F(JobFilesTest, TruncatedItemFileStopsAtTheFirstBadRecordWithOneMessage) {
    const std::string name = MaterialTypeFileName(mtW, root, 3, 1);
    std::vector<TMaterialItem> items{SampleItem(mtW, 2), SampleItem(mtW, 4), SampleItem(mtW, 6)};
    WriteItemFile(name, mtW, items);
    const std::string whole = ReadAllBytes(name);
    // The offset just behind the count and the first record, which is where the second record
    // starts.
    const std::size_t firstEnd = 2 + EncodeUnsortedItemRecord(mtW, items[0]).size();
    WriteAllBytes(name, whole.substr(0, firstEnd + 10)); // inside the second record

    ScopedScriptedPrompt prompt;
    test::PauseCounter pauses;
    // The header and the mark of the second record are still there, but its later fields are not.
    // The reader keeps the first item, adds one placeholder for the second and does not try the
    // third, so two items come back although the count says three.
    std::vector<TMaterialItem> read = ReadItemFile(name, mtW, &*prompt, pauses);
    EXPECT_EQ(pauses.shortPauses + pauses.longPauses, 0); // found at once, not after 18 short reads
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(MaterialItemsEqual(read[0], items[0], false));
    EXPECT_EQ(read[1].Remarks, "*** DATA READ ERROR! ***");
    EXPECT_EQ(read[1].PieceMark, "B4");
    // The placeholder takes fixed values instead of whatever was read before the cut; the type and
    // the piece mark are what it keeps of the real item.
    EXPECT_EQ(read[1].Quantity, 1);
    EXPECT_EQ(read[1].Desc1, 10);
    EXPECT_EQ(read[1].Desc2, 10);
    EXPECT_EQ(read[1].Desc3, 10);
    EXPECT_EQ(read[1].ItemLength, 1);
    EXPECT_EQ(read[1].GradePrefix, ' ');
    EXPECT_EQ(read[1].MaterialType, mtW);
    const auto errors = prompt->Texts(PromptKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "An error occurred while reading an item from an unsorted material file.\r\n\r\n"
              "The affected item is of this material type: W Shapes\r\n\r\n"
              "The item has this piece mark: B4\r\n\r\n"
              "Later, look for a special item remark of \"*** DATA READ ERROR! ***\", and delete that "
              "item.");

    // Asked to pass errors on, the reader raises the block-read failure naming the file.
    try {
        ReadItemFile(name, mtW, nullptr);
        FAIL() << "no error";
    } catch (const TwkError &error) {
        // Searching backwards from position 0 can match at the very start alone, so this tests how
        // the message begins.
        EXPECT_EQ(error.message().rfind("The file " + name + " could not be read.\r\n\r\nIt is damaged: ", 0),
                  0u);
        // The message gives the position where the damaged record starts, not where the file ends.
        EXPECT_NE(error.message().find("byte " + std::to_string(firstEnd)), std::string::npos);
    }

    // Cut right after the second record's two header bytes and its two-byte piece mark: the
    // mark is still named.
    WriteAllBytes(name, whole.substr(0, firstEnd + 4));
    // Drops the earlier message so that the prompt's record starts empty for the next read.
    prompt->records.clear();
    read = ReadItemFile(name, mtW, &*prompt);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].PieceMark, "B4");

    // A mark of 22 characters that a file written elsewhere may hold, then nothing: the
    // placeholder's mark is trimmed and cut to the 19 a line holds.
    WriteAllBytes(name, Bytes({0, 1, 220, 100}) + " ABCDEFGHIJKLMNOPQRSTU");
    // The header byte 220 means a 22-character mark and no mill mark; 100 means a one-byte
    // quantity and no remarks. Trimming the leading blank leaves the 21 letters A to U, and the
    // cut to 19 ends at S.
    read = ReadItemFile(name, mtW, &*prompt);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].PieceMark, "ABCDEFGHIJKLMNOPQRS");
}

// A record taken from its bytes alone: the header's digits give the field widths, and the
// record must be exactly as long as they say.
TEST(ItemRecords, DecodedFromTheirBytesWhenTheHeaderDescribesThem) {
    // The decimal digits carry the lengths. 209 splits into a mark of 20 and a mill mark of 9; 140
    // into a quantity width of 1 and 40 characters of remarks. 255 in both places gives 25 and 5,
    // then 2 and 55.
    const struct {
        int first;
        int second;
        TItemRecordHeader header;
    } headers[] = {{0, 100, {0, 0, 0, 1}}, {30, 110, {3, 0, 10, 1}}, {209, 140, {20, 9, 40, 1}},
                   {255, 255, {25, 5, 55, 2}}, {19, 199, {1, 9, 99, 1}}};
    for (const auto &h : headers) {
        const TItemRecordHeader got =
            ItemRecordHeaderOf(static_cast<unsigned char>(h.first), static_cast<unsigned char>(h.second));
        EXPECT_EQ(got.PieceMarkLength, h.header.PieceMarkLength) << h.first;
        EXPECT_EQ(got.MillMarkLength, h.header.MillMarkLength) << h.first;
        EXPECT_EQ(got.RemarksLength, h.header.RemarksLength) << h.second;
        EXPECT_EQ(got.QuantityWidth, h.header.QuantityWidth) << h.second;
    }

    // The rebar record of 20, 9 and 40 characters (one-byte Desc1, no Desc2, Desc3 or camber).
    const std::string record = Bytes({209, 140}) + "ABCDEFGHIJKLMNOPQRST" + Bytes({5, 8, 0x01, 0x2C}) + "MILL12345" +
                               "S1  " + "A" + Bytes({0x02, 0x67}) + std::string(12, ' ') + std::string(40, 'r') +
                               Bytes({0, 7, 1, 2, 3, 4, 5});
    TMaterialItem item;
    // Numbers of two bytes have the high byte first: 0x01, 0x2C is a length of 300, and 0x02, 0x67
    // a grade of 615. The record is 31 + 20 + 9 + 40 + 1 = 101 bytes long, as its header says.
    ASSERT_TRUE(DecodeItemRecord(record, 21, item));
    EXPECT_EQ(item.PieceMark, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(item.Quantity, 5);
    EXPECT_EQ(item.Desc1, 8);
    EXPECT_EQ(item.ItemLength, 300);
    EXPECT_EQ(item.MillMark, "MILL12345");
    EXPECT_EQ(item.Grade, 615);
    EXPECT_EQ(item.Remarks, std::string(40, 'r'));
    EXPECT_EQ(item.DecimalField, 5);
    // Four ways to disagree with the header: a byte short, a byte too many, not even a complete
    // header, and a second byte of 40, whose quantity width is 0. The decoder answers false for
    // each instead of throwing.
    for (const std::string &wrong : {record.substr(0, record.size() - 1), record + "x", record.substr(0, 1),
                                     Bytes({209, 40}) + record.substr(2)}) {
        TMaterialItem unread;
        EXPECT_FALSE(DecodeItemRecord(wrong, 21, unread)) << wrong.size();
    }
}

TEST_F(JobFilesTest, ImpossibleHeadersAndCountsAreRefused) {
    const std::string name = MaterialTypeFileName(mtRod, root, 3, 1);
    ScopedScriptedPrompt prompt;
    // A quantity width of 0 (header byte 2 below 100): no record of the layout.
    WriteAllBytes(name, Bytes({0, 1, 10, 1}) + std::string(80, 'x'));
    // The rows of "x" supply plenty of bytes, so it is the header and not the end of the file that
    // makes the reader give up.
    auto items = ReadItemFile(name, mtRod, &*prompt);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Remarks, "*** DATA READ ERROR! ***");
    EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    // A quantity width of 0.
    WriteAllBytes(name, Bytes({0, 1, 0, 0}) + std::string(80, 'x'));
    EXPECT_THROW(ReadItemFile(name, mtRod, nullptr), TwkError);
    // A count beyond a job's capacity.
    WriteAllBytes(name, Bytes({0xFF, 0xFF}));
    // The count reads as 65,535, above the 15,000 lines a job may have. Unlike a bad record, this
    // throws even with a prompt.
    EXPECT_THROW(ReadItemFile(name, mtRod, &*prompt), TwkError);
    // A file too short for its count word.
    WriteAllBytes(name, Bytes({0}));
    EXPECT_THROW(ItemFileRecordCount(mtRod, root, 3, 1), TwkError);
}

TEST_F(JobFilesTest, RecordsBeyondTheEntryLimitsThatTheLayoutHoldsReadBack) {
    // A rebar record (type 21: one-byte Desc1, no Desc2, Desc3 or camber) written elsewhere
    // with a 20-character piece mark, a 9-character mill mark and 40 characters of remarks.
    const std::string name = MaterialTypeFileName(21, root, 3, 1);
    const std::string mark = "ABCDEFGHIJKLMNOPQRST";
    const std::string mill = "MILL12345";
    const std::string remarks = "0123456789012345678901234567890123456789";
    const std::string record = Bytes({209, 140}) + mark + Bytes({5, 8, 0x01, 0x2C}) + mill + "S1  " + "A" +
                               Bytes({0x02, 0x67}) + std::string(12, ' ') + remarks + Bytes({0, 7, 0, 0, 0, 0, 0});
    // The same record twice: the second reads correctly only if the first was consumed to its
    // exact length.
    WriteAllBytes(name, Bytes({0, 2}) + record + record);
    const auto items = ReadItemFile(name, 21, nullptr);
    ASSERT_EQ(items.size(), 2u);
    for (const TMaterialItem &item : items) {
        EXPECT_EQ(item.PieceMark, mark);
        EXPECT_EQ(item.MillMark, mill);
        EXPECT_EQ(item.Remarks, remarks);
        EXPECT_EQ(item.Quantity, 5);
        EXPECT_EQ(item.Desc1, 8);
        EXPECT_EQ(item.ItemLength, 300);
        // Stored as "S1" with two blanks, which the reader trims off.
        EXPECT_EQ(item.Sequence, "S1");
        EXPECT_EQ(item.Grade, 615);
        EXPECT_EQ(item.WholePrice, 7);
    }
}

TEST_F(JobFilesTest, RecordFieldsReadByTheSingleRoutineOnAnOpenFile) {
    const std::string name = MaterialTypeFileName(mtAngle, root, 3, 1);
    const TMaterialItem a = SampleItem(mtAngle, 5);
    {
        // The inner scope ends the writing file's life before the same name is opened for reading.
        TRecordFile file(name);
        SafeRewriteTypedFile(file, 1);
        WriteBigEndianWord(file, 1);
        WriteUnsortedItemRecord(file, mtAngle, a);
        SafeCloseUntypedFile(file);
    }
    TRecordFile file(name);
    SafeResetTypedFile(file, 1, kOpenReadShared);
    EXPECT_EQ(ReadBigEndianWord(file), 1);
    TMaterialItem read;
    // A value left over from an earlier use of the item; after the read the item has to equal the
    // one written, so nothing old may remain in it.
    read.Desc3 = 99;
    // The returned size is the number of bytes the record takes, the same as its encoded length.
    const int size = ReadUnsortedItemRecord(nullptr, file, mtAngle, read);
    EXPECT_EQ(size, static_cast<int>(EncodeUnsortedItemRecord(mtAngle, a).size()));
    EXPECT_TRUE(MaterialItemsEqual(read, a, false));
    EXPECT_TRUE(file.Eof());
    SafeCloseUntypedFile(file);
}

TEST_F(JobFilesTest, FieldReadersAndWriters) {
    const std::string name = dir.str() + "/fields";
    {
        TRecordFile file(name);
        SafeRewriteTypedFile(file, 1);
        // Values too large for their field lose the high part: 0x1FF is stored as 0xFF, and
        // 0x12345 as the two bytes 0x23, 0x45.
        WriteByte(file, 0x1FF);
        WriteCharByte(file, 'Z');
        WriteBigEndianWord(file, 0x12345);
        WriteAnsiText(file, "abc", 5);
        // A width of 0 writes nothing whatever the text is, so the reader further down asks for 0
        // characters and gets an empty text.
        WriteAnsiText(file, "ignored", 0);
        WriteFixedAnsiString4(file, " x");
        WriteFixedAnsiString12B(file, "suffix");
        WriteAnsiText(file, std::string(25, 'p'), 25);
        SafeCloseUntypedFile(file);
    }
    EXPECT_EQ(ReadAllBytes(name).substr(0, 4), Bytes({0xFF, 'Z', 0x23, 0x45}));
    TRecordFile file(name);
    SafeResetTypedFile(file, 1, kOpenReadShared);
    // The fields carry no labels, so these reads have to follow the order and widths of the writes
    // above exactly.
    EXPECT_EQ(ReadByte(file), 255);
    EXPECT_EQ(ReadByteToSmallInt(file), 'Z');
    EXPECT_EQ(ReadBigEndianWordToInteger(file), 0x2345);
    // This reader keeps the padding blanks, while the fixed-width readers below return their texts
    // trimmed, the leading blank of " x" included.
    EXPECT_EQ(ReadPieceMarkText(file, 5), "abc  ");
    EXPECT_EQ(ReadMillMarkText(file, 0), "");
    EXPECT_EQ(ReadFixedAnsiString4(file), "x");
    EXPECT_EQ(ReadFixedAnsiString12(file), "suffix");
    piece_mark_type mark;
    ReadFixedChars19(file, 25, mark); // a damaged length: the excess is read and dropped
    EXPECT_EQ(FixedTextToString(mark), std::string(19, 'p'));
    // All 25 characters were consumed although 19 were kept. Had the excess stayed in the file,
    // the next field would have started in the wrong place.
    EXPECT_TRUE(file.Eof());
    SafeCloseUntypedFile(file);

    // Word forms: one 16-bit word per character.
    const std::string words = dir.str() + "/words";
    {
        TRecordFile out(words);
        // The file is opened with records of two bytes, so each character takes a word with its
        // low byte first: "A572" and eight blanks make 24 bytes.
        SafeRewriteTypedFile(out, 2);
        WriteFixedAnsiString12(out, "A572");
        SafeCloseUntypedFile(out);
    }
    std::string expected = Bytes({'A', 0, '5', 0, '7', 0, '2', 0});
    for (int i = 0; i < 8; ++i)
        expected += Bytes({' ', 0});
    EXPECT_EQ(ReadAllBytes(words), expected);
    TRecordFile in(words);
    SafeResetTypedFile(in, 2, kOpenReadShared);
    EXPECT_EQ(ReadFixedString12(in), "A572");
    SafeCloseUntypedFile(in);
}

TEST_F(JobFilesTest, TypesFileOfOnlyMiscItems) {
    TTypesPresent present;
    present[mtMiscItem] = true;
    WriteTypesFile(root, 3, 1, 'M', present);
    // The flag of type 23 stands behind the letter and 22 zeros; the final 0 belongs to type 24.
    EXPECT_EQ(ReadAllBytes(TypesFileName(root, 3, 1)), "M" + std::string(22, '0') + "10");
    EXPECT_EQ(ReadDimensionSystemIndicator(root, 3, 1), 'M');
    WriteEmptyTypesFile(root, 3, 1, 'I');
    EXPECT_EQ(ReadAllBytes(TypesFileName(root, 3, 1)), "I" + std::string(24, '0'));
    // A letter and four flags instead of 24: a short types file is refused, not filled up with
    // zeros.
    WriteAllBytes(TypesFileName(root, 3, 1), "E0101");
    char dimension = 0;
    EXPECT_THROW(ReadTypesFile(root, 3, 1, dimension, present), TwkError);
}

// The header bytes describe up to 25, 9 and 99 characters and a quantity of 1 or 2 bytes.
TEST(ItemRecordHeader, ValidWithinWhatItsBytesHold) {
    // Each refused case breaks a single field and leaves the others within range, so a failure
    // points at one limit.
    const struct {
        TItemRecordHeader header;
        bool valid;
    } cases[] = {{{25, 9, 99, 2}, true},  {{0, 0, 0, 1}, true},    {{26, 9, 99, 1}, false},
                 {{25, 10, 99, 1}, false}, {{25, 9, 100, 1}, false}, {{-1, 0, 0, 1}, false},
                 {{0, -1, 0, 1}, false},   {{0, 0, -1, 1}, false},  {{0, 0, 0, 0}, false},
                 {{0, 0, 0, 3}, false}};
    for (const auto &c : cases) {
        EXPECT_EQ(ItemRecordHeaderIsValid(c.header), c.valid)
            << c.header.PieceMarkLength << " " << c.header.MillMarkLength << " " << c.header.RemarksLength
            << " " << c.header.QuantityWidth;
    }
}

TEST_F(JobFilesTest, CheckedTypeSequenceRefusesWhatNoJobCanHold) {
    EXPECT_EQ(ReadCheckedTypeSequence(root, 3, 1), ""); // no file: a job without lines
    WriteUnsortFile(root, 3, 1, Bytes({1, 24, 10}));
    EXPECT_EQ(ReadCheckedTypeSequence(root, 3, 1), Bytes({1, 24, 10}));
    // A type above 24, a type of 0, and one line more than a job may hold.
    for (const std::string &damaged :
         {Bytes({1, 25}), Bytes({0}), std::string(static_cast<std::size_t>(MaxMaterialItems) + 1, '\x01')}) {
        WriteAllBytes(UnsortFileName(root, 3, 1), damaged);
        try {
            ReadCheckedTypeSequence(root, 3, 1);
            // Records the failure without leaving the test, so the remaining damaged files are
            // tried as well.
            ADD_FAILURE() << "accepted " << damaged.size() << " bytes";
        } catch (const TwkError &error) {
            EXPECT_NE(error.message().find(UnsortFileName(root, 3, 1)), std::string::npos);
        }
    }
    // A line of a type the types file marks absent is named by its place in the job.
    TTypesPresent present{};
    present[1] = present[24] = true;
    try {
        // Types 1 and 24 are marked present, so the first two lines pass and the third, of type
        // 10, is the one reported. Places are counted from 1.
        CheckTypesAgainstSequence("Types_0001", present, Bytes({1, 24, 10}));
        ADD_FAILURE() << "a type marked absent was accepted";
    } catch (const TwkError &error) {
        EXPECT_NE(error.message().find("Material type 10 is marked absent, but line 3 of the job is of that type."),
                  std::string::npos)
            << error.message();
    }
}

TEST_F(JobFilesTest, DefaultSequenceIsOneLineOfFourCharactersOnlyWhileNotBlank) {
    const std::string name = SequenceFileName(root, 3, 1);
    EXPECT_EQ(ReadDefaultSequence(root, 3, 1), "    ");
    // The text is padded to four characters and ended with a carriage return and line feed.
    WriteDefaultSequence(root, 3, 1, "B2");
    EXPECT_EQ(ReadAllBytes(name), "B2  \r\n");
    // Storing blanks deletes the file, and a missing file reads as four blanks, so both states
    // give the reader the same answer.
    WriteDefaultSequence(root, 3, 1, "    ");
    EXPECT_FALSE(std::filesystem::exists(name));
    // As another installation may have left it: a short line, a long one, no line end.
    const struct {
        const char *bytes;
        const char *sequence;
    } cases[] = {{"A\r\n", "A   "}, {"ABCDEFG\r\nXY\r\n", "ABCD"}, {"Q7", "Q7  "}};
    // Whatever was stored, four characters come back: "A" is padded, "ABCDEFG" is cut to "ABCD"
    // and the line after it ignored, and "Q7" needs no line end.
    for (const auto &c : cases) {
        WriteAllBytes(name, c.bytes);
        EXPECT_EQ(ReadDefaultSequence(root, 3, 1), c.sequence) << c.bytes;
    }
}

TEST_F(JobFilesTest, UnsortAndTotalsFiles) {
    // A job without lines has an empty sequence file, with no count or other header in it.
    WriteUnsortFile(root, 3, 1, "");
    EXPECT_EQ(ReadAllBytes(UnsortFileName(root, 3, 1)), "");
    EXPECT_EQ(ReadUnsortFile(root, 3, 1), "");
    WriteUnsortFile(root, 3, 1, Bytes({1, 24, 10}));
    EXPECT_EQ(ReadUnsortFile(root, 3, 1), Bytes({1, 24, 10}));

    TItemQuantityTotals totals;
    totals[1] = 0x01020304;
    // Larger than 16 bits can hold, so the round trip also shows that totals keep their full
    // width.
    totals[23] = 70000;
    const std::string directory = DataFolderPath(root, 3);
    WriteItemQuantityFile(directory, "_0001", totals);
    const std::string bytes = ReadAllBytes(ItemQuantityFileName(directory, "_0001"));
    // 23 totals of four bytes each. These are stored low byte first, unlike the numbers in the
    // item records.
    ASSERT_EQ(bytes.size(), 92u);
    EXPECT_EQ(bytes.substr(0, 4), Bytes({4, 3, 2, 1}));
    TItemQuantityTotals read;
    ReadItemQuantityFile(directory, "_0001", read);
    EXPECT_EQ(read, totals);
}

TEST_F(JobFilesTest, DefaultSequenceExistsOnlyWhileNotBlank) {
    EXPECT_EQ(ReadDefaultSequence(root, 3, 1), "    ");
    WriteDefaultSequence(root, 3, 1, "B2  ");
    EXPECT_EQ(ReadAllBytes(SequenceFileName(root, 3, 1)), "B2  \r\n");
    EXPECT_EQ(ReadDefaultSequence(root, 3, 1), "B2  ");
    WriteDefaultSequence(root, 3, 1, "    ");
    EXPECT_FALSE(std::filesystem::exists(SequenceFileName(root, 3, 1)));
    EXPECT_EQ(ReadDefaultSequence(root, 3, 1), "    ");
}

TEST_F(JobFilesTest, DefaultGradesFallBackFromJobToSystemToBuiltIn) {
    TDefaultGradePrefixList prefixes;
    TDefaultGradeList grades;
    TDefaultGradeSuffixList suffixes;
    // What the lists held before (another job's grades) goes, up to the last type.
    for (int t = 1; t <= DefaultGradeTypes; ++t)
        suffixes[t] = "-old";
    // Neither the job nor the system has a grades file yet, so the built-in values apply.
    LoadDefaultGrades(root, 3, 1, prefixes, grades, suffixes);
    for (int t = 1; t <= DefaultGradeTypes; ++t)
        EXPECT_EQ(suffixes[t], "") << t;
    const std::map<int, int> builtIn{{1, 36},   {10, 36}, {12, 569}, {15, 500}, {16, 500}, {17, 513},
                                     {18, 500}, {19, 53}, {21, 615}, {22, 325}, {23, 0}};
    for (const auto &[type, grade] : builtIn)
        EXPECT_EQ(grades[type], grade) << type;
    EXPECT_EQ(prefixes[22], 'A');
    EXPECT_EQ(prefixes[23], ' ');

    grades[1] = 992;
    suffixes[1] = "-50";
    // With true the grades go to the system-wide file in the data root, with false to the file of
    // job 1.
    WriteDefaultGrades(root, 3, 1, true, prefixes, grades, suffixes);
    const std::string bytes = ReadAllBytes(DefaultGradesFileName(root));
    // One 15-byte entry for each of 23 types: a prefix character, two bytes of grade and twelve of
    // suffix. The grade 992 is stored high byte first as 3 and 224, since 3 × 256 + 224 = 992.
    ASSERT_EQ(bytes.size(), 23u * 15u);
    EXPECT_EQ(bytes.substr(0, 15), "A" + Bytes({3, 224}) + "-50         ");
    TDefaultGradeList loaded;
    // Job 1 still has no file of its own, so the 992 comes from the system file.
    LoadDefaultGrades(root, 3, 1, prefixes, loaded, suffixes);
    EXPECT_EQ(loaded[1], 992);
    EXPECT_EQ(suffixes[1], "-50");

    grades[1] = 50;
    WriteDefaultGrades(root, 3, 1, false, prefixes, grades, suffixes);
    bool found = false;
    ReadDefaultGradesFile(root, 3, 1, false, prefixes, loaded, suffixes, found);
    EXPECT_TRUE(found);
    // Both files exist now, and the job's 50 wins over the system's 992.
    LoadDefaultGrades(root, 3, 1, prefixes, loaded, suffixes);
    EXPECT_EQ(loaded[1], 50);
    // Reading one particular file does not fall back: job 2 has none, so found becomes false even
    // though the system file exists.
    ReadDefaultGradesFile(root, 3, 2, false, prefixes, loaded, suffixes, found);
    EXPECT_FALSE(found);
}

TEST_F(JobFilesTest, SafeSaveLeavesTheOriginalUntilCommitted) {
    const std::string name = TypesFileName(root, 3, 1);
    WriteAllBytes(name, "original");
    {
        TSafeSaveFile save(name);
        // Written to a separate file, so the original keeps its content while the save is open.
        // Leaving the scope without a commit discards the new data.
        SafeBlockWrite(save.Create(1), "new", 3);
        EXPECT_EQ(ReadAllBytes(name), "original");
    } // not committed
    EXPECT_EQ(ReadAllBytes(name), "original");
    SafeSaveBytes(name, "new");
    EXPECT_EQ(ReadAllBytes(name), "new");
    // Counts everything in the folder, so a temporary file left by either the abandoned or the
    // finished save would show.
    int files = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(DataFolderPath(root, 3)))
        ++files;
    EXPECT_EQ(files, 1); // no temporary file left behind
    // A job list too long for an item file's count is refused before anything is written.
    std::vector<TMaterialItem> tooMany(MaxMaterialItems + 1, SampleItem(mtRod, 2));
    // The target is the types file with "new" in it. Reading it back unchanged shows that the
    // length was checked before the file was touched.
    EXPECT_THROW(WriteItemFile(name, mtRod, tooMany), TwkError);
    EXPECT_EQ(ReadAllBytes(name), "new");
    // So is a count of a job's lines outside what a job holds, either way.
    {
        TMaterialList list;
        for (const int count : {-1, MaxMaterialItems + 1})
            EXPECT_THROW(WriteItemFileFromList(name, mtRod, list, count), TwkError) << count;
        EXPECT_EQ(ReadAllBytes(name), "new");
    }
    // A job of just as many lines as it can hold reads back whole.
    tooMany.pop_back();
    WriteItemFile(name, mtRod, tooMany);
    EXPECT_EQ(ReadItemFile(name, mtRod, nullptr).size(), 15000u);
}

TEST(SmallIntWords, AreSignedLittleEndianAndRefuseAShortFile) {
    std::string bytes;
    AppendSmallIntWord(bytes, 1);
    AppendSmallIntWord(bytes, -31000);
    AppendSmallIntWord(bytes, 32768);
    // Low byte first: -31000 is 0x86E8 and becomes E8 86. 32768 lies outside the signed range but
    // has the bit pattern 00 80, so it reads back as -32768.
    EXPECT_EQ(bytes, Bytes({0x01, 0x00, 0xE8, 0x86, 0x00, 0x80}));
    // One byte behind the three words. It is too little for another word, so the reader counts as
    // being at its end there, and asking for more throws an error naming the file.
    const std::string withHalfWord = bytes + Bytes({0x7F});
    TWordReader reader(withHalfWord, "Linnest_0001");
    EXPECT_EQ(reader.Next(), 1);
    EXPECT_EQ(reader.Next(), -31000);
    EXPECT_EQ(reader.Next(), -32768);
    EXPECT_TRUE(reader.AtEnd());
    try {
        reader.Next();
        FAIL() << "a read past the end must raise";
    } catch (const TwkError &e) {
        EXPECT_NE(std::string(e.what()).find("Linnest_0001"), std::string::npos);
    }
}
