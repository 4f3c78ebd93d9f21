// Merging a second job into the open job: limits, history questions, shipped marks, the
// merged files and the all-or-nothing append.
#include "core/JobMerge.h"

#include "common/DamagedItemFiles.h"
#include "common/FailingJobFileOperations.h"
#include "core/JobFileSets.h"
#include "core/JobMaintenanceTestData.h"
#include "core/RetryTestSupport.h"
#include "estimating/Shipping.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

using namespace twk;
using namespace twk::test;

namespace {

// Builds a per-type table from type and count pairs. The fill with 0 comes first because the table
// spans all material types while a test names a few, and the unnamed ones must add nothing to the
// sums.
TMaterialLineCount Counts(std::initializer_list<std::pair<int, int>> counts) {
    TMaterialLineCount result;
    result.Fill(0);
    for (const auto &[type, count] : counts)
        result[type] = count;
    return result;
}

TEST(JobMergeLimits, JobAndTypeLimits) {
    // 1,000 lines of each of four types merged 3 times into 3,000 lines of other types.
    const TMaterialLineCount other = Counts({{1, 1000}, {2, 1000}, {3, 1000}, {4, 1000}});
    // The counts are the open job's first, then those of the job being merged. Here 3 × 4,000 +
    // 3,000 gives exactly 15,000 lines, which is still allowed; one more line in the next check
    // gives 15,001 and is refused.
    EXPECT_EQ(CheckMergeLimits(3, Counts({{10, 1500}, {11, 1500}}), other), MergeDone);
    EXPECT_EQ(CheckMergeLimits(3, Counts({{10, 1501}, {11, 1500}}), other), MergeJobLimitExceeded);
    // One merge gives type 1 a total of 1,001 + 9,000 = 10,001 lines. The job as a whole is far
    // below 15,000, so the type limit alone refuses it; with 1,000 lines the sum is exactly 10,000
    // and passes.
    EXPECT_EQ(CheckMergeLimits(1, Counts({{1, 1001}}), Counts({{1, 9000}})), MergeTypeLimitExceeded);
    EXPECT_EQ(CheckMergeLimits(1, Counts({{1, 1000}}), Counts({{1, 9000}})), MergeDone);
    // The first failing type answers: type 1 passes 10,000 before the job passes 15,000.
    EXPECT_EQ(CheckMergeLimits(1, Counts({{1, 10001}}), Counts({{2, 5000}})), MergeTypeLimitExceeded);
    EXPECT_EQ(MergeJobLimitMessage(),
              "These jobs cannot be merged.  Combining them would yield a job containing "
              "more than the maximum of 15000 material lines per job.");
    EXPECT_EQ(MergeTypeLimitMessage(),
              "These jobs cannot be merged.  Combining them would cause one or more "
              "material types to exceed the maximum of 10000 lines per material type.");
}

TEST(JobMergeTexts, SuccessMessageNamesFoldersOnlyWhenTheyDiffer) {
    TFolderAndJobCombo open;
    open.Folder = {"Shop", 1, ""};
    open.Job = {"OPEN", 1, ""};
    // The copy puts both jobs in the same folder, so the first two texts leave the folders out.
    TFolderAndJobCombo other = open;
    other.Job = {"OTHER", 2, ""};
    // One and two merges are worded as "once" and "twice"; the count of 5 further down is written
    // as a number followed by "times".
    EXPECT_EQ(MergeSuccessText(1, open, other), "Job \"OTHER\" has been merged once into Job \"OPEN\".");
    EXPECT_EQ(MergeSuccessText(2, open, other), "Job \"OTHER\" has been merged twice into Job \"OPEN\".");
    other.Folder = {"Yard", 3, ""};
    EXPECT_EQ(
        MergeSuccessText(5, open, other),
        "Job \"OTHER\" in Folder \"Yard\" has been merged 5 times into Job \"OPEN\" in Folder \"Shop\".");
}

// Gives each test its own data tree: folder 1 "Shop" with job 1 OPEN, the merge target in slot 1,
// and job 2 OTHER, the source in slot 2. Setup registers the jobs but writes no lines, so a test
// writes both jobs' lines itself before merging. Two scripted dialogs stand in for the user: one
// hands back the number of merges, the other records the duplicate marks it is shown.
class JobMergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFolders(root, {{1, "Shop"}});
        WriteJobs(root, 1, {{1, "OPEN"}, {2, "OTHER"}});
        NameSlot(slots, 1, 1, "Shop", 1, "OPEN");
        NameSlot(slots, 2, 1, "Shop", 2, "OTHER");
        // The callback reads the member when it is called, so a test can still change the count
        // after setup. A count of 0 returns false, which the merge takes as a cancel.
        dialogs.AskNumberOfMerges = [this](int &n) {
            ++countAsked;
            n = times;
            return times > 0;
        };
        dialogs.ShowDuplicateMarks = [this](const TShippingMarkList &marks, int n,
                                            const TDupeMarkList &positions) {
            // The positions count from 1, hence the minus 1: position 1 is marks[0]. The loop
            // reads just the first n positions, as n says how many are filled.
            for (int i = 0; i < n; ++i)
                shownDupes.push_back(
                    marks[static_cast<std::size_t>(positions[static_cast<std::size_t>(i)] - 1)]);
        };
    }

    std::string History(int job) const { return ShippedHistoryFileName(root, 1, job); }

    TempDir dir;
    // The test's own job slots (1 the open job).
    TJobSlots slots;
    // Taken from dir during construction, so dir has to stay declared above it.
    std::string root = dir.str();
    ScopedScriptedPrompt prompt;
    TMergeJobDialogs dialogs;
    int times = 1;
    // Counts how often the merge asks for the number of merges, so a test can prove that the
    // question was left out.
    int countAsked = 0;
    std::vector<std::string> shownDupes;
    // Type 1 appears on both sides of the type 10 line, so the job's line order differs from the
    // order of its item files. The other job brings type 5, which the open job lacks, and type 1,
    // which it already has; a merge thus has to start one item file and extend another.
    const std::vector<TMaterialItem> openLines = {Line(1, "A1"), Line(10, "P1"), Line(1, "A2")};
    const std::vector<TMaterialItem> otherLines = {Line(5, "C1"), Line(1, "B1", "", 300)};
};

