// The nested report of a large plate nest: 200 patterns of 20 plates each on one stock
// sheet, with their pictures (each chosen from up to 127 trial scales), plate lists and
// the stock summary, written as the print dialog's body writes it. Target: under 10 s.
#include "ScratchFolder.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Jobs.h"
#include "core/Version.h"
#include "reports/PlateNestingReport.h"
#include "reports/Printout.h"
#include "reports/PrintoutSettings.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace twk;

namespace {

constexpr int kPatterns = 200;
constexpr int kItems = 20;

void Word(std::string &bytes, int value) {
    AppendSmallIntWord(bytes, value);
}

} // namespace

int main(int argc, char **argv) {
    bench::ScratchFolder scratch;
    setenv("XDG_CACHE_HOME", (scratch.path + "/cache").c_str(), 1);
    QCoreApplication app(argc, argv);
    DataRoot = scratch.path;
    std::filesystem::create_directories(DataFolderPath(DataRoot, 1));
    JobSlots[1].Folder.Index = 1;
    JobSlots[1].Folder.WorkingDirectory = DataFolderPath(DataRoot, 1);
    JobSlots[1].Job.Index = 1;
    JobSlots[1].Job.FilenameSuffix = "_0001";
    JobSlots[1].Job.Name = "BENCH";
    SessionTag = "1";

    TTypesPresent present{};
    present[10] = true;
    WriteTypesFile(DataRoot, 1, 1, 'E', present);
    // 1/2" plates, 24" x 48", four across and five along a 96" x 240" sheet.
    std::vector<TMaterialItem> items(kItems);
    for (int i = 0; i < kItems; ++i) {
        items[static_cast<std::size_t>(i)].MaterialType = 10;
        items[static_cast<std::size_t>(i)].PieceMark = "P" + std::to_string(i + 1);
        items[static_cast<std::size_t>(i)].Quantity = kPatterns;
        items[static_cast<std::size_t>(i)].Desc1 = 8;
        items[static_cast<std::size_t>(i)].Desc2 = 384;
        items[static_cast<std::size_t>(i)].ItemLength = 768;
        items[static_cast<std::size_t>(i)].Grade = 36;
    }
    WriteItemFile(MaterialTypeFileName(10, DataRoot, 1, 1), 10, items);
    std::string bytes;
    for (int flag : {1, 0, 0})
        Word(bytes, flag);
    for (int word : {1, 1536, 3840, 0, 2})
        Word(bytes, word);
    for (int p = 0; p < kPatterns; ++p) {
        for (int word : {1, 1, kItems})
            Word(bytes, word);
        for (int plate = 0; plate < kItems; ++plate)
            for (int word : {plate + 1, 0, 1 + (plate % 4) * 384, 1 + (plate / 4) * 768})
                Word(bytes, word);
    }
    for (int word : {-32000, 0, 0, -32001, -32001, -32001})
        Word(bytes, word);
    std::ofstream(PlateNestResultFileName(DataRoot, 1, 1), std::ios::binary) << bytes;

    TPrintoutInfo &info = CurrentPrintoutInfo;
    info.FontFace = "Courier New";
    info.LinesPerPage = 60;
    info.DoubleWidthCharsPerLine = 82;
    info.PrinterPageWidthMinusMargins = 3000;
    info.PrinterXRes = 300;
    for (int type = 1; type <= 23; ++type)
        info.NestedReportTypesToPrint[type] = true;

    const auto start = std::chrono::steady_clock::now();
    const std::int32_t status = PrintNestedReportBodies(false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto size = std::filesystem::file_size(PrintDataFileName(JobSlots[1]));
    std::printf("nested report of %d patterns x %d plates: status %d, %ju bytes, %.2f s (target < 10 s)\n",
                kPatterns, kItems, status, static_cast<std::uintmax_t>(size), seconds);
    return status == 10 && seconds < 10 ? 0 : 1;
}
