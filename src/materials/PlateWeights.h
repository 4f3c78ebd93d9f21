#pragma once
// Weight per foot of length and perimeter of the flat material: plate, checkered plate and bar.
// A thickness is a thickness code (1..208 sixteenths, 209..247 gauge 0..38, 0 none; only the low 8
// bits of the item field count, and it is never in millimetres). A width is in sixteenths, or whole
// millimetres in a metric job. Pure functions, safe from any thread; a weight of 0 means no weight
// is known for the size.
#include <cstdint>

namespace twk {

// A size in sixteenths, or in whole millimetres when metric, as feet. Millimetres go through
// ten-thousandths of an inch rounded to the nearest integer in exact integer arithmetic, so 1000 mm
// is 393701 / 120000 ft.
double SizeToFeet(int32_t value, bool metric);

// Perimeter of the cross-section in feet, also stored in perimeter. Gauge codes (209 and up) count
// as no thickness.
double PlatePerimeterFeet(uint8_t thicknessCode, int32_t width, bool metric, double &perimeter);
// PlatePerimeterFeet with the first two arguments exchanged, as a bar item holds them.
double BarPerimeterFeet(int32_t width, uint8_t thicknessCode, bool metric, double &perimeter);

// Pounds per foot of length, rounded to 3 decimals below 10 lb and to 2 from 10 lb.
double PlateWeightPerFoot(uint8_t thicknessCode, int32_t width, int32_t grade, bool metric);
// Pounds per foot of length, not rounded.
double CheckeredPlateWeightPerFoot(uint8_t thicknessCode, int32_t width, int32_t grade, bool metric);
// Pounds per foot of length, rounded as plate. Aluminium bars weigh as aluminium plate.
double BarWeightPerFoot(uint8_t thicknessCode, int32_t width, int32_t grade, bool metric);

} // namespace twk
