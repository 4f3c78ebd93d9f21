/*
 * Saves and reads whole jobs, and checks both the lines in memory and the bytes on disk. A job is
 * stored as a sequence file with one type byte per line, an item file for each type present, and a
 * types file with a letter and 24 flags. WriteJob spreads the lines over these files, and
 * ReadEntireJob follows the sequence to put them back in order. Many tests cut, remove or block an
 * item file between the two calls. openJob carries what the read learned, such as which files are
 * damaged or cannot be opened, into the next save, so the order of the calls matters.
 */
#include "materials/JobInMemory.h"

#include "common/DamagedItemFiles.h"
#include "common/TempDir.h"
#include "core/Files.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "core/RetryTestSupport.h"
#include "mainwindow/JobFixture.h"
#include "platform/Prompt.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

namespace twk {
namespace {

using test::ReadAllBytes;
using test::SampleItem;
using test::WriteAllBytes;
namespace fs = std::filesystem;

class JobInMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.AddJob(1, 3, "JOB 3");
        TJobSlots slots;
        test::JobTree::Name(slots, 1, 1, 3);
        job = slots[1];
        openJob.SetDimensionSystem('E');
        // The new job has no item files yet, so no type is marked as present on disk.
        openJob.TypesPresentOnDisk.Fill(false);
        openJob.JobItemCount = 0;
    }

    // Line k gets its type from types[k - 1] and the mark "M" plus k, so a mark tells the line's
    // original position. Only the lines and their count change; the flags for damaged and
    // unreadable files stay as the last read or save left them.
    void SetLines(const std::vector<int> &types) {
        openJob.JobItemCount = static_cast<int>(types.size());
        for (int k = 1; k <= openJob.JobItemCount; ++k)
            openJob.JobMaterialList[k] = SampleItem(types[static_cast<std::size_t>(k - 1)], k);
    }
    std::string ItemFile(int type) const { return MaterialTypeFileName(type, tree.Root(), 1, 3); }
    std::string Unsort() const { return UnsortFileName(tree.Root(), 1, 3); }
    // Every file name of the folder, to see that nothing is left behind.
    std::vector<std::string> FolderFiles() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(tree.FolderPath(1)))
            names.push_back(entry.path().filename().string());
        // The directory iterator gives names in no fixed order, so they are sorted to make two
        // listings comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    test::JobTree tree;
    TFolderAndJobCombo job;
    TOpenJob openJob;
};

