// The shared reader of a job's item files with a missing, cut-short, zero-filled or unopenable
// file, read twice; the copy kept of a damaged file; the commit's rules for damaged and
// unreadable files.
#include "core/JobItemFiles.h"

#include "common/DamagedItemFiles.h"
#include "core/Folders.h"
#include "core/JobCommit.h"
#include "core/JobMaintenanceTestData.h"
#include "core/RetryTestSupport.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace twk;
using namespace twk::test;

namespace {

namespace fs = std::filesystem;

// Sets up one job with two lines of type 1 and three plates of type 10, interleaved. The tests
// harm the plates' file, while type 1 serves as the control that must come through unchanged.
class JobItemFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFolders(root, {{1, "Shop"}});
        WriteJobs(root, 1, {{1, "JOB"}});
        WriteJobLines(root, 1, 1, lines);
    }
    // The lines read, in job order: "mark|remarks".
    static std::vector<std::string> Shown(const TJobItems &items) {
        // Counts the lines already taken from each type. Types are numbered from 1, hence the
        // extra element. For the sequence 1, 10, 1, 10, 10 the lines are W1, P1, W2, P2, P3.
        std::array<std::size_t, MaterialTypeCount + 1> next{};
        std::vector<std::string> shown;
        for (const char byte : items.TypeSequence) {
            // Goes through unsigned char because plain char may be signed, and a negative value
            // would become a huge index.
            const auto t = static_cast<std::size_t>(static_cast<unsigned char>(byte));
            // There is no bounds check, so the sequence must not name a type more often than it
            // has items. A type that is left out must therefore be gone from TypeSequence too.
            const TMaterialItem &item = items.Types[t].Items[next[t]++];
            shown.push_back(item.PieceMark + "|" + item.Remarks);
        }
        return shown;
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(DataFolderPath(root, 1)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The order of these members matters: root is built from dir, plates from root, and cutAt from
    // lines.
    TempDir dir;
    std::string root = dir.str();
    std::string plates = MaterialTypeFileName(10, root, 1, 1);
    const std::vector<TMaterialItem> lines = {Line(1, "W1"), Line(10, "P1"), Line(1, "W2"), Line(10, "P2"),
                                              Line(10, "P3")};
    // Inside the second plate's record, after its two header bytes and its mark "P2".
    std::size_t cutAt = 2 + EncodeUnsortedItemRecord(10, lines[1]).size() + 4;
};

// Starts with the separator used by Shown, so a record whose mark could not be read shows as this
// text alone.
const std::string Error = "|*** DATA READ ERROR! ***";

// When the file can be opened, each plate that cannot be read keeps its place as an error line.
// When it is missing or cannot be opened, the plates are dropped from the job order. Cut inside
// P2's record, the file yields P1 whole, P2 with its mark only, and a third line without a mark,
// so Readable is 1.
TEST_F(JobItemFilesTest, EachDamageGivesTheSameLinesAndMessageAtEveryReadAndLeavesTheFile) {
    struct Case {
        ItemFileDamage damage;
        std::vector<std::string> shown;
        std::string message;
        bool damaged, unreadable;
        int readable;
    };
    const Case cases[] = {
        {ItemFileDamage::Missing, {"W1|", "W2|"}, MissingText("Plates", plates, "3 lines"), false, false, 0},
        {ItemFileDamage::CutShort,
         {"W1|", "P1|", "W2|", "P2" + Error, Error},
         DamagedRecordText("Plates", "P2", plates),
         true,
         false,
         1},
        {ItemFileDamage::ZeroFilled,
         {"W1|", Error, "W2|", Error, Error},
         DamagedRecordText("Plates", "", plates),
         true,
         false,
         0},
        {ItemFileDamage::Unreadable,
         {"W1|", "W2|"},
         UnreadableText("Plates", plates, "3 lines"),
         false,
         true,
         0},
    };
    const std::string whole = ReadAllBytes(plates);
    for (const Case &c : cases) {
        SCOPED_TRACE(DamageName(c.damage));
        // Undoes the damage of the case before, which may have shortened or removed the file.
        WriteAllBytes(plates, whole);
        // New for each case, so that a refusal set up for one does not reach the next.
        RefusingPolicy policy;
        const std::string onDisk = DamageItemFile(plates, c.damage, cutAt, policy);
        // The names are compared again after each read: reading alone must not leave a ".Damaged"
        // copy or any other file behind.
        const auto before = Entries();
        // The second read must give the same result as the first, which it would not if the first
        // had repaired or altered something.
        for (int read = 1; read <= 2; ++read) {
            ScopedScriptedPrompt prompt;
            const TJobItems items = ReadJobItems(root, 1, 1, *prompt, policy);
            EXPECT_EQ(Shown(items), c.shown) << read;
            EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{c.message}) << read;
            EXPECT_EQ(items.Types[10].Damaged, c.damaged);
            EXPECT_EQ(items.Types[10].Unreadable, c.unreadable);
            // The job's order names three plates, and that number stands however few of them could
            // be read.
            EXPECT_EQ(items.Types[10].ListedLines, 3);
            EXPECT_EQ(items.Types[10].Readable, c.readable);
            EXPECT_EQ(items.Types[1].Readable, 2);
            EXPECT_FALSE(items.Types[1].Damaged || items.Types[1].Unreadable || items.Types[1].LeftOut);
            EXPECT_EQ(Entries(), before);
            // A missing file has no bytes to compare; that it was not created again is covered by
            // the check of the names.
            if (c.damage != ItemFileDamage::Missing) {
                EXPECT_EQ(ReadAllBytes(plates), onDisk);
            }
        }
    }
}

