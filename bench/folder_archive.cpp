// Backing up and restoring a job folder: 1,000 jobs of 100 lines (each with its item file,
// types-present and type-sequence files), 50 jobs of 5,000 lines, and 2,000 files of 100
// bytes. Every iteration writes a whole archive (the replace question is answered Yes) or
// restores a whole folder. The same files packed by `zip -r -6` and unpacked by `unzip`
// in the same run are the reference, and for the restore also `rm -r` of the folder it
// replaces, `unzip` and `sync`. Targets: the 50 jobs within 1.5x zip, the small files
// within 3x zip, the restore close to unzip (the small files within 2x).
//
// The Backup and Restore forms with the 50 jobs: the longest stall of the window's thread
// from the click to the end (the full gauge's 250 ms pause included), beside the same
// work run on the window's thread and an idle bare window's longest stall (target: no
// stall over 0.1 s).
#include "BenchMain.h"
#include "ScratchFolder.h"
#include "UiStall.h"
#include "core/Backup1.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "core/Restore1.h"
#include "core/ZipArchive.h"
#include "mainwindow/ui/TfrmBackup1.h"
#include "mainwindow/ui/TfrmRestore1.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

using namespace twk;

namespace {

namespace fs = std::filesystem;

enum Kind { kThousandJobs = 0, kFiftyLongJobs = 1, kSmallFiles = 2 };

void WriteJobs(const std::string &root, int jobCount, int lines) {
    TRecordFile file;
    TJobList jobs;
    int used = 0;
    int free = 0;
    ReadJobDirectoryFile(file, root, 1, jobs, used, free, true);
    std::vector<TMaterialItem> items(static_cast<std::size_t>(lines));
    for (int i = 0; i < lines; ++i) {
        TMaterialItem &item = items[static_cast<std::size_t>(i)];
        item.MaterialType = 1;
        item.PieceMark = "B" + std::to_string(i);
        item.Quantity = 1 + i % 17;
        item.Desc1 = 1200 - i % 40;
        item.Desc2 = 26 + i % 9;
        item.ItemLength = 2400 + (i * 37) % 900;
        item.GradePrefix = 'A';
        item.Grade = 572;
        item.Sequence = std::to_string(1 + i % 12);
    }
    TTypesPresent present;
    for (int t = 1; t <= MaterialTypeCount; ++t)
        present[t] = t == 1;
    for (int j = 1; j <= jobCount; ++j) {
        jobs[j].Name = "Job " + std::to_string(j);
        WriteItemFile(MaterialTypeFileName(1, root, 1, j), 1, items);
        WriteTypesFile(root, 1, j, 'E', present);
        WriteUnsortFile(root, 1, j, std::string(static_cast<std::size_t>(lines), '\x01'));
    }
    WriteJobDirectoryFile(file, jobs, root, 1, true, true);
}

void MakeFolder(const std::string &root, Kind kind) {
    fs::create_directories(root + "/Data");
    CreateJobFolder(root, 1, CurrentPrompt());
    if (kind == kThousandJobs)
        WriteJobs(root, 1000, 100);
    else if (kind == kFiftyLongJobs)
        WriteJobs(root, 50, 5000);
    else
        for (int f = 1; f <= 2000; ++f) {
            std::string bytes;
            for (int k = 0; bytes.size() < 100; ++k)
                bytes += std::to_string(f * 7919 + k * 104729) + ' ';
            std::ofstream(DataFolderPath(root, 1) + "/F" + std::to_string(f) + ".Txt", std::ios::binary)
                << bytes.substr(0, 100);
        }
}

void Run(benchmark::State &state, const std::string &command) {
    if (std::system(command.c_str()) != 0)
        state.SkipWithError(("failed: " + command).c_str());
}

void BackUp(benchmark::State &state, const std::string &root) {
    auto prompt = std::make_unique<ScriptedPrompt>();
    prompt->answers = {PromptAnswer::Yes};
    InstallPrompt(std::move(prompt));
    if (!BackUpFolderToFile(root, "TWK161.BRK", DataFolderPath(root, 1), "Bench", CurrentPrompt()))
        state.SkipWithError("backup failed");
}

void BM_BackUpFolder(benchmark::State &state) {
    SetRetryPauses(0, 0);
    bench::ScratchFolder scratch;
    MakeFolder(scratch.path, static_cast<Kind>(state.range(0)));
    for (auto _ : state)
        BackUp(state, scratch.path);
    state.counters["archive_bytes"] = static_cast<double>(fs::file_size(scratch.path + "/TWK161.BRK"));
}

// `zip -r -6` of the same files, a new archive each time.
void BM_ZipReference(benchmark::State &state) {
    bench::ScratchFolder scratch;
    MakeFolder(scratch.path, static_cast<Kind>(state.range(0)));
    const std::string archive = scratch.path + "/ref.zip";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(archive);
        state.ResumeTiming();
        Run(state, "cd '" + DataFolderPath(scratch.path, 1) + "' && zip -q -r -6 '" + archive + "' .");
    }
    state.counters["archive_bytes"] = static_cast<double>(fs::file_size(archive));
}

