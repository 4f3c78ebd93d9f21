#pragma once
// The reader of the job's length result file ("Linnest" + job suffix) for the nested
// report: the whole file into types, groups, patterns and non-nested entries. Every count
// and index is checked against what the nesting writers produce, so a damaged or foreign
// file is refused with the damaged-file error naming the file and the byte, never read
// past a table.
#include "core/Jobs.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace twk {

// The most the writers put in one group (the stock lists A and B together) and in one
// pattern.
inline constexpr int32_t LengthReportMaxStocksPerGroup = 500;
inline constexpr int32_t LengthReportMaxPiecesPerPattern = 10000;
// The words that close a group's patterns and a type's groups.
inline constexpr int16_t LengthNestEndOfPatternsWord = -31000;
inline constexpr int16_t LengthNestEndOfTypeWord = -30000;

struct TLengthReportPattern {
    int32_t StockIndex = 0; // 1-based into the group's stock list
    int32_t Source = 1;     // 1 supplier or standard stock, 2 in-house inventory
    std::vector<int32_t> Pieces; // item indexes (from 1) in cutting order
    int32_t LinealTotal = 0;
    int32_t Drop = 0;
};

struct TLengthReportNonNested {
    int32_t ItemIndex = 0;
    int32_t Quantity = 0;
    int32_t Reason = 2; // 1 cambered, any other value: not enough stock
};

struct TLengthReportGroup {
    std::vector<int32_t> StockLengths;
    std::vector<TLengthReportPattern> Patterns;
    std::vector<TLengthReportNonNested> NonNested;
};

struct TLengthReportType {
    int32_t MaterialType = 0;
    int32_t CutWidth = 0;
    int32_t MillingClearance = 0;
    int32_t SquaringClearance = 0;
    int32_t SafetyBuffer = 0;
    std::vector<TLengthReportGroup> Groups;
};

// The number of items in a type's item file (item indexes are checked against it).
using TItemCountOfType = std::function<int32_t(int32_t materialType)>;

// The damaged-file error of a result file, naming the file and the byte of the word just
// read.
[[noreturn]] void RefuseNestResult(const TWordReader &reader, const std::string &what);

// Reads the file's bytes (fileName names it in errors).
std::vector<TLengthReportType> ParseLengthNestResult(std::string_view bytes, const std::string &fileName,
                                                     const TItemCountOfType &itemCount);

} // namespace twk
