#pragma once
// What the length-nesting values editors decide, apart from their widgets: the list rows
// and drop-down entries, the order of a type's stock lengths and the rules of their OK
// buttons. Values are sixteenths of an inch; the lists show whole feet.
#include "nesting/NestMod1.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace twk {

inline constexpr int LengthNestingRowCount = 18;
inline constexpr int32_t AllowanceEntryCount = 160;
inline constexpr int32_t ShortestStockFeet = 5;
inline constexpr int32_t LongestStockFeet = 105;
inline constexpr int32_t ShortestShopLimitFeet = 10;

// Row 0..17 of the list: types 1..9, then 13..21.
int LengthNestingRowMaterialType(int row);

// The eight columns of a type's row.
std::array<std::string, 8> LengthNestingRowTexts(int materialType, const TLengthNestingValues &values);
// "20', 40' and 60'" from the filled slots in order, wherever they lie; "0'" without stocks.
std::string StockLengthsText(const TLengthNestingStockSlotList &slots);
// 0, 2, 16, 18 give 0", 1/8", 1", 1 1/8".
std::string AllowanceText(int32_t sixteenths);

// "Not used", "5'-0" ... "105'-0".
std::vector<std::string> StockLengthEntries();
// "0", "0 1/16" ... "9 15/16": index = sixteenths.
std::vector<std::string> AllowanceEntries();
// The entry of a stock length, 0 for "Not used"; -1 when no entry matches.
int StockLengthEntryIndex(int32_t sixteenths);
// -1 from 160 sixteenths on.
int AllowanceEntryIndex(int32_t sixteenths);
// An entry's length: the feet before "'" x 192; 0 for "Not used".
int32_t EntryFeetToSixteenths(const std::string &entry);

// Ascending by a Shell sort of gaps 8, 4, 2, 1; empty slots (0) first.
void SortNineStockLengths(TLengthNestingStockSlotList &slots);
// Sorted, each length once.
void SortAndDeduplicateStockLengths(TLengthNestingStockSlotList &slots);

enum class TEditingOk { Close, CloseAfterNoStocksNotice, StayOpenNoPreferredStock };
// What OK on the editing screen does with these values (changes made).
TEditingOk EditingScreenOkVerdict(const TLengthNestingStockSlotList &slots, int32_t preferredStock);

inline constexpr const char *NoStockLengthsText =
    "All stock lengths are set to \"Not used.\"  That is not an error, but please be advised that since no "
    "stock lengths have been specified for this material type, all items for this type will be considered "
    "non-nestable.";
inline constexpr const char *PreferredStockNotUsedText =
    "The Preferred Stock currently corresponds to a stock length that is set to \"Not used.\"  Before the Edit "
    "Length-Nesting Values dialog can be closed, you must select a valid stock length as the preferred stock.";
inline constexpr const char *CancelChangesText =
    "You have made changes to the Length-Nesting values, and those changes will be lost if you cancel now.  "
    "Are you sure you want to cancel?";
inline constexpr const char *LoadDefaultsQuestionText =
    "You have already made changes to the nesting values.  Loading the default nesting values will cause those "
    "changes to be lost.  Do you wish to discard the changes and continue with loading the defaults?";
std::string SaveAsDefaultsQuestionText();

} // namespace twk
