// Backing up and restoring a folder of 1,000 jobs (each with item files of 100 lines, the
// types-present and type-sequence files and a nesting values file). Target: each under
// 10 s on local disk.
#include "ScratchFolder.h"
#include "core/Backup1.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "core/Restore1.h"
#include "core/ZipArchive.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace twk;

namespace {

constexpr int kJobs = 1000;

void MakeFolder(const std::string &root) {
    std::filesystem::create_directories(root + "/Data");
    CreateJobFolder(root, 1);
    TRecordFile file;
    TJobList jobs;
    int used = 0;
    int free = 0;
    ReadJobDirectoryFile(file, root, 1, jobs, used, free, true);
    std::vector<TMaterialItem> items(100);
    for (int i = 0; i < 100; ++i) {
        items[static_cast<std::size_t>(i)].MaterialType = 1;
        items[static_cast<std::size_t>(i)].PieceMark = "B" + std::to_string(i);
        items[static_cast<std::size_t>(i)].Quantity = 2;
        items[static_cast<std::size_t>(i)].Desc1 = 1200;
        items[static_cast<std::size_t>(i)].Desc2 = 26;
        items[static_cast<std::size_t>(i)].ItemLength = 2400 + i;
        items[static_cast<std::size_t>(i)].GradePrefix = 'A';
        items[static_cast<std::size_t>(i)].Grade = 572;
    }
    TTypesPresent present;
    for (int t = 1; t <= MaterialTypeCount; ++t)
        present[t] = t == 1;
    for (int j = 1; j <= kJobs; ++j) {
        jobs[j].Name = "Job " + std::to_string(j);
        WriteItemFile(MaterialTypeFileName(1, root, 1, j), 1, items);
        WriteTypesFile(root, 1, j, 'E', present);
        WriteUnsortFile(root, 1, j, std::string(100, '\x01'));
    }
    WriteJobDirectoryFile(file, jobs, root, 1, true, true);
}

void BM_BackUpFolderOf1000Jobs(benchmark::State &state) {
    SetRetryPauses(0, 0);
    bench::ScratchFolder scratch;
    MakeFolder(scratch.path);
    InstallPrompt(std::make_unique<ScriptedPrompt>());
    for (auto _ : state)
        BackUpFolderToFile(scratch.path, "TWK161.BRK", DataFolderPath(scratch.path, 1), "Bench");
    state.counters["archive_bytes"] = static_cast<double>(std::filesystem::file_size(scratch.path + "/TWK161.BRK"));
}

void BM_RestoreFolderOf1000Jobs(benchmark::State &state) {
    SetRetryPauses(0, 0);
    bench::ScratchFolder scratch;
    MakeFolder(scratch.path);
    InstallPrompt(std::make_unique<ScriptedPrompt>());
    BackUpFolderToFile(scratch.path, "TWK161.BRK", DataFolderPath(scratch.path, 1), "Bench");
    TRestoreRequest request{scratch.path, 1, "Bench", scratch.path + "/TWK161.BRK", 161, 161};
    for (auto _ : state) {
        auto prompt = std::make_unique<ScriptedPrompt>();
        prompt->answers = {PromptAnswer::Ok};
        InstallPrompt(std::move(prompt));
        if (!RestoreFolderFromArchive(request))
            state.SkipWithError("restore failed");
    }
}

} // namespace

BENCHMARK(BM_BackUpFolderOf1000Jobs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RestoreFolderOf1000Jobs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
