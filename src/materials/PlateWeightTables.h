#pragma once
// The fixed weight tables of plate, checkered plate and aluminium bar, in pounds per square foot
// of plate. A 0 stands for no entry: that thickness, gauge or alloy has no weight.
#include <cstdint>
#include <span>

namespace twk {

// Columns of the aluminium part of the sixteenths table, each serving a list of alloys.
enum PlateAluminiumColumn : int {
    PlateAl1100_6061_6063,
    PlateAl5005_5052_5454,
    PlateAl5083_5086_5456,
    PlateAl3003,
    PlateAl2017_2024_7075,
    PlateAluminiumColumnCount
};

struct PlateSixteenthsRow {
    int32_t Sixteenths;
    double Aluminium[PlateAluminiumColumnCount];
    double Stainless; // every stainless class
};

struct PlateGaugeRow {
    int32_t Gauge; // thickness code - 209
    double Steel;
    double Aluminium3003;
    double Aluminium6061;
    double Stainless200And300;
    double Stainless400;
};

// Whole hundredths of a pound per square foot.
struct CheckeredPlateRow {
    int32_t ThicknessCode; // sixteenths, or the raw gauge code (221, 222, 223, 225, 227)
    int32_t Steel;         // steel and every class without a column of its own
    int32_t Aluminium3003;
    int32_t Aluminium5052;
    int32_t Aluminium5086;
    int32_t Aluminium6061;
    int32_t Stainless300; // used for codes 2 to 4 only
};

std::span<const PlateSixteenthsRow> PlateSixteenthsWeightTable();
std::span<const PlateGaugeRow> PlateGaugeWeightTable();
std::span<const CheckeredPlateRow> CheckeredPlateWeightTable();

} // namespace twk
