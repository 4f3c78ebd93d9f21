// The three runs that may hold a window at the largest job (15,000 lines: 10,000 W shapes
// and 5,000 plates): pricing from a master price list of the same size with no
// confirmations, building the buy list of a job with nothing nested (every line goes on
// it), and converting the job from a release 145 archive (record layout C). Beside them,
// the reference: reading and rewriting the job's two item files. A run is moved off the
// window's thread when it passes 0.1 s; for pricing, how long the window goes unanswered
// on its thread and beside a worker.
#include "BenchMain.h"
#include "BenchRandom.h"
#include "ScratchFolder.h"
#include "UiStall.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Jobs.h"
#include "core/UpgradeDataStructures.h"
#include "estimating/PriceJobItems.h"
#include "estimating/PricingRun.h"
#include "nesting/BuyListGenerator.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"

#include <QLabel>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace twk;

namespace {

// Times pricing, buy-list building and the upgrade of an old archive on one large job, with a
// plain rewrite of its item files as the yardstick. A fixture shared by the benchmarks writes the
// jobs into a scratch tree once and keeps the bytes of the files that the runs change. Pricing and
// upgrading therefore put their files back with the timer paused before each pass, and each pass
// starts from the same state. The buy-list runs read the job's lines from memory instead.
constexpr int kFolder = 1;
constexpr int kJob = 1;
constexpr int kMasterJob = 2;
constexpr int kBuyListJob = 3;
constexpr int kUpgradeJob = 4;
constexpr int kUpgradeRelease = 145;

// 40 sizes in 300 lengths, two grades. The master list holds the job's own lines, priced.
TMaterialItem Line(int type, Random &random) {
    // The draws come in a fixed order, so a seed fixes the whole line; adding or moving a draw
    // changes all the later lines. The ranges also suit OldRecord: W sizes run from 400 to 1180
    // and need two bytes, plate thicknesses from 4 to 43 and fit in one.
    TMaterialItem item;
    item.MaterialType = type;
    item.Quantity = 1 + random.Below(20);
    item.Desc1 = type == mtW ? 400 + 20 * random.Below(40) : 4 + random.Below(40);
    item.Desc2 = type == mtW ? 10 + random.Below(6) : 96 + 16 * random.Below(20);
    item.ItemLength = 960 + 16 * random.Below(300);
    item.GradePrefix = 'A';
    item.Grade = random.Below(2) ? 572 : 36;
    item.PieceMark = "B" + std::to_string(1 + random.Below(3000));
    item.Sequence = "1";
    return item;
}

std::vector<TMaterialItem> Lines(int type, int count, uint32_t seed, int price) {
    Random random(seed);
    std::vector<TMaterialItem> lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back(Line(type, random));
        // The price is set after the draws and uses none, so the same seed with another price
        // gives the same lines. That is how the master list comes to match the job.
        lines.back().WholePrice = price;
    }
    return lines;
}

