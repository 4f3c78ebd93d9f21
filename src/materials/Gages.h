#pragma once
// Gauge tables and the thickness entry. A thickness code 1..208 is sixteenths of an inch
// (1/16 to 13 in.); 209..247 is a gauge, gauge number = code - 209 (0 to 38).
#include <cstdint>
#include <string>

namespace twk {

inline constexpr int32_t MaxThicknessSixteenths = 208;
inline constexpr int32_t GaugeCodeBase = 209;
inline constexpr int32_t MaxGaugeNumber = 38;

// Manufacturers' Standard Gauge for sheet steel (gauges 3..38), inches; 0 for any other.
double GaugeThicknessTableA(int32_t gauge);
// Birmingham (Stubs iron) wire gauge (gauges 0..36), inches; 0 for any other.
double GaugeThicknessTableB(int32_t gauge);

// Trimmed capitals; with a "G" every blank goes and "GA." and "GA" become "G" ("16 ga." ->
// "16G").
std::string NormalizeGaugeText(const std::string &text);
// A decimal thickness that equals a table's gauge thickness becomes "<gauge>G" (wire gauge
// first: "0.134" -> "10G"); any other text comes back trimmed.
std::string ThicknessToGaugeText(const std::string &text);
// A thickness as typed: sixteenths ("1/2", "13", "0.25") or a gauge ("16 ga.", "0.134").
// invalid: not a thickness or not above 0; tooLarge: above 13 in. or gauge above 38. The
// code is meaningful only when neither flag is set.
void ParseThicknessText(const std::string &text, int32_t &thicknessCode, bool &invalid, bool &tooLarge);

} // namespace twk