TEST_F(JobMergeTest, MergedFilesAreWhatASaveOfTheMergedLinesWrites) {
    WriteJobLines(root, 1, 1, openLines);
    WriteJobLines(root, 1, 2, otherLines);
    // A sorted file and a nesting result describe the job's old lines. They are planted here
    // because the merge has to remove them, as checked further down.
    WriteAllBytes(SortedTypeFileName(1, root, 1, 1), "stale");
    WriteAllBytes(LengthNestResultFileName(root, 1, 1), "stale");
    const auto otherBefore = FolderSnapshot(root, 1);
    times = 2;
    EXPECT_EQ(MergeJob(root, slots, dialogs, NoEventPump(), *prompt), MergeDone);
    EXPECT_EQ(countAsked, 1);
    EXPECT_EQ(prompt->Texts(PromptKind::Information),
              std::vector<std::string>{"Job \"OTHER\" has been merged twice into Job \"OPEN\"."});

    // What saving the merged list writes.
    std::vector<TMaterialItem> merged = openLines;
    // Two merges repeat the other job's lines as a block, giving 3 + 2 × 2 = 7 lines: A1, P1, A2,
    // C1, B1, C1, B1.
    for (int k = 0; k < 2; ++k)
        merged.insert(merged.end(), otherLines.begin(), otherLines.end());
    // A second tree takes the same seven lines through the test's plain job writer. Comparing the
    // item files byte for byte then shows that appending to existing files gives what writing the
    // whole list gives, record counts included.
    TempDir expectedDir;
    const std::string expectedRoot = expectedDir.str();
    WriteFolders(expectedRoot, {{1, "Shop"}});
    WriteJobLines(expectedRoot, 1, 1, merged);
    for (int t : {1, 5, 10})
        EXPECT_EQ(ReadAllBytes(MaterialTypeFileName(t, root, 1, 1)),
                  ReadAllBytes(MaterialTypeFileName(t, expectedRoot, 1, 1)))
            << t;
    // The sequence file holds one byte per line, the line's material type: 1, 10, 1 from the open
    // job, then 5, 1 twice.
    EXPECT_EQ(ReadAllBytes(UnsortFileName(root, 1, 1)), std::string("\x01\x0A\x01\x05\x01\x05\x01", 7));
    // The letter of the dimension system comes first, then a flag for each of the 24 types, so the
    // flag of type t is at index t. Types 1, 5 and 10 are set; type 5 came in with the merge.
    EXPECT_EQ(ReadAllBytes(TypesFileName(root, 1, 1)), "E100010000100000000000000");
    EXPECT_FALSE(FileExists(SortedTypeFileName(1, root, 1, 1)));
    EXPECT_FALSE(FileExists(LengthNestResultFileName(root, 1, 1)));
    // The other job is never changed.
    const auto after = FolderSnapshot(root, 1);
    for (const auto &[name, bytes] : otherBefore) {
        // The suffix picks out files of job 2. The lookup with at() throws when a name is gone, so
        // a deleted file fails the test as well as a changed one.
        if (name.ends_with("_0002")) {
            EXPECT_EQ(after.at(name), bytes) << name;
        }
    }
}