std::string ReadBytes(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string &name, const std::string &bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// An item record of release 130 to 151 (a 10-byte grade suffix): W shapes with two-byte
// sizes and a camber byte, plates with a one-byte thickness and no camber.
void PutWord(std::string &out, int value, int bytes) {
    // High byte first: 300 in two bytes is 1, 44. Higher bits are dropped, so the caller must
    // choose a width that holds the value.
    if (bytes == 2)
        out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

std::string OldRecord(const TMaterialItem &item) {
    const bool w = item.MaterialType == mtW;
    const int quantityWidth = item.Quantity >= 256 ? 2 : 1;
    std::string out;
    // Two lengths share one byte, the piece mark's in the tens and the mill mark's in the units:
    // "B3000" with no mill mark gives 50. The mill mark must stay under ten characters for the two
    // to be told apart.
    out += static_cast<char>(item.PieceMark.size() * 10 + item.MillMark.size());
    // The hundreds carry the width of the quantity and the rest the length of the remarks: no
    // remarks and a one-byte quantity give 100. The remarks must stay under 100 characters.
    out += static_cast<char>(item.Remarks.size() + 100 * quantityWidth);
    out += item.PieceMark;
    PutWord(out, item.Quantity, quantityWidth);
    PutWord(out, item.Desc1, w ? 2 : 1);
    PutWord(out, item.Desc2, 2);
    PutWord(out, item.ItemLength, 2);
    out += item.MillMark;
    std::string sequence = item.Sequence;
    // A fixed field with no length of its own: "1" is stored with three spaces after it, and a
    // longer text would be cut to four characters.
    sequence.resize(4, ' ');
    out += sequence;
    out += item.GradePrefix;
    PutWord(out, item.Grade, 2);
    std::string suffix = item.GradeSuffix;
    suffix.resize(10, ' ');
    out += suffix;
    // A plate record has no byte here at all, not a zero; a filler would shift every field after
    // it.
    if (w)
        out += static_cast<char>(item.Camber);
    out += item.Remarks;
    PutWord(out, item.WholePrice, 2);
    for (const int b : {item.DecimalPrice, item.WholeShop, item.DecimalShop, item.WholeField, item.DecimalField})
        out += static_cast<char>(b);
    return out;
}

std::string OldItemFile(const std::vector<TMaterialItem> &items) {
    std::string out;
    // The item count comes first as a two-byte word: 10,000 is written as the bytes 39, 16.
    PutWord(out, static_cast<int>(items.size()), 2);
    for (const TMaterialItem &item : items)
        out += OldRecord(item);
    return out;
}

struct Fixture {
    Fixture() {
        SetRetryPauses(0, 0);
        std::filesystem::create_directories(DataFolderPath(root, kFolder));
        WriteBytes(root + "/Estimate.Def", std::string(24, '\x05'));
        // Both jobs use seed 7 for the W shapes and seed 8 for the plates, so they hold the same
        // lines. Only the prices differ: 0 in the job, 12 and 34 in the master list.
        StoreJob(kJob, Lines(mtW, 10000, 7, 0), Lines(mtPlate, 5000, 8, 0));
        StoreJob(kMasterJob, Lines(mtW, 10000, 7, 12), Lines(mtPlate, 5000, 8, 34));
        // The buy list's job starts with a types file that names no type.
        TTypesPresent none{};
        WriteTypesFile(root, kFolder, kBuyListJob, 'E', none);

        // Filled from index 1 with the lines as read back from the item files: W shapes at 1 to
        // 10,000, plates at 10,001 to 15,000.
        int n = 0;
        for (int t : {mtW, mtPlate})
            for (const TMaterialItem &item : ReadItemFile(ItemFile(kJob, t), t, nullptr))
                (*jobItems)[++n] = item;

        // The same lines as stored before release 152, under the current names.
        upgradeFiles[ItemFile(kUpgradeJob, mtW)] = OldItemFile(Lines(mtW, 10000, 7, 0));
        // The old records are kept only in memory here; they reach the disk when RestoreUpgradeJob
        // writes them, so the upgrade must not run before it.
        upgradeFiles[ItemFile(kUpgradeJob, mtPlate)] = OldItemFile(Lines(mtPlate, 5000, 8, 0));
        TTypesPresent present{};
        present[mtW] = present[mtPlate] = true;
        WriteTypesFile(root, kFolder, kUpgradeJob, 'E', present);
        WriteUnsortFile(root, kFolder, kUpgradeJob, std::string(1, char(mtW)) + char(mtPlate));
        // These two files are kept as bytes beside the item files, so that a restore puts back all
        // four.
        for (const std::string &name : {TypesFileName(root, kFolder, kUpgradeJob), UnsortFileName(root, kFolder, kUpgradeJob)})
            upgradeFiles[name] = ReadBytes(name);
    }
    std::string ItemFile(int job, int type) const { return MaterialTypeFileName(type, root, kFolder, job); }
    void StoreJob(int job, const std::vector<TMaterialItem> &w, const std::vector<TMaterialItem> &plates) {
        WriteItemFile(ItemFile(job, mtW), mtW, w);
        WriteItemFile(ItemFile(job, mtPlate), mtPlate, plates);
        TTypesPresent present{};
        present[mtW] = present[mtPlate] = true;
        WriteTypesFile(root, kFolder, job, 'E', present);
        // The counts are written out here and must match the sizes of the lists passed in.
        WriteUnsortFile(root, kFolder, job, std::string(10000, char(mtW)) + std::string(5000, char(mtPlate)));
        // Read back from disk, so the restored bytes are exactly what WriteItemFile produced.
        for (int t : {mtW, mtPlate})
            files[ItemFile(job, t)] = ReadBytes(ItemFile(job, t));
    }
    // Puts back the item files of the job and of the master list; their types and unsort files are
    // not among the kept ones.
    void RestoreJobs() const {
        for (const auto &[name, bytes] : files)
            WriteBytes(name, bytes);
    }
    void RestoreUpgradeJob() const {
        for (const auto &[name, bytes] : upgradeFiles)
            WriteBytes(name, bytes);
    }

    bench::ScratchFolder scratch;
    // Taken from scratch, which must be declared first; the constructor body already uses it.
    std::string root = scratch.path;
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> upgradeFiles;
    std::unique_ptr<TMaterialList> jobItems = std::make_unique<TMaterialList>();
};

Fixture &TheFixture() {
    // Built at the first call, which each benchmark makes before its timed loop, so the set-up is
    // not measured.
    static Fixture fixture;
    return fixture;
}

// Never asked: the master list prices every line and nothing is confirmed.
class TNoQuestions : public TPricingPrompter {
public:
    void ShowWaiting(const std::string &) override {}
    TPricingAnswer AskPrice(const TPricingRequest &) override { return {TPricingAction::Cancel, 0, 0}; }
};

void BM_Reference_ReadAndRewriteItemFiles_15000Lines(benchmark::State &state) {
    Fixture &f = TheFixture();
    for (auto _ : state)
        for (int t : {mtW, mtPlate})
            WriteItemFile(f.ItemFile(kJob, t), t, ReadItemFile(f.ItemFile(kJob, t), t, nullptr));
}

void BM_PriceFromMasterList_15000Lines(benchmark::State &state) {
    Fixture &f = TheFixture();
    TPricingSettings settings;
    settings.PriceConfirmationMode = TPriceConfirmationMode::Never;
    TNoQuestions prompter;
    ScriptedPrompt prompt;
    for (auto _ : state) {
        state.PauseTiming();
        // The pass before left prices in the job's files; without this the later passes would
        // price lines that already have one.
        f.RestoreJobs();
        state.ResumeTiming();
        TPricingOutcome outcome;
        ApplyPrices({f.root, kFolder, kJob}, TPricingJob{f.root, kFolder, kMasterJob}, settings, prompter,
                    outcome, prompt);
        // The prompter answers every question with Cancel, so a canceled outcome is reported as an
        // error and not as a fast time.
        if (outcome.Canceled)
            state.SkipWithError("a line was not priced from the list");
    }
    // Leaves the job unpriced on disk for the benchmarks that read it afterwards.
    f.RestoreJobs();
}

// The window while the same pricing runs: on its own thread, letting events through only
// when a type begins (as the dialog once ran it), against the run on a worker while the
// window's own event loop turns. stall_ms: the longest time the window did not answer.
class TGapAtEachType : public TPricingPrompter {
public:
    explicit TGapAtEachType(bench::TGapWatch &gaps) : gaps_(gaps) {}
    // The only place where this prompter lets the window answer; between two of these calls the
    // gap grows.
    void ShowWaiting(const std::string &) override { gaps_.LetEventsThrough(); }
    TPricingAnswer AskPrice(const TPricingRequest &) override { return {TPricingAction::Cancel, 0, 0}; }

private:
    bench::TGapWatch &gaps_;
};

void BM_PriceFromMasterListWindowStall_15000Lines(benchmark::State &state) {
    Fixture &f = TheFixture();
    TPricingSettings settings;
    settings.PriceConfirmationMode = TPriceConfirmationMode::Never;
    // The argument picks the case: 0 prices on the window's own thread, 1 on a worker.
    const bool onWorker = state.range(0) != 0;
    ScriptedPrompt prompt;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.RestoreJobs();
        state.ResumeTiming();
        if (onWorker) {
            TPricingRun run({f.root, kFolder, kJob}, TPricingJob{f.root, kFolder, kMasterJob}, settings,
                            prompt);
            run.Start();
            // Stays here for as long as the run is going, and only then is the run finished. The
            // longest stall of all passes is kept, not the average.
            longest = std::max(longest, bench::LongestStallWhile([&] { return run.Running(); }));
            run.Finish();
        } else {
            bench::TGapWatch gaps;
            TGapAtEachType prompter(gaps);
            TPricingOutcome outcome;
            gaps.Start();
            ApplyPrices({f.root, kFolder, kJob}, TPricingJob{f.root, kFolder, kMasterJob}, settings, prompter,
                        outcome, prompt);
            // Closes the measurement after the pricing, and only then is Longest read.
            gaps.End();
            longest = std::max(longest, gaps.Longest);
        }
    }
    // The stalls are held in seconds: 0.25 is shown as 250.
    state.counters["stall_ms"] = longest * 1000;
    f.RestoreJobs();
}

void BM_BuildBuyList_15000Lines(benchmark::State &state) {
    Fixture &f = TheFixture();
    TBuyListGeneration generation;
    generation.Jobs = {f.root, kFolder, kJob, kFolder, kBuyListJob};
    generation.Options.Fill(true);
    // A plain pointer into the fixture, which keeps the list alive until the program ends.
    generation.JobItems = f.jobItems.get();
    generation.JobItemCount = 15000;
    // The count is checked on every pass, so a run that drops lines cannot pass for a quick one.
    for (auto _ : state)
        if (GenerateBuyList(generation).BuyListLines() != 15000)
            state.SkipWithError("the buy list does not hold every line");
}

void BM_UpgradeRestoredJob_15000Lines(benchmark::State &state) {
    Fixture &f = TheFixture();
    for (auto _ : state) {
        state.PauseTiming();
        // The upgrade rewrites the files it converts, so each pass needs the old ones again.
        f.RestoreUpgradeJob();
        // A new context for each pass, so that a job set aside in one pass is not reported again
        // in the next.
        TUpgradeContext context;
        context.DataRoot = context.LiveDataRoot = f.root;
        context.SideFolder = f.root + "/Side";
        ScriptedPrompt prompt;
        state.ResumeTiming();
        UpgradeJobItemFilesVersion130To151(context, kFolder, kUpgradeJob, prompt);
        if (!context.SetAside.empty())
            state.SkipWithError("the job was set aside");
    }
}

// The same with the dialog's status bar: two labels, each text painted at once.
class TLabelStatusBar : public TBuyListStatusBar {
public:
    TLabelStatusBar() {
        for (QLabel &label : panels_)
            label.show();
    }
    void SetPanelText(int panel, const std::string &text) override {
        // Panel 2 has a label of its own; every other panel number shares the second one.
        QLabel &label = panels_[panel == 2 ? 0 : 1];
        label.setText(QString::fromStdString(text));
        // Paints before returning, where update() would only queue the painting; this puts its
        // cost inside the measured run.
        label.repaint();
    }

private:
    QLabel panels_[2];
};

// Set up like BM_BuildBuyList_15000Lines except for the status bar, so the difference between the
// two times is the cost of showing the status.
void BM_BuildBuyListShowingStatus_15000Lines(benchmark::State &state) {
    Fixture &f = TheFixture();
    TLabelStatusBar statusBar;
    TBuyListGeneration generation;
    generation.Jobs = {f.root, kFolder, kJob, kFolder, kBuyListJob};
    generation.Options.Fill(true);
    generation.JobItems = f.jobItems.get();
    generation.JobItemCount = 15000;
    generation.StatusBar = &statusBar;
    for (auto _ : state)
        if (GenerateBuyList(generation).BuyListLines() != 15000)
            state.SkipWithError("the buy list does not hold every line");
}

BENCHMARK(BM_Reference_ReadAndRewriteItemFiles_15000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PriceFromMasterList_15000Lines)->Unit(benchmark::kMillisecond);
// Registered once for each case, so the two stalls appear as separate results.
BENCHMARK(BM_PriceFromMasterListWindowStall_15000Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildBuyList_15000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildBuyListShowingStatus_15000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpgradeRestoredJob_15000Lines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return twk::bench::RunBenchmarks(argc, argv); }