// A restore of the folder's archive on every iteration. The old folder's removal goes on
// after the restore returns: timed when timeRemoval is set (the whole work, as the user
// waited for it when the removal was part of the restore), else waited for untimed.
void RestoreEachIteration(benchmark::State &state, bool timeRemoval) {
    SetRetryPauses(0, 0);
    bench::ScratchFolder scratch;
    MakeFolder(scratch.path, static_cast<Kind>(state.range(0)));
    BackUp(state, scratch.path);
    TRestoreRequest request{scratch.path, 1, "Bench", scratch.path + "/TWK161.BRK", 161, 161};
    ::sync(); // the restore's flush is timed, not the setup's
    for (auto _ : state) {
        auto prompt = std::make_unique<ScriptedPrompt>();
        prompt->answers = {PromptAnswer::Ok};
        InstallPrompt(std::move(prompt));
        if (!RestoreFolderFromArchive(request, CurrentPrompt()))
            state.SkipWithError("restore failed");
        if (!timeRemoval)
            state.PauseTiming();
        WaitForDisplacedFolderRemoval();
        if (!timeRemoval)
            state.ResumeTiming();
    }
}

// What the user waits for.
void BM_RestoreFolder(benchmark::State &state) { RestoreEachIteration(state, false); }

void BM_RestoreFolderAndRemoval(benchmark::State &state) { RestoreEachIteration(state, true); }

// `unzip` of the same archive into an empty folder each time.
void BM_UnzipReference(benchmark::State &state) {
    SetRetryPauses(0, 0);
    bench::ScratchFolder scratch;
    MakeFolder(scratch.path, static_cast<Kind>(state.range(0)));
    BackUp(state, scratch.path);
    const std::string target = scratch.path + "/unzipped";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(target);
        state.ResumeTiming();
        Run(state, "unzip -q -o '" + scratch.path + "/TWK161.BRK' -d '" + target + "'");
    }
}

// `rm -r` of a folder holding the same files, then `unzip` into its place and `sync`: the
// work of a restore over a folder, whose old files must go and whose new ones are made
// durable before they take the old ones' place.
void BM_RemoveAndUnzipReference(benchmark::State &state) {
    SetRetryPauses(0, 0);
    bench::ScratchFolder scratch;
    MakeFolder(scratch.path, static_cast<Kind>(state.range(0)));
    BackUp(state, scratch.path);
    const std::string target = scratch.path + "/unzipped";
    Run(state, "unzip -q -o '" + scratch.path + "/TWK161.BRK' -d '" + target + "' && sync");
    for (auto _ : state)
        Run(state, "rm -r '" + target + "' && unzip -q -o '" + scratch.path + "/TWK161.BRK' -d '" + target +
                       "' && sync");
}

// A data root the forms can read: the release and a folder list naming folder 1.
void MakeFormRoot(const std::string &root, Kind kind) {
    std::ofstream(root + "/Ver.Txt", std::ios::binary) << "161\r\n16.1a\r\n12/1/2026\r\n";
    fs::create_directories(root + "/Data");
    TFolderList folders;
    folders[1].Name = "Bench";
    TRecordFile file;
    WriteFolderListFile(file, folders, root, false, true);
    MakeFolder(root, kind);
}

