/*
 * Runs the job sorts on real files in a temporary folder and compares what they leave on disk with
 * worked-out expectations. A test usually describes lines in memory, stores them as a saved job
 * (item files per type, a type sequence and a types-present file), sorts, and then reads back the
 * lines, the index files, the quantity totals and the messages shown. Non-physical sorting may
 * change just the derived index and totals files, while physical sorting rewrites the job itself.
 * Later tests damage, remove or block the stored files first, so files must be written, then
 * damaged, then sorted, in that order.
 */
#include "common/DamagedItemFiles.h"
#include "common/TempDir.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobTestData.h"
#include "core/Jobs.h"
#include "core/SortingEngine.h"
#include "core/Strings2.h"
#include "estimating/Shipping.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

using namespace twk;
using twk::test::ReadAllBytes;
using twk::test::TempDir;
using twk::test::WriteAllBytes;

namespace {

// One folder and one job number serve all the tests, because the test framework builds a new
// fixture, and with it a new TempDir, for each fixture test.
constexpr int kFolder = 1;
constexpr int kJob = 1;

// A W shape line that differs from its neighbours only where a test says so.
TMaterialItem Line(int type, const std::string &mark, int32_t quantity) {
    // The size fields depend on the type, so two calls with the same type give lines of equal
    // size. Such lines fold together when their marks match too, which many tests rely on; a test
    // that wants lines kept apart has to change a field or the mark.
    TMaterialItem item;
    item.MaterialType = type;
    item.PieceMark = mark;
    item.Quantity = quantity;
    item.Desc1 = type == mtPlate || type >= mtRod ? 8 : 1200;
    item.Desc2 = type >= mtRod ? 0 : 26;
    item.ItemLength = type >= mtMiscItem ? 0 : 2400;
    item.GradePrefix = 'A';
    item.Grade = 572;
    item.GradeSuffix = "-50";
    item.Remarks = type >= mtMiscItem ? "Anchor bolt set" : "";
    return item;
}

class SortingEngineTest : public ::testing::Test {
protected:
    // The job's files are written straight into the folder's directory, so it has to exist before
    // a test calls WriteJob.
    void SetUp() override { test::MakeFolderDirectory(root, kFolder); }

    // Stores the lines as the main window saves a job: an item file per type present, the
    // type-sequence file and the types-present file.
    void WriteJob(const std::vector<TMaterialItem> &lines) {
        // Starts with no type present and sets a flag for each line met, so the types file agrees
        // with the item files. Files of types missing from the list are not removed, which matters
        // when a test stores a job more than once.
        TTypesPresent present;
        present.Fill(false);
        // Type numbers start at 1 and index the array directly, hence the extra slot; slot 0 stays
        // unused.
        std::array<std::vector<TMaterialItem>, MaterialTypeCount + 1> byType;
        std::string types;
        for (const TMaterialItem &line : lines) {
            present[line.MaterialType] = true;
            byType[static_cast<std::size_t>(line.MaterialType)].push_back(line);
            // The sequence holds one byte per line, the type number itself. W, plate, W becomes 01
            // 0A 01, while the W item file holds the first and third lines as its records 1 and 2.
            types += static_cast<char>(line.MaterialType);
        }
        for (int t = 1; t <= MaterialTypeCount; ++t)
            if (present[t])
                WriteItemFile(ItemFile(t), t, byType[static_cast<std::size_t>(t)]);
        WriteTypesFile(root, kFolder, kJob, 'E', present);
        // A job without lines gets no sequence file at all; the empty-job test relies on this when
        // it checks that sorting does not create one.
        if (!types.empty())
            WriteUnsortFile(root, kFolder, kJob, types);
    }

    // The job's lines in list order, as opening the job reads them.
    std::vector<TMaterialItem> ReadJob() const {
        // The list order lives in the type sequence and the line contents in the item files, so
        // both are needed: each byte of the sequence takes the next unread record of that type.
        const std::string types = ReadUnsortFile(root, kFolder, kJob);
        std::array<std::vector<TMaterialItem>, MaterialTypeCount + 1> byType;
        std::array<std::size_t, MaterialTypeCount + 1> next{};
        std::vector<TMaterialItem> lines;
        for (const char c : types) {
            // Going through unsigned char keeps a byte above 127 from turning negative and then
            // into a huge index.
            const auto t = static_cast<std::size_t>(static_cast<unsigned char>(c));
            // An empty vector means that the file of this type has not been read yet, so a file
            // with records is read once, at the first line of its type.
            if (byType[t].empty())
                byType[t] = ReadItemFile(ItemFile(static_cast<int>(t)), static_cast<int>(t), nullptr);
            // The bounds check of at() throws when the sequence lists more lines of a type than
            // its file yields, so a mismatch between the two fails the test instead of passing
            // unnoticed.
            lines.push_back(byType[t].at(next[t]++));
        }
        return lines;
    }

    std::vector<std::string> Marks() const {
        // Shows a line as mark, "x" and quantity: "B1x7" is seven of B1, and "x1" is a single
        // piece without a mark, which is how an unmarked placeholder appears in the damage tests.
        std::vector<std::string> marks;
        for (const TMaterialItem &line : ReadJob())
            marks.push_back(line.PieceMark + "x" + std::to_string(line.Quantity));
        return marks;
    }

    std::string ItemFile(int t) const { return MaterialTypeFileName(t, root, kFolder, kJob); }
    std::string IndexFile(int t) const { return SortedTypeFileName(t, root, kFolder, kJob); }
    std::string TotalsFile() const {
        return ItemQuantityFileName(DataFolderPath(root, kFolder), JobNumberSuffix(kJob));
    }

    std::vector<int> IndexWords(int t) const {
        // An index file is a run of signed 16-bit words with the low byte first. A positive word
        // is the record number of a line in its item file, counted from 1. A negative word is the
        // record others were folded into, and the word after it is the combined quantity.
        const std::string bytes = ReadAllBytes(IndexFile(t));
        std::vector<int> words;
        // Joins two bytes per step: 0F 27 gives 0x270F = 9999, and FF FF gives -1 through the cast
        // to int16_t. The uint8_t casts stop a high byte from spreading its sign over the other
        // one.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            words.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                                 (static_cast<uint8_t>(bytes[i + 1]) << 8)));
        return words;
    }

