// The sorting engine on realistic lists stored as job files, reading and writing included:
// a size sort of 10,000 records of one type (the non-physical sort that reports and
// nesting ask for, and the physical one), and a piece-mark sort of a 15,000-line job of
// mixed types with major and detail marks. Targets: under 50 ms for the size sort, under
// 100 ms for the piece-mark sort.
#include "BenchRandom.h"
#include "ScratchFolder.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/JobItemFiles.h"
#include "core/Jobs.h"
#include "core/SortingEngine.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace twk;

namespace {

// Times the sorts on two generated jobs that share one scratch folder, one uniform in type and one
// mixed. The first benchmark to run builds both jobs on disk, and the later ones use the same
// fixture. Each job keeps the bytes of its files in memory. Benchmarks that rewrite a job put
// those bytes back with the clock stopped, before each run and once more at their end, so each run
// starts from the same unsorted input and the next benchmark finds the job as generated.
constexpr int kFolder = 1;

// Draws one record whose fields suit its type. The number of draws depends on the type, and the
// caller's generator moves on with each, so adding, dropping or reordering a draw changes all the
// records made after it.
TMaterialItem RandomItem(int type, Random &random) {
    TMaterialItem item;
    item.MaterialType = type;
    item.Quantity = 1 + random.Below(20);
    const bool oneByteDesc1 = type == 10 || type == 11 || type == 14 || type >= 20;
    // The first kind stays small enough for one byte; the other runs in steps of 20 from 400, so a
    // draw of 5 gives 500.
    item.Desc1 = oneByteDesc1 ? 1 + random.Below(40) : 400 + 20 * random.Below(40);
    item.Desc2 = type <= 19 ? 10 + random.Below(6) : 0;
    item.Desc3 = (type == 12 || type == 14 || type == 15 || type == 16) ? random.Below(8) : 0;
    item.ItemLength = type >= 23 ? 0 : 960 + 16 * random.Below(300);
    item.GradePrefix = 'A';
    item.Grade = random.Below(4) ? 572 : 36;
    item.GradeSuffix = random.Below(10) ? "-50" : "";
    item.MillMark = random.Below(3) ? "" : "H" + std::to_string(random.Below(50));
    item.Remarks = type == 23 ? "Anchor bolt set         000125" : (random.Below(4) ? "" : "Field weld");
    item.Sequence = std::to_string(1 + random.Below(5));
    item.WholePrice = random.Below(3) ? 0 : 12;
    return item;
}

struct Job {
    std::string root;
    int number = 0;
    // Every file of the job as written, to put back before each run of a physical sort.
    std::map<std::string, std::string> files;

