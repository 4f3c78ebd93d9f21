/*
 * Exercises the logic behind the Open Job dialog without any window. OpenSelectedJob looks the
 * typed name up in the folder's job list, applies the demands in the specs, locks the job and
 * fills the slot for its level; an unknown name may become a new job, with the dimension system
 * supplied by a callback. The slots and lock files persist between calls in a test, so an earlier
 * open affects a later one. Outcomes are checked in memory, on disk and in the scripted prompt's
 * record.
 */
#include "mainwindow/OpenJob.h"

#include "common/TempDir.h"
#include "core/Files.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "estimating/Shipping.h"
#include "mainwindow/JobFixture.h"
#include "mainwindow/PieceMarkScheme.h"
#include "materials/JobInMemory.h"
#include "platform/Prompt.h"

#include <QProcess>
#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::ReadAllBytes;
using test::WriteAllBytes;

// The helpers work on folder 1 of a temporary tree, and each test starts with no job open at any
// level.
class OpenJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.SetJobs(1, {{2, "Job 10"}, {5, "job 9"}, {7, "JOB 7"}, {9, "Job 100"}});
        // Slot 9 alone is metric, which the tests of dimension system demands rely on. Slots 1, 3,
        // 4, 6 and 8 are free, so the first new job lands in slot 1.
        for (int slot : {2, 5, 7, 9})
            WriteEmptyTypesFile(tree.Root(), 1, slot, slot == 9 ? 'M' : 'E');
    }

    bool Open(Prompt &prompt, const std::string &typed, TOpenJobDialogSpecs &specs, char letter = 'E') {
        // The count is reset here, so chooserCalls speaks for the latest call only.
        chooserCalls = 0;
        return OpenSelectedJob(
            tree.Root(), slots, lockFiles, "Shop", 1, typed, specs, normal_mark_scheme,
            [&] {
                // Stands in for the dimension system dialog: it counts the request and answers
                // with the letter the test chose.
                ++chooserCalls;
                return letter;
            },
            prompt);
    }
    // Reads the job list from disk and closes it again, so later steps do not meet a file that is
    // still open. The result is indexed by slot, with an empty name for a free one.
    TJobList Jobs() {
        TRecordFile file;
        TJobList jobs;
        int used = 0, free = 0;
        EXPECT_EQ(ReadJobDirectoryFile(file, tree.Root(), 1, jobs, used, free, false), kFileOpened);
        CloseFileQuietly(file);
        return jobs;
    }

    test::JobTree tree;
    // The test's own job slots and their locks.
    TJobSlots slots;
    TJobLockFiles lockFiles;
    // Tells whether the user would have been asked for a dimension system.
    int chooserCalls = 0;
    // The open job's piece-mark scheme, which opening the main job sets.
    bool normal_mark_scheme = true;
};

TEST_F(OpenJobTest, JobListIsInNaturalOrder) {
    std::vector<TJobListEntry> entries;
    ScriptedPrompt prompt;
    ASSERT_TRUE(ReadJobListEntries(tree.Root(), 1, entries, prompt));
    std::vector<std::string> names;
    for (const auto &entry : entries)
        names.push_back(entry.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"JOB 7", "job 9", "Job 10", "Job 100"}));
    EXPECT_EQ(entries[0].JobNumber, 7);

    // Job 9 is "Job 100", the last of four entries, hence row 3.
    int defaultJob = 9;
    EXPECT_EQ(JobListSelection(entries, defaultJob), 3);
    // No job stands in slot 4, so the selection falls back to row 0 and the stale default is reset
    // to 0 through the reference.
    defaultJob = 4;
    EXPECT_EQ(JobListSelection(entries, defaultJob), 0);
    EXPECT_EQ(defaultJob, 0);
    int none = 0;
    // An empty list has no row to select, which is reported as -1, the value Qt lists use for no
    // current row.
    EXPECT_EQ(JobListSelection({}, none), -1);
}

TEST_F(OpenJobTest, TypedNameMatchesWithoutRegardToCase) {
    ScopedScriptedPrompt prompt;
    TOpenJobDialogSpecs specs;
    // The blanks around the name are dropped and case is ignored, so this finds "JOB 7".
    ASSERT_TRUE(Open(*prompt, "  job 7 ", specs));
    EXPECT_TRUE(JobWasChosen(specs));
    EXPECT_EQ(specs.UserSelectionFolderIndex, 1);
    EXPECT_EQ(specs.UserSelectionJobIndex, 7);
    EXPECT_EQ(slots[1].Job.Name, "JOB 7");
    // The suffix is the slot number padded to four digits: 7 gives "_0007".
    EXPECT_EQ(slots[1].Job.FilenameSuffix, "_0007");
    EXPECT_EQ(slots[1].Folder.Name, "Shop");
    EXPECT_EQ(slots[1].Folder.WorkingDirectory, DataFolderPath(tree.Root(), 1));
    EXPECT_TRUE(lockFiles[1].IsHeld());
    EXPECT_TRUE(JobIsLocked(tree.Root(), 1, 7));
    EXPECT_TRUE(prompt->records.empty());
    // An existing job already has its dimension system, so the chooser is left alone.
    EXPECT_EQ(chooserCalls, 0);
}

