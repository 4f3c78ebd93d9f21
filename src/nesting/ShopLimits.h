#pragma once
// The shop-limit lists shared by the length- and plate-nesting values editors: the longest
// stock a shop can handle and the longest it prefers, 10'-0 to 105'-0.
#include <cstdint>
#include <string>
#include <vector>

namespace twk {

// "10'-0" ... "105'-0" (96 entries).
std::vector<std::string> ShopLimitEntries();
// The entry of a limit's whole feet; -1 outside 10..105 feet.
int ShopLimitEntryIndex(int32_t sixteenths);
// The limit of an entry index, sixteenths.
int32_t ShopLimitOfEntry(int index);

enum class TShopLimitsOk { Accept, Unselected, AbsoluteBelowPreferred };
// OK with the selected entries (-1 = none): a list left unselected is refused until one
// is chosen; an absolute limit below the preferred one is refused.
TShopLimitsOk ShopLimitsOkVerdict(int absoluteIndex, int preferredIndex);

} // namespace twk