    void Sort(TSortingMethod method) {
        // The settings and the current prompt are picked up at the moment of the call. A test that
        // changes the mark scheme or the reporting flag, or that checks messages, must do its
        // setup before it calls this.
        TSortingCallbacks callbacks;
        SortJobMaterial(root, kFolder, kJob, method, normal_mark_scheme, reportPhysicalSort, callbacks,
                        NoEventPump(), CurrentPrompt());
    }

    // Must stay declared before root, since members are initialised in declaration order and root
    // takes its path from it.
    TempDir dir;
    std::string root = dir.str();
    // True lets a physical sort end with its completion message; false makes it end silently.
    bool reportPhysicalSort = false;
    // The job's piece-mark scheme the sorts are handed.
    bool normal_mark_scheme = true;
};

// ---------------------------------------------------------------------------------------
// Size order

struct OrderCase {
    // Printed when a case fails, since all cases share the same two expectations.
    const char *what;
    int type;
    // The two changes are plain function pointers, so the lambdas in the table cannot capture
    // anything.
    void (*changeA)(TMaterialItem &);
    void (*changeB)(TMaterialItem &);
    // Both directions are stated because they are not simply opposites: false in both means that
    // neither line has to come after the other.
    bool aAfterB;
    bool bAfterA;
};

// Most rows set two keys against each other: one line wins on the earlier key and the other on a
// later one, so the expected answer shows which key is asked first. With "Desc1 before length", a
// has Desc1 1300 against 1200 but is shorter, 2400 against 9000, and still comes first.
TEST(ItemSortsAfterTest, KeysDecideInTheirOrder) {
    const OrderCase cases[] = {
        {"larger Desc1 first", mtW, [](TMaterialItem &a) { a.Desc1 = 1000; }, [](TMaterialItem &) {}, true,
         false},
        {"Desc1 before length", mtW, [](TMaterialItem &a) { a.Desc1 = 1300; },
         [](TMaterialItem &b) { b.ItemLength = 9000; }, false, true},
        {"bars compare Desc2 first", mtBar, [](TMaterialItem &a) { a.Desc1 = 99; },
         [](TMaterialItem &b) { b.Desc2 = 27; }, true, false},
        {"higher grade first", mtW, [](TMaterialItem &a) { a.Grade = 36; }, [](TMaterialItem &) {}, true,
         false},
        {"prefix by character code", mtW, [](TMaterialItem &a) { a.GradePrefix = '^'; },
         [](TMaterialItem &) {}, true, false},
        {"suffix case alone decides nothing (S2)", mtW, [](TMaterialItem &a) { a.GradeSuffix = "-50W"; },
         [](TMaterialItem &b) {
             // The suffixes differ in case alone, and b is also much shorter. Neither line sorts
             // after the other, so the comparison ends at the suffix without going on to the
             // length.
             b.GradeSuffix = "-50w";
             b.ItemLength = 1;
         },
         false, false},
        {"grating suffix case decides nothing (S2)", mtBarGrating,
         [](TMaterialItem &a) { a.GradeSuffix = "x"; }, [](TMaterialItem &b) { b.GradeSuffix = "X"; }, false,
         false},
        {"plate suffix case decides (S1)", mtPlate, [](TMaterialItem &a) { a.GradeSuffix = "X"; },
         [](TMaterialItem &b) { b.GradeSuffix = "x"; }, true, false},
        {"plate Desc2 after the suffix", mtPlate, [](TMaterialItem &a) { a.Desc2 = 10; },
         [](TMaterialItem &) {}, true, false},
        {"angle Desc3 before grade", mtAngle,
         [](TMaterialItem &a) {
             // The larger Desc3 would put a first and the lower grade would put it last; a comes
             // first, so Desc3 is asked before the grade.
             a.Desc3 = 1;
             a.Grade = 36;
         },
         [](TMaterialItem &) {}, false, true},
        {"camber before length", mtW, [](TMaterialItem &a) { a.Camber = 8; },
         [](TMaterialItem &b) { b.ItemLength = 9000; }, false, true},
        {"grating Desc3 before Desc2", mtBarGrating, [](TMaterialItem &a) { a.Desc3 = 5; },
         [](TMaterialItem &b) { b.Desc2 = 30; }, false, true},
        {"longer length first", mtW, [](TMaterialItem &a) { a.ItemLength = 100; }, [](TMaterialItem &) {},
         true, false},
        {"sequence in natural order", mtW, [](TMaterialItem &a) { a.Sequence = "S10"; },
         [](TMaterialItem &b) { b.Sequence = "S2"; }, true, false},
        {"higher price first", mtW, [](TMaterialItem &a) { a.DecimalPrice = 1; },
         [](TMaterialItem &b) { b.WholePrice = 1; }, true, false},
        {"piece mark in natural order", mtW, [](TMaterialItem &a) { a.PieceMark = "B10"; },
         [](TMaterialItem &b) { b.PieceMark = "B9"; }, true, false},
        {"larger quantity first", mtW, [](TMaterialItem &a) { a.Quantity = 1; }, [](TMaterialItem &) {}, true,
         false},
        {"misc items on 24 characters of remarks first", mtMiscItem,
         [](TMaterialItem &a) {
             // The text and its padding fill exactly 24 characters, so the differing digits begin
             // at the 25th. The first comparison of the remarks therefore finds them equal, and
             // the grade, 1 against 572, puts a last.
             a.Remarks = "Anchor bolt set         000100";
             a.Grade = 1;
         },
         [](TMaterialItem &b) { b.Remarks = "Anchor bolt set         000200"; }, true, false},
        {"main members on their whole remarks", mtMainMember,
         [](TMaterialItem &a) {
             // The same remarks as in the case above, but compared whole: 000100 comes before
             // 000200, so a sorts first in spite of its lower grade.
             a.Remarks = "Anchor bolt set         000100";
             a.Grade = 1;
         },
         [](TMaterialItem &b) { b.Remarks = "Anchor bolt set         000200"; }, false, true},
    };
    for (const OrderCase &c : cases) {
        TMaterialItem a = Line(c.type, "B1", 5);
        // Copied before either change is made, so the two lines differ in nothing but what the
        // case sets.
        TMaterialItem b = a;
        c.changeA(a);
        c.changeB(b);
        EXPECT_EQ(ItemSortsAfter(c.type, a, b), c.aAfterB) << c.what;
        EXPECT_EQ(ItemSortsAfter(c.type, b, a), c.bAfterA) << c.what;
    }
    // A line must not sort after an equal one; a sort that relied on this comparison could
    // otherwise keep swapping equal lines.
    const TMaterialItem same = Line(mtW, "B1", 5);
    EXPECT_FALSE(ItemSortsAfter(mtW, same, same));
}

// ---------------------------------------------------------------------------------------
// Combining

TEST_F(SortingEngineTest, SizeSortFoldsDuplicatesWithinTheQuantityLimit) {
    TMaterialItem other = Line(mtW, "B1", 1);
    other.ItemLength = 9000; // sorts first, record 3
    // The quantities sit on both sides of the limit of 9999: the W lines add up to exactly 9999
    // and may fold, the plates to 10000 and may not.
    WriteJob({Line(mtW, "B1", 6000), Line(mtW, "B1", 3999), other, Line(mtPlate, "P1", 6000),
              Line(mtPlate, "P1", 4000)});
    Sort(TSortingMethod::NonPhysicallyBySize);

    // The 9000 long line comes first as record 3. Record 1 then takes in record 2, so it is
    // written negated, followed by 6000 + 3999 = 9999.
    EXPECT_EQ(IndexWords(mtW), (std::vector<int>{3, -1, 9999}));
    EXPECT_EQ(ReadAllBytes(IndexFile(mtW)), std::string("\x03\x00\xff\xff\x0f\x27", 6)); // low byte first
    EXPECT_EQ(IndexWords(mtPlate), (std::vector<int>{1, 2}));
    // The item files stay as they were.
    EXPECT_EQ(Marks(), (std::vector<std::string>{"B1x6000", "B1x3999", "B1x1", "P1x6000", "P1x4000"}));
    TItemQuantityTotals totals;
    ReadItemQuantityFile(DataFolderPath(root, kFolder), JobNumberSuffix(kJob), totals);
    // Totals count pieces and not lines, so folding does not alter them: 6000 + 3999 + 1 for the W
    // shapes. A total may exceed the 9999 that limits a single line.
    EXPECT_EQ(totals[mtW], 10000);
    EXPECT_EQ(totals[mtPlate], 10000);
    EXPECT_EQ(totals[mtAngle], 0);
}

TEST_F(SortingEngineTest, SizeSortPassesOverALineThatWouldOverflowAndFoldsTheNext) {
    // In size order the quantities are 6000, 5000, 3000: 6000 + 5000 is over the limit, so
    // 5000 stays apart and 3000 still folds into the first line.
    WriteJob({Line(mtW, "B1", 3000), Line(mtW, "B1", 6000), Line(mtW, "B1", 5000)});
    Sort(TSortingMethod::PhysicallyBySize);
    // Equal lines are ordered by larger quantity first, which gives 6000, 5000, 3000. The result
    // is 6000 + 3000 = 9000, with 5000 left as a line of its own.
    EXPECT_EQ(Marks(), (std::vector<std::string>{"B1x9000", "B1x5000"}));
}

TEST_F(SortingEngineTest, PhysicalSizeSortOfOnlyMainMembersLeavesNoTypeSequence) {
    WriteJob({Line(mtMainMember, "M1", 1), Line(mtMainMember, "M2", 1)});
    // Type 24, written as 0x18, is the main member. The check makes sure that the job really
    // starts with a two-line sequence, so the empty result below comes from the sort.
    ASSERT_EQ(ReadUnsortFile(root, kFolder, kJob), std::string("\x18\x18"));
    Sort(TSortingMethod::PhysicallyBySize);
    // A physical size sort drops main members, so nothing remains to be listed. The checked read
    // has to accept this as an empty job instead of failing.
    EXPECT_EQ(ReadCheckedTypeSequence(root, kFolder, kJob), "");
    EXPECT_FALSE(std::filesystem::exists(ItemFile(mtMainMember)));
}

TEST_F(SortingEngineTest, SizeSortKeepsApartWhatDiffersBeyondTheSize) {
    // Two suffixes that differ in case alone count as a tie in the size order of W shapes, so
    // these two lines end up as neighbours. Folding needs a stricter match than that tie.
    TMaterialItem upper = Line(mtW, "B1", 2);
    upper.GradeSuffix = "-50W";
    TMaterialItem lower = upper;
    lower.GradeSuffix = "-50w";
    TMaterialItem misc1 = Line(mtMiscItem, "M1", 1);
    // The remarks agree in their first 24 characters and differ after them, so the lines must stay
    // apart although the first comparison of the remarks sees no difference.
    misc1.Remarks = "Anchor bolt set         000100";
    TMaterialItem misc2 = misc1;
    misc2.Remarks = "Anchor bolt set         000200";
    TMaterialItem sequenced = Line(mtW, "B2", 1);
    TMaterialItem otherSequence = sequenced;
    otherSequence.Sequence = "2";
    WriteJob({upper, lower, misc1, misc2, sequenced, otherSequence});
    Sort(TSortingMethod::NonPhysicallyBySize);

    EXPECT_EQ(IndexWords(mtW).size(), 4u);
    // Two positive words mean two separate lines; a fold would have given -1 and a quantity.
    EXPECT_EQ(IndexWords(mtMiscItem), (std::vector<int>{1, 2}));
}

TEST_F(SortingEngineTest, AnyPieceMarkSortFoldsForwardAndSplitsAtTheLimit) {
    reportPhysicalSort = true;
    // Has to exist before the sort, because Sort passes on whichever prompt is current when it is
    // called.
    ScopedScriptedPrompt prompt;
    WriteJob({Line(mtW, "C1", 6000), Line(mtW, "A1", 6000), Line(mtPlate, "A1", 1), Line(mtW, "C1", 4000),
              Line(mtW, "A1", 3999), Line(mtW, "B1", 7)});
    // The two A1 shapes add up to exactly 9999 and become one line. The two C1 shapes add up to
    // 10000, so one line is filled to 9999 and the other keeps the remaining 1. The A1 plate stays
    // apart because its type differs.
    Sort(TSortingMethod::PhysicallyByAnyPieceMark);

    // Same marks fall together by type; equal lines fold into the last of them.
    EXPECT_EQ(Marks(), (std::vector<std::string>{"A1x9999", "A1x1", "B1x7", "C1x9999", "C1x1"}));
    // Five W lines went in and four remain: A1, B1 and the two parts of C1.
    EXPECT_EQ(ItemFileRecordCount(mtW, root, kFolder, kJob), 4);
    // The size sort that follows indexes the new order without changing it.
    EXPECT_EQ(IndexWords(mtW), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(
        prompt->Texts(PromptKind::Information),
        (std::vector<std::string>{
            "The job has been physically sorted by all piece marks whether they are major marks or detail "
            "marks.  Any duplicate items have been combined.\r\n\r\nWhen the job is next viewed on the "
            "material entry / editing screen, the material list will appear in the new, sorted order."}));
}

TEST(CombineDuplicatePieceMarkItemsTest, ChainsFoldIntoTheirLastMember) {
    // The pointers taken below refer into this vector, so it must not grow or be reassigned while
    // they are in use.
    std::vector<TMaterialItem> lines = {Line(mtW, "A", 3000), Line(mtW, "A", 3000), Line(mtW, "A", 3000),
                                        Line(mtW, "A", 3000)};
    // Each entry pairs a mark with the position of its line, counted from 1, and the entries are
    // already in mark order. The function works on neighbouring entries, so equal marks have to
    // stand next to each other.
    std::vector<TInfoToSortRecord> entries = {{"A", 1}, {"A", 2}, {"A", 3}, {"A", 4}};
    const std::vector<TMaterialItem *> pointers = {&lines[0], &lines[1], &lines[2], &lines[3]};
    // Quantities move forward through the chain: 3000 into the second line makes 6000, and that
    // into the third makes 9000. Adding the fourth would give 12000, so the third is filled to
    // 9999 and the fourth keeps 2001.
    EXPECT_TRUE(CombineDuplicatePieceMarkItems(pointers, entries));
    // Position 0 marks an entry whose line was folded into a later one. Real positions start at 1,
    // so the two cannot be confused.
    EXPECT_EQ(entries[0].OriginalMaterialListPosition, 0);
    EXPECT_EQ(entries[1].OriginalMaterialListPosition, 0);
    EXPECT_EQ(entries[2].OriginalMaterialListPosition, 3);
    EXPECT_EQ(lines[2].Quantity, 9999); // 9000 + 3000 splits at the limit
    EXPECT_EQ(lines[3].Quantity, 2001);

    std::vector<TInfoToSortRecord> distinct = {{"A", 1}, {"B", 2}};
    std::vector<TMaterialItem> two = {Line(mtW, "A", 1), Line(mtW, "B", 1)};
    // With no two marks alike there is nothing to combine, and the result is false.
    EXPECT_FALSE(CombineDuplicatePieceMarkItems(std::vector<TMaterialItem *>{&two[0], &two[1]}, distinct));
}

// ---------------------------------------------------------------------------------------
// Physical sorts

TEST_F(SortingEngineTest, PhysicalSizeSortDropsMainMembersAndRewritesTheJob) {
    reportPhysicalSort = true;
    ScopedScriptedPrompt prompt;
    TMaterialItem shortW = Line(mtW, "B2", 1);
    // Shorter than the B1 lines, so B2 follows them because of its length before the marks are
    // even compared.
    shortW.ItemLength = 100;
    WriteJob({Line(mtMainMember, "M1", 1), Line(mtPlate, "P1", 2), shortW, Line(mtW, "B1", 3),
              Line(mtW, "B1", 4), Line(mtMainMember, "M2", 1)});
    Sort(TSortingMethod::PhysicallyBySize);

    // The two main members are gone, and B1 with 3 + 4 pieces has become a single line, which
    // leaves two W shapes and one plate out of six lines.
    EXPECT_EQ(ReadUnsortFile(root, kFolder, kJob), std::string("\x01\x01\x0A"));
    EXPECT_EQ(Marks(), (std::vector<std::string>{"B1x7", "B2x1", "P1x2"}));
    EXPECT_FALSE(std::filesystem::exists(ItemFile(mtMainMember)));
    EXPECT_FALSE(std::filesystem::exists(IndexFile(mtMainMember)));
    char dimension = 0;
    TTypesPresent present;
    ReadTypesFile(root, kFolder, kJob, dimension, present);
    // The types file has to lose the flag together with the item file, or the job would still
    // claim a type whose file was deleted.
    EXPECT_FALSE(present[mtMainMember]);
    EXPECT_TRUE(present[mtW]);
    // The index refers to the rewritten item file, so its record numbers follow the new order and
    // no longer the one the job was stored in.
    EXPECT_EQ(IndexWords(mtW), (std::vector<int>{1, 2}));
    EXPECT_EQ(
        prompt->Texts(PromptKind::Information),
        (std::vector<std::string>{"The job has been physically sorted by material type and size, and any "
                                  "duplicate items have been combined.\r\n\r\nWhen the job is next viewed on "
                                  "the material entry / editing screen, the material list will appear in the "
                                  "new, sorted order."}));
}

TEST_F(SortingEngineTest, PhysicalSortOfAListEndsSilently) {
    ScopedScriptedPrompt prompt;
    WriteJob({Line(mtW, "B2", 1), Line(mtW, "B1", 1)});
    reportPhysicalSort = false;
    Sort(TSortingMethod::PhysicallyBySize);
    // Covers every kind of message, so an error shown during the sort would fail the test as well.
    EXPECT_TRUE(prompt->AllTexts().empty());
    EXPECT_EQ(Marks(), (std::vector<std::string>{"B1x1", "B2x1"}));
}

TEST_F(SortingEngineTest, MajorMarkSortCarriesDetailLines) {
    reportPhysicalSort = true;
    ScopedScriptedPrompt prompt;
    // Under the normal scheme the capital marks here are major and the small ones are details. A
    // detail belongs to the major mark before it in the list, so p3 goes with B10 although its
    // name does not show it.
    WriteJob({Line(mtMainMember, "B10", 1), Line(mtW, "b10a", 2), Line(mtPlate, "p3", 1),
              Line(mtMainMember, "B9", 1), Line(mtW, "b9a", 1), Line(mtMainMember, "A1", 1)});
    Sort(TSortingMethod::PhysicallyByMajorMarkOnly);

    // The groups move as blocks in natural order, with 9 before 10: b9a follows B9, and b10a and
    // p3 follow B10 in their old order. Unlike a physical size sort, this one keeps the main
    // members.
    EXPECT_EQ(Marks(), (std::vector<std::string>{"A1x1", "B9x1", "b9ax1", "B10x1", "b10ax2", "p3x1"}));
    ASSERT_EQ(prompt->Texts(PromptKind::Information).size(), 1u);
    EXPECT_EQ(
        prompt->Texts(PromptKind::Information)[0],
        "The job has been physically sorted by major piece mark only.  Any detail items have stayed "
        "associated with their respective major marks.\r\n\r\nWhen the job is next viewed on the material "
        "entry / editing screen, the material list will appear in the new, sorted order.");
}

TEST_F(SortingEngineTest, MajorMarkSortRefusesAJobThatBeginsWithADetail) {
    reportPhysicalSort = true;
    ScopedScriptedPrompt prompt;
    // The first line is a detail with no major mark before it, so there is no group it could move
    // with.
    WriteJob({Line(mtW, "b1", 1), Line(mtMainMember, "A1", 1)});
    const std::string itemBytes = ReadAllBytes(ItemFile(mtW));
    const std::string typeBytes = ReadAllBytes(UnsortFileName(root, kFolder, kJob));
    Sort(TSortingMethod::PhysicallyByMajorMarkOnly);

    EXPECT_EQ(
        prompt->Texts(PromptKind::Error),
        (std::vector<std::string>{
            "The first item in the job is not a major mark under the piece-mark scheme you selected.  In "
            "order to be able to sort by major mark, the job must begin with a major piece mark rather than "
            "a "
            "detail item mark.\r\n\r\nThe sort has been canceled, and the job has not been altered in any "
            "way."}));
    EXPECT_TRUE(prompt->Texts(PromptKind::Information).empty());
    // The bytes were taken before the sort, so equality shows that the item file was not
    // rewritten, not even with the same lines in another form.
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW)), itemBytes);
    EXPECT_EQ(ReadAllBytes(UnsortFileName(root, kFolder, kJob)), typeBytes);
    // Refusing the physical part does not end the run: the size index and the totals are still
    // produced from the unchanged job.
    EXPECT_EQ(IndexWords(mtW), (std::vector<int>{1}));
    EXPECT_TRUE(std::filesystem::exists(TotalsFile()));
}