TEST(FindJobSlotByNameTest, NamesAloneFindTheSameSlots) {
    // Slots count from 1 while the vector counts from 0: "JOB 7" is element 4 and therefore slot
    // 5.
    const std::vector<std::string> names{"", "Job 10", "", "job 9", "JOB 7", "Job 100"};
    struct Case {
        const char *typed;
        int slot;
    };
    // A result of 0 means not found. "Job 1" must not match "Job 10" by its beginning, and an
    // empty name must not match the free slots, which are empty too.
    const Case cases[] = {{"job 7", 5}, {"JOB 10", 2}, {"Job 9", 4}, {"job 100", 6}, {"Job 1", 0}, {"", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(FindJobSlotByName(names, c.typed), c.slot) << c.typed;
}

// A reader of the job list (another workstation's Open Job dialog) keeps no listed job
// from being opened; only adding a new job waits for the list to itself.
TEST_F(OpenJobTest, AListedJobOpensWhileAnotherReaderHoldsTheList) {
    Jobs(); // the list's lock file exists from here on
    TRecordFile reader;
    // Keeping the list's lock file open plays the part of the other reader until it is closed at
    // the end of the test.
    ASSERT_EQ(OpenExistingFileWithRetry(JobDirectoryFileName(tree.Root(), 1) + ".Lck", 1, reader),
              kFileOpened);

    ScopedScriptedPrompt prompt;
    TOpenJobDialogSpecs specs;
    ASSERT_TRUE(Open(*prompt, "job 9", specs));
    EXPECT_EQ(slots[1].Job.Index, 5);
    EXPECT_EQ(slots[1].Job.Name, "job 9");
    EXPECT_TRUE(prompt->records.empty());

    EXPECT_FALSE(Open(*prompt, "Brand New", specs));
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{"The File Directry is being accessed by another user.\r\n\r\n"
                                       "Please wait, and try again."});
    // Slot 1 is where the new job would have gone; it must still be free after the refusal.
    EXPECT_EQ(Jobs()[1].Name, "");
    // The job opened before the failed attempt stays open at level 1.
    EXPECT_EQ(slots[1].Job.Index, 5);
    CloseFileQuietly(reader);
}

TEST_F(OpenJobTest, BlankNameOnlyBeeps) {
    ScopedScriptedPrompt prompt;
    TOpenJobDialogSpecs specs;
    EXPECT_FALSE(Open(*prompt, "   ", specs));
    // Exactly one record means that neither an error text nor a question accompanies the beep.
    ASSERT_EQ(prompt->records.size(), 1u);
    EXPECT_EQ(prompt->records[0].kind, PromptKind::Beep);
    EXPECT_FALSE(JobWasChosen(specs));
}

TEST_F(OpenJobTest, RefusalsOfAnExistingJob) {
    // Main job JOB 7 at level 1, Job 10 at level 2.
    TOpenJobDialogSpecs first;
    {
        ScopedScriptedPrompt quiet;
        ASSERT_TRUE(Open(*quiet, "JOB 7", first));
        // The same specs are used again at level 2, which opens Job 10 beside the main job instead
        // of replacing it.
        first.JobLevel = 2;
        ASSERT_TRUE(Open(*quiet, "Job 10", first));
    }
    // Each case names a job that exists, a change to otherwise plain specs, and the one message
    // expected. The metric Job 100 fails the feet or inches demand, and Job 9, marked E, fails the
    // metric one.
    struct Case {
        std::string typed;
        std::function<void(TOpenJobDialogSpecs &)> set;
        std::string message;
    } cases[] = {
        {"job 7", [](TOpenJobDialogSpecs &) {}, AlreadyOpenAsMainJobMessage},
        {"JOB 10", [](TOpenJobDialogSpecs &) {}, AlreadyOpenAtLevelTwoMessage()},
        {"Job 9", [](TOpenJobDialogSpecs &s) { s.MustCreateNewJob = true; }, MustCreateNewJobMessage},
        {"Job 100", [](TOpenJobDialogSpecs &s) { s.MustSelectFeetInchesOrJustInchesJob = true; },
         FeetInchesJobRequiredMessage},
        {"Job 9", [](TOpenJobDialogSpecs &s) { s.MustSelectMetricJob = true; }, MetricJobRequiredMessage},
    };
    for (const Case &c : cases) {
        ScopedScriptedPrompt prompt;
        TOpenJobDialogSpecs specs;
        // Level 3 is unused, so the first two refusals come from the job being open at another
        // level, and slot 3 shows whether anything got through.
        specs.JobLevel = 3;
        c.set(specs);
        EXPECT_FALSE(Open(*prompt, c.typed, specs)) << c.typed;
        EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{c.message}) << c.typed;
        EXPECT_FALSE(JobWasChosen(specs));
        EXPECT_EQ(slots[3].Job.Index, 0);
    }
    // The refused attempts must not disturb the jobs already open at levels 1 and 2.
    EXPECT_EQ(slots[1].Job.Index, 7);
    EXPECT_EQ(slots[2].Job.Index, 2);
}

