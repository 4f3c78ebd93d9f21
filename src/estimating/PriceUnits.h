#pragma once
// Price units: what a price is a price of (a piece, a hundred pieces, a pound, a
// hundredweight, a foot or a square foot), and the weight digits of a misc item.
#include "core/Globals.h"

#include <cstdint>
#include <string>
#include <vector>

namespace twk {

// One byte; misc items and main members keep theirs in the item's Camber field.
enum TPriceUnitInteger : uint8_t {
    puError = 0,
    puEach = 1,
    pu100 = 2,
    puLb = 3,
    puCWT = 4,
    puFt = 5,
    puSqFt = 6,
};

// Element k is the unit of material type k (the 24 bytes of Estimate.Def).
using TPriceUnitArray = IndexedArray<TPriceUnitInteger, 1, MaterialTypeCount>;

// The unit's five-character name ("Each ", "100  ", "Lb.  ", "CWT  ", "Foot ", "Sq Ft"), or
// "Error" for any other value; upper-cased on request, trailing blanks removed unless kept.
std::string PriceUnitName(TPriceUnitInteger unit, bool upperCase, bool keepTrailingBlanks);
// The unit whose upper-case name is the text with its trailing blanks removed ("sq ft  " is
// puSqFt); puError for any other text, leading blanks included (" Each").
TPriceUnitInteger PriceUnitFromName(const std::string &text);

// "Estimate.Def" in the data root: 24 bytes, the unit of material types 1..24.
std::string EstimatingDefaultsFileName(const std::string &dataRoot);
// One attempt each, no retries. A failure shows its error box and nothing is raised; after a
// failed read every unit is puError (shown "Error"), so the caller can go on.
bool ReadEstimatingDefaults(const std::string &dataRoot, TPriceUnitArray &units);
bool WriteEstimatingDefaults(const std::string &dataRoot, const TPriceUnitArray &units);
void CopyPriceUnits(const TPriceUnitArray &source, TPriceUnitArray &destination);

// The cost of an item line. Width and length are sixteenths, or whole millimetres when metric;
// weight is the line's total in pounds. Any unit outside 1..6 leaves cost as it was.
void ExtendItemCost(TPriceUnitInteger unit, bool metric, int32_t quantity, int32_t width, int32_t length,
                    double weight, double price, double &cost);
// The unit an item is priced by: its own (the low byte of Camber) for misc items and main
// members, else its type's.
TPriceUnitInteger ItemPriceUnit(const TMaterialItem &item, const TPriceUnitArray &units);
// The cost of quantity pieces of the item at that price and unit, by ExtendItemCost with the
// width it takes (plate, checkered plate and grating: Desc2; bar: Desc1). It starts from 0,
// so a unit outside 1..6 costs nothing.
double ItemLineCost(TPriceUnitInteger unit, bool metric, const TMaterialItem &item, int32_t quantity,
                    double lineWeight, double price);

// Characters 25..30 of a misc item's remarks: four digits of whole pounds and two of
// hundredths. The characters are not checked: each counts as its code minus '0'.
void ReadMiscWeightDigits(const remarks_type &remarks, int32_t &whole, int32_t &hundredths, double &weight);
// Sets the text to exactly 30 characters (blank-filled or cut) and writes whole (0..9999) and
// hundredths (0..99) as six digits into characters 25..30; characters 1..24 are kept.
void StoreMiscWeightDigits(std::string &text, int32_t whole, int32_t hundredths);

// ---- The price-units dialog ----------------------------------------------------------

// The names a row of material type k can be set to: Each, 100, Lb., CWT and Foot, and Sq Ft
// for plates, checkered plates, bar grating and bars.
std::vector<std::string> PriceUnitChoices(int materialType);
// True when the unit named in any row (rows in type order 1..24) differs from the array.
bool PriceUnitsWereChanged(const std::vector<std::string> &rowValues, const TPriceUnitArray &units);

inline constexpr char SavePriceUnitChangesQuestion[] =
    "Changes have been made to the price units.  Do you want to save these changes?";
inline constexpr char DiscardPriceUnitChangesQuestion[] =
    "Changes have been made to the price units.  If you cancel now, the changes will be lost.  "
    "Are you sure you want to cancel?\r\n\r\nClick Yes to cancel this dialog and discard changes, or click No "
    "remain in this dialog.";

} // namespace twk