void InstallAnswers(std::deque<PromptAnswer> answers) {
    auto prompt = std::make_unique<ScriptedPrompt>();
    prompt->answers = std::move(answers);
    InstallPrompt(std::move(prompt));
}

// The form's click: the longest stall of the window's thread until the form is idle again.
void BM_BackUpFormStall(benchmark::State &state) {
    bench::ScratchFolder scratch;
    MakeFormRoot(scratch.path, static_cast<Kind>(state.range(0)));
    double longest = 0;
    for (auto _ : state) {
        InstallAnswers({PromptAnswer::Yes});
        TfrmBackup1 form(scratch.path);
        form.show();
        form.btnBackUp->click();
        longest = std::max(longest, bench::LongestStallWhile([&] { return form.Busy(); }));
    }
    state.counters["longest_stall_ms"] = longest * 1000;
}

void BM_RestoreFormStall(benchmark::State &state) {
    bench::ScratchFolder scratch;
    MakeFormRoot(scratch.path, static_cast<Kind>(state.range(0)));
    BackUp(state, scratch.path);
    double longest = 0;
    for (auto _ : state) {
        InstallAnswers({PromptAnswer::Ok});
        TfrmRestore1 form(scratch.path);
        form.show();
        form.lblArchiveSource->setText(QString::fromStdString(scratch.path + "/TWK161.BRK"));
        form.btnRestore->click();
        longest = std::max(longest, bench::LongestStallWhile([&] { return form.Busy(); }));
        WaitForDisplacedFolderRemoval();
    }
    state.counters["longest_stall_ms"] = longest * 1000;
}

// The same work on the window's thread, as the forms ran it before: the whole of it is one
// stall (the gauge's own event pumps aside).
void BM_BackUpOnWindowThread(benchmark::State &state) {
    bench::ScratchFolder scratch;
    MakeFolder(scratch.path, static_cast<Kind>(state.range(0)));
    for (auto _ : state)
        BackUp(state, scratch.path);
}

// An idle bare window over a second: the probe's own floor on this machine.
void BM_BareWindowStall(benchmark::State &state) {
    double longest = 0;
    for (auto _ : state) {
        QWidget window;
        window.show();
        const bench::Clock::time_point end = bench::Clock::now() + std::chrono::seconds(1);
        longest = std::max(longest, bench::LongestStallWhile([&] { return bench::Clock::now() < end; }));
    }
    state.counters["longest_stall_ms"] = longest * 1000;
}

} // namespace

// Arguments: 0 = 1,000 jobs of 100 lines, 1 = 50 jobs of 5,000 lines, 2 = 2,000 files of 100 bytes.
BENCHMARK(BM_BackUpFolder)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(kThousandJobs)->Arg(kFiftyLongJobs)->Arg(kSmallFiles);
BENCHMARK(BM_ZipReference)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(kThousandJobs)->Arg(kFiftyLongJobs)->Arg(kSmallFiles);
BENCHMARK(BM_RestoreFolder)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(kThousandJobs)->Arg(kFiftyLongJobs)->Arg(kSmallFiles);
BENCHMARK(BM_RestoreFolderAndRemoval)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(kThousandJobs)->Arg(kFiftyLongJobs)->Arg(kSmallFiles);
BENCHMARK(BM_UnzipReference)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(kThousandJobs)->Arg(kFiftyLongJobs)->Arg(kSmallFiles);
BENCHMARK(BM_RemoveAndUnzipReference)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(kThousandJobs)->Arg(kFiftyLongJobs)->Arg(kSmallFiles);
BENCHMARK(BM_BareWindowStall)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BackUpFormStall)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(kFiftyLongJobs);
BENCHMARK(BM_BackUpOnWindowThread)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(kFiftyLongJobs);
BENCHMARK(BM_RestoreFormStall)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(kFiftyLongJobs);

int main(int argc, char **argv) { return twk::bench::RunBenchmarks(argc, argv); }