TEST_F(OpenJobTest, ExistingMetricJobPassesTheMetricDemand) {
    ScopedScriptedPrompt prompt;
    TOpenJobDialogSpecs specs;
    // Job 100 is marked M in SetUp, so the demand that refuses Job 9 lets it through.
    specs.MustSelectMetricJob = true;
    EXPECT_TRUE(Open(*prompt, "job 100", specs));
}

TEST_F(OpenJobTest, NewNameCreatesAJobAfterAsking) {
    // Files of an earlier job in slot 1, the first free slot.
    const std::string old = MaterialTypeFileName(mtW, tree.Root(), 1, 1);
    const std::string oldSorted = SortedTypeFileName(mtW, tree.Root(), 1, 1);
    const std::string oldNest = LengthNestResultFileName(tree.Root(), 1, 1);
    const std::string oldKeys = FunctionKeysFileName(tree.Root(), 1, 1);
    // The leftovers must really exist beforehand, or their absence afterwards would prove nothing.
    for (const std::string &name : {old, oldSorted, oldNest, oldKeys})
        WriteAllBytes(name, "old");

    ScopedScriptedPrompt prompt;
    prompt->answers.push_back(PromptAnswer::Yes);
    TOpenJobDialogSpecs specs;
    ASSERT_TRUE(Open(*prompt, "Bridge 4", specs, 'M'));
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo),
              std::vector<std::string>{"This job does not exist.\r\n\r\nDo you want to create it?"});
    EXPECT_EQ(chooserCalls, 1);
    // Slot 2 is the lowest one in use, so the new job takes slot 1.
    EXPECT_EQ(specs.UserSelectionJobIndex, 1);
    EXPECT_EQ(Jobs()[1].Name, "Bridge 4");
    EXPECT_EQ(slots[1].Job.Name, "Bridge 4");
    // Had these files survived, the new job would have started with the former job's material,
    // nesting result and function keys.
    for (const std::string &name : {old, oldSorted, oldNest, oldKeys})
        EXPECT_FALSE(fs::exists(name)) << name;
    // A fresh types file is the chosen letter followed by 24 zeros.
    EXPECT_EQ(ReadAllBytes(TypesFileName(tree.Root(), 1, 1)), "M" + std::string(24, '0'));
}

// The program may end while the dimension system is being chosen: the folder must not list
// the job by then, or it would list a job without files that nobody can open.
TEST_F(OpenJobTest, ANewJobIsListedOnlyAfterItsDimensionSystemIsChosen) {
    const std::string directory = JobDirectoryFileName(tree.Root(), 1);
    const std::string before = ReadAllBytes(directory);
    std::string whileChoosing;
    ScopedScriptedPrompt prompt;
    prompt->answers.push_back(PromptAnswer::Yes);
    TOpenJobDialogSpecs specs;
    // Called directly and not through Open, because the callback has to look at the disk at the
    // moment the choice is made.
    ASSERT_TRUE(OpenSelectedJob(
        tree.Root(), slots, lockFiles, "Shop", 1, "Bridge 4", specs, normal_mark_scheme,
        [&] {
            whileChoosing = ReadAllBytes(directory);
            return 'I';
        },
        *prompt));
    // The directory must be byte for byte the same during the choice; the entry appears only after
    // the callback has returned.
    EXPECT_EQ(whileChoosing, before);
    EXPECT_EQ(Jobs()[1].Name, "Bridge 4");
    EXPECT_EQ(ReadDimensionSystemIndicator(tree.Root(), 1, 1), 'I');
}

