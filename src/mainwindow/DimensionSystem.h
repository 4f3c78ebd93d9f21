#pragma once
// The dimension system a new job is given: feet and inches, inches only, or millimetres
// for item lengths and plate widths.
#include "core/SystemOptions.h"

#include <string>

namespace twk {

inline constexpr char DimensionSystemCaption[] = "Select Dimension System for New Job";
inline constexpr char DimensionSystemExplanation[] =
    "A dimension system must be selected whenever a new job is created.";
inline constexpr char DimensionSystemGroupCaption[] = "Dimension System";
inline constexpr char DimensionSystemFeetAndInches[] = "Feet and Inches";
inline constexpr char DimensionSystemInchesOnly[] = "Inches only (i.e., 12'-0 is expressed as 144\")";
inline constexpr char DimensionSystemMillimeters[] =
    "Millimeters for item lengths and plate widths, but English units for steel sizes";

// The installation's inches-first mode (kInchesFirstDimensionMode) is on.
bool InchesFirstDimensionMode(const TSystemOptions &options);

// 'E', 'I' or 'M' for the choices 0, 1 and 2 (anything else: 'E').
char DimensionSystemLetter(int index);

} // namespace twk