TEST_F(JobInMemoryTest, SavedJobReadsBackLineForLine) {
    // The W lines stand at 1, 3 and 9 with other types between them. They share one item file, so
    // they return to these places only if the read follows the type sequence.
    SetLines({mtW, mtPlate, mtW, mtMiscItem, mtBar, mtAngle, mtMainMember, mtBarGrating, mtW});
    openJob.JobChangeCount = 7;
    WriteJob(tree.Root(), job, openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    EXPECT_EQ(openJob.JobChangeCount, 0);
    EXPECT_TRUE(openJob.TypesPresentInJob[mtW] && openJob.TypesPresentInJob[mtPlate] &&
                openJob.TypesPresentInJob[mtMainMember]);
    EXPECT_FALSE(openJob.TypesPresentInJob[mtS]);
    EXPECT_EQ(openJob.JobLineCountByType[mtW], 3);

    std::vector<TMaterialItem> saved;
    for (int k = 1; k <= 9; ++k)
        saved.push_back(openJob.JobMaterialList[k]);
    // The lines and counts are emptied first, so that the comparison below cannot pass on what the
    // save left in memory.
    openJob.JobMaterialList.Clear();
    openJob.JobItemCount = 0;
    openJob.JobLineCountByType.Fill(0);
    ReadEntireJob(tree.Root(), job, openJob, NoJobFileProgress(), NoEventPump(), CurrentPrompt());
    ASSERT_EQ(openJob.JobItemCount, 9);
    for (int k = 1; k <= 9; ++k)
        EXPECT_TRUE(
            MaterialItemsEqual(openJob.JobMaterialList[k], saved[static_cast<std::size_t>(k - 1)], false))
            << "line " << k;
    EXPECT_EQ(openJob.JobLineCountByType[mtW], 3);
    EXPECT_EQ(openJob.JobLineCountByType[mtPlate], 1);

    char letter = 0;
    TTypesPresent present;
    ReadTypesFile(tree.Root(), 1, 3, letter, present);
    EXPECT_EQ(letter, 'E');
    EXPECT_EQ(present, openJob.TypesPresentInJob);
}

TEST_F(JobInMemoryTest, MissingTypeSequenceFileIsAnEmptyJob) {
    // The job was added but never saved, so it has no sequence file. The old count of 5 must be
    // replaced by 0 and not kept.
    openJob.JobItemCount = 5;
    ReadEntireJob(tree.Root(), job, openJob, NoJobFileProgress(), NoEventPump(), CurrentPrompt());
    EXPECT_EQ(openJob.JobItemCount, 0);
}

TEST_F(JobInMemoryTest, EmptyJobSaveRemovesItsFiles) {
    SetLines({mtW, mtPlate});
    WriteJob(tree.Root(), job, openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    ASSERT_TRUE(fs::exists(ItemFile(mtW)));
    openJob.JobItemCount = 0;
    WriteJob(tree.Root(), job, openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    EXPECT_FALSE(fs::exists(Unsort()));
    EXPECT_FALSE(fs::exists(ItemFile(mtW)));
    EXPECT_FALSE(fs::exists(ItemFile(mtPlate)));
    // The types file survives an empty job: the letter and one "0" for each of the 24 material
    // types.
    EXPECT_EQ(ReadAllBytes(TypesFileName(tree.Root(), 1, 3)), "E" + std::string(24, '0'));
    ReadEntireJob(tree.Root(), job, openJob, NoJobFileProgress(), NoEventPump(), CurrentPrompt());
    EXPECT_EQ(openJob.JobItemCount, 0);
}

TEST_F(JobInMemoryTest, DeletingTheLastWLineRemovesItsFileAndTheDerivedFiles) {
    SetLines({mtW, mtPlate, mtBar});
    WriteJob(tree.Root(), job, openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    const std::string dir = tree.FolderPath(1);
    const std::vector<std::string> derived = {
        SortedTypeFileName(mtW, tree.Root(), 1, 3), SortedTypeFileName(mtPlate, tree.Root(), 1, 3),
        ItemQuantityFileName(dir, JobNumberSuffix(3)), LengthNestResultFileName(tree.Root(), 1, 3),
        PlateNestResultFileName(tree.Root(), 1, 3)};
    // The contents do not matter, only that the files exist. All five must go, including the
    // sorted copy of the plates, a type that stays in the job.
    for (const std::string &name : derived)
        WriteAllBytes(name, "xx");

    openJob.JobMaterialList[1] = openJob.JobMaterialList[2];
    openJob.JobMaterialList[2] = openJob.JobMaterialList[3];
    openJob.JobItemCount = 2;
    WriteJob(tree.Root(), job, openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    EXPECT_FALSE(fs::exists(ItemFile(mtW)));
    EXPECT_TRUE(fs::exists(ItemFile(mtPlate)));
    for (const std::string &name : derived)
        EXPECT_FALSE(fs::exists(name)) << name;
    EXPECT_EQ(ReadAllBytes(Unsort()), (std::string{char(mtPlate), char(mtBar)}));
}

TEST_F(JobInMemoryTest, SortedCopiesStayWithoutTotalsOrNestResults) {
    SetLines({mtW});
    WriteJob(tree.Root(), job, openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    const std::string sorted = SortedTypeFileName(mtW, tree.Root(), 1, 3);
    // Here the sorted copy stands alone, without the quantity file or the nest results of the test
    // above, and in that state the save leaves it in place.
    WriteAllBytes(sorted, "xx");
    WriteJob(tree.Root(), job, openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    EXPECT_TRUE(fs::exists(sorted)); // status 0: nothing derived is known to exist
}

TEST_F(JobInMemoryTest, OnlyPlatesLeavesTheBarFileByteForByte) {
    SetLines({mtBar, mtPlate, mtBar, mtPlate});
    WriteJob(tree.Root(), job, openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    const std::string barsBefore = ReadAllBytes(ItemFile(mtBar));
    const std::string platesBefore = ReadAllBytes(ItemFile(mtPlate));

    openJob.JobMaterialList[1].Quantity = 99;
    openJob.JobMaterialList[2].Quantity = 77;
    WriteJob(tree.Root(), job, openJob, TTypesToWrite::OnlyPlates, NoJobFileProgress(), NoEventPump());
    EXPECT_EQ(ReadAllBytes(ItemFile(mtBar)), barsBefore);
    EXPECT_NE(ReadAllBytes(ItemFile(mtPlate)), platesBefore);
    ReadEntireJob(tree.Root(), job, openJob, NoJobFileProgress(), NoEventPump(), CurrentPrompt());
    EXPECT_EQ(openJob.JobMaterialList[1].Quantity, SampleItem(mtBar, 1).Quantity);
    EXPECT_EQ(openJob.JobMaterialList[2].Quantity, 77);
}

TEST_F(JobInMemoryTest, TypesSelectedByEachChoice) {
    const struct {
        TTypesToWrite choice;
        std::vector<int> types;
    } cases[] = {{TTypesToWrite::OnlyPlates, {mtPlate}},
                 {TTypesToWrite::OnlyBars, {mtBar}},
                 {TTypesToWrite::OnlyPlatesAndBars, {mtPlate, mtBar}},
                 {TTypesToWrite::OnlyTSAndSquareRectHSS, {mtTube, mtHSS}}};
    // Each type from 1 to 24 is compared with the list, so a type wrongly selected fails as well
    // as one left out.
    for (const auto &c : cases)
        for (int t = 1; t <= MaterialTypeCount; ++t)
            EXPECT_EQ(TypeSelectedForWrite(c.choice, t),
                      std::find(c.types.begin(), c.types.end(), t) != c.types.end())
                << int(c.choice) << " type " << t;
    for (int t = 1; t <= MaterialTypeCount; ++t)
        EXPECT_TRUE(TypeSelectedForWrite(TTypesToWrite::AllTypes, t));
}

// A save that fails on the way leaves the job's files as they were and no work file.
class FailingProgress : public TJobFileProgress {
public:
    explicit FailingProgress(int failAt) : failAt_(failAt) {}
    void Show(const std::string &label, int) override { label_ = label; }
    void SetPosition(int position) override {
        // The save first reports the indicators under another label. Checking the label lets that
        // stage pass, so the fault strikes while item files are being written.
        if (label_.find("items are being written") != std::string::npos && position >= failAt_)
            throw std::runtime_error("write failed");
    }
    void Hide() override {}

private:
    int failAt_;
    std::string label_;
};

TEST_F(JobInMemoryTest, FailedSaveLeavesThePreviousJobIntact) {
    std::vector<int> types;
    for (int k = 0; k < 100; ++k)
        types.push_back(k % 2 ? mtW : mtPlate);
    SetLines(types);
    WriteJob(tree.Root(), job, openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    const std::vector<std::string> filesBefore = FolderFiles();
    const std::string wBefore = ReadAllBytes(ItemFile(mtW));
    const std::string plateBefore = ReadAllBytes(ItemFile(mtPlate));
    const std::string unsortBefore = ReadAllBytes(Unsort());

    // Fewer lines, one type gone: a completed save would delete the W file.
    SetLines(std::vector<int>(60, mtPlate));
    // Position 50 of 60 lies inside the item stage, when part of the new plates has already been
    // handled.
    FailingProgress failing(50);
    EXPECT_THROW(WriteJob(tree.Root(), job, openJob, TTypesToWrite::AllTypes, failing, NoEventPump()),
                 std::runtime_error);
    // Comparing the names of the whole folder also shows that the failed save left no work file
    // behind.
    EXPECT_EQ(FolderFiles(), filesBefore);
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW)), wBefore);
    EXPECT_EQ(ReadAllBytes(ItemFile(mtPlate)), plateBefore);
    EXPECT_EQ(ReadAllBytes(Unsort()), unsortBefore);
}

TEST_F(JobInMemoryTest, LineOfNoMaterialTypeIsRefusedBeforeWriting) {
    SetLines({mtW});
    WriteJob(tree.Root(), job, openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    const std::string before = ReadAllBytes(ItemFile(mtW));
    SetLines({mtW, mtW});
    openJob.JobMaterialList[2].MaterialType = 25;
    EXPECT_THROW(
        WriteJob(tree.Root(), job, openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump()),
        TwkError);
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW)), before);
}

TEST_F(JobInMemoryTest, DamagedTypeSequenceFileIsRefused) {
    // One case lies below the type range, one above it, and the last is valid in each byte but
    // holds one line more than a job may have.
    for (const std::string &bytes :
         {std::string(1, '\0'), std::string(1, char(25)), std::string(MaxMaterialItems + 1, char(mtW))}) {
        WriteAllBytes(Unsort(), bytes);
        EXPECT_THROW(ReadEntireJob(tree.Root(), job, openJob, NoJobFileProgress(), NoEventPump(), CurrentPrompt()), TwkError);
        EXPECT_EQ(openJob.JobItemCount, 0);
    }
}

// A record cut short: it and the later lines of its type become the read-error item; the file
// stays as it was until the save writes the lines read anew, keeping a copy of it first.
TEST_F(JobInMemoryTest, DamagedRecordBecomesTheReadErrorItemForTheRestOfItsType) {
    SetLines({mtW, mtPlate, mtW, mtW});
    WriteJob(tree.Root(), job, openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    // Cut the W file inside its second record.
    const std::string w = ReadAllBytes(ItemFile(mtW));
    const std::size_t first = EncodeUnsortedItemRecord(mtW, openJob.JobMaterialList[1]).size();
    const std::string cut = w.substr(0, 2 + first + 5);
    WriteAllBytes(ItemFile(mtW), cut);

    ScopedScriptedPrompt prompt;
    ReadEntireJob(tree.Root(), job, openJob, NoJobFileProgress(), NoEventPump(), *prompt);
    ASSERT_EQ(openJob.JobItemCount, 4);
    EXPECT_EQ(
        prompt->Texts(PromptKind::Error),
        std::vector<std::string>{
            "An error occurred while reading an item from an unsorted material file.\r\n\r\nThe affected "
            "item is of this material type: W Shapes\r\n\r\nThe item has this piece mark: M3\r\n\r\nLater, "
            "look for a special item remark of \"*** DATA READ ERROR! ***\", and delete that item.\r\n\r\n"
            "The item file " +
            ItemFile(mtW) +
            " is damaged from that item on.  It is left as it is, and a copy of it is kept before anything "
            "writes over it; the job's other lines have been opened."});
    EXPECT_EQ(openJob.JobMaterialList[1].PieceMark, "M1");
    EXPECT_EQ(openJob.JobMaterialList[2].PieceMark, "M2");
    EXPECT_EQ(openJob.JobMaterialList[3].Remarks, "*** DATA READ ERROR! ***");
    EXPECT_EQ(openJob.JobMaterialList[4].Remarks, "*** DATA READ ERROR! ***");
    EXPECT_EQ(openJob.JobMaterialList[4].MaterialType, mtW);
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW)), cut);
    EXPECT_FALSE(fs::exists(ItemFile(mtW) + ".Damaged"));
    EXPECT_TRUE(openJob.DamagedItemFiles[mtW]);
    EXPECT_FALSE(openJob.DamagedItemFiles[mtPlate]);
    // The damage counts as one change to the job, although two lines were replaced.
    EXPECT_EQ(openJob.JobChangeCount, 1);

    // The save keeps the damaged file's bytes and writes the lines read to the job's file.
    WriteJob(tree.Root(), job, openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW) + ".Damaged"), cut);
    EXPECT_FALSE(openJob.DamagedItemFiles[mtW]);
    // The earlier messages are dropped, so that the check for no messages covers the second read
    // alone.
    prompt->records.clear();
    ReadEntireJob(tree.Root(), job, openJob, NoJobFileProgress(), NoEventPump(), *prompt);
    EXPECT_EQ(openJob.JobItemCount, 4);
    // The read-error items were saved as ordinary lines, so they come back from an intact file
    // without a new message.
    EXPECT_EQ(openJob.JobMaterialList[3].Remarks, "*** DATA READ ERROR! ***");
    EXPECT_TRUE(prompt->AllTexts().empty());
    EXPECT_EQ(openJob.JobChangeCount, 0); // a clean read is no change
    EXPECT_FALSE(openJob.DamagedItemFiles[mtW]);

    // A save without the damaged type selected leaves its file as it is: no copy either.
    WriteAllBytes(ItemFile(mtW), cut);
    ReadEntireJob(tree.Root(), job, openJob, NoJobFileProgress(), NoEventPump(), *prompt);
    WriteJob(tree.Root(), job, openJob, TTypesToWrite::OnlyPlates, NoJobFileProgress(), NoEventPump());
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW)), cut);
    // The first save already made ".Damaged", so a further copy would have been named ".Damaged2";
    // its absence shows that none was made.
    EXPECT_FALSE(fs::exists(ItemFile(mtW) + ".Damaged2"));
    EXPECT_TRUE(openJob.DamagedItemFiles[mtW]);
}