    // Writes the lines as a job and then notes the resulting files. The data folder must exist,
    // and each line's type must lie in 1 to MaterialTypeCount, because it indexes both tables.
    void Store(const std::vector<TMaterialItem> &lines) {
        TTypesPresent present;
        present.Fill(false);
        std::array<std::vector<TMaterialItem>, MaterialTypeCount + 1> byType;
        std::string types;
        for (const TMaterialItem &line : lines) {
            present[line.MaterialType] = true;
            byType[static_cast<std::size_t>(line.MaterialType)].push_back(line);
            // One byte per line, in line order. Grouping by type loses how the types were
            // interleaved, and this string keeps it: lines of types 3, 1, 3 give the bytes 3, 1,
            // 3, while the type 3 file holds two records.
            types += static_cast<char>(line.MaterialType);
        }
        for (int t = 1; t <= MaterialTypeCount; ++t)
            if (present[t])
                WriteItemFile(MaterialTypeFileName(t, root, kFolder, number), t,
                              byType[static_cast<std::size_t>(t)]);
        WriteTypesFile(root, kFolder, number, 'E', present);
        WriteUnsortFile(root, kFolder, number, types);
        for (const auto &entry : std::filesystem::directory_iterator(DataFolderPath(root, kFolder))) {
            const std::string name = entry.path().string();
            // The folder holds the files of both jobs, so the suffix keeps the other job's files
            // out of this copy.
            if (name.ends_with(JobNumberSuffix(number))) {
                std::ifstream in(name, std::ios::binary);
                files[name] = std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
    }
    // Overwrites the noted files under their full paths and deletes nothing.
    void Restore() const {
        for (const auto &[name, bytes] : files) {
            std::ofstream out(name, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
    }
};

struct Fixture {
    Fixture() {
        SetRetryPauses(0, 0);
        std::filesystem::create_directories(DataFolderPath(root, kFolder));

        Random random(7);
        sizeJob.root = root;
        sizeJob.number = 1;
        std::vector<TMaterialItem> records;
        for (int i = 0; i < MaxItemsPerMaterialType; ++i) {
            TMaterialItem item = RandomItem(mtW, random);
            // At most 3,000 marks for 10,000 records, so many records share a mark.
            item.PieceMark = "B" + std::to_string(1 + random.Below(3000));
            records.push_back(item);
        }
        sizeJob.Store(records);

        // Assemblies: a main member with a major mark, then its detail lines.
        markJob.root = root;
        markJob.number = 2;
        std::vector<TMaterialItem> lines;
        int assembly = 0;
        // Both loops test the limit, so the job ends at exactly MaxMaterialItems even in
        // mid-assembly: at 14,998 lines a head and one detail fill it, whatever the number of
        // details drawn.
        while (static_cast<int>(lines.size()) < MaxMaterialItems) {
            ++assembly;
            const std::string major = std::string(1, static_cast<char>('A' + random.Below(26))) +
                                      std::to_string(1 + random.Below(2500));
            TMaterialItem head = RandomItem(mtMainMember, random);
            head.PieceMark = major;
            head.Remarks = "Assembly " + std::to_string(assembly);
            lines.push_back(head);
            const int details = 1 + random.Below(8);
            for (int d = 0; d < details && static_cast<int>(lines.size()) < MaxMaterialItems; ++d) {
                int type = 1 + random.Below(23);
                TMaterialItem detail = RandomItem(type, random);
                // Lower case here and upper case for the heads, so a detail mark never equals a
                // major one.
                detail.PieceMark = std::string(1, static_cast<char>('a' + random.Below(26))) +
                                   std::to_string(1 + random.Below(900));
                lines.push_back(detail);
            }
        }
        markJob.Store(lines);
    }
    // Must stay above root, which is initialised from its path. The members are set up before the
    // constructor body runs.
    bench::ScratchFolder scratch;
    std::string root = scratch.path;
    Job sizeJob;
    Job markJob;
};

Fixture &TheFixture() {
    // Built on the first call, which each benchmark makes ahead of its timed loop, so generating
    // the jobs is not measured.
    static Fixture fixture;
    return fixture;
}

void BM_SizeSortNonPhysical_10000Records(benchmark::State &state) {
    Fixture &f = TheFixture();
    TSortingCallbacks callbacks;
    for (auto _ : state)
        SortJobMaterial(f.root, kFolder, f.sizeJob.number, TSortingMethod::NonPhysicallyBySize, true, false,
                        callbacks, NoEventPump(), CurrentPrompt());
}

void BM_SizeSortPhysical_10000Records(benchmark::State &state) {
    Fixture &f = TheFixture();
    TSortingCallbacks callbacks;
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, the second run would be given the files the first had already sorted.
        f.sizeJob.Restore();
        state.ResumeTiming();
        SortJobMaterial(f.root, kFolder, f.sizeJob.number, TSortingMethod::PhysicallyBySize, true, false,
                        callbacks, NoEventPump(), CurrentPrompt());
    }
    f.sizeJob.Restore();
}

// The piece-mark sort itself: read, sort, combine and rewrite the job.
void BM_PieceMarkSort_15000Lines(benchmark::State &state) {
    Fixture &f = TheFixture();
    TSortingCallbacks callbacks;
    char dimension = 'E';
    TTypesPresent present;
    ReadTypesFile(f.root, kFolder, f.markJob.number, dimension, present);
    // Argument 0 sorts by any piece mark, 1 by major marks only.
    const TSortingMethod method =
        state.range(0) ? TSortingMethod::PhysicallyByMajorMarkOnly : TSortingMethod::PhysicallyByAnyPieceMark;
    for (auto _ : state) {
        state.PauseTiming();
        f.markJob.Restore();
        state.ResumeTiming();
        // Read afresh inside the timing, since the list is handed to the sort and the figure is to
        // include reading.
        TJobItems read = ReadJobItems(f.root, kFolder, f.markJob.number, CurrentPrompt());
        SortJobByPieceMark(f.root, kFolder, f.markJob.number, method, true, present, read, callbacks,
                           NoEventPump(), CurrentPrompt());
    }
    f.markJob.Restore();
}

// The whole run the sorting form makes of it: the piece-mark sort and the size sort after it.
void BM_PieceMarkRun_15000Lines(benchmark::State &state) {
    Fixture &f = TheFixture();
    TSortingCallbacks callbacks;
    for (auto _ : state) {
        state.PauseTiming();
        f.markJob.Restore();
        state.ResumeTiming();
        SortJobMaterial(f.root, kFolder, f.markJob.number, TSortingMethod::PhysicallyByAnyPieceMark, true,
                        false, callbacks, NoEventPump(), CurrentPrompt());
    }
    f.markJob.Restore();
}

} // namespace

BENCHMARK(BM_SizeSortNonPhysical_10000Records)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SizeSortPhysical_10000Records)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PieceMarkSort_15000Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PieceMarkRun_15000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