TEST_F(SortingEngineTest, AlternateSchemeTakesAnyLetterFirstAsMajor) {
    normal_mark_scheme = false;
    // With the alternate scheme a small first letter makes a major mark too, so b2 and a1 lead
    // groups. "12" starts with a digit, counts as a detail and moves along behind b2.
    WriteJob({Line(mtW, "b2", 1), Line(mtW, "12", 1), Line(mtW, "a1", 1)});
    Sort(TSortingMethod::PhysicallyByMajorMarkOnly);
    EXPECT_EQ(Marks(), (std::vector<std::string>{"a1x1", "b2x1", "12x1"}));
}

// The counts are rewritten even when nothing was combined: a stale count and bytes left
// behind the records do not survive a physical sort.
TEST_F(SortingEngineTest, PhysicalSortAlwaysRewritesCountsAndCutsTheFile) {
    WriteJob({Line(mtW, "B2", 1), Line(mtW, "B1", 1)});
    // An item file begins with a two-byte record count, high byte first, so changing byte 1 turns
    // the count of 2 into 9. The extra text stands where a third record would begin.
    std::string bytes = ReadAllBytes(ItemFile(mtW));
    bytes[1] = 9;
    bytes += "leftover";
    WriteAllBytes(ItemFile(mtW), bytes);
    Sort(TSortingMethod::PhysicallyByMajorMarkOnly);

    // The explicit length is needed because the literal starts with a zero byte, which would
    // otherwise end the string at once. Comparing the whole file checks the count, the record
    // order and the exact length together.
    const std::string expected = std::string("\x00\x02", 2) +
                                 EncodeUnsortedItemRecord(mtW, Line(mtW, "B1", 1)) +
                                 EncodeUnsortedItemRecord(mtW, Line(mtW, "B2", 1));
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW)), expected);
}