// A file of its count alone is damaged from its first record on; one shorter than its count
// leaves its type out. Both stay as they are.
TEST_F(JobItemFilesTest, AFileOfItsCountAloneOrLessThanThat) {
    // The count takes two bytes, high byte first, so this is 3. The length is passed because the
    // literal starts with a zero byte, where a plain C string would end.
    WriteAllBytes(plates, std::string("\x00\x03", 2));
    {
        ScopedScriptedPrompt prompt;
        EXPECT_EQ(Shown(ReadJobItems(root, 1, 1, *prompt)),
                  (std::vector<std::string>{"W1|", Error, "W2|", Error, Error}));
        EXPECT_EQ(prompt->Texts(PromptKind::Error),
                  std::vector<std::string>{DamagedRecordText("Plates", "", plates)});
        EXPECT_EQ(ReadAllBytes(plates), std::string("\x00\x03", 2));
    }

    // One byte is less than the count itself, so the number of records is unknown and the plates
    // are left out instead of being shown as error lines.
    WriteAllBytes(plates, std::string(1, '\x03'));
    for (int read = 1; read <= 2; ++read) {
        ScopedScriptedPrompt prompt;
        const TJobItems items = ReadJobItems(root, 1, 1, *prompt);
        EXPECT_EQ(Shown(items), (std::vector<std::string>{"W1|", "W2|"}));
        EXPECT_EQ(
            prompt->Texts(PromptKind::Error),
            std::vector<std::string>{
                "The job's Plates cannot be shown: their item file " + plates +
                " is damaged (it ends before its item count).  It is left as it is, and a copy of it is "
                "kept before anything writes over it.  The job's other lines have been opened; its 3 "
                "lines of Plates are left out."});
        // Damaged and LeftOut are set together here: the file could be opened, but no line of it
        // can be shown.
        EXPECT_TRUE(items.Types[10].Damaged);
        EXPECT_TRUE(items.Types[10].LeftOut);
        EXPECT_EQ(ReadAllBytes(plates), std::string(1, '\x03'));
    }
}