class CountingProgress : public TJobFileProgress {
public:
    void Show(const std::string &label, int maximum) override { shows.push_back({label, maximum}); }
    void SetPosition(int) override { ++positions; }
    void Hide() override {}
    std::vector<std::pair<std::string, int>> shows;
    int positions = 0;
};

class CountingPump : public TEventPump {
public:
    void LetEventsThrough() override { ++pumps; }
    int pumps = 0;
};

TEST_F(JobInMemoryTest, LongLoopsPumpMessagesEvery250Lines) {
    // With 250 lines the pump interval is reached once, and 250 / 25 = 10 positions plus the one
    // at the end make 11.
    SetLines(std::vector<int>(250, mtW));
    WriteJob(tree.Root(), job, openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    CountingProgress progress;
    CountingPump pump;
    ReadEntireJob(tree.Root(), job, openJob, progress, pump, CurrentPrompt());
    EXPECT_EQ(pump.pumps, 1);
    EXPECT_EQ(progress.positions, 11); // every 25 lines, and the end
    ASSERT_EQ(progress.shows.size(), 1u);
    EXPECT_EQ(progress.shows[0].first, "250 items are being read from file.  Progress:");
    EXPECT_EQ(progress.shows[0].second, 250);

    CountingProgress saving;
    WriteJob(tree.Root(), job, openJob, TTypesToWrite::AllTypes, saving, NoEventPump());
    // A save goes through two stages, the type sequence and then the items, and each shows its own
    // label.
    ASSERT_EQ(saving.shows.size(), 2u);
    EXPECT_EQ(saving.shows[0].first, "250 indicators are being written to file.  Progress:");
    EXPECT_EQ(saving.shows[1].first, "250 items are being written to file.  Progress:");
}

} // namespace
} // namespace twk