// The other job without its plates file and the open job's plates file cut inside its
// record: the merge holds every other line, after one message each; a copy of the cut file
// is kept byte for byte before it is written anew with the read-error line.
TEST_F(JobMergeTest, MissingAndDamagedPlatesFilesLeaveTheOtherLinesMerged) {
    WriteJobLines(root, 1, 1, openLines);
    WriteJobLines(root, 1, 2, {Line(5, "C1"), Line(10, "Q1"), Line(1, "B1", "", 300)});
    const std::string otherPlates = MaterialTypeFileName(10, root, 1, 2);
    std::filesystem::remove(otherPlates);
    const std::string openPlates = MaterialTypeFileName(10, root, 1, 1);
    // Keeps the two count bytes and five bytes of the record: its two header bytes, the mark "P1"
    // and one byte more. The mark is therefore still readable and can be named in the message.
    const std::string cut = ReadAllBytes(openPlates).substr(0, 2 + 5);
    WriteAllBytes(openPlates, cut);
    EXPECT_EQ(MergeJob(root, slots, dialogs, NoEventPump(), *prompt), MergeDone);

    // The open job's message is expected before the other job's. The replacement turns "are left"
    // into "is left", because the shared text is worded for several lines and one line is missing
    // here.
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              (std::vector<std::string>{
                  DamagedRecordText("Plates", "P1", openPlates),
                  MissingText("Plates", otherPlates, "1 line")
                      .replace(MissingText("Plates", otherPlates, "1 line").find("are left"), 3, "is")}));
    EXPECT_EQ(prompt->Texts(PromptKind::Information),
              std::vector<std::string>{"Job \"OTHER\" has been merged once into Job \"OPEN\"."});
    EXPECT_EQ(ReadAllBytes(openPlates + ".Damaged"), cut);

    // What saving the merged lines writes, but for the plate.
    TempDir expectedDir;
    const std::string expectedRoot = expectedDir.str();
    WriteFolders(expectedRoot, {{1, "Shop"}});
    // Both plates are left out, so just types 1 and 5 can be compared with this tree; the
    // rewritten plates file is checked separately below.
    WriteJobLines(expectedRoot, 1, 1, {Line(1, "A1"), Line(1, "A2"), Line(5, "C1"), Line(1, "B1", "", 300)});
    for (int t : {1, 5})
        EXPECT_EQ(ReadAllBytes(MaterialTypeFileName(t, root, 1, 1)),
                  ReadAllBytes(MaterialTypeFileName(t, expectedRoot, 1, 1)))
            << t;
    // The two kinds of damage differ in the sequence. P1 keeps its place as type 10 because a
    // placeholder record stands in for it, while Q1, whose file is missing, drops out: 1, 10, 1
    // and then 5, 1.
    EXPECT_EQ(ReadAllBytes(UnsortFileName(root, 1, 1)), std::string("\x01\x0A\x01\x05\x01", 5));
    const auto plates = ReadItemFile(openPlates, 10, nullptr);
    ASSERT_EQ(plates.size(), 1u);
    EXPECT_EQ(plates[0].Remarks, "*** DATA READ ERROR! ***");
}

