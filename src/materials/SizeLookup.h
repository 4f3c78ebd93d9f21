#pragma once
// Size text clean-up and the two list lookups: the size list (round tube and round HSS
// sizes and walls, SizeList.h) and the grating types (the Desc3 of a bar grating item and
// the descrip3 of a grating stock). No routine here raises or shows anything: a text that
// is not found comes back as code 1 with found false, and the caller decides what to say.
// They keep no state and may run on any thread.
#include "materials/SizeList.h"

#include <cstdint>
#include <string>

namespace twk {

// Gauge selector of LookupSizeListEntry.
inline constexpr uint8_t NoGauges = 0;
inline constexpr uint8_t WireGauges = 1;  // GaugeThicknessTableB, gauges 0..36
inline constexpr uint8_t SheetGauges = 2; // any other non-zero value: GaugeThicknessTableA

// Grating-type codes: 0 blank, 1 not recognised; the 88 types have codes 5..113.
inline constexpr int32_t GratingCodeBlank = 0;
inline constexpr int32_t GratingCodeBadValue = 1;
inline constexpr int GratingTypeCount = 88;

// Size list, both directions.
//   byText true:  text is read (and left as it was); code and inches are written. A text
//                 that matches no entry gives code 1, inches 0 and found false; an empty
//                 text (also one the clean-up empties) gives code 0 and found false.
//   byText false: code is read; text and inches are written. A code of no entry gives an
//                 empty text, 0 inches and found false, the code unchanged; code 1 gives
//                 "BAD VALUE!" with found false.
// gaugeSelector: NoGauges, WireGauges, or any other value for the sheet gauges.
// A caller that wants the canonical text of a typed text looks the code up again.
void LookupSizeListEntry(std::string &text, int32_t &code, double &inches, bool byText, uint8_t gaugeSelector,
                         bool &found);

// Grating types, both directions, with the bearing-bar spacing and the cross-bar spacing
// in inches (0 when not found). Texts such as "19W4"; hyphens are ignored ("19-w-4").
void LookupGratingType(std::string &text, int32_t &code, bool byText, double &bearingBarSpacing,
                       double &crossBarSpacing, bool &found);

// The 88 grating-type entries in code order (inches holds the bearing-bar spacing).
const std::vector<SizeListEntry> &GratingTypeEntries();
// The cross-bar spacing of a grating-type entry (4 or 2 inches).
double GratingCrossBarSpacing(const SizeListEntry &entry);

// The first hyphen becomes a blank when it stands between a whole number and a fraction:
// "1-1/2" gives "1 1/2", "12-15/16" gives "12 15/16"; any other text is left unchanged.
void FixHyphenatedFraction(std::string &text);

// Clean-up of a typed size text: trailing blanks and control characters off, trailing
// zeros after a point off, inch marks out, ".5" to "0.5", a trailing "." or ".0" off,
// upper case, and with normalizeGauges the gauge notation ("16 ga." gives "16G").
void CleanSizeText(std::string &text, bool normalizeGauges);

// Removes "0" characters from the end for as long as they stand after the last point
// ("1.500" gives "1.5", "2.0" gives "2."); a text without a point keeps its zeros.
void StripTrailingDecimalZeros(std::string &text);

// First step of both lookups: the working text and the starting code.
//   byText: the caller's text cleaned (gauge notation normalised when normalizeGauges),
//   then the hyphen rule for the size list, or every hyphen removed for grating types;
//   starting code 1, or 0 for an empty working text.
//   by code: an empty working text, or "BAD VALUE!" for code 1; the caller's code.
void PrepareListLookup(const std::string &callerText, int32_t callerCode, bool byText, bool normalizeGauges,
                       bool gratingTypes, std::string &workText, int32_t &workCode);

// Last step of both lookups: by text, found when the code is above 1 (the caller's text
// is not written); by code, the caller's text becomes the working text and found is true
// when it is neither empty nor "BAD VALUE!".
void FinishListLookup(const std::string &workText, int32_t workCode, bool byText, std::string &callerText,
                      bool &found);

// Applies the gauge entries "0G" .. "38G" (codes 10 .. 48) with the thickness of the gauge
// table the selector chooses (0 inches for a gauge that table does not hold). Selector 0
// applies nothing.
void LookupGaugeListEntry(std::string &text, int32_t &code, double &inches, uint8_t gaugeSelector);

} // namespace twk
