#pragma once
// Price units: what a price is a price of (a piece, a hundred pieces, a pound, a
// hundredweight, a foot or a square foot), and the weight digits a misc item keeps in its
// remarks. Item lines, nests and estimates all read them.
#include "core/Globals.h"

#include <cstdint>
#include <string>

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

// Characters 25..30 of a misc item's remarks: four digits of whole pounds and two of
// hundredths. The characters are not checked: each counts as its code minus '0'.
void ReadMiscWeightDigits(const remarks_type &remarks, int32_t &whole, int32_t &hundredths, double &weight);
// Sets the text to exactly 30 characters (blank-filled or cut) and writes whole (0..9999) and
// hundredths (0..99) as six digits into characters 25..30; characters 1..24 are kept.
void StoreMiscWeightDigits(std::string &text, int32_t whole, int32_t hundredths);

} // namespace twk
