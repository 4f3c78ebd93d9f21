// 15,000 item-sized records (20 fields, 100 bytes) written and read field by field
// through the retrying file layer, as the job files are: one SafeBlockWrite or
// SafeBlockRead per field on a file of 1-byte records.
#include "ScratchFolder.h"
#include "core/Files.h"
#include "platform/RetrySettings.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

using namespace twk;

namespace {

constexpr int kRecords = 15000;

// Field widths of one item-sized record.
constexpr int kFieldWidths[] = {1, 1, 19, 2, 2, 2, 2, 4, 1, 2, 1, 8, 2, 1, 30, 4, 4, 4, 4, 6};
// Adds the widths up at compile time: the 20 fields come to 100 bytes, so one pass over the file
// moves 1,500,000 bytes in 300,000 calls.
constexpr int FieldBytes() {
    int total = 0;
    for (int w : kFieldWidths)
        total += w;
    return total;
}

void WriteRecords(const std::string &name) {
    // Every field is taken from the start of this buffer, so it must stay at least as long as the
    // widest entry of kFieldWidths, now 30.
    unsigned char field[32] = {};
    TRecordFile file(name);
    SafeRewriteTypedFile(file, 1);
    for (int r = 0; r < kRecords; ++r) {
        // Only the low byte of the record number is kept: record 255 writes 255, record 256 starts
        // again at 0.
        field[0] = static_cast<unsigned char>(r);
        for (int width : kFieldWidths)
            SafeBlockWrite(file, field, std::uint32_t(width));
    }
    SafeCloseUntypedFile(file);
}

void BM_WriteRecordsFieldByField(benchmark::State &state) {
    // This program uses the library's own main rather than RunBenchmarks, so each benchmark turns
    // the retry pauses off itself.
    SetRetryPauses(0, 0);
    bench::ScratchFolder folder;
    const std::string name = folder.path + "/Items_0001";
    for (auto _ : state)
        WriteRecords(name);
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.SetBytesProcessed(state.iterations() * kRecords * FieldBytes());
}
BENCHMARK(BM_WriteRecordsFieldByField)->Unit(benchmark::kMillisecond);

void BM_ReadRecordsFieldByField(benchmark::State &state) {
    SetRetryPauses(0, 0);
    bench::ScratchFolder folder;
    const std::string name = folder.path + "/Items_0001";
    // Written once, outside the timing; a timed pass is the open, all the reads and the close.
    WriteRecords(name);
    unsigned char field[32];
    for (auto _ : state) {
        TRecordFile file;
        if (OpenExistingFileWithRetry(name, 1, file) != kFileOpened) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("open failed");
            break;
        }
        for (int r = 0; r < kRecords; ++r)
            for (int width : kFieldWidths)
                SafeBlockRead(file, field, std::uint32_t(width));
        benchmark::DoNotOptimize(field);
        SafeCloseUntypedFile(file);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.SetBytesProcessed(state.iterations() * kRecords * FieldBytes());
}
BENCHMARK(BM_ReadRecordsFieldByField)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