// Each copy is the file byte for byte and none is ever written over.
TEST_F(JobItemFilesTest, CopiesOfADamagedFileAreByteIdenticalAndNeverWrittenOver) {
    // Eight bytes including a zero and FF bytes, so a copy made as text or cut at the zero would
    // not match.
    const std::string first = std::string("\x00\x03\x11", 3) + std::string(5, '\xff');
    WriteAllBytes(plates, first);
    EXPECT_EQ(KeepDamagedItemFileCopy(plates), plates + ".Damaged");
    WriteAllBytes(plates, "second");
    // The first copy has no number and the next ones count from 2, so an existing copy is never
    // the target.
    EXPECT_EQ(KeepDamagedItemFileCopy(plates), plates + ".Damaged2");
    WriteAllBytes(plates, "third");
    EXPECT_EQ(KeepDamagedItemFileCopy(plates), plates + ".Damaged3");
    // The earlier copies are read only after the later ones were made, to show that they were not
    // touched.
    EXPECT_EQ(ReadAllBytes(plates + ".Damaged"), first);
    EXPECT_EQ(ReadAllBytes(plates + ".Damaged2"), "second");
    EXPECT_EQ(ReadAllBytes(plates + ".Damaged3"), "third");
    EXPECT_EQ(ReadAllBytes(plates), "third");

    // A copy that cannot be made refuses, naming the file; nothing is left behind.
    RefusingPolicy policy;
    policy.Refused.insert(plates);
    const std::string message = MessageOf([&] { KeepDamagedItemFileCopy(plates, policy); });
    // Tests that the message begins with this text: rfind with position 0 can match only at the
    // start. What follows is not compared but is printed if the test fails.
    EXPECT_EQ(
        message.rfind("The item file " + plates +
                          " is damaged, and a copy of it could not be kept before it is written anew, so "
                          "it is left as it is.\r\n\r\nThe file " +
                          plates + " could not be opened for reading.",
                      0),
        0u)
        << message;
    // Number 4 would have been the next free name, so a half-made copy would show up here.
    EXPECT_FALSE(fs::exists(plates + ".Damaged4"));
}

// The commit copies a damaged file it replaces or deletes, and only then; a file that
// cannot be read is never replaced or deleted.
TEST_F(JobItemFilesTest, TheCommitCopiesADamagedFileItWritesOverAndNeverTouchesAnUnreadableOne) {
    // Both files are in good order. The transaction does not judge that itself; it copies whatever
    // file its caller named, once that file is replaced or deleted.
    const std::string w = MaterialTypeFileName(1, root, 1, 1);
    const std::string wBytes = ReadAllBytes(w);
    const std::string pBytes = ReadAllBytes(plates);
    const std::string folder = DataFolderPath(root, 1);
    {
        TJobFileTransaction tx(folder, JobNumberSuffix(1));
        tx.KeepCopyIfWrittenOver(w); // not written over: no copy
        tx.KeepCopyIfWrittenOver(plates);
        tx.KeepCopyIfWrittenOver(plates); // asked twice, copied once
        tx.ReplaceWithBytes(plates, "new");
        tx.Commit();
    }
    EXPECT_EQ(ReadAllBytes(plates + ".Damaged"), pBytes);
    EXPECT_FALSE(fs::exists(plates + ".Damaged2"));
    EXPECT_FALSE(fs::exists(w + ".Damaged"));
    EXPECT_EQ(ReadAllBytes(plates), "new");
    {
        TJobFileTransaction tx(folder, JobNumberSuffix(1));
        tx.KeepCopyIfWrittenOver(w);
        // Deleting counts as writing over, so the file's last bytes are kept here as well.
        tx.Delete(w);
        tx.Commit();
    }
    EXPECT_EQ(ReadAllBytes(w + ".Damaged"), wBytes);
    EXPECT_FALSE(fs::exists(w));
    {
        // Not committed: no copy.
        TJobFileTransaction tx(folder, JobNumberSuffix(1));
        tx.KeepCopyIfWrittenOver(plates);
        tx.ReplaceWithBytes(plates, "abandoned");
    }
    // The first transaction already made ".Damaged", so a copy from this one would have taken the
    // number 2.
    EXPECT_FALSE(fs::exists(plates + ".Damaged2"));
    EXPECT_EQ(ReadAllBytes(plates), "new");

    TJobFileTransaction tx(folder, JobNumberSuffix(1));
    // From here on the transaction refuses this path at the call itself, before Commit, so neither
    // request is recorded and the commit leaves the file as it was.
    tx.LeaveUntouched(plates);
    const std::string refused =
        "The file " + plates + " cannot be read now, so nothing may write over it or delete it.";
    EXPECT_EQ(MessageOf([&] { tx.ReplaceWithBytes(plates, "x"); }), refused);
    EXPECT_EQ(MessageOf([&] { tx.Delete(plates); }), refused);
    tx.Commit();
    EXPECT_EQ(ReadAllBytes(plates), "new");
}

} // namespace
