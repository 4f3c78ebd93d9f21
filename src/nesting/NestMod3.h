#pragma once
// Plate-nesting stock list: the stock sheets plates, checkered plates and bar grating are
// cut from, the two shop limits on stock length, the job's file and the system default.
//
// The file is a run of signed 16-bit little-endian words: N, the N records of 22 words
// each, then AbsoluteLongestStock and PreferredLongestStock. 32-bit values keep their low
// 16 bits (a length of 32,768 reads back as -32,768).
#include "core/Globals.h"
#include "core/Jobs.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace twk {

// The system-wide default: the data root and "/Nestvals.Plt" (no trailing blank).
std::string DefaultPlateNestingValuesFileName(const std::string &dataRoot);

inline constexpr int MaxStockPlates = 5000;
inline constexpr int StockPlateRecordWords = 22;

struct StockPlateRecord {
    int32_t mattype = 0;  // 10 plate, 11 checkered plate, 12 bar grating
    int32_t quantity = 0; // sheets available
    int32_t descrip1 = 0; // thickness code (209 and up: gauge), or bearing-bar size
    int32_t descrip2 = 0; // width, sixteenths
    int32_t descrip3 = 0; // bar-grating designation; 0 for plates
    int32_t length = 0;   // sixteenths
    char grade_prefix = ' ';
    int32_t grade = 0;
    std::string grade_suffix; // up to 12 characters
    int32_t camber = 0;       // plates only
    int32_t cut_or_kerf = 0;  // sixteenths
    bool flip_indicator = false;
};

// The list as one file holds it: up to MaxStockPlates records and the two limits.
struct TPlateNestingStocks {
    std::vector<StockPlateRecord> Records;
    int32_t AbsoluteLongestStock = 0;
    int32_t PreferredLongestStock = 0;
};

// What a reading or writing run reports while it works. The form's adapter drives a label
// and a progress bar; the defaults do nothing.
class TStockListProgress {
public:
    virtual ~TStockListProgress() = default;
    // The caption is shown and the bar placed beside it (still hidden).
    virtual void Begin(const std::string &caption) { (void)caption; }
    // The bar runs from 0 to maximum and is shown.
    virtual void SetRange(int maximum) { (void)maximum; }
    virtual void SetPosition(int position) { (void)position; }
    virtual void PumpMessages() {}
    // The bar is set to its maximum, hidden and reset; the caption hidden and emptied.
    virtual void End() {}
};

// Decodes a stock file's bytes. A count outside 0..MaxStockPlates, a file shorter than
// 1 + 22 N + 2 words or a material type other than 10, 11 or 12 is refused with the
// damaged-file error naming fileName, before anything past the end is read.
TPlateNestingStocks DecodePlateNestingStocks(std::string_view bytes, const std::string &fileName,
                                             TStockListProgress *progress = nullptr);
// The file's bytes. Raises (kind Range) for more than MaxStockPlates records or a material
// type other than 10, 11 or 12, whose records the layout cannot hold.
std::string EncodePlateNestingStocks(const TPlateNestingStocks &stocks);

// The job's file when it exists, else the default (whose absence fails as an open does).
TPlateNestingStocks ReadPlateNestingStocks(const std::string &dataRoot, int folderNumber, int jobNumber);
// The same, reporting to the progress: "Reading Plate-Nesting Parameters.  Progress:", the bar
// moved every 20th record, messages pumped every 200th.
TPlateNestingStocks ReadPlateNestingStocksWithProgress(const std::string &dataRoot, int folderNumber,
                                                       int jobNumber, TStockListProgress &progress);
// Replaces the job's file and, when alsoAsDefault, the default file (once no other user
// holds it) with the same bytes. The bar runs to N, or 2 N with the default, and stands at
// half after the job's file.
void WritePlateNestingStocks(const std::string &dataRoot, int folderNumber, int jobNumber,
                             const TPlateNestingStocks &stocks, bool alsoAsDefault,
                             TStockListProgress &progress);

// Quantity 1, the grade defaults of the record's mattype, every size, camber and kerf 0,
// no flips.
void InitStockPlateRecord(StockPlateRecord &record, const TDefaultGradePrefixList &prefixes,
                          const TDefaultGradeList &grades, const TDefaultGradeSuffixList &suffixes);
bool StockPlatesEqual(const StockPlateRecord &a, const StockPlateRecord &b, bool ignoreQuantity);
TMaterialItem StockPlateToMaterialItem(const StockPlateRecord &record, const TDefaultGradePrefixList &prefixes,
                                       const TDefaultGradeList &grades,
                                       const TDefaultGradeSuffixList &suffixes);
// List order: type up; thickness, grade down; prefix up; suffix up (alphanumeric, any
// case); camber, designation, width, length, kerf down; flips allowed first. Quantity
// takes no part.
void SortStockPlates(std::span<StockPlateRecord> records);
// On a sorted list: neighbours equal but for quantity become one record, or a record of
// 32,767 and one of the rest when the sum would pass it.
void MergeDuplicateStockPlates(std::vector<StockPlateRecord> &records);

} // namespace twk
