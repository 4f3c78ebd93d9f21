#pragma once
// Lengths as typed and shown: feet, inches and sixteenths. Values are whole sixteenths of
// an inch (16 per inch, 192 per foot). The parsers clear both outputs first and set the
// value only when the text is good; they never raise. A text with a leading minus is an
// error: lengths are never negative (the item file stores them unsigned).
#include <cstdint>
#include <string>

namespace twk {

inline constexpr int32_t SixteenthsPerInch = 16;
inline constexpr int32_t SixteenthsPerFoot = 192;

// Inches with an optional fraction ("12 3/4", "12-3/4", "3/4", "12.0", with or without an
// inch mark). Only the 22 fractions 1/16 .. 15/16 in lowest terms or sixteenths are read.
void ParseInchesAndFractionText(const std::string &text, int32_t &sixteenths, bool &error);
// Feet with optional inches and fraction ("12'-6 1/2\"", "12' 6 1/2", "12-6-1/2", "12'").
void ParseFeetInchesText(const std::string &text, int32_t &sixteenths, bool &error);
// Decimal inches, optionally followed by an inch mark ("1.5 \"").
void ParseDecimalInchesText(const std::string &text, int32_t &sixteenths, bool &error);
// Decimal feet, optionally followed by an apostrophe ("1.5'").
void ParseDecimalFeetText(const std::string &text, int32_t &sixteenths, bool &error);

// "1/16" .. "15/16" in lowest terms for 1..15; any other value gives an error text.
std::string SixteenthsToFractionText(int32_t sixteenths);
// "12 1/2", "12", "1/2", "0"; with the inch mark a double quote follows. Negative: error.
void SixteenthsToInchesText(int32_t sixteenths, bool withInchMark, std::string &text, bool &error);
// "12'-6 1/2", "1'-0", "0'-0". Negative: error.
void SixteenthsToFeetInchesText(int32_t sixteenths, std::string &text, bool &error);

} // namespace twk
