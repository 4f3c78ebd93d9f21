// Writing and reading a whole job of 15,000 lines of mixed types through the job-file
// routines: an item file per type present, the type-sequence file and the types-present
// file, as saving and opening a job does. Target: under 100 ms each on local disk.
#include "ScratchFolder.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Jobs.h"
#include "platform/RetrySettings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace twk;

namespace {

// Times the writing and the reading of one whole job through the job-file routines. One fixture,
// built at its first use, gives both benchmarks the same lines and scratch folder. Items are
// stored by type, so the order of the lines lives only in the unsort string, one type byte per
// line; the reader merges the item files back by it. The read benchmark writes the job itself
// first and so does not need the write benchmark to have run.
constexpr int kFolder = 1;
constexpr int kJob = 1;

TMaterialItem MixedItem(int line) {
    const int type = 1 + line % MaterialTypeCount;
    TMaterialItem item;
    item.MaterialType = type;
    item.PieceMark = "B" + std::to_string(line);
    // Every fifth line has a quantity of 300, more than one byte can hold.
    item.Quantity = line % 5 ? 4 : 300;
    item.Desc1 = (type == 10 || type == 11 || type == 14 || type >= 20) ? 8 : 1200;
    item.Desc2 = type <= 19 ? 26 : 0;
    item.Desc3 = (type == 12 || type == 14 || type == 15 || type == 16) ? 4 : 0;
    item.ItemLength = type >= 23 ? 0 : 2400 + line % 500;
    item.GradePrefix = 'A';
    item.Grade = 572;
    item.GradeSuffix = "-50";
    item.Camber = (type <= 11 || type >= 23) ? 1 : 0;
    item.MillMark = line % 3 ? "H1" : "";
    item.Remarks = "Remark " + std::to_string(line % 97);
    item.Sequence = "S" + std::to_string(line % 7);
    item.WholePrice = 12;
    item.DecimalPrice = 50;
    return item;
}

struct Fixture {
    Fixture() {
        std::filesystem::create_directories(DataFolderPath(root, kFolder));
        // The list is filled from index 1, as the loops over f.job also count.
        for (int line = 1; line <= MaxMaterialItems; ++line)
            job[line] = MixedItem(line);
    }
    bench::ScratchFolder scratch;
    // Must stay below scratch: members are initialised in the order of declaration.
    std::string root = scratch.path;
    TMaterialList job;
    int lines = MaxMaterialItems;
};

Fixture &TheFixture() {
    static Fixture fixture;
    return fixture;
}

void WriteWholeJob(const Fixture &f) {
    std::string unsort;
    TTypesPresent present;
    for (int line = 1; line <= f.lines; ++line) {
        unsort += static_cast<char>(f.job[line].MaterialType);
        present[f.job[line].MaterialType] = true;
    }
    for (int type = 1; type <= MaterialTypeCount; ++type)
        if (present[type])
            WriteItemFileFromList(MaterialTypeFileName(type, f.root, kFolder, kJob), type, f.job, f.lines);
    WriteUnsortFile(f.root, kFolder, kJob, unsort);
    WriteTypesFile(f.root, kFolder, kJob, 'E', present);
}

int ReadWholeJob(const Fixture &f, TMaterialList &list) {
    char dimension = 0;
    TTypesPresent present;
    ReadTypesFile(f.root, kFolder, kJob, dimension, present);
    // One extra entry, so that a type number is the index and entry 0 stays empty.
    std::vector<std::vector<TMaterialItem>> byType(MaterialTypeCount + 1);
    for (int t = 1; t <= MaterialTypeCount; ++t)
        if (present[t])
            byType[static_cast<std::size_t>(t)] =
                ReadItemFile(MaterialTypeFileName(t, f.root, kFolder, kJob), t, nullptr);
    const std::string unsort = ReadUnsortFile(f.root, kFolder, kJob);
    std::vector<std::size_t> next(MaterialTypeCount + 1, 0);
    int count = 0;
    for (const char c : unsort) {
        // Takes the next unread item of that type: the bytes 2, 3, 2 give the first item of type
        // 2, the first of type 3, then the second of type 2. This relies on the item files holding
        // an item for each byte.
        const auto t = static_cast<std::size_t>(static_cast<unsigned char>(c));
        list[++count] = byType[t][next[t]++];
    }
    return count;
}

void BM_WriteJob(benchmark::State &state) {
    SetRetryPauses(0, 0);
    Fixture &f = TheFixture();
    for (auto _ : state)
        WriteWholeJob(f);
    state.counters["lines"] = f.lines;
}

void BM_ReadJob(benchmark::State &state) {
    SetRetryPauses(0, 0);
    Fixture &f = TheFixture();
    // Outside the timed loop, so only the reading is measured.
    WriteWholeJob(f);
    TMaterialList list;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWholeJob(f, list));
    state.counters["lines"] = f.lines;
}

} // namespace

BENCHMARK(BM_WriteJob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJob)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
