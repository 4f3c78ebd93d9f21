// Sequence keys, the job's sequence list and the extraction into a new job.
#include "core/SequenceExtraction.h"

#include "common/DamagedItemFiles.h"
#include "common/FailingJobFileOperations.h"
#include "core/JobMaintenanceTestData.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace twk;
using namespace twk::test;

namespace {

// Checks how sequence names become keys, how a job's keys are listed, and how the lines with
// chosen keys are copied into a new job. A key is the name in capitals without trailing blanks,
// and a blank name has a key text of its own, which callers pass like any other. The fixture puts
// a source job in slot 1 and an empty job in slot 2; an extraction reads the first, writes the
// second and returns the number of lines copied. The later tests damage the source's plates file
// and check what is still copied and that the source stays as it was.
TEST(SequenceKeys, CapitalsAndTheBlankKey) {
    EXPECT_EQ(SequenceKey("a1"), "A1");
    EXPECT_EQ(SequenceKey("A1  "), "A1");
    EXPECT_EQ(SequenceKey("\xe9z"), "\xc9Z"); // Windows-1252 letters too
    EXPECT_EQ(SequenceKey(""), "  (Blank Sequence)");
    EXPECT_EQ(SequenceKey("    "), "  (Blank Sequence)");
}

// In the lines below, a1 and A1 share one key, as do B2 and b2, and W2 has the blank one. Tests
// rely on this order when they spell out the expected bytes.
class SequenceExtractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFolders(root, {{1, "Shop"}, {2, "Yard"}});
        WriteJobs(root, 1, {{1, "SOURCE"}});
        WriteJobs(root, 2, {{3, "NEW"}});
        NameSlot(slots, 1, 1, "Shop", 1, "SOURCE");
        NameSlot(slots, 2, 2, "Yard", 3, "NEW");
        // W shapes and plates alternating, sequences in mixed case and blank.
        WriteJobLines(root, 1, 1, lines);
        // The new job starts without lines, and its types file begins with the letter E.
        WriteJobLines(root, 2, 3, {}, 'E');
    }

    TempDir dir;
    // The test's own job slots (1 the open job).
    TJobSlots slots;
    std::string root = dir.str();
    ScopedScriptedPrompt prompt;
    const std::vector<TMaterialItem> lines = {Line(1, "W1", "a1"), Line(10, "P1", "B2"),
                                              Line(1, "W2", ""),   Line(10, "P2", "A1"),
                                              Line(1, "W3", "b2"), Line(10, "P3", "A1")};
};

TEST_F(SequenceExtractionTest, ListHoldsEachKeyOnce) {
    std::vector<std::string> keys;
    ListJobSequences(root, slots[1], keys, *prompt);
    // Sorted so that the test does not depend on the order of listing. The blank key comes first
    // because its text starts with spaces.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"  (Blank Sequence)", "A1", "B2"}));
}

TEST_F(SequenceExtractionTest, OneKeyExtractsEveryCaseOfItInOrder) {
    const auto source = FolderSnapshot(root, 1);
    // The key A1 takes W1, whose sequence is typed "a1", and the plates P2 and P3, which makes 3.
    EXPECT_EQ(ExtractSequencesToJob(root, slots[1], slots[2], {"A1"}, *prompt), 3);
    // The file holds one byte per line, the line's material type in job order: 1 for W1, then 10
    // (0A) for P2 and P3.
    EXPECT_EQ(ReadAllBytes(UnsortFileName(root, 2, 3)), std::string("\x01\x0A\x0A"));
    const auto w = ReadItemFile(MaterialTypeFileName(1, root, 2, 3), 1, nullptr);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].PieceMark, "W1");
    const auto p = ReadItemFile(MaterialTypeFileName(10, root, 2, 3), 10, nullptr);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].PieceMark, "P2");
    EXPECT_EQ(p[1].PieceMark, "P3");
    // After the letter, digit t is 1 when the job has lines of type t: here digits 1 and 10.
    EXPECT_EQ(ReadAllBytes(TypesFileName(root, 2, 3)), "E100000000100000000000000");
    EXPECT_EQ(FolderSnapshot(root, 1), source);
}

TEST_F(SequenceExtractionTest, AllKeysGiveTheSourceFiles) {
    // The three keys cover all six lines. The files must then equal the source's byte for byte, so
    // a sequence keeps the letter case it was typed in and is not replaced by its key.
    EXPECT_EQ(ExtractSequencesToJob(root, slots[1], slots[2], {"A1", "B2", "  (Blank Sequence)"}, *prompt),
              6);
    for (int t : {1, 10})
        EXPECT_EQ(ReadAllBytes(MaterialTypeFileName(t, root, 2, 3)),
                  ReadAllBytes(MaterialTypeFileName(t, root, 1, 1)));
    EXPECT_EQ(ReadAllBytes(UnsortFileName(root, 2, 3)), ReadAllBytes(UnsortFileName(root, 1, 1)));
    EXPECT_EQ(ReadAllBytes(TypesFileName(root, 2, 3)), ReadAllBytes(TypesFileName(root, 1, 1)));
}