// The open job's plates P1, P2 and P3 in a file missing, cut inside P2's record,
// zero-filled or unopenable. Each read of the merge, done twice, gives the same lines and
// message and leaves the file; the merge then writes a damaged file anew after keeping a
// copy, and leaves one that cannot be opened untouched with its lines listed after the
// open job's own.
TEST_F(JobMergeTest, EachDamageOfTheOpenJobReadsTheSameAndTheMergeKeepsWhatWasThere) {
    const std::vector<TMaterialItem> open = {Line(1, "A1"), Line(10, "P1"), Line(1, "A2"), Line(10, "P2"),
                                             Line(10, "P3")};
    const std::string plates = MaterialTypeFileName(10, root, 1, 1);
    // Two count bytes, the whole record of P1, then four bytes of P2's record: its two header
    // bytes and its two-character mark. That is why the expected message can name P2.
    const std::size_t cutAt = 2 + EncodeUnsortedItemRecord(10, open[1]).size() + 4;
    struct Case {
        ItemFileDamage damage;
        std::string message;
        std::string sequence;            // after the merge
        std::vector<std::string> plates; // of the next read, the file readable again
    };
    // The sequences show what becomes of the three plate lines. With the file missing they vanish,
    // leaving 1, 1. With a cut or zero-filled file they keep their places as 1, 10, 1, 10, 10.
    // With an unopenable file they move behind the open job's other lines: 1, 1, 10, 10, 10. In
    // each case the other job's 5, 1 follows.
    const Case cases[] = {
        {ItemFileDamage::Missing, MissingText("Plates", plates, "3 lines"), "\x01\x01\x05\x01", {}},
        {ItemFileDamage::CutShort,
         DamagedRecordText("Plates", "P2", plates),
         "\x01\x0A\x01\x0A\x0A\x05\x01",
         {"P1", "P2!", "!"}},
        {ItemFileDamage::ZeroFilled,
         DamagedRecordText("Plates", "", plates),
         "\x01\x0A\x01\x0A\x0A\x05\x01",
         {"!", "!", "!"}},
        {ItemFileDamage::Unreadable,
         UnreadableText("Plates", plates, "3 lines"),
         "\x01\x01\x0A\x0A\x0A\x05\x01",
         {"P1", "P2", "P3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(DamageName(c.damage));
        // A copy kept in an earlier round would make the check that no copy exists fail for the
        // unopenable file. The jobs are also written anew each round, since the merge before
        // changed them.
        std::filesystem::remove(plates + ".Damaged");
        WriteJobLines(root, 1, 1, open);
        WriteJobLines(root, 1, 2, otherLines);
        RefusingPolicy refusing;
        const std::string onDisk = DamageItemFile(plates, c.damage, cutAt, refusing);
        const auto before = FolderSnapshot(root, 1);
        TMergeSide openSide;
        // Reading twice proves that a read leaves no trace: the second read has to meet the same
        // file and give the same single message. The append below works with the side from the
        // second read.
        for (int read = 1; read <= 2; ++read) {
            prompt->records.clear();
            openSide = ReadMergeSide(root, slots[1], *prompt, refusing);
            EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{c.message}) << read;
            EXPECT_EQ(FolderSnapshot(root, 1), before);
        }
        // The append is not handed the refusing policy, so it depends on openSide to know that the
        // plates could not be read.
        AppendJobToOpenJob(root, slots[1], slots[2], 1, openSide, ReadMergeSide(root, slots[2], *prompt),
                           'E');
        EXPECT_EQ(ReadAllBytes(UnsortFileName(root, 1, 1)), c.sequence);
        // The merge keeps the open job's types flags as its types file gives them.
        EXPECT_EQ(ReadAllBytes(TypesFileName(root, 1, 1)).substr(10, 1), "1");
        if (c.damage == ItemFileDamage::CutShort || c.damage == ItemFileDamage::ZeroFilled) {
            EXPECT_EQ(ReadAllBytes(plates + ".Damaged"), onDisk);
        } else {
            EXPECT_FALSE(std::filesystem::exists(plates + ".Damaged"));
        }
        if (c.damage == ItemFileDamage::Unreadable) {
            EXPECT_EQ(ReadAllBytes(plates), onDisk);
        }
        prompt->records.clear();
        // This read goes without the refusing policy, so the file that could not be opened is
        // readable again and its three plates come back whole. No message may appear, because the
        // merge has already replaced the damaged files.
        const TJobItems after = ReadJobItems(root, 1, 1, *prompt);
        EXPECT_TRUE(prompt->AllTexts().empty());
        std::vector<std::string> read;
        // An exclamation mark stands for a placeholder record: "P2!" is one whose mark could still
        // be read, a bare "!" one without a mark.
        for (const TMaterialItem &item : after.Types[10].Items)
            read.push_back(item.PieceMark + (item.Remarks == "*** DATA READ ERROR! ***" ? "!" : ""));
        EXPECT_EQ(read, c.plates);
    }
}

// Lines of the other job cannot go into an open job's item file that cannot be opened: the
// merge is refused with nothing changed. A damaged one is copied before it is written anew.
// (Main members, the last material type, as the others.)
TEST_F(JobMergeTest, NoLineIsMergedIntoAFileThatCannotBeOpenedAndADamagedOneIsCopied) {
    WriteJobLines(root, 1, 1, {Line(1, "A1"), Line(24, "M1")});
    WriteJobLines(root, 1, 2, {Line(24, "Q1")});
    const std::string members = MaterialTypeFileName(24, root, 1, 1);
    RefusingPolicy refusing;
    // Refuses this one file by its name, so the other job and the other item files open as usual.
    refusing.Refused.insert(members);
    const auto before = FolderSnapshot(root, 1);
    const TMergeSide otherSide = ReadMergeSide(root, slots[2], *prompt);
    const TMergeSide unreadable = ReadMergeSide(root, slots[1], *prompt, refusing);
    // The refusal comes about because Q1 is also of type 24 and would have to be written into the
    // file that cannot be opened.
    EXPECT_EQ(MessageOf([&] { AppendJobToOpenJob(root, slots[1], slots[2], 1, unreadable, otherSide, 'E'); }),
              "The jobs could not be merged.\r\n\r\nLines of Main Members cannot be written: their item "
              "file " +
                  members +
                  " cannot be opened, and nothing is written over it while it cannot be read.  Delete the "
                  "Main Members added since the job was opened, or have the file made readable and open "
                  "the job again.");
    EXPECT_EQ(FolderSnapshot(root, 1), before);

    // Leaves the count, the two header bytes and the single letter "M". Half a mark is not used,
    // so the placeholder below has none.
    const std::string cut = ReadAllBytes(members).substr(0, 2 + 3);
    WriteAllBytes(members, cut);
    AppendJobToOpenJob(root, slots[1], slots[2], 1, ReadMergeSide(root, slots[1], *prompt), otherSide, 'E');
    EXPECT_EQ(ReadAllBytes(members + ".Damaged"), cut);
    std::vector<std::string> merged;
    for (const TMaterialItem &item : ReadItemFile(members, 24, nullptr))
        merged.push_back(item.PieceMark + (item.Remarks == "*** DATA READ ERROR! ***" ? "!" : ""));
    EXPECT_EQ(merged, (std::vector<std::string>{"!", "Q1"})); // cut inside M1's mark
}

TEST_F(JobMergeTest, CancelledCountChangesNothing) {
    WriteJobLines(root, 1, 1, openLines);
    WriteJobLines(root, 1, 2, otherLines);
    const auto before = FolderSnapshot(root, 1);
    // With a count of 0 the dialog returns false, and the merge answers -1 without writing or
    // reporting anything.
    times = 0;
    EXPECT_EQ(MergeJob(root, slots, dialogs, NoEventPump(), *prompt), -1);
    EXPECT_EQ(FolderSnapshot(root, 1), before);
    EXPECT_TRUE(prompt->AllTexts().empty());
}

TEST_F(JobMergeTest, EmptyOtherJobLeavesTheLinesAndStillReportsSuccess) {
    WriteJobLines(root, 1, 1, openLines);
    WriteJobLines(root, 1, 2, {});
    const std::string items = ReadAllBytes(MaterialTypeFileName(1, root, 1, 1));
    const std::string sequence = ReadAllBytes(UnsortFileName(root, 1, 1));
    EXPECT_EQ(MergeJob(root, slots, dialogs, NoEventPump(), *prompt), MergeDone);
    EXPECT_EQ(ReadAllBytes(MaterialTypeFileName(1, root, 1, 1)), items);
    EXPECT_EQ(ReadAllBytes(UnsortFileName(root, 1, 1)), sequence);
    EXPECT_EQ(prompt->Texts(PromptKind::Information).size(), 1u);
}

TEST_F(JobMergeTest, FailureDuringTheAppendLeavesTheOpenJobAsItWas) {
    WriteJobLines(root, 1, 1, openLines);
    WriteJobLines(root, 1, 2, otherLines);
    WriteAllBytes(SortedTypeFileName(1, root, 1, 1), "stale");
    const auto before = FolderSnapshot(root, 1);
    const TMergeSide openSide = ReadMergeSide(root, slots[1], *prompt);
    const TMergeSide otherSide = ReadMergeSide(root, slots[2], *prompt);
    // A source file that goes between the read and the writing.
    const std::string angles = ReadAllBytes(MaterialTypeFileName(5, root, 1, 2));
    // The sides are already in memory, so the append finds out about the missing file only while
    // it writes.
    std::filesystem::remove(MaterialTypeFileName(5, root, 1, 2));
    const auto withoutAngles = FolderSnapshot(root, 1);
    // The comparison is with the snapshot taken after the removal, since the earlier one still
    // contains the angles file.
    EXPECT_THROW(AppendJobToOpenJob(root, slots[1], slots[2], 2, openSide, otherSide, 'E'), TwkError);
    EXPECT_EQ(FolderSnapshot(root, 1), withoutAngles);
    // Puts the file back so that the rounds below start from the state held in the first snapshot.
    WriteAllBytes(MaterialTypeFileName(5, root, 1, 2), angles);

    for (int failAt = 1; failAt <= 3; ++failAt) {
        FailingJobFileOperations failing(failAt);
        EXPECT_THROW(AppendJobToOpenJob(root, slots[1], slots[2], 2, openSide, otherSide, 'E', {}, failing),
                     TwkError);
        // Step 1 is the commit itself: failing it leaves the old files. A failure after it
        // is rolled forward by the next lock. Either way every file matches every other.
        RecoverJobFiles(DataFolderPath(root, 1), JobNumberSuffix(1));
        if (failAt == 1) {
            EXPECT_EQ(FolderSnapshot(root, 1), before);
            continue;
        }
        // Two merges rolled forward give type 1 its A1 and A2 plus B1 twice, type 5 its C1 twice,
        // and 3 + 2 × 2 = 7 bytes in the sequence.
        EXPECT_EQ(ReadItemFile(MaterialTypeFileName(1, root, 1, 1), 1, nullptr).size(), 4u) << failAt;
        EXPECT_EQ(ReadItemFile(MaterialTypeFileName(5, root, 1, 1), 5, nullptr).size(), 2u) << failAt;
        EXPECT_EQ(ReadAllBytes(UnsortFileName(root, 1, 1)).size(), 7u) << failAt;
        EXPECT_FALSE(FileExists(SortedTypeFileName(1, root, 1, 1))) << failAt;
        // The completed merge changed the job and removed the sorted file, so both are restored
        // before the next step is made to fail.
        WriteJobLines(root, 1, 1, openLines);
        WriteAllBytes(SortedTypeFileName(1, root, 1, 1), "stale");
    }
}

TEST_F(JobMergeTest, ShippedMarkInTheOtherJobRefusesTheMergeWhenTheHistoryIsKept) {
    WriteJobLines(root, 1, 1, openLines);
    WriteJobLines(root, 1, 2, {Line(1, "B1"), Line(1, "b7"), Line(5, "C1")});
    // Two tickets in one history: marks from both have to be found, while Z9, which the other job
    // lacks, must not be reported.
    WriteAllBytes(History(1), ShippingTicket({"Z9", "C1", "B7"}) + ShippingTicket({"B1"}));
    const auto before = FolderSnapshot(root, 1);
    prompt->answers = {PromptAnswer::Yes};
    times = 3;
    EXPECT_EQ(MergeJob(root, slots, dialogs, NoEventPump(), *prompt), MergeDuplicateShippedMarks);
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo), std::vector<std::string>{OnlyOpenHistoryQuestion()});
    // "b7" differs from the shipped "B7" in case only: no duplicate.
    EXPECT_EQ(shownDupes, (std::vector<std::string>{"B1", "C1"}));
    EXPECT_EQ(FolderSnapshot(root, 1), before);
    EXPECT_TRUE(prompt->Texts(PromptKind::Information).empty());
}

