// nest_plate INSTANCE.json SOLUTION.json [--intensity N] [--shearing] [--speed F] [--processors N]
//
// Runs the plate optimiser on a 2-D instance of the neutral benchmark format: the pieces
// become the plate lines (1/2" A36) of a job in a scratch data tree, the stocks its stock
// list (a null quantity: one sheet per piece); the real module runs through the engine's
// one-thread link, and the written result file is read back into the solution. Under
// --shearing the job's thresholds shear 1/2" carbon steel and keep the kerf.
//
// --processors N gives the nest N processors (the request's NumThreads; 1 by default).
// --speed F runs the engine's clock F times faster than the wall clock, so every budget
// and time limit shrinks by that factor (the figures of such a run say so). The best rules
// of MaxRects and of the guillotine packer are printed beside the result, with their times.
#include "../HeadlessNestRun.h"
#include "../PlateBench.h"
#include "../ScratchFolder.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Jobs.h"
#include "nesting/NestMod3.h"
#include "nesting/NestingEngine.h"
#include "nesting/PlateNesting.h"
#include "nesting/PlateShearing.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace twk;
using namespace twk::bench;

namespace {

constexpr int Folder = 1;
constexpr int JobNumber = 1;
constexpr int32_t Plates = 10;
constexpr int32_t HalfInch = 8; // thickness code
constexpr int32_t A36 = 36;
constexpr int32_t MostWordValue = 32767;

struct PieceLine {
    QString Id;
    int32_t Length = 0;
    int32_t Width = 0;
    int32_t Quantity = 0;
};

[[noreturn]] void Fail(const std::string &text) {
    std::fprintf(stderr, "nest_plate: %s\n", text.c_str());
    std::exit(2);
}

// The piece lines as the instance lists them: item n of the job is line n.
std::vector<PieceLine> ReadPieceLines(const char *path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(std::string("cannot read ") + path);
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    if (root.value("kind").toString() != "2d")
        Fail(std::string(path) + " is not a 2-D instance");
    std::vector<PieceLine> lines;
    for (const QJsonValue &v : root.value("pieces").toArray()) {
        const QJsonObject o = v.toObject();
        lines.push_back({o.value("id").toString(), o.value("length").toInt(), o.value("width").toInt(),
                         o.value("quantity").toInt()});
    }
    return lines;
}

// Folder 1, job 1: the Types file, the plate items, the stock list and, when sheared,
// the thresholds.
void LayDownJob(const std::string &root, const Instance &instance, const std::vector<PieceLine> &lines,
                bool shearing) {
    std::filesystem::create_directories(DataFolderPath(root, Folder));
    TTypesPresent present{};
    present.Fill(false);
    present[Plates] = true;
    WriteTypesFile(root, Folder, JobNumber, 'E', present);

    std::vector<TMaterialItem> items;
    for (const PieceLine &line : lines) {
        if (line.Quantity > MostWordValue)
            Fail("a piece line of more than 32,767 units");
        TMaterialItem item;
        item.MaterialType = Plates;
        item.PieceMark = line.Id.toStdString().substr(0, 19);
        item.Quantity = line.Quantity;
        item.Desc1 = HalfInch;
        item.Desc2 = line.Width;
        item.ItemLength = line.Length;
        item.Grade = A36;
        items.push_back(item);
    }
    WriteItemFile(MaterialTypeFileName(Plates, root, Folder, JobNumber), Plates, items);

    TPlateNestingStocks stocks;
    for (const Stock &stock : instance.stocks) {
        StockPlateRecord record;
        record.mattype = Plates;
        record.quantity = std::min<int64_t>(stock.quantity < 0 ? int64_t(instance.units.size()) : stock.quantity,
                                            MostWordValue);
        record.descrip1 = HalfInch;
        record.descrip2 = stock.width;
        record.length = stock.length;
        record.grade = A36;
        record.cut_or_kerf = instance.kerf;
        record.flip_indicator = stock.turning;
        stocks.Records.push_back(record);
    }
    stocks.AbsoluteLongestStock = MostWordValue; // no stock counts as long
    stocks.PreferredLongestStock = MostWordValue;
    TStockListProgress progress;
    WritePlateNestingStocks(root, Folder, JobNumber, stocks, false, progress, NoEventPump());

    if (shearing) {
        TShearingThresholds thresholds;
        thresholds.CarbonSteelMinimumShearingThickness = 0.0;
        thresholds.CarbonSteelMaximumShearingThickness = 99.0;
        thresholds.ZeroCarbonSteelKerfs = false;
        WriteShearingThresholds(root, Folder, JobNumber, thresholds, false);
    }
}

// The sheets of the plate group, back from the result file: a pattern cut r times gives
// r sheets. The file's x runs along the sheet's width, the benchmark's along its length.
std::vector<Sheet> ReadResult(const std::string &root, const Instance &instance, const std::vector<PieceLine> &lines,
                              std::vector<Piece> &unplaced) {
    const std::string name = PlateNestResultFileName(root, Folder, JobNumber);
    std::ifstream in(name, std::ios::binary);
    if (!in)
        Fail("no result file was written");
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TWordReader words(bytes, name);
    if (words.Next() != 1 || words.Next() != 0 || words.Next() != 0)
        Fail("unexpected result file head");
    auto line = [&](int item) -> const PieceLine & {
        if (item < 1 || item > int(lines.size()))
            Fail("the result names item " + std::to_string(item));
        return lines[std::size_t(item - 1)];
    };
    std::vector<Sheet> sheets;
    for (int16_t n = words.Next(); n != PlateNestEndOfType; n = words.Next()) {
        std::vector<int> stockOf; // the group's stock entries, as instance stocks
        for (int s = 0; s < n; ++s) {
            const int32_t width = words.Next();
            const int32_t length = words.Next();
            words.Next(); // flips
            words.Next(); // kerf
            int found = -1;
            for (std::size_t i = 0; i < instance.stocks.size() && found < 0; ++i)
                if (instance.stocks[i].width == width && instance.stocks[i].length == length)
                    found = int(i);
            stockOf.push_back(found);
        }
        for (int16_t w = words.Next(); w != PlateNestLeftoverBlock; w = words.Next()) {
            const int repeats = w;
            const int entry = words.Next();
            if (entry < 1 || entry > n || stockOf[std::size_t(entry - 1)] < 0)
                Fail("the result names stock entry " + std::to_string(entry));
            Sheet sheet{instance.stocks[std::size_t(stockOf[std::size_t(entry - 1)])].id, {}};
            const int count = words.Next();
            for (int p = 0; p < count; ++p) {
                const PieceLine &piece = line(words.Next());
                const bool turned = words.Next() != 0;
                const int32_t xStart = words.Next();
                const int32_t yStart = words.Next();
                sheet.placements.push_back({piece.Id, yStart - 1, xStart - 1, turned});
            }
            for (int r = 0; r < repeats; ++r)
                sheets.push_back(sheet);
        }
        // The leftovers, then the non-nestable entries: each a count and (item, quantity,
        // reason) per entry.
        for (int block = 0; block < 2; ++block)
            for (int entries = words.Next(); entries > 0; --entries) {
                const PieceLine &piece = line(words.Next());
                const int quantity = words.Next();
                words.Next(); // reason
                for (int q = 0; q < quantity; ++q)
                    unplaced.push_back({piece.Id, piece.Length, piece.Width});
            }
    }
    return sheets;
}

int64_t Material(const Instance &instance, const std::vector<Sheet> &sheets) {
    std::map<QString, int64_t> area;
    for (const Stock &stock : instance.stocks)
        area[stock.id] = int64_t{stock.length} * stock.width;
    int64_t total = 0;
    for (const Sheet &sheet : sheets)
        total += area[sheet.stock];
    return total;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3)
        Fail("usage: nest_plate INSTANCE.json SOLUTION.json [--intensity N] [--shearing] [--speed F] "
             "[--processors N]");
    int intensity = 5;
    bool shearing = false;
    double speed = 1;
    int processors = 1;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--intensity" && i + 1 < argc)
            intensity = std::clamp(std::atoi(argv[++i]), 1, 10);
        else if (arg == "--speed" && i + 1 < argc)
            speed = std::max(1.0, std::atof(argv[++i]));
        else if (arg == "--processors" && i + 1 < argc)
            processors = std::clamp(std::atoi(argv[++i]), 1, 64);
        else if (arg == "--shearing")
            shearing = true;
        else
            Fail("unknown option " + arg);
    }
    const Instance instance = ReadInstance(argv[1]);
    const std::vector<PieceLine> lines = ReadPieceLines(argv[1]);
    ScratchFolder scratch;
    ScopedScriptedPrompt prompt;
    LayDownJob(scratch.path, instance, lines, shearing);

    TNestRequest input;
    input.DataRoot = scratch.path;
    input.Job.Folder.Index = Folder;
    input.Job.Job.Index = JobNumber;
    input.Job.Folder.WorkingDirectory = DataFolderPath(scratch.path, Folder);
    input.Job.Job.FilenameSuffix = JobNumberSuffix(JobNumber);
    input.IntensityLevel = intensity;
    input.NumThreads = processors;
    input.NestingWorkFolder = scratch.path + "/work";
    input.SessionTag = "bench";
    std::filesystem::create_directories(input.NestingWorkFolder);
    ScaledClock clock(speed);
    const HeadlessNestRun run = RunModuleHeadless("nest_plate", TNestModule::Plate, clock, prompt,
                                                  [&](TNestingEngineLink &link) { NestPlates(input, link); });

    std::vector<Piece> unplaced;
    const std::vector<Sheet> sheets = ReadResult(scratch.path, instance, lines, unplaced);
    WriteSolution(argv[2], sheets, unplaced, run.Seconds);

    std::vector<Piece> maxRectsLeft, guillotineLeft;
    const auto packStart = std::chrono::steady_clock::now();
    const std::vector<Sheet> maxRects = NestWithMaxRects(instance, maxRectsLeft);
    const auto packMiddle = std::chrono::steady_clock::now();
    const std::vector<Sheet> guillotine = NestWithSimpleRules(instance, true, guillotineLeft);
    const auto packEnd = std::chrono::steady_clock::now();
    const auto seconds = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
    std::printf(
        "intensity %d shearing %d speed %g: sheets %zu material %lld unplaced %zu passes %llu time %.1f s | "
        "MaxRects sheets %zu material %lld unplaced %zu | guillotine sheets %zu material %lld unplaced %zu | "
        "packers %.2f s %.2f s\n",
        intensity, shearing ? 1 : 0, speed, sheets.size(), (long long)Material(instance, sheets),
        unplaced.size(), (unsigned long long)run.Passes, run.Seconds, maxRects.size(),
        (long long)Material(instance, maxRects), maxRectsLeft.size(), guillotine.size(),
        (long long)Material(instance, guillotine), guillotineLeft.size(), seconds(packStart, packMiddle),
        seconds(packMiddle, packEnd));
    return 0;
}