// ---------------------------------------------------------------------------------------
// Edge cases of the files

TEST_F(SortingEngineTest, EmptyJobGivesZeroTotalsAndNoIndexFile) {
    WriteJob({});
    for (const TSortingMethod method :
         {TSortingMethod::NonPhysicallyBySize, TSortingMethod::PhysicallyByAnyPieceMark,
          TSortingMethod::PhysicallyByMajorMarkOnly}) {
        Sort(method);
        // The totals file has a fixed size of 92 bytes, one four-byte total for each of 23 types,
        // and is written in full even for an empty job. Main members, type 24, have no place in
        // it.
        EXPECT_EQ(ReadAllBytes(TotalsFile()), std::string(23 * 4, '\0'));
        for (int t = 1; t <= MaterialTypeCount; ++t)
            EXPECT_FALSE(std::filesystem::exists(IndexFile(t)));
        EXPECT_FALSE(std::filesystem::exists(UnsortFileName(root, kFolder, kJob)));
    }
}

TEST_F(SortingEngineTest, DerivedFilesDoNotSurviveASort) {
    WriteJob({Line(mtW, "B1", 1)});
    // The job holds no plates, so the sort has no new plate index to write over this file. It has
    // to delete the old one, or stale record numbers would remain.
    WriteAllBytes(IndexFile(mtPlate), "old");
    // A length nesting result belongs to the list as it was before the sort, so it is removed even
    // when the item files are not reordered.
    WriteAllBytes(LengthNestResultFileName(root, kFolder, kJob), "old");
    Sort(TSortingMethod::NonPhysicallyBySize);
    EXPECT_FALSE(std::filesystem::exists(IndexFile(mtPlate)));
    EXPECT_FALSE(std::filesystem::exists(LengthNestResultFileName(root, kFolder, kJob)));
    EXPECT_EQ(IndexWords(mtW), (std::vector<int>{1}));
}