TEST_F(JobMergeTest, DiscardedHistoryIsNotCheckedAndGoesWithTheMerge) {
    WriteJobLines(root, 1, 1, openLines);
    WriteJobLines(root, 1, 2, {Line(1, "B1")});
    WriteAllBytes(History(1), ShippingTicket({"B1"}));
    prompt->answers = {PromptAnswer::No};
    EXPECT_EQ(MergeJob(root, slots, dialogs, NoEventPump(), *prompt), MergeDone);
    // B1 was shipped and is in the other job, but answering No gives up the history, so there is
    // nothing to compare with. The history file is deleted and type 1 ends with A1, A2 and B1.
    EXPECT_TRUE(shownDupes.empty());
    EXPECT_FALSE(FileExists(History(1)));
    EXPECT_EQ(ItemFileRecordCount(1, root, 1, 1), 3);
}

TEST_F(JobMergeTest, InheritedHistoryMergesOnceWithoutAskingAndIsCopied) {
    WriteJobLines(root, 1, 1, openLines);
    WriteJobLines(root, 1, 2, otherLines);
    const std::string history = ShippingTicket({"Q1"});
    WriteAllBytes(History(2), history);
    prompt->answers = {PromptAnswer::Yes};
    // A count that must not be used: seven merges would give type 1 nine lines. Taking over the
    // other job's history allows a single merge, so the dialog is not called and three lines
    // result.
    times = 7;
    EXPECT_EQ(MergeJob(root, slots, dialogs, NoEventPump(), *prompt), MergeDone);
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo), std::vector<std::string>{OnlyOtherHistoryQuestion()});
    EXPECT_EQ(countAsked, 0);
    EXPECT_EQ(ItemFileRecordCount(1, root, 1, 1), 3);
    EXPECT_EQ(ReadAllBytes(History(1)), history);
    EXPECT_EQ(ReadAllBytes(History(2)), history);
}