TEST_F(SequenceExtractionTest, BlankKeyAndNoMatchAndFailure) {
    EXPECT_EQ(ExtractSequencesToJob(root, slots[1], slots[2], {"ZZ"}, *prompt), 0);
    // Taken after an extraction that matched nothing, this is the state that the failed one below
    // must restore.
    const auto empty = FolderSnapshot(root, 2);
    EXPECT_EQ(empty.size(), 3u); // the job list, its lock file and the new job's types file

    {
        FailingJobFileOperations failing(1);
        EXPECT_THROW(
            ExtractSequencesToJob(root, slots[1], slots[2], {"  (Blank Sequence)"}, *prompt, failing),
            TwkError);
    }
    // A failure part way must leave none of the new job's files behind.
    EXPECT_EQ(FolderSnapshot(root, 2), empty);

    // The same extraction succeeds once the failing operations are gone, so the failed attempt
    // does not stand in the way of another.
    EXPECT_EQ(ExtractSequencesToJob(root, slots[1], slots[2], {"  (Blank Sequence)"}, *prompt), 1);
    const auto w = ReadItemFile(MaterialTypeFileName(1, root, 2, 3), 1, nullptr);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].PieceMark, "W2");
}

// The source job without its plates file: the W shapes are extracted alone, after one
// message naming the file.
TEST_F(SequenceExtractionTest, AMissingPlatesFileLeavesThePlatesOut) {
    const std::string plates = MaterialTypeFileName(10, root, 1, 1);
    std::filesystem::remove(plates);
    // Of the W shapes, W1 has the key A1 and W3 the key B2; W2 is blank and was not asked for. All
    // three plates would have matched, but their file is gone.
    EXPECT_EQ(ExtractSequencesToJob(root, slots[1], slots[2], {"A1", "B2"}, *prompt), 2);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{"The job's Plates cannot be shown: their item file " + plates +
                                       " is missing.  The job's other lines have been opened; its 3 lines of "
                                       "Plates are left out."});
    EXPECT_EQ(ReadAllBytes(UnsortFileName(root, 2, 3)), std::string("\x01\x01"));
    const auto w = ReadItemFile(MaterialTypeFileName(1, root, 2, 3), 1, nullptr);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].PieceMark, "W1");
    EXPECT_EQ(w[1].PieceMark, "W3");
    // No plate was copied, so the new job must not get a plates file, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(MaterialTypeFileName(10, root, 2, 3)));
}

// The source's plates P1, P2 and P3 in a file missing, cut inside P2's record, zero-filled
// or unopenable. Each extraction of the A1 and blank keys, done twice, copies the same lines
// after the same message (a read-error line has a blank sequence), and the source job is
// never changed.
TEST_F(SequenceExtractionTest, EachDamagedItemFileExtractsTheSameLinesTwiceAndStaysAsItIs) {
    const std::string plates = MaterialTypeFileName(10, root, 1, 1);
    // Two bytes precede P1's record; adding the whole of that record and four bytes more ends the
    // file inside P2's, so P1 stays readable.
    const std::size_t cutAt = 2 + EncodeUnsortedItemRecord(10, lines[1]).size() + 4;
    struct Case {
        ItemFileDamage damage;
        std::string message;
        std::string sequence;            // of the new job
        std::vector<std::string> copied; // its plates, "!" for the read-error line
    };
    // W1 and W2 match in each case. Cut short, P1 reads well but has the key B2 and stays out,
    // while P2 and P3 become read-error lines with a blank sequence and match: 01 01 0A 0A.
    // Zero-filled, all three plates are such lines, so P1 comes in between W1 and W2: 01 0A 01 0A
    // 0A. P2 keeps its mark because the cut falls behind it.
    const Case cases[] = {
        {ItemFileDamage::Missing, MissingText("Plates", plates, "3 lines"), "\x01\x01", {}},
        {ItemFileDamage::CutShort,
         DamagedRecordText("Plates", "P2", plates),
         "\x01\x01\x0A\x0A",
         {"P2!", "!"}},
        {ItemFileDamage::ZeroFilled,
         DamagedRecordText("Plates", "", plates),
         "\x01\x0A\x01\x0A\x0A",
         {"!", "!", "!"}},
        {ItemFileDamage::Unreadable, UnreadableText("Plates", plates, "3 lines"), "\x01\x01", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(DamageName(c.damage));
        // Written afresh for each case, since the case before has damaged the plates file.
        WriteJobLines(root, 1, 1, lines);
        RefusingPolicy refusing;
        DamageItemFile(plates, c.damage, cutAt, refusing);
        const auto source = FolderSnapshot(root, 1);
        for (int run = 1; run <= 2; ++run) {
            prompt->records.clear();
            // Removes the plates file of an earlier run or case, so that what is read below was
            // written by this run.
            std::filesystem::remove(MaterialTypeFileName(10, root, 2, 3));
            EXPECT_EQ(ExtractSequencesToJob(root, slots[1], slots[2], {"A1", "  (Blank Sequence)"}, *prompt,
                                            ProgramJobFileOperations(), refusing),
                      int(c.sequence.size()));
            // The second run must give the message again, as the first one repairs nothing.
            EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{c.message}) << run;
            EXPECT_EQ(ReadAllBytes(UnsortFileName(root, 2, 3)), c.sequence);
            std::vector<std::string> copied;
            // A missing file counts as no plates copied, which the first and last cases expect.
            if (std::filesystem::exists(MaterialTypeFileName(10, root, 2, 3)))
                for (const TMaterialItem &item :
                     ReadItemFile(MaterialTypeFileName(10, root, 2, 3), 10, nullptr))
                    copied.push_back(item.PieceMark +
                                     (item.Remarks == "*** DATA READ ERROR! ***" ? "!" : ""));
            EXPECT_EQ(copied, c.copied) << run;
            EXPECT_EQ(FolderSnapshot(root, 1), source);
        }
    }
}

} // namespace