TEST_F(SortingEngineTest, DamagedRecordBecomesAPlaceholderLine) {
    for (const TSortingMethod method :
         {TSortingMethod::PhysicallyBySize, TSortingMethod::PhysicallyByAnyPieceMark}) {
        ScopedScriptedPrompt prompt;
        // The job is stored again for each method, because a physical sort replaces the damaged
        // file with a readable one.
        WriteJob({Line(mtW, "B1", 1), Line(mtW, "B2", 1), Line(mtW, "B3", 1)});
        std::string bytes = ReadAllBytes(ItemFile(mtW));
        const std::size_t recordSize = EncodeUnsortedItemRecord(mtW, Line(mtW, "B1", 1)).size();
        // Keeps the two count bytes, the whole first record and five bytes of the second, so the
        // second record is incomplete and the third is missing entirely.
        bytes.resize(2 + recordSize + 5); // the second record breaks off
        WriteAllBytes(ItemFile(mtW), bytes);
        Sort(method);

        // Two lines are lost but one message is shown: reading stops making sense at the first bad
        // record, and the rest is covered by the same report.
        EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
        const std::vector<TMaterialItem> lines = ReadJob();
        ASSERT_EQ(lines.size(), 3u);
        int placeholders = 0;
        for (const TMaterialItem &line : lines)
            placeholders += line.Remarks == "*** DATA READ ERROR! ***";
        EXPECT_EQ(placeholders, 2);
    }
}