namespace twk {
namespace {

// A damaged job is found at once: no pause of the retry layer, which waits only for files
// that another user holds.
class DamagedJobTest : public JobInMemoryTest {
protected:
    // The message of the read, and the pauses it took.
    std::pair<std::string, int> Open(TFileRetryPolicy *refusing = nullptr) {
        // An empty message means that the read threw no TwkError; what the user is told about
        // damage goes to the prompt instead. The pauses are counted only when no refusing policy
        // is given, since that policy then takes the counter's place.
        test::PauseCounter pauses;
        std::string message;
        try {
            ReadEntireJob(tree.Root(), job, openJob, NoJobFileProgress(), NoEventPump(), CurrentPrompt(),
                          refusing ? *refusing : pauses);
        } catch (const TwkError &error) {
            message = error.message();
        }
        return {message, pauses.shortPauses + pauses.longPauses};
    }
    void Save() {
        WriteJob(tree.Root(), job, openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    }
    // The lines in memory: the mark, "!" for the read-error item.
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (int k = 1; k <= openJob.JobItemCount; ++k) {
            const TMaterialItem &item = openJob.JobMaterialList[k];
            // A read-error item can keep its mark if the mark was read before the record ended,
            // giving "M4!"; otherwise the entry is "!" alone.
            shown.push_back(item.PieceMark + (item.Remarks == "*** DATA READ ERROR! ***" ? "!" : ""));
        }
        return shown;
    }
};

// W shapes M1 and M3 with plates M2, M4 and M5, whose file is missing, cut inside the
// record of M4, zero-filled or cannot be opened. Each open shows the same lines and the same
// message, and leaves the files as they are; the save then writes the plates read anew after
// keeping a copy of the damaged file, and leaves a file that cannot be opened untouched with
// its lines listed after the others, so that they come back once it can be read.
TEST_F(DamagedJobTest, EachDamageOpensTheSameTwiceAndTheSaveKeepsWhatWasThere) {
    struct Case {
        test::ItemFileDamage damage;
        std::vector<std::string> shown;
        std::string message;
        int changes;                        // JobChangeCount after an open
        std::string sequence;               // the type sequence after the save
        std::vector<std::string> afterSave; // the lines of the next open, the file readable again
    };
    const std::string plates = ItemFile(mtPlate);
    const std::vector<std::string> all = {"M1", "M2", "M3", "M4", "M5"};
    // In the sequences \x01 is a W line and \x0A a plate. A missing file gives up its plates,
    // leaving two bytes. A damaged one keeps all five, because its lines became read-error items.
    // An unreadable one has its three plates moved behind the W lines, which is why the next open
    // shows M2, M4 and M5 last.
    const Case cases[] = {
        {test::ItemFileDamage::Missing,
         {"M1", "M3"},
         test::MissingText("Plates", plates, "3 lines"),
         1,
         "\x01\x01",
         {"M1", "M3"}},
        {test::ItemFileDamage::CutShort,
         {"M1", "M2", "M3", "M4!", "!"},
         test::DamagedRecordText("Plates", "M4", plates),
         1,
         "\x01\x0A\x01\x0A\x0A",
         {"M1", "M2", "M3", "M4!", "!"}},
        {test::ItemFileDamage::ZeroFilled,
         {"M1", "!", "M3", "!", "!"},
         test::DamagedRecordText("Plates", "", plates),
         1,
         "\x01\x0A\x01\x0A\x0A",
         {"M1", "!", "M3", "!", "!"}},
        {test::ItemFileDamage::Unreadable,
         {"M1", "M3"},
         test::UnreadableText("Plates", plates, "3 lines"),
         0,
         "\x01\x01\x0A\x0A\x0A",
         {"M1", "M3", "M2", "M4", "M5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(test::DamageName(c.damage));
        SetLines({mtW, mtPlate, mtW, mtPlate, mtPlate});
        Save();
        // A copy left by the previous case would push this case's copy to the name ".Damaged2",
        // and the checks below would look at the wrong file.
        fs::remove(plates + ".Damaged");
        // Two bytes of count, the whole record of M2 and 4 bytes of the next one put the cut
        // inside M4. M5 lies wholly beyond it and loses even its mark.
        const std::size_t cutAt =
            2 + EncodeUnsortedItemRecord(mtPlate, openJob.JobMaterialList[2]).size() + 4;
        test::RefusingPolicy refusing;
        const std::string onDisk = test::DamageItemFile(plates, c.damage, cutAt, refusing);
        const std::vector<std::string> files = FolderFiles();
        // The second open must see exactly what the first did, which holds only if opening a
        // damaged job writes nothing to the folder.
        for (int open = 1; open <= 2; ++open) {
            ScopedScriptedPrompt prompt;
            // The count is cleared so that the value checked below comes from this open alone. An
            // unreadable file leaves it at 0, since its lines are kept for later and not lost.
            openJob.JobChangeCount = 0;
            EXPECT_EQ(Open(&refusing).first, "");
            EXPECT_EQ(Shown(), c.shown) << open;
            EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{c.message}) << open;
            EXPECT_EQ(openJob.JobChangeCount, c.changes);
            EXPECT_EQ(openJob.UnreadableItemLines[mtPlate],
                      c.damage == test::ItemFileDamage::Unreadable ? 3 : 0);
            EXPECT_EQ(FolderFiles(), files);
            if (c.damage != test::ItemFileDamage::Missing) {
                EXPECT_EQ(ReadAllBytes(plates), onDisk);
            }
        }
        Save();
        EXPECT_EQ(ReadAllBytes(Unsort()), c.sequence);
        const bool damaged =
            c.damage == test::ItemFileDamage::CutShort || c.damage == test::ItemFileDamage::ZeroFilled;
        if (damaged) {
            EXPECT_EQ(ReadAllBytes(plates + ".Damaged"), onDisk);
        } else {
            EXPECT_FALSE(fs::exists(plates + ".Damaged"));
        }
        if (c.damage == test::ItemFileDamage::Unreadable) {
            EXPECT_EQ(ReadAllBytes(plates), onDisk);
        }
        // Position 0 holds the letter, so position 10 is the flag of type 10, the plates. It stays
        // "1" for an unreadable file, whose lines are still listed.
        EXPECT_EQ(ReadAllBytes(TypesFileName(tree.Root(), 1, 3)).substr(10, 1),
                  c.damage == test::ItemFileDamage::Missing ? "0" : "1");

        ScopedScriptedPrompt prompt;
        // This open goes without the refusing policy, so a file that was unreadable before can be
        // read again and its plates return.
        EXPECT_EQ(Open().first, "");
        EXPECT_EQ(Shown(), c.afterSave);
        EXPECT_TRUE(prompt->AllTexts().empty());
        Save();
    }
}

// A save cannot put lines into a file that cannot be opened: refused, nothing written.
TEST_F(DamagedJobTest, ASaveWithNewLinesOfAnUnreadableTypeIsRefused) {
    SetLines({mtW, mtPlate});
    Save();
    test::RefusingPolicy refusing;
    refusing.Refused.insert(ItemFile(mtPlate));
    ScopedScriptedPrompt prompt;
    // With its plate file refused the job opens with the W line alone, and the read notes the
    // plate line it could not show. The plate added below is therefore a new line with no file to
    // go into.
    Open(&refusing);
    ASSERT_EQ(openJob.JobItemCount, 1);
    const std::string plates = ReadAllBytes(ItemFile(mtPlate));
    const std::string sequence = ReadAllBytes(Unsort());
    openJob.JobMaterialList[2] = SampleItem(mtPlate, 9);
    openJob.JobItemCount = 2;
    EXPECT_EQ(test::MessageOf([&] { Save(); }),
              "The job could not be saved.\r\n\r\nLines of Plates cannot be written: their item file " +
                  ItemFile(mtPlate) +
                  " cannot be opened, and nothing is written over it while it cannot be read.  Delete the "
                  "Plates added since the job was opened, or have the file made readable and open the job "
                  "again.");
    EXPECT_EQ(ReadAllBytes(ItemFile(mtPlate)), plates);
    EXPECT_EQ(ReadAllBytes(Unsort()), sequence);
    // The complete list of names shows that the refused save left neither a work file nor a
    // ".Damaged" copy.
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"Directry", "Directry.Lck", "Pl_0003", "Types_0003",
                                                       "Unsort_0003", "Ww_0003"}));
}

