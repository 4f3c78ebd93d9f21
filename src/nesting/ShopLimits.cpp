/*
 * Converts between shop limits in sixteenths of an inch, their whole-foot list entries and entry
 * indexes, and judges a chosen pair.
 */
#include "nesting/ShopLimits.h"

namespace twk {

namespace {
constexpr int32_t kFirstFeet = 10;
constexpr int32_t kLastFeet = 105;
constexpr int32_t kSixteenthsPerFoot = 192;
} // namespace

std::vector<std::string> ShopLimitEntries() {
    std::vector<std::string> entries;
    for (int32_t feet = kFirstFeet; feet <= kLastFeet; ++feet)
        entries.push_back(std::to_string(feet) + "'-0");
    return entries;
}

int ShopLimitEntryIndex(int32_t sixteenths) {
    // The division drops any part of a foot: 2015 sixteenths is 10 feet, index 0.
    const int32_t feet = sixteenths / kSixteenthsPerFoot;
    if (sixteenths < 0 || feet < kFirstFeet || feet > kLastFeet)
        return -1;
    return feet - kFirstFeet;
}

int32_t ShopLimitOfEntry(int index) {
    // The index is not checked, so -1 must be handled first.
    return (kFirstFeet + index) * kSixteenthsPerFoot;
}

TShopLimitsOk ShopLimitsOkVerdict(int absoluteIndex, int preferredIndex) {
    if (absoluteIndex < 0 || preferredIndex < 0)
        return TShopLimitsOk::Unselected;
    // Entries rise one foot at a time, so comparing indexes compares lengths; equal limits are
    // accepted.
    if (absoluteIndex < preferredIndex)
        return TShopLimitsOk::AbsoluteBelowPreferred;
    return TShopLimitsOk::Accept;
}

} // namespace twk