TEST_F(SortingEngineTest, TypesFileThatLostAListedTypeIsRefusedNeverSorted) {
    WriteJob({Line(1, "M1", 2), Line(mtPlate, "P1", 1), Line(1, "M2", 3)});
    TTypesPresent stale;
    stale.Fill(false);
    stale[1] = true; // the plate's flag lost, as a save cut short between two renames left it
    // Has to come after WriteJob, which writes a correct types file of its own. The sequence still
    // lists type 10, so the two files now contradict each other.
    WriteTypesFile(root, kFolder, kJob, 'E', stale);
    const std::string plates = ReadAllBytes(ItemFile(mtPlate));
    const std::string shapes = ReadAllBytes(ItemFile(1));
    const std::string types = ReadAllBytes(UnsortFileName(root, kFolder, kJob));
    for (const TSortingMethod method : {TSortingMethod::PhysicallyBySize, TSortingMethod::PhysicallyByAnyPieceMark,
                                        TSortingMethod::NonPhysicallyBySize}) {
        // Even the sort that leaves item files alone refuses, since it could not tell which of the
        // two files is right. Nothing is changed by a refusal, so all three methods can run on the
        // same stored job.
        EXPECT_THROW(Sort(method), TwkError);
        EXPECT_EQ(ReadAllBytes(ItemFile(mtPlate)), plates);
        EXPECT_EQ(ReadAllBytes(ItemFile(1)), shapes);
        EXPECT_EQ(ReadAllBytes(UnsortFileName(root, kFolder, kJob)), types);
    }
}

TEST_F(SortingEngineTest, StopRequestLeavesTheJobAsItWas) {
    // Asks for a stop at the first opportunity, so the sort is caught before it has written
    // anything.
    struct Stopper : TSortingCallbacks {
        bool AbortRequested() override { return true; }
    } stopper;
    struct CountingPump : TEventPump {
        int passes = 0;
        void LetEventsThrough() override { ++passes; }
    } pump;
    WriteJob({Line(mtW, "B2", 1), Line(mtW, "B1", 1), Line(mtMainMember, "M", 1)});
    const std::string itemBytes = ReadAllBytes(ItemFile(mtW));
    // Called directly because Sort always supplies its own callbacks and an event pump that does
    // nothing.
    EXPECT_THROW(SortJobMaterial(root, kFolder, kJob, TSortingMethod::PhysicallyBySize, true, false, stopper,
                                 pump, CurrentPrompt()),
                 TSortingStopped);
    // Events were let through once before the stop took effect, which is what gives a user's
    // request the chance to arrive.
    EXPECT_EQ(pump.passes, 1);
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW)), itemBytes);
    // Dropping the main members is part of a physical size sort, so the file still being there
    // shows that the stop came before the deletion.
    EXPECT_TRUE(std::filesystem::exists(ItemFile(mtMainMember)));
}

// Lines of one mark go by type, then by size.
TEST_F(SortingEngineTest, OneMarkOnLinesOfTwoTypesGoesByType) {
    TMaterialItem longer = Line(mtW, "A1", 1);
    // The longer line has the same mark and type as the last one, but the different length keeps
    // the two from being combined and puts this one first.
    longer.ItemLength = 4800;
    WriteJob({Line(mtPlate, "A1", 1), longer, Line(mtW, "A1", 2)});
    Sort(TSortingMethod::PhysicallyByAnyPieceMark);
    EXPECT_EQ(ReadUnsortFile(root, kFolder, kJob), std::string("\x01\x01\x0A"));
    const std::vector<TMaterialItem> lines = ReadJob();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].ItemLength, 4800);
    EXPECT_EQ(lines[1].ItemLength, 2400);
    EXPECT_EQ(lines[1].Quantity, 2);
}

// ---------------------------------------------------------------------------------------
// A damaged W item file: three W lines and a plate, the W file damaged one of four ways.

using Damage = test::ItemFileDamage;

// Shares the fixture's folder and helpers and adds one fixed job. The expected messages, totals
// and marks of the tests below are worked out from its lines, so a change to the job has to be
// carried through to them.
class DamagedItemFileSortTest : public SortingEngineTest {
protected:
    // Answers the W file's bytes after the damage (empty for the missing and unopenable file).
    std::string WriteDamagedJob(Damage damage) {
        // Among the W shapes B2, B1 and B3 are records 1, 2 and 3; the plate in between does not
        // count, as it lives in another file.
        WriteJob({Line(mtW, "B2", 2), Line(mtW, "B1", 1), Line(mtPlate, "P1", 1), Line(mtW, "B3", 3)});
        const std::string file = ItemFile(mtW);
        // Encodes the same line that is stored first, so the offset stays right if the record
        // layout changes.
        const std::size_t first = EncodeUnsortedItemRecord(mtW, Line(mtW, "B2", 2)).size();
        return test::DamageItemFileOnDisk(file, damage, 2 + first + 5); // inside B1's record, just past its mark
    }

    std::string Plates() const { return ReadAllBytes(ItemFile(mtPlate)); }
};

const char kReadError[] = "An error occurred while reading an item from an unsorted material file.\r\n\r\n"
                          "The affected item is of this material type: W Shapes\r\n\r\n";
const char kLookForIt[] =
    "Later, look for a special item remark of \"*** DATA READ ERROR! ***\", and delete that item.";

std::string DamagedFrom(const std::string &file) {
    // Added where the file opens but a record in it cannot be read. A missing or unopenable file
    // has its own wording and gets no such ending.
    return "\r\n\r\nThe item file " + file +
           " is damaged from that item on.  It is left as it is, and a copy of it is kept before anything "
           "writes over it; the job's other lines have been opened.";
}

