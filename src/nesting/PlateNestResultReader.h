#pragma once
// The reader of the job's plate result file ("Plates" + job suffix + ".Nst") for the nested
// report: the three plate types (10, 11, 12) with their stock blocks, patterns and
// non-nested lists. Every count and index is checked against what the plate nesting writer
// produces, so a damaged or foreign file is refused with the damaged-file error naming the
// file and the byte, never read past a table.
#include "nesting/LengthNestResultReader.h" // TItemCountOfType

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace twk {

// The most the writer puts in one stock block and on one sheet.
inline constexpr int32_t PlateReportMaxSheetsPerBlock = 75;
inline constexpr int32_t PlateReportMaxPlatesPerPattern = 500;
// A bound for the file-name reader far above any nest the writer can make.
inline constexpr std::int64_t PlateNestResultByteLimit = std::int64_t{1} << 28;
// The word that closes a type's patterns and opens its leftover block, and the one that
// closes the type.
inline constexpr int32_t PlateNestLeftoverBlock = -32000; // 0x8300
inline constexpr int32_t PlateNestEndOfType = -32001;     // 0x82FF

// Why a plate was not nested.
inline constexpr int32_t PlateReasonFitsNoStock = 1;
inline constexpr int32_t PlateReasonTooSmall = 2;
inline constexpr int32_t PlateReasonNotEnoughStock = 3;

struct TPlateReportSheet {
    int32_t Width = 0;  // sixteenths
    int32_t Length = 0; // sixteenths
    bool FlipsAllowed = false;
    int32_t CutWidth = 0; // between adjacent plates, sixteenths
};

struct TPlateReportPlate {
    int32_t ItemIndex = 0; // 1-based in the type's item file
    bool Flipped = false;  // the plate's width runs along the sheet's length
    int32_t X = 0;         // across the sheet's width, sixteenths
    int32_t Y = 0;         // along the sheet's length, sixteenths
};

struct TPlateReportPattern {
    int32_t TimesToCut = 1;
    int32_t SheetIndex = 1; // 1-based into the block's sheets
    std::vector<TPlateReportPlate> Plates; // at least one
};

struct TPlateReportNonNested {
    int32_t ItemIndex = 0;
    int32_t Quantity = 0;
    int32_t Reason = PlateReasonNotEnoughStock;
};

struct TPlateReportBlock {
    std::vector<TPlateReportSheet> Sheets;
    std::vector<TPlateReportPattern> Patterns;
    // The two lists in file order (the leftovers of the search, then the plates that could
    // not be nested at all).
    std::array<std::vector<TPlateReportNonNested>, 2> NonNested;
};

struct TPlateReportType {
    int32_t MaterialType = 0; // 10, 11, 12
    bool Nested = false;
    std::vector<TPlateReportBlock> Blocks; // empty when the type was not nested
};

struct TPlateNestResult {
    std::array<TPlateReportType, 3> Types; // types 10, 11, 12 in that order
};

// Reads the file's bytes (fileName names it in errors). itemCount is asked only for the
// types whose nested flag is set.
TPlateNestResult ParsePlateNestResult(std::string_view bytes, const std::string &fileName,
                                      const TItemCountOfType &itemCount);
// The same from the file.
TPlateNestResult ReadPlateNestResult(const std::string &fileName, const TItemCountOfType &itemCount);

} // namespace twk
