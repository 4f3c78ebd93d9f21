// Opening a job of 15,000 lines of mixed types and showing it: the job read from its
// files into memory, the item list loaded with it and painted (offscreen), as the main
// window does when a job is opened. Target: under 300 ms.
#include "BenchMain.h"
#include "ScratchFolder.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "core/ui/ListViewOps.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TJobItemsModel.h"
#include "materials/JobInMemory.h"
#include "platform/Prompt.h"

#include <QHeaderView>
#include <QImage>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using namespace twk;

namespace {

// The job is filled to the list's limit, so index kLines is the last one DataTree writes.
constexpr int kLines = MaxMaterialItems;

TMaterialItem MixedItem(int line) {
    const int type = 1 + line % MaterialTypeCount;
    TMaterialItem item;
    item.MaterialType = type;
    item.PieceMark = std::to_string(line);
    item.PieceMark.insert(0, 1, 'B');
    item.Quantity = 1 + line % 40;
    item.Desc1 = IsDescriptionType(type) ? 100 : 4 + line % 24;
    item.Desc2 = type >= mtRod ? 0 : 8 + line % 16;
    item.Desc3 = (type == mtBarGrating || type == mtAngle || type == mtTube || type == mtHSS) ? 4 : 0;
    item.ItemLength = 192 * (1 + line % 40) + line % 16;
    item.GradePrefix = 'A';
    item.Grade = 36;
    // Two lines in three keep an empty mill mark, so both filled and blank fields are written and
    // read.
    if (line % 3 == 0)
        item.MillMark = std::string("HT").append(std::to_string(line % 100));
    item.Camber = IsDescriptionType(type) ? 1 : 0;
    item.Remarks = IsDescriptionType(type)
                       ? std::string("BASE PLATE ASSEMBLY ").append(std::to_string(line % 97))
                       : std::string("GALV");
    item.Sequence = std::to_string(1 + line % 9);
    item.WholePrice = line % 500;
    return item;
}

// Holds one full job both in memory and on disk. The constructor writes the files once, so a
// benchmark can read them back or write over them without counting this setup.
struct DataTree {
    DataTree() {
        std::filesystem::create_directories(root + "/Data");
        CreateJobFolder(root, 1, CurrentPrompt());
        job.Folder.Index = 1;
        job.Job.Index = 1;
        job.Job.FilenameSuffix = JobNumberSuffix(1);
        // The list is indexed from 1, and its item count is a separate field that has to be set to
        // match.
        for (int k = 1; k <= kLines; ++k)
            openJob.JobMaterialList[k] = MixedItem(k);
        openJob.JobItemCount = kLines;
        openJob.SetDimensionSystem('E');
        WriteJob(root, job, openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
    }
    // Members are initialised in the order declared: root copies the path from scratch, so scratch
    // must stay above it.
    bench::ScratchFolder scratch;
    std::string root = scratch.path;
    TFolderAndJobCombo job;
    TOpenJob openJob;
};

void BM_OpenAndShowJob(benchmark::State &state) {
    DataTree tree;
    tree.openJob.PriceUnits.Fill(puEach);
    const TSystemOptions options;
    // The model is built over the same open job that the loop empties and reads again, so it needs
    // no rebuilding between passes.
    TJobItemsModel model(TJobItemsModel::OpenJobSource(tree.openJob, options), nullptr);
    TItemListView view;
    view.setModel(&model);
    QFont font("Courier New");
    font.setPointSize(10);
    view.setFont(font);
    for (int column = 0; column < TJobItemsModel::ColumnCount; ++column)
        AutoSizeListColumn(&view, column);
    view.resize(1000, 500);
    view.show();
    QImage canvas(view.size(), QImage::Format_ARGB32);
    for (auto _ : state) {
        // The view is cleared before the items behind it, so it is not left showing rows whose
        // items are gone.
        ClearListView(&view, false);
        tree.openJob.JobMaterialList.Clear();
        ReadEntireJob(tree.root, tree.job, tree.openJob, NoJobFileProgress(), NoEventPump(), CurrentPrompt());
        model.SetRowCount(tree.openJob.JobItemCount);
        // The list counts rows from 0, so 15,000 items put the last row at 14,999.
        view.selectRow(tree.openJob.JobItemCount - 1);
        MakeListItemVisible(&view, tree.openJob.JobItemCount - 1);
        // Painting into an image puts the drawing work inside the timed loop without waiting for a
        // paint event.
        view.render(&canvas);
        benchmark::DoNotOptimize(canvas.bits());
    }
    state.counters["lines"] = tree.openJob.JobItemCount;
}
BENCHMARK(BM_OpenAndShowJob)->Unit(benchmark::kMillisecond);

// DataTree has already written the job, so each timed pass writes over existing files.
void BM_SaveJob(benchmark::State &state) {
    DataTree tree;
    for (auto _ : state)
        WriteJob(tree.root, tree.job, tree.openJob, TTypesToWrite::AllTypes, NoJobFileProgress(),
                 NoEventPump());
}
BENCHMARK(BM_SaveJob)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return twk::bench::RunBenchmarks(argc, argv); }