TEST_F(OpenJobTest, NewJobDimensionSystemWithoutAsking) {
    ScopedScriptedPrompt prompt;
    TOpenJobDialogSpecs inherit;
    inherit.InheritPrimaryJobDimensionSystem = true;
    inherit.PrimaryJobDimensionSystem = 'I';
    inherit.MustCreateNewJob = true; // created without the question
    ASSERT_TRUE(Open(*prompt, "Buy List", inherit));
    EXPECT_EQ(ReadDimensionSystemIndicator(tree.Root(), 1, 1), 'I');

    TOpenJobDialogSpecs feet;
    // The chooser offers M for this job, and the E read back shows that the demand decides
    // instead.
    feet.NewJobMustBeInFeetInches = true;
    feet.JobLevel = 2;
    prompt->answers.push_back(PromptAnswer::Yes);
    ASSERT_TRUE(Open(*prompt, "Stock", feet, 'M'));
    // Slot 1 now belongs to "Buy List" and slot 2 to "Job 10", so "Stock" gets slot 3.
    EXPECT_EQ(ReadDimensionSystemIndicator(tree.Root(), 1, 3), 'E');
    EXPECT_EQ(chooserCalls, 0);
    // Two jobs were created but one question was asked, the one for "Stock".
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), 1u);
}

TEST_F(OpenJobTest, NewNameRefusedWritesNothing) {
    // Compared with the directory after all three refusals, so a write by any of them would show.
    const std::string before = ReadAllBytes(JobDirectoryFileName(tree.Root(), 1));
    {
        ScopedScriptedPrompt prompt;
        prompt->answers.push_back(PromptAnswer::No);
        TOpenJobDialogSpecs specs;
        EXPECT_FALSE(Open(*prompt, "Bridge 4", specs));
    }
    {
        ScopedScriptedPrompt prompt;
        TOpenJobDialogSpecs specs;
        specs.MustOpenExistingJob = true;
        EXPECT_FALSE(Open(*prompt, "Bridge 4", specs));
        EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{MustOpenExistingJobMessage});
    }
    {
        ScopedScriptedPrompt prompt;
        TOpenJobDialogSpecs specs;
        EXPECT_FALSE(Open(*prompt, "Bridge \xFF", specs));
        EXPECT_EQ(prompt->Texts(PromptKind::Error),
                  std::vector<std::string>{NameHoldsSlotTerminatorMessage(false)});
        // A name that cannot be stored is refused before the user is asked whether to create the
        // job.
        EXPECT_TRUE(prompt->Texts(PromptKind::ConfirmYesNo).empty());
    }
    EXPECT_EQ(ReadAllBytes(JobDirectoryFileName(tree.Root(), 1)), before);
    EXPECT_EQ(slots[1].Job.Index, 0);
}

TEST_F(OpenJobTest, FullFolderGivesTheMaximumJobsMessage) {
    std::vector<std::pair<int, std::string>> all;
    // Every slot from 1 to MaxJobsPerFolder is taken, which leaves none for another job.
    for (int slot = 1; slot <= MaxJobsPerFolder; ++slot)
        all.push_back({slot, "J" + std::to_string(slot)});
    tree.SetJobs(1, all);
    ScopedScriptedPrompt prompt;
    // A Yes is ready so that a declined question cannot be what stops the job.
    prompt->answers.push_back(PromptAnswer::Yes);
    TOpenJobDialogSpecs specs;
    EXPECT_FALSE(Open(*prompt, "Another", specs));
    EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{MaximumJobsMessage()});
    EXPECT_EQ(prompt->BeepCount(), 1);
}

TEST_F(OpenJobTest, JobHeldByAnotherProcessIsNotOpened) {
    QProcess holder;
    // The lock is held by a separate process, as it would be by another user of the same data; the
    // arguments name folder 1 and job 7.
    holder.start(QString::fromStdString(test::TestToolPath("h8_lockjob")),
                 {"lock", QString::fromStdString(tree.Root()), "1", "7"});
    // Waiting for the helper's "locked" line makes sure the lock is in place before the attempt;
    // otherwise the job might open first.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), "locked");

    ScopedScriptedPrompt prompt;
    TOpenJobDialogSpecs specs;
    EXPECT_FALSE(Open(*prompt, "JOB 7", specs));
    EXPECT_EQ(
        prompt->Texts(PromptKind::Error),
        std::vector<std::string>{"This Job could not be accessed.  It is probably being used by another "
                                 "network user."});
    EXPECT_EQ(slots[1].Job.Index, 0);
    // Closing the helper's input tells it to finish, and the wait keeps it from outliving the
    // test's folder.
    holder.closeWriteChannel();
    holder.waitForFinished(10000);
}

