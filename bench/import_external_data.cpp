// Importing a delimited file of 15,000 lines of mixed types into an empty job: headless
// (the fields filled and checked as the entry form does it; target under 1 s), and through
// the main window offscreen, with its list and progress bar (target: within 3x the
// headless import of the same run).
#include "BenchMain.h"
#include "ScratchFolder.h"
#include "core/Globals.h"
#include "mainwindow/ImportHeadless.h"
#include "mainwindow/ui/ImportCommands.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TJobItemsModel.h"
#include "mainwindow/ui/TfrmMain.h"
#include "materials/JobInMemory.h"
#include "platform/Prompt.h"
#include "setup/NewSystemData.h"

#include <QDialog>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace twk;

namespace {

constexpr int kLines = MaxMaterialItems;

std::string MixedFile() {
    // Each entry carries its own commas for type, size and, except for MI, length. The row loop's
    // k % 11 must follow the number of entries here.
    static const char *const kinds[] = {
        "W,12X26,20'-6",      "PL,1/2 X 24,2'-0", "L,3X3X1/4,1'-0", "HSS,6X6X1/4,10'-0",
        "PIPE,6 SCH 40,5'-0", "REBAR,#5,20'-0",   "BOLT,3/4,0'-2",  "MI,ANCHOR ASSEMBLY",
        "FB,3 X 1/4,4'-0",    "C,10X15.3,12'-0",  "TS,4X4X1/4,8'-0"};
    std::string text = "Mark,Qty,Type,Size,Length\r\n";
    // Row 0 reads M0,1,W,12X26,20'-6,,A36; row 11 is the next W, with mark M11 and quantity 3.
    for (int k = 0; k < kLines; ++k)
        text += "M" + std::to_string(k) + "," + std::to_string(1 + k % 9) + "," + kinds[k % 11] + ",,A36\r\n";
    return text;
}

// Puts the job back to no lines before each import. The file holds MaxMaterialItems rows, so
// without this a second import would start on a job already full. The defaults are set again too:
// grade A36 for types 1 to 23 and every price unit puEach.
void EmptyOpenJob(TOpenJob &job) {
    job.JobItemCount = 0;
    job.JobLineCountByType.Fill(0);
    job.JobChangeCount = 0;
    job.SetDimensionSystem('E');
    job.JobDefaultSequence = "    ";
    for (int t = 1; t <= 23; ++t) {
        job.JobDefaultGradePrefixes[t] = 'A';
        job.JobDefaultGrades[t] = 36;
    }
    job.PriceUnits.Fill(puEach);
}

void BM_ImportHeadless(benchmark::State &state) {
    // The text is built once, untimed; emptying the job and making the prompt and host fall inside
    // the timing but are small beside the import.
    const std::string file = MixedFile();
    TOpenJob job;
    for (auto _ : state) {
        EmptyOpenJob(job);
        ScriptedPrompt prompt;
        THeadlessImportHost host(job, prompt);
        TImportState run;
        ImportBytesWithoutWindow("mixed.csv", file, run, host);
    }
    state.counters["lines"] = job.JobItemCount;
}
BENCHMARK(BM_ImportHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportThroughWindow(benchmark::State &state) {
    bench::ScratchFolder scratch;
    const std::string program = scratch.path + "/program";
    const std::string data = scratch.path + "/data";
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(data + "/TWKUsers");
    std::ofstream(program + "/twk") << "program";
    std::filesystem::permissions(program + "/twk", std::filesystem::perms::owner_all);
    for (const std::string &folder : {program, data})
        std::ofstream(folder + "/Ver.Txt", std::ios::binary) << "161\r\n1.61.0\r\nDecember 1, 2025\r\n";
    TSilentInstallationProgress progress;
    ScriptedPrompt prompt;
    // Sets up the data folder before the workstation and window are made; the callback supplies
    // the MkScheme.Tmp file in whatever target folder it is given.
    CreateInitialData(program, data, progress, prompt, [](const std::string &, const std::string &target) {
        std::ofstream(target + "/MkScheme.Tmp", std::ios::binary) << "N\r\n";
    });
    const std::string fileName = scratch.path + "/mixed.csv";
    std::ofstream(fileName, std::ios::binary) << MixedFile();

    // Dialogs (the title screen) close at once.
    ModalRunner = [](QDialog &) { return 0; };
    TWorkstation workstation;
    // A reference, not a copy: emptying this job empties the one the window works on.
    TOpenJob &job = workstation.Job;
    TfrmMain window(workstation, std::vector<std::string>{"", program, data}, "");
    WireImportCommands(window);
    // Stopped before the event loop gets a turn, so the startup timer cannot fire during an
    // import. It is found by object name, which must match the window's.
    window.findChild<QTimer *>("tmrOpenJobAtProgramStartup")->stop();
    window.resize(1004, 766);
    window.show();
    for (auto _ : state) {
        EmptyOpenJob(job);
        // The list's model keeps its own row count, which EmptyOpenJob does not touch, so both are
        // reset for each import.
        window.findChild<TJobItemsModel *>()->SetRowCount(0);
        TImportState run;
        // Takes the file's name, not its bytes as the headless run does, so reading it from disk
        // counts in this time.
        window.ImportItemsOneAtATime(fileName, run);
    }
    state.counters["lines"] = job.JobItemCount;
    // A window still marked busy after the last import is released before it is closed.
    if (window.Busy())
        window.EndBusy();
    window.close();
}
BENCHMARK(BM_ImportThroughWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    // RunBenchmarks calls this after the QApplication exists and before any benchmark runs, so
    // questions put to the installed prompt are met by a script, not a person.
    return twk::bench::RunBenchmarks(argc, argv, [] { InstallPrompt(std::make_unique<ScriptedPrompt>()); });
}
