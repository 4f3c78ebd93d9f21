#pragma once
// Pure routines over material items: a new item's defaults, millimetre conversion and
// metric dimension texts, grade texts and the metal class of a grade number, and the code
// and display name of a material type.
#include "core/Globals.h"
#include "core/PriceUnit.h"

#include <cstdint>
#include <string>

namespace twk {

// Error code of an invalid grade text.
inline constexpr int32_t InvalidGradeErrorCode = 55;

// Fills a new item of item.MaterialType: quantity 1, the type's default grade (none for
// main members), the default sequence trimmed, sizes, length, prices and hours 0; misc
// items and main members get Desc1 = Desc2 = 100 and their type's price unit in Camber.
void InitNewMaterialItem(TMaterialItem &item, const sequence_type &defaultSequence,
                         const TDefaultGradePrefixList &defaultGradePrefixes,
                         const TDefaultGradeList &defaultGrades,
                         const TDefaultGradeSuffixList &defaultGradeSuffixes,
                         const TPriceUnitArray &priceUnits);

// x / 25.4 * 16 rounded half up to whole sixteenths (1 mm gives 1, 25.4 mm gives 16).
int32_t MillimetresToSixteenthsReal(double millimetres);
int32_t MillimetresToSixteenths(int32_t millimetres);

// A metric dimension with an optional "MM"/"MM." mark (any case). wholeMillimetres: any
// decimal number, rounded half up; otherwise a whole number ("25.0" passes, "25.5" does
// not). Negative values and non-numbers set error (value then 0).
void ParseMetricDimension(const std::string &text, bool wholeMillimetres, int32_t &value, bool &error);
// The same read as a decimal number rounded half up to the given decimals.
void ParseMetricDimensionReal(const std::string &text, int decimals, double &value, bool &error);

// Reads a grade text ("A572-50", "ASTM A-36", "AR 400", "36", "350W", "CQ") into prefix
// (blank, 'A'..'Z', or '^' for AR), number and suffix; errorCode 0, or 55 when the text is
// not a grade (an empty one too, unless allowBlankGrade).
void ParseGradeText(const std::string &text, bool allowBlankGrade, char &prefix, int32_t &grade,
                    std::string &suffix, int32_t &errorCode);
// The grade as shown: "A572-50", "AR400", "CQ", "" for no grade; a blank prefix stays as a
// leading blank unless removeLeadingBlanks.
std::string FormatGrade(bool removeLeadingBlanks, char prefix, int32_t grade, const std::string &suffix);
// The metal classes GradeMetalClass answers; the weight and surface tables choose by them.
inline constexpr int32_t CarbonSteelClass = 1;
inline constexpr int32_t AluminumClass = 3; // the grade number is then the alloy
inline constexpr int32_t Stainless200Class = 200;
inline constexpr int32_t Stainless300Class = 300;
inline constexpr int32_t Stainless400Class = 400;

// The metal class of a grade number: one of the classes above, CarbonSteelClass for any
// number not listed as aluminium or stainless.
int32_t GradeMetalClass(int32_t grade);

// The five-character code ("W    ", "PL   "); empty outside 1..24.
std::string MaterialTypeCode(int32_t materialType);
// The same with "REBAR" for rebar.
std::string MaterialTypeCodeRebar(int32_t materialType);
// The display name: long or short form, plural ("W Shapes", but "Bar Grating"), upper case.
// Empty outside 1..24.
std::string MaterialTypeDescription(int32_t materialType, bool plural, bool longForm, bool upperCase);

// True when the mark is a major mark under the scheme. Only the unaccented letters A-Z and
// a-z count as letters; an empty mark is never major.
bool IsMajorPieceMark(const std::string &mark, bool normalScheme);

} // namespace twk