// A file too short for its count leaves its type out; a save deletes it after keeping a copy.
// A folder in a file's place cannot be opened: the job opens with its other lines.
TEST_F(DamagedJobTest, AnItemFileWithoutItsCountOrThatIsAFolder) {
    SetLines({mtW, mtPlate, mtW});
    Save();
    // Its count alone: damaged from its first record on.
    WriteAllBytes(ItemFile(mtPlate), std::string{'\0', '\x01'});
    ScopedScriptedPrompt prompt;
    EXPECT_EQ(Open().first, "");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"M1", "!", "M3"}));
    prompt->records.clear();
    // One byte is less than the two-byte count, so no record can even be started. The plate is
    // left out of the list, whereas the file with a count but no records gave a read-error item.
    WriteAllBytes(ItemFile(mtPlate), std::string{'\x01'});
    openJob.JobChangeCount = 0;
    EXPECT_EQ(Open().first, "");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"M1", "M3"}));
    EXPECT_EQ(
        prompt->Texts(PromptKind::Error),
        std::vector<std::string>{"The job's Plates cannot be shown: their item file " + ItemFile(mtPlate) +
                                 " is damaged (it ends before its item count).  It is left as it is, and a "
                                 "copy of it is kept before anything writes over it.  The job's other lines "
                                 "have been opened; its 1 line of Plates is left out."});
    EXPECT_EQ(openJob.JobChangeCount, 1);
    // No plate is left in memory, so the save deletes the plate file, but only after its single
    // byte has been copied to ".Damaged".
    Save();
    EXPECT_FALSE(fs::exists(ItemFile(mtPlate)));
    EXPECT_EQ(ReadAllBytes(ItemFile(mtPlate) + ".Damaged"), std::string{'\x01'});

    SetLines({mtW, mtPlate, mtW});
    Save();
    fs::remove(ItemFile(mtPlate));
    // A directory under the file's name makes the open itself fail, without a refusing policy. The
    // job treats this as an unreadable file and not a damaged one, so the change count stays 0 and
    // the save path has nothing to copy.
    fs::create_directory(ItemFile(mtPlate));
    prompt->records.clear();
    openJob.JobChangeCount = 0;
    EXPECT_EQ(Open().first, "");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"M1", "M3"}));
    EXPECT_EQ(
        prompt->Texts(PromptKind::Error),
        std::vector<std::string>{"The job's Plates cannot be shown: their item file " + ItemFile(mtPlate) +
                                 " cannot be opened.  Is a directory.  The job's other lines have been "
                                 "opened; its 1 line of Plates is left out.  Nothing is written over that "
                                 "file while it cannot be read."});
    EXPECT_EQ(openJob.JobChangeCount, 0);
    EXPECT_TRUE(fs::is_directory(ItemFile(mtPlate)));
}

