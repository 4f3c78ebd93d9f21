#pragma once
// Plate-nesting stock list: the job's file and the system default, and the list's editing.
#include "core/Globals.h"
#include "core/Jobs.h"
#include "core/PlateStockList.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace twk {

// The system-wide default: the data root and "/Nestvals.Plt" (no trailing blank).
std::string DefaultPlateNestingValuesFileName(const std::string &dataRoot);

// The job's file when it exists, else the default (whose absence fails as an open does).
TPlateNestingStocks ReadPlateNestingStocks(const std::string &dataRoot, int folderNumber, int jobNumber);
// The same, reporting to the progress: "Reading Plate-Nesting Parameters.  Progress:", the bar
// moved every 20th record, events let through every 200th.
TPlateNestingStocks ReadPlateNestingStocksWithProgress(const std::string &dataRoot, int folderNumber,
                                                       int jobNumber, TStockListProgress &progress,
                                                       TEventPump &events);
// Replaces the job's file and, when alsoAsDefault, the default file (once no other user
// holds it) with the same bytes. The bar runs to N, or 2 N with the default, and stands at
// half after the job's file.
void WritePlateNestingStocks(const std::string &dataRoot, int folderNumber, int jobNumber,
                             const TPlateNestingStocks &stocks, bool alsoAsDefault,
                             TStockListProgress &progress, TEventPump &events);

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
