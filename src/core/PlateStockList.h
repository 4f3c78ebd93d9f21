#pragma once
// Plate-nesting stock list: the stock sheets plates, checkered plates and bar grating are
// cut from, and the two shop limits on stock length.
//
// The file is a run of signed 16-bit little-endian words: N, the N records of 22 words
// each, then AbsoluteLongestStock and PreferredLongestStock. 32-bit values keep their low
// 16 bits (a length of 32,768 reads back as -32,768).
#include "platform/EventPump.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace twk {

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
    // The bar is set to its maximum, hidden and reset; the caption hidden and emptied.
    virtual void End() {}
};

// Moves the bar and lets events through at the cadence of the list files; count runs over
// the records of both files of a write.
void ReportStockListRecord(TStockListProgress *progress, TEventPump &events, int count);

// Decodes a stock file's bytes. A count outside 0..MaxStockPlates, a file shorter than
// 1 + 22 N + 2 words or a material type other than 10, 11 or 12 is refused with the
// damaged-file error naming fileName, before anything past the end is read.
TPlateNestingStocks DecodePlateNestingStocks(std::string_view bytes, const std::string &fileName,
                                             TStockListProgress *progress = nullptr,
                                             TEventPump &events = NoEventPump());
// The file's bytes. Raises (kind Range) for more than MaxStockPlates records or a material
// type other than 10, 11 or 12, whose records the layout cannot hold.
std::string EncodePlateNestingStocks(const TPlateNestingStocks &stocks);

} // namespace twk