TEST_F(OpenJobTest, JobWhoseLockCannotBeTakenIsNotOpenedAndTheOpenJobStays) {
    ScopedScriptedPrompt prompt;
    TOpenJobDialogSpecs specs;
    ASSERT_TRUE(Open(*prompt, "job 9", specs));
    // Something that is no lock file stands in the lock file's place.
    fs::create_directory(JobLockFileName(tree.Root(), 1, 7));
    EXPECT_FALSE(Open(*prompt, "JOB 7", specs));
    EXPECT_FALSE(JobWasChosen(specs));
    ASSERT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_NE(prompt->Texts(PromptKind::Error)[0].find("Job could not be locked."), std::string::npos);
    // The former job must still be in its slot with its lock held, so it may not be given up
    // before the new job's lock is secured.
    EXPECT_EQ(slots[1].Job.Index, 5);
    EXPECT_TRUE(lockFiles[1].IsHeld());
    EXPECT_TRUE(lockFiles[1].HoldsNamedFile());
}

TEST_F(OpenJobTest, ChoosingAnotherJobLetsTheFormerOneGo) {
    ScopedScriptedPrompt prompt;
    TOpenJobDialogSpecs specs;
    ASSERT_TRUE(Open(*prompt, "job 9", specs));
    // Both calls use level 1, so the second job takes the place of the first and the lock on job 5
    // must go with it.
    ASSERT_TRUE(Open(*prompt, "job 10", specs));
    EXPECT_FALSE(JobIsLocked(tree.Root(), 1, 5));
    EXPECT_TRUE(JobIsLocked(tree.Root(), 1, 2));
    EXPECT_EQ(slots[1].Job.Index, 2);
}

TEST(PieceMarkSchemeFileTest, MarkSchemeFilesFallBackToTheDefault) {
    test::TempDir dir;
    const std::string root = dir.str();
    std::filesystem::create_directories(DataFolderPath(root, 1));
    // The first flag is the scheme, where false is written as "A", and the second also writes it
    // as the default for the whole data root.
    WriteMarkScheme(root, 1, 2, false, true);
    EXPECT_EQ(test::ReadAllBytes(MarkSchemeFileName(root, 1, 2)), "A\r\n");
    EXPECT_EQ(test::ReadAllBytes(DefaultMarkSchemeFileName(root)), "A\r\n");
    EXPECT_FALSE(ReadMarkScheme(root, 1, 3)); // no job file: the default
    // The job's own file now says true while the default still says "A", so the job's file takes
    // precedence.
    WriteMarkScheme(root, 1, 3, true, false);
    EXPECT_TRUE(ReadMarkScheme(root, 1, 3));
    EXPECT_EQ(test::ReadAllBytes(DefaultMarkSchemeFileName(root)), "A\r\n");
    test::WriteAllBytes(MarkSchemeFileName(root, 1, 4), "");
    EXPECT_FALSE(ReadMarkScheme(root, 1, 4)); // an empty file is the alternate scheme
}

TEST_F(OpenJobTest, OpeningTheMainJobTakesItsPieceMarkScheme) {
    ScopedScriptedPrompt prompt;
    TOpenJobDialogSpecs specs;
    // Starts from the opposite value, so the test shows that opening the job really sets it.
    normal_mark_scheme = false;
    ASSERT_TRUE(Open(*prompt, "job 9", specs)); // no scheme files at all: the normal scheme
    EXPECT_TRUE(normal_mark_scheme);

    WriteMarkScheme(tree.Root(), 1, 7, false, false);
    ASSERT_TRUE(Open(*prompt, "JOB 7", specs));
    EXPECT_FALSE(normal_mark_scheme);

    // The default now names the alternate scheme, and Job 10's own file must override it.
    test::WriteAllBytes(DefaultMarkSchemeFileName(tree.Root()), "A\r\n");
    WriteMarkScheme(tree.Root(), 1, 2, true, false);
    ASSERT_TRUE(Open(*prompt, "Job 10", specs));
    EXPECT_TRUE(normal_mark_scheme);
    // A second job leaves the main job's scheme as it is.
    specs.JobLevel = 2;
    // Job 9 has no scheme file and the default is "A", so applying its scheme here would turn the
    // value to false.
    ASSERT_TRUE(Open(*prompt, "job 9", specs));
    EXPECT_TRUE(normal_mark_scheme);
}

} // namespace
} // namespace twk
