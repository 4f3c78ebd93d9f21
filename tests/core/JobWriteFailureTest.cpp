// A save, sort, merge or copy that meets a full disk, a refused access or a missing folder
// says which command failed, names the job's file the user knows (never its temporary) and
// gives the cause in plain words; the job's files stay as they were.
#include "core/RetryTestSupport.h"
#include "tools/h16_JobKillRounds.h"

#include "common/TempDir.h"
#include "core/JobMerge.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <set>
#include <string>

using namespace twk;
using namespace twk::killrounds;

namespace {

// The commit's new files meet the failure; everything else runs as in the program.
class FailingFileOperations : public TJobFileOperations {
public:
    test::PauseCounter policy;
    TFileRetryPolicy &FilePolicy() override { return policy; }
};

struct TCommand {
    const char *sentence;
    std::function<void(const std::string &root, TJobFileOperations &operations)> run;
};

TMergeSide SideOf(const std::string &root, int job) {
    ScopedScriptedPrompt prompt;
    return ReadMergeSide(root, Combo(job), *prompt);
}

} // namespace

TEST(JobWriteFailure, EachCommandNamesItselfTheFileAndTheCause) {
    const TCommand commands[] = {
        {"The job could not be saved.",
         [](const std::string &root, TJobFileOperations &operations) {
             TOpenJob job;
             LoadJobVersion(job, 1);
             WriteJob(root, Combo(kJob), job, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump(),
                      operations);
         }},
        {"The job could not be sorted.",
         [](const std::string &root, TJobFileOperations &operations) {
             TSortingCallbacks none;
             ScopedScriptedPrompt prompt;
             SortJobMaterial(root, kFolder, kJob, TSortingMethod::PhysicallyBySize, true, false, none,
                             NoEventPump(), *prompt, operations);
         }},
        {"The jobs could not be merged.",
         [](const std::string &root, TJobFileOperations &operations) {
             AppendJobToOpenJob(root, Combo(kJob), Combo(3), 1, SideOf(root, kJob), SideOf(root, 3), 'E', {},
                                operations);
         }},
        {"The job could not be copied.",
         [](const std::string &root, TJobFileOperations &operations) {
             CopyJobFiles(root, kFolder, 3, kFolder, kJob, false, operations);
         }},
    };
    struct TCause {
        int code;
        std::set<FileCall> calls;
        const char *words;
    } causes[] = {
        {ENOSPC,
         {FileCall::Write},
         "The disk that holds this file is full. Make room on it, then try again."},
        {EACCES, {FileCall::Open}, "You are not allowed to use this file or its folder."},
        {ENOENT, {FileCall::Open}, "The file, or the folder that should hold it, does not exist."},
    };
    test::TempDir dir;
    const std::string root = dir.str();
    PrepareTree(root);
    const auto before = JobDataFiles(root, kJob);
    const std::string folder = DataFolderPath(root, kFolder) + "/";
    for (const TCommand &command : commands)
        for (const TCause &cause : causes) {
            FailingFileOperations operations;
            operations.policy.Fail(cause.code, 1000, cause.calls);
            const std::string text = test::MessageOf([&] { command.run(root, operations); });
            SCOPED_TRACE(std::string(command.sentence) + " " + std::to_string(cause.code) + "\n" + text);
            EXPECT_EQ(text.rfind(command.sentence + std::string("\r\n\r\n"), 0), 0u);
            // "The file <folder>/Pl_0001 could not be ...": the job's own file, not a temporary
            const std::size_t named = text.find("The file " + folder);
            ASSERT_NE(named, std::string::npos);
            const std::size_t start = named + std::string("The file ").size();
            const std::string file = text.substr(start, text.find(" could not be ", start) - start);
            EXPECT_EQ(file.find(".tmp"), std::string::npos);
            EXPECT_NE(file.find("_0001"), std::string::npos);
            // The cause in plain words ends the text, with no routine's name or number.
            EXPECT_EQ(text.substr(text.size() - std::string(cause.words).size()), cause.words);
            EXPECT_EQ(text.find("address"), std::string::npos);
            EXPECT_EQ(text.find("Standard exception"), std::string::npos);
            EXPECT_EQ(operations.policy.shortPauses + operations.policy.longPauses, 0);
            EXPECT_TRUE(JobDataFiles(root, kJob) == before);
            EXPECT_EQ(Leftovers(root), 0);
        }
}