// The last material type is remembered like the first: unopenable, its lines stay listed;
// damaged, its file is copied before the save deletes it.
TEST_F(DamagedJobTest, TheLastMaterialTypeIsKeptAndCopiedLikeTheOthers) {
    // The main member is type 24, the last index of the arrays kept per type, where a loop ending
    // one step early would miss it.
    SetLines({mtMainMember, mtW});
    Save();
    const std::string members = ItemFile(mtMainMember);
    const std::string bytes = ReadAllBytes(members);
    test::RefusingPolicy refusing;
    refusing.Refused.insert(members);
    ScopedScriptedPrompt prompt;
    openJob.JobChangeCount = 0;
    Open(&refusing);
    EXPECT_EQ(Shown(), std::vector<std::string>{"M2"});
    EXPECT_EQ(openJob.UnreadableItemLines[mtMainMember], 1);
    EXPECT_EQ(openJob.JobChangeCount, 0);
    Save();
    EXPECT_EQ(ReadAllBytes(Unsort()), std::string("\x01\x18"));
    EXPECT_EQ(ReadAllBytes(members), bytes);

    WriteAllBytes(members, std::string(1, '\x01'));
    // This open reaches the file, now too short for its count, so the type changes from unreadable
    // to damaged. The two states exclude each other here: the kept-line count returns to 0 as the
    // damage flag is set.
    Open();
    EXPECT_TRUE(openJob.DamagedItemFiles[mtMainMember]);
    EXPECT_EQ(openJob.UnreadableItemLines[mtMainMember], 0);
    EXPECT_EQ(openJob.JobChangeCount, 1);
    Save();
    EXPECT_EQ(ReadAllBytes(members + ".Damaged"), std::string(1, '\x01'));
    EXPECT_FALSE(fs::exists(members));
    EXPECT_FALSE(openJob.DamagedItemFiles[mtMainMember]);
}

