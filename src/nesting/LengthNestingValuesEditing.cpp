/*
 * Holds the calculations behind the length-nesting editors, free of widgets and of state. One set
 * of functions turns stored sixteenths into row texts and drop-down entries, and another turns a
 * chosen entry back into sixteenths or an index. The sorting functions order a type's stock slots,
 * which are counted from 1, and the verdict function decides what OK does.
 */
#include "nesting/LengthNestingValuesEditing.h"

#include "core/MaterialItemHelpers.h"
#include "materials/DisplayFormat.h"

#include <utility>
#include <vector>

namespace twk {

// Steps over types 10 to 12: row 8 is type 9, row 9 is type 13 and row 17 is type 21.
int LengthNestingRowMaterialType(int row) {
    const int type = row + 1;
    return type > 9 ? type + 3 : type;
}

std::string StockLengthsText(const TLengthNestingStockSlotList &slots) {
    // A new system's values, and files written from them, fill the first slots and leave the
    // last ones empty; the editor fills the last ones. Both read the same.
    std::vector<int32_t> feet;
    // Slots are gathered first because the joining below must know which length is the last. The
    // division drops inches, so 3846 sixteenths show as 20'.
    for (int k = 1; k <= LengthNestingStockSlots; ++k)
        if (slots[k] > 0)
            feet.push_back(slots[k] / SixteenthsPerFoot);
    if (feet.empty())
        return "0'";
    std::string text;
    for (std::size_t i = 0; i < feet.size(); ++i) {
        if (i > 0)
            text += i + 1 == feet.size() ? " and " : ", ";
        text += std::to_string(feet[i]) + "'";
    }
    return text;
}

std::string AllowanceText(int32_t sixteenths) {
    return InchesSixteenthsToText(sixteenths, false, true);
}

std::array<std::string, 8> LengthNestingRowTexts(int t, const TLengthNestingValues &values) {
    return {MaterialTypeDescription(t, true, false, false),
            StockLengthsText(values.StockLengths[t]),
            std::to_string(values.PreferredStock[t] / SixteenthsPerFoot) + "'",
            AllowanceText(values.CutWidth[t]),
            AllowanceText(values.MillingClearance[t]),
            AllowanceText(values.SquaringClearance[t]),
            AllowanceText(values.SafetyBuffer[t]),
            t <= 9 ? (values.NestCamber[t] ? "Yes" : "No") : "N/A"};
}

// The order fixes the index that StockLengthEntryIndex computes: "Not used" is 0, 5' is 1 and 105'
// is 101.
std::vector<std::string> StockLengthEntries() {
    std::vector<std::string> entries{"Not used"};
    for (int32_t feet = ShortestStockFeet; feet <= LongestStockFeet; ++feet)
        entries.push_back(std::to_string(feet) + "'-0");
    return entries;
}

std::vector<std::string> AllowanceEntries() {
    std::vector<std::string> entries;
    for (int32_t v = 0; v < AllowanceEntryCount; ++v)
        entries.push_back(InchesSixteenthsToText(v, true, false));
    return entries;
}

int StockLengthEntryIndex(int32_t sixteenths) {
    if (sixteenths == 0)
        return 0;
    // Inches are dropped before the match: 3840 gives 20 feet and entry 16, and so does 3846.
    const int32_t feet = sixteenths / SixteenthsPerFoot;
    if (sixteenths < 0 || feet < ShortestStockFeet || feet > LongestStockFeet)
        return -1;
    return feet - ShortestStockFeet + 1;
}

int AllowanceEntryIndex(int32_t sixteenths) {
    return sixteenths >= 0 && sixteenths < AllowanceEntryCount ? sixteenths : -1;
}

// Reads the digits before the foot mark, so "20'-0" gives 20 x 192 = 3840. "Not used" has no mark
// and gives 0.
int32_t EntryFeetToSixteenths(const std::string &entry) {
    const auto mark = entry.find('\'');
    if (mark == std::string::npos || mark == 0)
        return 0;
    return std::stoi(entry.substr(0, mark)) * SixteenthsPerFoot;
}

// The inner loop moves a length down by the gap until its lower neighbour is no longer greater.
// Slot 0 isn't touched.
void SortNineStockLengths(TLengthNestingStockSlotList &slots) {
    for (int gap = 8; gap >= 1; gap /= 2)
        for (int i = 1; i <= LengthNestingStockSlots - gap; ++i)
            for (int j = i; j >= 1 && slots[j + gap] < slots[j]; j -= gap)
                std::swap(slots[j], slots[j + gap]);
}

void SortAndDeduplicateStockLengths(TLengthNestingStockSlotList &slots) {
    SortNineStockLengths(slots);
    // Of equal neighbours the earlier is cleared and the last one stays: 20', 20', 40' becomes 0,
    // 20', 40'. A cleared slot can lie between lengths, so a second sort brings the zeros to the
    // front.
    bool cleared = false;
    for (int i = 1; i < LengthNestingStockSlots; ++i)
        if (slots[i] > 0 && slots[i] == slots[i + 1]) {
            slots[i] = 0;
            cleared = true;
        }
    if (cleared)
        SortNineStockLengths(slots);
}

// The test for no stocks comes first, so a type without stock lengths can be closed even when it
// has no preferred stock.
TEditingOk EditingScreenOkVerdict(const TLengthNestingStockSlotList &slots, int32_t preferredStock) {
    bool any = false;
    for (int k = 1; k <= LengthNestingStockSlots; ++k)
        any = any || slots[k] != 0;
    if (!any)
        return TEditingOk::CloseAfterNoStocksNotice;
    if (preferredStock <= 0)
        return TEditingOk::StayOpenNoPreferredStock;
    return TEditingOk::Close;
}

std::string SaveAsDefaultsQuestionText() {
    return "Changes were just made to the nesting values.\n\n"
           "If you choose to save the new values as defaults, they will automatically apply to any new jobs you "
           "create from this point forward.  Existing jobs for which you've already set up job-specific nesting "
           "values will not be affected.\n\n"
           "Whether or not you save the values as the new defaults, they will be applied to the current nest, and "
           "they will be saved with this particular job.\n\n"
           "Do you want to save the changes as the new default values?";
}

} // namespace twk
