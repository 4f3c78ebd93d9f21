// The ASCII-delimited export of a job of 15,000 lines of mixed types (target: under 2 s).
#include "BenchMain.h"
#include "ScratchFolder.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/JobFileSets.h"
#include "core/Version.h"
#include "mainwindow/ExportData.h"
#include "materials/JobInMemory.h"
#include "materials/PriceUnits.h"
#include "platform/Prompt.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using namespace twk;

namespace {

// Sizes every weight table knows, so each line is priced and weighed.
TMaterialItem MixedItem(int line) {
    struct TKind {
        int Type, Desc1, Desc2, Desc3;
    };
    static const TKind kinds[] = {{mtW, 1400, 220, 0}, {mtPlate, 8, 768, 0}, {mtBar, 64, 16, 0},   {mtPipe, 32, 1, 0},
                                  {mtC, 300, 410, 0},   {mtTube, 64, 64, 3}, {mtShopBolt, 8, 0, 0}};
    const TKind &kind = kinds[line % std::size(kinds)];
    TMaterialItem item;
    item.MaterialType = kind.Type;
    item.Desc1 = kind.Desc1;
    item.Desc2 = kind.Desc2;
    item.Desc3 = kind.Desc3;
    item.PieceMark = "B" + std::to_string(line);
    item.Quantity = 1 + line % 40;
    item.ItemLength = item.MaterialType == mtShopBolt ? 16 : 192 * (1 + line % 40);
    item.GradePrefix = 'A';
    item.Grade = item.MaterialType == mtShopBolt ? 325 : 36;
    // The comma and the quotes give the quote-doubling export method something to encapsulate and
    // double in every line.
    item.Remarks = "GALV, \"HOT\"";
    item.Sequence = std::to_string(1 + line % 9);
    item.WholePrice = line % 500;
    item.DecimalPrice = line % 100;
    return item;
}

void BM_ExportJob(benchmark::State &state) {
    bench::ScratchFolder scratch;
    std::filesystem::create_directories(scratch.path + "/Data");
    CreateJobFolder(scratch.path, 1, CurrentPrompt());
    TFolderAndJobCombo job;
    job.Folder.Index = 1;
    job.Job.Index = 1;
    job.Job.Name = "BENCH";
    job.Job.FilenameSuffix = JobNumberSuffix(1);
    auto openJob = std::make_unique<TOpenJob>();
    for (int k = 1; k <= MaxMaterialItems; ++k)
        openJob->JobMaterialList[k] = MixedItem(k);
    // The list is filled from 1 up to and including MaxMaterialItems; the count is a separate
    // field and has to be set to match.
    openJob->JobItemCount = MaxMaterialItems;
    openJob->SetDimensionSystem('E');
    // The export is handed the root and the job record, not openJob, so the lines must be on disk
    // before the timed loop starts.
    WriteJob(scratch.path, job, *openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    TPriceUnitArray units{};
    units.Fill(puLb);
    WriteEstimatingDefaults(scratch.path, units, CurrentPrompt());
    ScopedScriptedPrompt prompt;
    const std::string out = scratch.path + "/export.csv";
    TCustomerLayoutExport customer;
    TExportProgress progress;
    for (auto _ : state)
        ExportJobToDelimitedFile(scratch.path, job, out,
                                 TExportDelimitingMethod::CommaDelimitedQuoteEncapsulatorWithQuoteDoubling,
                                 customer, false, progress, *prompt);
    // Each pass writes to the same path, so this is the size of the last export; file_size throws
    // if there is no file.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out));
}
BENCHMARK(BM_ExportJob)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) { return twk::bench::RunBenchmarks(argc, argv); }