// The lines kept listed for a file that cannot be opened count toward the 15,000 a job holds.
TEST_F(DamagedJobTest, KeptLinesCountTowardTheJobLimit) {
    openJob.JobItemCount = 14999;
    for (int k = 1; k <= 14999; ++k)
        openJob.JobMaterialList[k] = SampleItem(mtW, 1);
    // Setting the count by hand stands for an earlier open that could not read one main member.
    // 14999 lines in memory and 1 kept make 15000, which is accepted; 2 kept make 15001, which is
    // refused.
    openJob.UnreadableItemLines[mtMainMember] = 1;
    Save();
    // The sequence holds one byte per line, so its size is the number of lines, the kept one
    // included.
    EXPECT_EQ(ReadAllBytes(Unsort()).size(), 15000u);
    openJob.UnreadableItemLines[mtMainMember] = 2;
    EXPECT_EQ(test::MessageOf([&] { Save(); }), "The job holds 15001 lines; at most 15000 can be saved.");
}

// A fault while an item file is read keeps the job closed, with no file left open.
TEST_F(DamagedJobTest, AReadFaultAfterTheFirstFileIsOpenKeepsTheJobClosed) {
    SetLines({mtW, mtPlate});
    Save();
    test::PauseCounter faulty;
    int reads = 0;
    faulty.onCall = [&](FileCall call) {
        // The fault starts only once the W file is open, so the error has to leave ReadEntireJob
        // past an open item file that still needs closing.
        if (call == FileCall::Read && ++reads == 2) // the type sequence is read, then the W file
            faulty.Fail(EIO, 1000, {FileCall::Read});
    };
    ScopedScriptedPrompt prompt;
    openJob.JobItemCount = 0;
    EXPECT_THROW(
        ReadEntireJob(tree.Root(), job, openJob, NoJobFileProgress(), NoEventPump(), *prompt, faulty),
        TwkError);
    EXPECT_GE(faulty.calls[FileCall::Close], 2); // the sequence file's and the W file's
    // A read fault is thrown and not reported as damage, because the file's contents may be sound;
    // the prompt therefore stays empty.
    EXPECT_TRUE(prompt->AllTexts().empty());
}

// A second copy of a damaged file never writes over the first.
TEST_F(DamagedJobTest, ASecondCopyOfADamagedFileIsKeptUnderTheNextName) {
    WriteAllBytes(ItemFile(mtW) + ".Damaged", "first");
    WriteAllBytes(Unsort(), std::string{'\x01'});
    // One byte is too short for the count, so the W line is left out and the job opens empty. The
    // save then deletes the W file after copying it, and must pick ".Damaged2" because ".Damaged"
    // is taken.
    WriteAllBytes(ItemFile(mtW), "x");
    ScopedScriptedPrompt prompt;
    EXPECT_EQ(Open().first, "");
    EXPECT_EQ(openJob.JobItemCount, 0);
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW)), "x");
    Save();
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW) + ".Damaged"), "first");
    EXPECT_EQ(ReadAllBytes(ItemFile(mtW) + ".Damaged2"), "x");
    EXPECT_FALSE(fs::exists(ItemFile(mtW)));
}

} // namespace
} // namespace twk