TEST_F(JobMergeTest, BothHistoriesKeptAskTheFirstQuestion) {
    WriteJobLines(root, 1, 1, openLines);
    WriteJobLines(root, 1, 2, otherLines);
    const std::string own = ShippingTicket({"X1"});
    WriteAllBytes(History(1), own);
    WriteAllBytes(History(2), ShippingTicket({"Y1"}));
    prompt->answers = {PromptAnswer::Yes};
    EXPECT_EQ(MergeJob(root, slots, dialogs, NoEventPump(), *prompt), MergeDone);
    // Stops the test here if the question was not asked, because the next check reads the first
    // entry.
    ASSERT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), 1u);
    EXPECT_EQ(
        prompt->Texts(PromptKind::ConfirmYesNo)[0],
        "Both the currently-open job and the one to be merged into it have Production-Control histories "
        "associated with them.\r\n\r\nPlease be aware that it is not possible to combine these "
        "histories.\r\n\r\nBy default, the currently-open job will keep its original Production-Control "
        "history after the other job has been merged into it.\r\n\r\nDo you want to accept this behavior?  "
        "Click Yes to accept it, or click No in order to discard the currently-open job's "
        "Production-Control history after the merge is complete.");
    // The open job's history stays byte for byte, with nothing of the other job's added to it.
    EXPECT_EQ(ReadAllBytes(History(1)), own);
}

} // namespace
