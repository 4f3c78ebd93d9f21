// nest_length INSTANCE.json SOLUTION.json [--intensity N]
//
// Runs the length optimiser on a 1-D instance of the neutral benchmark format: the pieces
// become the lines of one W-shape group of a job in a scratch data tree, the stocks its
// standard lengths (whole feet, unlimited, at most nine, one buffer) or else an in-house
// stock list; the real module runs through the engine's one-thread link, and the written
// result file is read back into the solution. First Fit Decreasing on the same instance is
// printed beside the result, and the lower bound of the cutting-stock LP on the instance
// (worked out apart from the timed run).
#include "../HeadlessNestRun.h"
#include "../ScratchFolder.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Jobs.h"
#include "nesting/LengthCuttingStock.h"
#include "nesting/LengthNestFiles.h"
#include "nesting/LengthOptimizer.h"
#include "nesting/LengthPatternSearch.h"
#include "nesting/NestMod1.h"
#include "nesting/NestingEngine.h"
#include "platform/Prompt.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace twk;

namespace {

// Turns a JSON cutting instance into job files, runs the length optimiser on them and turns its
// result file back into a JSON solution. Results refer to pieces by record number, counted from 1,
// so the pieces must be stored in the order of the instance. ReadInstance sorts the stocks from
// shortest to longest, and the later steps take the last one as the longest. First Fit Decreasing
// and the LP bound work from the instance alone, after the solution has been written.
constexpr int Folder = 1;
constexpr int JobNumber = 1;
constexpr int StockListJob = 2;
constexpr int WShape = 1;

struct Stock {
    std::string Id;
    int32_t Length = 0;
    int32_t Buffer = 0;
    int32_t Quantity = UnlimitedStockQuantity; // null: unlimited
};

struct PieceLine {
    std::string Id;
    int32_t Length = 0;
    int32_t Quantity = 0;
};

struct Instance {
    int32_t Kerf = 0;
    std::vector<Stock> Stocks;
    std::vector<PieceLine> Pieces;
};

[[noreturn]] void Fail(const std::string &text) {
    std::fprintf(stderr, "nest_length: %s\n", text.c_str());
    std::exit(2);
}

Instance ReadInstance(const std::string &name) {
    QFile file(QString::fromStdString(name));
    if (!file.open(QIODevice::ReadOnly))
        Fail("cannot read " + name);
    // Unreadable JSON gives an empty object here, so it ends at the check of the kind below. A
    // missing number reads as 0.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    if (root.value("kind").toString() != "1d")
        Fail(name + " is not a 1-D instance");
    Instance instance;
    instance.Kerf = root.value("kerf").toInt();
    for (const QJsonValue &v : root.value("stocks").toArray()) {
        const QJsonObject o = v.toObject();
        Stock stock{o.value("id").toString().toStdString(), o.value("length").toInt(),
                    o.value("buffer").toInt(), UnlimitedStockQuantity};
        // Only an explicit null leaves the stock unlimited; a missing key is not null and reads as
        // 0. A finite quantity is held one below the unlimited mark, so that a very large one is
        // not taken for it.
        if (!o.value("quantity").isNull())
            stock.Quantity = std::min(o.value("quantity").toInt(), UnlimitedStockQuantity - 1);
        instance.Stocks.push_back(stock);
    }
    for (const QJsonValue &v : root.value("pieces").toArray()) {
        const QJsonObject o = v.toObject();
        instance.Pieces.push_back(
            {o.value("id").toString().toStdString(), o.value("length").toInt(), o.value("quantity").toInt()});
    }
    // The shortest stock must come first and the longest last: LayDownJob and FirstFitDecreasing
    // use front() and back() without searching.
    std::stable_sort(instance.Stocks.begin(), instance.Stocks.end(),
                     [](const Stock &a, const Stock &b) { return a.Length < b.Length; });
    return instance;
}

// Standard stock lengths can only be whole feet, unlimited, at most nine.
bool FitsStandardStocks(const Instance &instance) {
    if (instance.Stocks.size() > LengthNestingStockSlots)
        return false;
    // One unsuitable stock sends the whole instance to the in-house list. Lengths are in
    // sixteenths of an inch: 7680 is 40 feet and passes, 7681 does not. An instance without stocks
    // passes too.
    for (const Stock &stock : instance.Stocks)
        if (stock.Length % SixteenthsPerFoot != 0 || stock.Quantity != UnlimitedStockQuantity)
            return false;
    return true;
}

// Pieces and stocks alike get the same type, size and grade, which keeps them in one group; only
// length, quantity and mark vary.
TMaterialItem GroupItem(int32_t length, int32_t quantity, const std::string &mark) {
    TMaterialItem item;
    item.MaterialType = WShape;
    // The mark is cut to 19 characters, but no id is lost: ReadResult takes the ids from the
    // instance.
    item.PieceMark = mark.substr(0, 19);
    item.Quantity = quantity;
    item.Desc1 = 1210;
    item.Desc2 = 260;
    item.ItemLength = length;
    item.GradePrefix = 'A';
    item.Grade = 992;
    return item;
}

// The job of one group: folder 1, job 1; an in-house stock list as job 2 when needed.
TNestRequest LayDownJob(const std::string &root, const Instance &instance, int intensity) {
    std::filesystem::create_directories(DataFolderPath(root, Folder));
    TTypesPresent present{};
    present.Fill(false);
    present[WShape] = true;
    WriteTypesFile(root, Folder, JobNumber, 'E', present);

    std::vector<TMaterialItem> items;
    // Kept in the instance's order, because ReadResult uses a record number less one as an index
    // into Pieces.
    for (const PieceLine &line : instance.Pieces)
        items.push_back(GroupItem(line.Length, line.Quantity, line.Id));
    WriteItemFile(MaterialTypeFileName(WShape, root, Folder, JobNumber), WShape, items);
    // The sorted copy: longest first, as the size sort leaves one size.
    std::vector<int> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Sorts positions and leaves the items where they are; equal lengths keep their order. Lengths
    // 100, 300, 200 give the words 2, 3, 1.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return items[a].ItemLength > items[b].ItemLength; });
    std::string sorted;
    for (const int i : order)
        AppendSmallIntWord(sorted, i + 1);
    // The stream is a temporary, so the file is closed at the end of this statement, before the
    // optimiser runs.
    std::ofstream(SortedTypeFileName(WShape, root, Folder, JobNumber), std::ios::binary) << sorted;
    TItemQuantityTotals totals{};
    totals.Fill(0);
    // Counts pieces, not lines: two lines of 3 and 4 add 7.
    for (const TMaterialItem &item : items)
        totals[WShape] += item.Quantity;
    WriteItemQuantityFile(DataFolderPath(root, Folder), JobNumberSuffix(JobNumber), totals);

    TLengthNestingValues values{}; // every length, allowance and flag 0
    values.CutWidth[WShape] = instance.Kerf;
    // There is one buffer for the whole type, so the first stock's stands for all; the loop below
    // ends the program if another stock has a different one.
    values.SafetyBuffer[WShape] = instance.Stocks.empty() ? 0 : instance.Stocks.front().Buffer;
    values.AbsoluteLongestStock = MaxNestLength;
    values.PreferredLongestStock = MaxNestLength;
    // The longest stock, as the stocks are sorted by length.
    values.PreferredStock[WShape] = instance.Stocks.empty() ? 0 : instance.Stocks.back().Length;
    for (const Stock &stock : instance.Stocks)
        if (stock.Buffer != values.SafetyBuffer[WShape])
            Fail("the stocks of one group share one safety buffer");

    TNestRequest job;
    job.DataRoot = root;
    job.Job.Folder.Index = Folder;
    job.Job.Folder.WorkingDirectory = DataFolderPath(root, Folder);
    job.Job.Job.Index = JobNumber;
    job.Job.Job.FilenameSuffix = JobNumberSuffix(JobNumber);
    job.NestingWorkFolder = root;
    job.SessionTag = "bench";
    job.StocksFileName = BuildStocksFileName(root, job.SessionTag, JobNumberSuffix(JobNumber));
    job.IntensityLevel = intensity;
    if (FitsStandardStocks(instance)) {
        job.InventorySource = TInventorySource::StandardStocks;
        // Slots count from 1. FitsStandardStocks has already limited the stocks to the number of
        // slots.
        int slot = 1;
        for (const Stock &stock : instance.Stocks)
            values.StockLengths[WShape][slot++] = stock.Length;
    } else {
        job.InventorySource = TInventorySource::InHouseInventory;
        job.StockList.Folder.Index = Folder;
        job.StockList.Job.Index = StockListJob;
        std::vector<TMaterialItem> stocks;
        // The in-house stocks are stored as ordinary items of another job, with the number of bars
        // as the quantity.
        for (const Stock &stock : instance.Stocks)
            stocks.push_back(GroupItem(stock.Length, stock.Quantity, stock.Id));
        WriteItemFile(MaterialTypeFileName(WShape, root, Folder, StockListJob), WShape, stocks);
    }
    // Written last, since the branch for standard stocks above still fills in StockLengths.
    WriteLengthNestingValues(root, Folder, JobNumber, values, false, CurrentPrompt());
    return job;
}

struct Bar {
    std::string Stock;
    std::vector<std::string> Pieces;
};

struct Result {
    std::vector<Bar> Bars;
    std::vector<std::string> Unplaced;
    uint64_t Passes = 0;
};

// The group's stock list and patterns, back from the result file.
Result ReadResult(const std::string &root, const Instance &instance) {
    const std::string name = FindLengthNestResultFile(root, Folder, JobNumber);
    if (name.empty())
        Fail("no result file was written");
    std::ifstream in(name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TWordReader words(bytes, name);
    // The file names a stock by its length alone, so the ids are looked up by length. Where two
    // stocks share a length, emplace keeps the first one's id.
    std::map<int32_t, std::string> stockIds;
    for (const Stock &stock : instance.Stocks)
        stockIds.emplace(stock.Length, stock.Id);
    Result result;
    // The words are read strictly in turn, so each Next() here and below must stay, even where its
    // value is dropped.
    if (words.Next() != 1 || words.Next() != WShape)
        Fail("unexpected result file head");
    for (int i = 0; i < 5; ++i)
        words.Next();
    const int n = words.Next();
    std::vector<int32_t> lengths;
    for (int i = 0; i < n; ++i)
        lengths.push_back(words.Next());
    // The words are signed 16-bit values, so the end mark is brought into that range before
    // comparing, as 60000 would be read as -5536.
    for (int16_t w = words.Next(); w != int16_t(LengthNestEndOfPatterns - 65536); w = words.Next()) {
        Bar bar;
        // A pattern names its stock by position in the list of lengths just read, counted from 1;
        // at() throws if the position is outside it.
        bar.Stock = stockIds[lengths.at(std::size_t(w - 1))];
        words.Next(); // source
        // One word for each piece on the bar, ended by a word that is not positive: 3, 3, 1, 0
        // puts the third piece line on the bar twice and the first once.
        for (int16_t r = words.Next(); r > 0; r = words.Next())
            bar.Pieces.push_back(instance.Pieces.at(std::size_t(r - 1)).Id);
        words.Next(); // drop
        result.Bars.push_back(bar);
    }
    const int m = words.Next();
    for (int i = 0; i < m; ++i) {
        const int record = words.Next();
        const int quantity = words.Next();
        words.Next();
        // One entry for each piece left over, so a record with quantity 3 adds its id three times.
        for (int q = 0; q < quantity; ++q)
            result.Unplaced.push_back(instance.Pieces.at(std::size_t(record - 1)).Id);
    }
    return result;
}

// First Fit Decreasing on the longest stock (the usual yardstick).
std::pair<int, int64_t> FirstFitDecreasing(const Instance &instance) {
    // Without this, back() below would be called on an empty list.
    if (instance.Stocks.empty())
        return {0, 0};
    const Stock &stock = instance.Stocks.back();
    // Every bar is taken from this one stock, however many of it the instance allows.
    const int32_t usable = stock.Length - stock.Buffer;
    std::vector<int32_t> pieces;
    for (const PieceLine &line : instance.Pieces)
        for (int q = 0; q < line.Quantity; ++q)
            if (line.Length <= usable)
                pieces.push_back(line.Length);
    std::sort(pieces.begin(), pieces.end(), std::greater<int32_t>());
    std::vector<int32_t> used; // per bar: pieces plus kerfs between them
    for (const int32_t piece : pieces) {
        bool placed = false;
        for (int32_t &u : used)
            if (u + instance.Kerf + piece <= usable) {
                u += instance.Kerf + piece;
                placed = true;
                break;
            }
        if (!placed)
            used.push_back(piece);
    }
    // Widened before the multiplication, so that the total length does not overflow 32 bits.
    return {int(used.size()), int64_t(used.size()) * stock.Length};
}

// The LP bound of the whole instance, with a minute to prove it.
std::pair<bool, int64_t> LpBound(const Instance &instance) {
    TCuttingStockProblem problem;
    problem.Kerf = instance.Kerf;
    // The full length and the length left after the buffer are passed separately.
    for (const Stock &stock : instance.Stocks)
        problem.Stocks.push_back({stock.Length, stock.Length - stock.Buffer, stock.Quantity, 0});
    std::map<int32_t, int32_t> demand;
    // Lines of equal length become one demand: 2 and 3 pieces of length 100 give 5.
    for (const PieceLine &line : instance.Pieces)
        demand[line.Length] += line.Quantity;
    for (const auto &[length, quantity] : demand)
        problem.Pieces.push_back({length, quantity});
    const auto start = std::chrono::steady_clock::now();
    // The first function gives the milliseconds since the start, in the same unit as the limit of
    // 60000 below; the second always answers false.
    const TCuttingStockClock clock{[start] {
                                       return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          std::chrono::steady_clock::now() - start)
                                                          .count());
                                   },
                                   [] { return false; }};
    TCuttingStockWork work;
    work.PricingRounds = 1000000;
    work.DiveNodes = 0;
    work.MipNodes = 0;
    work.ExactFillNodes = 0;   // a cover (or a count of the bars) would end the LP before its bound is proven
    work.MaterialSwapWork = 0; // and so would a rounding cut again onto the bound
    const TCuttingStockResult result = SolveCuttingStock(problem, work, 60000, clock);
    // The flag goes back with the bound, and main prints "open" when it is not set.
    return {result.LpProven, result.LpBound};
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3)
        Fail("usage: nest_length INSTANCE.json SOLUTION.json [--intensity N]");
    int intensity = 3;
    // The loop needs a value after the option, so a final --intensity is ignored. The last one
    // given wins, and text that is no number reads as 0 and is raised to 1.
    for (int i = 3; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--intensity")
            intensity = std::clamp(std::atoi(argv[i + 1]), 1, 10);
    const Instance instance = ReadInstance(argv[1]);
    twk::bench::ScratchFolder scratch;
    // Declared before LayDownJob, which hands CurrentPrompt() to the writing of the nesting
    // values.
    ScopedScriptedPrompt prompt;

    const TNestRequest job = LayDownJob(scratch.path, instance, intensity);
    TSystemNestClock clock;
    // Read directly before and after the run, so that laying down the job and reading the result
    // are not counted.
    const std::clock_t processorStart = std::clock(); // a loaded machine stretches it far less
    const twk::bench::HeadlessNestRun run =
        twk::bench::RunModuleHeadless("nest_length", TNestModule::Length, clock, prompt,
                                      [&](TNestingEngineLink &link) { NestLengths(job, link); });
    const double seconds = run.Seconds;
    const double processorSeconds = double(std::clock() - processorStart) / CLOCKS_PER_SEC;

    const Result result = ReadResult(scratch.path, instance);
    QJsonArray bars;
    int64_t material = 0;
    std::map<std::string, int32_t> stockLength;
    for (const Stock &stock : instance.Stocks)
        stockLength[stock.Id] = stock.Length;
    for (const Bar &bar : result.Bars) {
        QJsonArray pieces;
        for (const std::string &piece : bar.Pieces)
            pieces.append(QString::fromStdString(piece));
        bars.append(QJsonObject{{"stock", QString::fromStdString(bar.Stock)}, {"pieces", pieces}});
        // Counts whole bars by the length of their stock, the same measure as the FFD total, so
        // the two can be compared.
        material += stockLength[bar.Stock];
    }
    QJsonArray unplaced;
    for (const std::string &piece : result.Unplaced)
        unplaced.append(QString::fromStdString(piece));
    // The time is that of the optimiser's run alone.
    const QJsonObject solution{{"bars", bars}, {"unplaced", unplaced}, {"wall_seconds", seconds}};
    QFile out(QString::fromUtf8(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(std::string("cannot write ") + argv[2]);
    out.write(QJsonDocument(solution).toJson(QJsonDocument::Indented));
    out.close();

    const auto [ffdBars, ffdMaterial] = FirstFitDecreasing(instance);
    std::printf(
        "intensity %d: bars %zu material %lld unplaced %zu passes %llu time %.3f s | FFD bars %d material "
        "%lld\n",
        intensity, result.Bars.size(), (long long)material, result.Unplaced.size(),
        (unsigned long long)run.Passes, seconds, ffdBars, (long long)ffdMaterial);
    std::printf("processor time %.3f s\n", processorSeconds);
    // Worked out last, because it may take a minute; by then the solution file is written and its
    // figures are printed.
    const auto [proven, bound] = LpBound(instance);
    std::printf("LP bound %lld (%s)\n", (long long)bound, proven ? "proven" : "open");
    return 0;
}
