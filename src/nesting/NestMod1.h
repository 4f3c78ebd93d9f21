#pragma once
// Length-nesting values: the stock lengths a shop buys per lineal type, the preferred
// stock, the cut width, the end-preparation clearances, the safety buffer, whether
// cambered beams and channels may be nested, and the shop's stock limits. One file per
// job ("LenVals." + job suffix) and the system default ("Nestvals.Len"), both exactly
// 263 one-byte records: lengths in whole feet, allowances in sixteenths, camber "1"/"0".
//
// In memory every length and allowance is sixteenths of an inch. Lineal types are 1..21
// apart from the plate types 10..12; those entries are never read nor written here.
#include "core/Globals.h"
#include "core/Jobs.h"
#include "materials/FeetInchesSixteenths.h"
#include "platform/Prompt.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace twk {

using TLengthNestingIntegerParameterList = IndexedArray<int32_t, 1, 21>;
// Nine stock slots per type; 0 = slot not used.
inline constexpr int LengthNestingStockSlots = 9;
using TLengthNestingStockSlotList = IndexedArray<int32_t, 1, LengthNestingStockSlots>;
using TLengthNestingStockLengthList = IndexedArray<TLengthNestingStockSlotList, 1, 21>;
using TLengthNestingCamberList = IndexedArray<bool, 1, 21>;

struct TLengthNestingValues {
    TLengthNestingStockLengthList StockLengths;
    TLengthNestingIntegerParameterList PreferredStock;
    TLengthNestingIntegerParameterList CutWidth;
    TLengthNestingIntegerParameterList MillingClearance;
    TLengthNestingIntegerParameterList SquaringClearance;
    TLengthNestingIntegerParameterList SafetyBuffer;
    TLengthNestingCamberList NestCamber; // types 1..9; false for the others
    int32_t AbsoluteLongestStock = 0;
    int32_t PreferredLongestStock = 0;
    bool operator==(const TLengthNestingValues &) const = default;
};

inline constexpr int LengthNestingValuesFileSize = 263;

// The system-wide default: the data root and "/Nestvals.Len".
std::string DefaultLengthNestingValuesFileName(const std::string &dataRoot);

// The file's bytes into the lineal entries of values: feet times 192, allowances as they
// stand, a camber byte other than "0" true, camber of types 13..21 false. Entries of types
// 10..12 are left alone. Stored feet come back as they are (an old file may hold up to
// 255 ft; the optimiser checks them). A file shorter than 263 bytes is refused with the
// damaged-file error naming the file; bytes past 263 are not part of the layout.
void DecodeLengthNestingValues(std::string_view bytes, const std::string &fileName, TLengthNestingValues &values);
// The 263 bytes of the file: lengths divided by 192, remainder dropped; each value keeps
// its low 8 bits (the editors keep every value within its byte).
std::string EncodeLengthNestingValues(const TLengthNestingValues &values);

// Fills the lineal entries from the job's own file when it exists, else from the default
// file; answers whether a file was read.
// - The job's file exists but cannot be opened or read: the retry layer's error is raised
//   (the defaults are not consulted; the optimiser stops, the editor shows it).
// - The default file cannot be opened in three attempts 250 ms apart (missing or held):
//   the error box "The following file could not be opened for reading: " and its name;
//   nothing is read and false is answered.
// A short file raises the damaged-file error.
bool ReadLengthNestingValues(const std::string &dataRoot, int folderNumber, int jobNumber,
                             TLengthNestingValues &values, Prompt &prompt);
// Nestvals.Len alone (three attempts, then the error box); false when it was not read.
bool ReadDefaultLengthNestingValues(const std::string &dataRoot, TLengthNestingValues &values, Prompt &prompt);
void ReadLengthNestingValues(const std::string &dataRoot, int folderNumber, int jobNumber, Prompt &prompt,
                             TLengthNestingStockLengthList &stockLengths, TLengthNestingIntegerParameterList &preferredStock,
                             TLengthNestingIntegerParameterList &cutWidth,
                             TLengthNestingIntegerParameterList &millingClearance,
                             TLengthNestingIntegerParameterList &squaringClearance,
                             TLengthNestingIntegerParameterList &safetyBuffer, TLengthNestingCamberList &nestCamber,
                             int32_t &absoluteLongestStock, int32_t &preferredLongestStock);

// Replaces the job's file, and with asDefaults the default file, with the same 263 bytes.
// Both are replaced whole through a temporary file, so a failure leaves the old file:
// - the job's file: a failure raises the retry layer's error (the default is not written);
// - the default file: three attempts 250 ms apart while another user holds it or it
//   cannot be made; then the error box "The following file could not be opened for
//   writing: " and its name, and the default stays as it was.
void WriteLengthNestingValues(const std::string &dataRoot, int folderNumber, int jobNumber,
                              const TLengthNestingValues &values, bool asDefaults, Prompt &prompt);
void WriteLengthNestingValues(const std::string &dataRoot, int folderNumber, int jobNumber,
                              const TLengthNestingStockLengthList &stockLengths,
                              const TLengthNestingIntegerParameterList &preferredStock,
                              const TLengthNestingIntegerParameterList &cutWidth,
                              const TLengthNestingIntegerParameterList &millingClearance,
                              const TLengthNestingIntegerParameterList &squaringClearance,
                              const TLengthNestingIntegerParameterList &safetyBuffer,
                              const TLengthNestingCamberList &nestCamber, int32_t absoluteLongestStock,
                              int32_t preferredLongestStock, bool asDefaults, Prompt &prompt);

// The options files of the nesting dialogs (these values, the buy-list options): one per
// job and one system default, each replaced whole through a temporary file.
// - The job's file: a failure raises the retry layer's error.
// - The default file: three attempts 250 ms apart while another user holds it or it cannot
//   be made; then the error box "The following file could not be opened for writing: "
//   and its name, and the default stays as it was.
void WriteNestingOptionsJobFile(const std::string &name, const std::string &bytes);
void WriteNestingOptionsDefaultFile(const std::string &name, const std::string &bytes, Prompt &prompt);
// The default file's first maxBytes bytes: three attempts 250 ms apart to open it (missing
// or held), then the error box "The following file could not be opened for reading: " and
// its name, and false.
bool ReadNestingOptionsDefaultFile(const std::string &name, std::int64_t maxBytes, std::string &bytes,
                                   Prompt &prompt);

// Sorts the first count pairs by ascending length, each quantity travelling with its
// length (a Shell sort with halving gaps; equal lengths are never swapped). Element 0 is
// stock 1. A count above either span's size raises a range error.
void SortStockLengthsWithQuantities(int count, std::span<int32_t> lengths, std::span<int32_t> quantities);

// The values a new system starts with (its "Length.Tmp" template, which becomes
// "Nestvals.Len"): one table in NestMod1.cpp.
TLengthNestingValues NewSystemLengthNestingValues();

} // namespace twk