std::string ExpectedMessage(Damage damage, const std::string &file) {
    switch (damage) {
    case Damage::Missing:
        // The 3 is the number of W lines that the type sequence lists; with the item file gone,
        // the sequence still tells how many are left out.
        return "The job's W Shapes cannot be shown: their item file " + file +
               " is missing.  The job's other lines have been opened; its 3 lines of W Shapes are left out.";
    case Damage::CutShort:
        // Five bytes of B1's record survive the cut, which is enough to recover the mark and name
        // it. One operand has to be a std::string, since two character arrays cannot be added.
        return kReadError + std::string("The item has this piece mark: B1\r\n\r\n") + kLookForIt +
               DamagedFrom(file);
    case Damage::ZeroFilled:
        // No mark can be read from zeros, so the sentence that names the piece is left out.
        return kReadError + std::string(kLookForIt) + DamagedFrom(file);
    case Damage::Unreadable:
        // "Is a directory." is the system's own error text: the file is made unopenable by putting
        // a directory in its place, so the expected wording depends on the platform.
        return "The job's W Shapes cannot be shown: their item file " + file +
               " cannot be opened.  Is a directory.  The job's other lines have been opened; its 3 lines of W "
               "Shapes are left out.  Nothing is written over that file while it cannot be read.";
    }
    return {};
}

// The size sort that leaves the item files alone reads a damaged one the same way every
// time: its good lines, a placeholder from the first record it cannot read on, one message.
TEST_F(DamagedItemFileSortTest, TheIndexSortReadsADamagedFileTheSameWayTwice) {
    struct Case {
        Damage damage;
        // Cut short, the total is B2's 2 pieces plus 1 for each of the two placeholders, which
        // makes 4. Zero-filled, three placeholders of 1 fold together, hence -1 followed by 3.
        std::vector<int> wIndex; // the W index file's words
        int wTotal;
    };
    // Cut short: B2, then B1's placeholder (record 2) and the unmarked one (record 3), which
    // sorts first of the two. Zero-filled: three equal placeholders fold into record 1.
    const Case cases[] = {{Damage::Missing, {}, 0},
                          {Damage::CutShort, {1, 3, 2}, 4},
                          {Damage::ZeroFilled, {-1, 3}, 3},
                          {Damage::Unreadable, {}, 0}};
    for (const Case &c : cases) {
        const std::string bytes = WriteDamagedJob(c.damage);
        for (int read = 1; read <= 2; ++read) {
            ScopedScriptedPrompt prompt;
            Sort(TSortingMethod::NonPhysicallyBySize);
            const std::string why = "damage " + std::to_string(static_cast<int>(c.damage)) + ", read " +
                                    std::to_string(read);
            // The second pass expects the same message again, since this sort never repairs the
            // item file.
            EXPECT_EQ(prompt->AllTexts(), std::vector<std::string>{ExpectedMessage(c.damage, ItemFile(mtW))})
                << why;
            EXPECT_EQ(IndexWords(mtW), c.wIndex) << why;
            EXPECT_EQ(IndexWords(mtPlate), std::vector<int>{1}) << why;
            const std::string totals = ReadAllBytes(TotalsFile());
            // Totals are four bytes each, low byte first, in type order from type 1. The W shapes
            // therefore start at offset 0, and the plates, type 10, at 9 * 4 = 36.
            EXPECT_EQ(totals.substr(0, 4), std::string({static_cast<char>(c.wTotal), 0, 0, 0})) << why;
            EXPECT_EQ(totals.substr(36, 4), std::string({1, 0, 0, 0})) << why; // one plate
            if (c.damage == Damage::Unreadable) {
                EXPECT_TRUE(std::filesystem::is_directory(ItemFile(mtW))) << why;
            } else if (c.damage != Damage::Missing) {
                EXPECT_EQ(ReadAllBytes(ItemFile(mtW)), bytes) << why;
            }
            // A copy is needed just before something is written over the damaged file, and this
            // sort does not write it.
            EXPECT_FALSE(std::filesystem::exists(ItemFile(mtW) + ".Damaged")) << why;
        }
    }
}

// A physical sort writes every item file anew: a damaged one is copied aside first, its
// good lines and placeholders are sorted like any other lines, and the second sort reads
// what the first wrote.
TEST_F(DamagedItemFileSortTest, APhysicalSortKeepsACopyAndLosesNoReadableLine) {
    struct Case {
        Damage damage;
        TSortingMethod method;
        // By size, a placeholder without dimensions falls behind the real B2; by mark, the
        // unmarked line comes first because an empty mark precedes B1. The zero-filled
        // placeholders are alike and fold into "x3".
        std::vector<std::string> marks; // the job's lines after each sort
    };
    const Case cases[] = {
        {Damage::Missing, TSortingMethod::PhysicallyBySize, {"P1x1"}},
        {Damage::CutShort, TSortingMethod::PhysicallyBySize, {"B2x2", "x1", "B1x1", "P1x1"}},
        {Damage::ZeroFilled, TSortingMethod::PhysicallyBySize, {"x3", "P1x1"}},
        {Damage::Missing, TSortingMethod::PhysicallyByAnyPieceMark, {"P1x1"}},
        {Damage::CutShort, TSortingMethod::PhysicallyByAnyPieceMark, {"x1", "B1x1", "B2x2", "P1x1"}},
        {Damage::ZeroFilled, TSortingMethod::PhysicallyByAnyPieceMark, {"x3", "P1x1"}},
    };
    for (const Case &c : cases) {
        // Clears the copy made by the case before, so the checks below see just this case's copy;
        // removing a file that does not exist is not an error.
        std::filesystem::remove(ItemFile(mtW) + ".Damaged");
        const std::string bytes = WriteDamagedJob(c.damage);
        for (int read = 1; read <= 2; ++read) {
            ScopedScriptedPrompt prompt;
            Sort(c.method);
            const std::string why = "damage " + std::to_string(static_cast<int>(c.damage)) + ", method " +
                                    std::to_string(static_cast<int>(c.method)) + ", read " + std::to_string(read);
            // The first sort writes the placeholders out as ordinary records, or drops the lines
            // of a missing file from the job, so the second sort finds nothing wrong and stays
            // silent.
            EXPECT_EQ(prompt->AllTexts(), read == 1 ? std::vector<std::string>{ExpectedMessage(c.damage, ItemFile(mtW))}
                                                    : std::vector<std::string>{})
                << why;
            EXPECT_EQ(Marks(), c.marks) << why;
            if (c.damage == Damage::Missing) {
                EXPECT_FALSE(std::filesystem::exists(ItemFile(mtW) + ".Damaged")) << why;
            } else {
                // Compared with the bytes from before the first sort in both passes, so the second
                // sort must not replace the copy with the repaired file.
                EXPECT_EQ(ReadAllBytes(ItemFile(mtW) + ".Damaged"), bytes) << why;
            }
            EXPECT_FALSE(std::filesystem::exists(ItemFile(mtW) + ".Damaged2")) << why;
        }
    }
}

// A physical sort would have to write the file it cannot open: it is refused before
// anything changes, the derived files included, and refused the same way again.
TEST_F(DamagedItemFileSortTest, APhysicalSortOfAnUnopenableFileIsRefusedAndChangesNothing) {
    for (const TSortingMethod method : {TSortingMethod::PhysicallyBySize, TSortingMethod::PhysicallyByMajorMarkOnly,
                                        TSortingMethod::PhysicallyByAnyPieceMark}) {
        WriteDamagedJob(Damage::Unreadable);
        // The old text serves as a probe: a sort that goes ahead deletes or replaces derived
        // files, so its survival shows that the refusal came before that step.
        WriteAllBytes(IndexFile(mtPlate), "old");
        const std::string plates = Plates();
        const std::string types = ReadAllBytes(UnsortFileName(root, kFolder, kJob));
        for (int read = 1; read <= 2; ++read) {
            ScopedScriptedPrompt prompt;
            // Even with reporting switched on, the refusal must be the sole message, with no word
            // of a completed sort after it.
            reportPhysicalSort = true;
            Sort(method);
            EXPECT_EQ(prompt->AllTexts(),
                      std::vector<std::string>{"The job cannot be sorted: its item file " + ItemFile(mtW) +
                                               " cannot be opened, and a physical sort writes every item file "
                                               "of the job anew.  Nothing has been changed; sort the job again "
                                               "once that file can be read."});
            EXPECT_TRUE(std::filesystem::is_directory(ItemFile(mtW)));
            EXPECT_EQ(Plates(), plates);
            EXPECT_EQ(ReadAllBytes(UnsortFileName(root, kFolder, kJob)), types);
            // Here the run ends with the refusal and no index is made, unlike the refusal of a job
            // that begins with a detail mark, which still gets its size index.
            EXPECT_EQ(ReadAllBytes(IndexFile(mtPlate)), "old");
        }
        // The directory has to go before the next round, because WriteJob needs that path for a
        // file again.
        std::filesystem::remove(ItemFile(mtW));
    }
}

// The main members' file: a physical size sort deletes it, so a damaged one is copied
// first and one that cannot be opened refuses the sort; a present type without lines has its
// damaged file copied before it is written anew without records.
TEST_F(SortingEngineTest, FilesAPhysicalSortDeletesOrEmptiesAreCopiedOrRefusedFirst) {
    WriteJob({Line(mtW, "B1", 1), Line(mtMainMember, "M1", 1), Line(mtMainMember, "M2", 1)});
    TTypesPresent present;
    char dimension = 0;
    // Reads the flags back to add one to them, so those for the W shapes and the main members stay
    // set.
    ReadTypesFile(root, kFolder, kJob, dimension, present);
    present[mtPlate] = true; // a type present without lines
    WriteTypesFile(root, kFolder, kJob, 'E', present);
    // One byte is less than the two-byte count, so the file is damaged even though no line of the
    // job depends on it.
    WriteAllBytes(ItemFile(mtPlate), std::string(1, '\x00'));
    const std::string mainMembers = ReadAllBytes(ItemFile(mtMainMember));
    // Cutting three bytes off the end breaks the last main member's record and leaves the one
    // before it whole.
    WriteAllBytes(ItemFile(mtMainMember), mainMembers.substr(0, mainMembers.size() - 3));
    const std::string cut = ReadAllBytes(ItemFile(mtMainMember));

    // The cut file is set aside and a directory takes its name, so the same job can first be
    // refused and then, with the file back in place, sorted.
    std::filesystem::rename(ItemFile(mtMainMember), ItemFile(mtMainMember) + ".away");
    std::filesystem::create_directory(ItemFile(mtMainMember));
    {
        ScopedScriptedPrompt prompt;
        Sort(TSortingMethod::PhysicallyBySize);
        EXPECT_EQ(prompt->AllTexts(),
                  std::vector<std::string>{"The job cannot be sorted: its item file " + ItemFile(mtMainMember) +
                                           " cannot be opened, and a physical sort writes every item file of the "
                                           "job anew.  Nothing has been changed; sort the job again once that "
                                           "file can be read."});
        // The plate file is still one byte long, so the sort did not begin repairing one file
        // before it found that another could not be opened.
        EXPECT_EQ(ReadAllBytes(ItemFile(mtPlate)), std::string(1, '\x00'));
    }
    std::filesystem::remove(ItemFile(mtMainMember));
    std::filesystem::rename(ItemFile(mtMainMember) + ".away", ItemFile(mtMainMember));

    // The earlier prompt ended with its block, so the count below covers the second sort alone.
    ScopedScriptedPrompt prompt;
    Sort(TSortingMethod::PhysicallyBySize);
    EXPECT_EQ(prompt->AllTexts().size(), 2u); // the main members' file and the plates'
    EXPECT_FALSE(std::filesystem::exists(ItemFile(mtMainMember)));
    // The damaged file is about to be deleted along with the main members, so the copy is the last
    // place where its bytes remain.
    EXPECT_EQ(ReadAllBytes(ItemFile(mtMainMember) + ".Damaged"), cut);
    EXPECT_EQ(ReadAllBytes(ItemFile(mtPlate) + ".Damaged"), std::string(1, '\x00'));
    // Two zero bytes are a record count of 0: the type is still present and so gets a valid file
    // without records.
    EXPECT_EQ(ReadAllBytes(ItemFile(mtPlate)), std::string(2, '\x00'));
    EXPECT_EQ(Marks(), std::vector<std::string>{"B1x1"});
}

TEST(SortingEngineTextTest, ErrorStatusNamesTheList) {
    // With all three flags false no list is named. The flags overlap, and their order decides:
    // with all of them set the inventory list is named, without the first it is the master price
    // list, and the third alone gives the buy list.
    EXPECT_EQ(SortingErrorStatusMessage(false, false, false),
              "The sorting module has terminated with an error status.");
    EXPECT_EQ(SortingErrorStatusMessage(true, true, true),
              "The sorting module has terminated with an error status after attempting to sort the inventory "
              "list.");
    EXPECT_EQ(
        SortingErrorStatusMessage(false, true, true),
        "The sorting module has terminated with an error status after attempting to sort the master price "
        "list.");
    EXPECT_EQ(
        SortingErrorStatusMessage(false, false, true),
        "The sorting module has terminated with an error status after attempting to sort the buy list list.");
    // A sort that leaves the list order alone has no completion to announce, so its text is empty.
    EXPECT_EQ(PhysicalSortCompletedMessage(TSortingMethod::NonPhysicallyBySize), "");
}

} // namespace
