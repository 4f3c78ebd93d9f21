#pragma once
// Pipe tables by nominal size in sixteenths: outside diameters up to 12 in, walls in thousandths
// of an inch and aluminium weights in thousandths of a pound per foot by strength. A 0 is no pipe.
#include <cstdint>
#include <span>

namespace twk {

// Columns of a strength row, in order: standard, extra strong, double extra strong, then the
// schedules of PipeSchedules.
inline constexpr int PipeStrengthColumnCount = 14;
inline constexpr int32_t PipeSchedules[] = {5, 10, 20, 30, 40, 60, 80, 100, 120, 140, 160};

struct PipeOutsideDiameter {
    int32_t Nominal;
    double Inches;
};

struct PipeStrengthRow {
    int32_t Nominal;
    int32_t Values[PipeStrengthColumnCount];
};

std::span<const PipeOutsideDiameter> PipeOutsideDiameterTable();
std::span<const PipeStrengthRow> PipeWallTable();
std::span<const PipeStrengthRow> PipeAluminiumWeightTable();

} // namespace twk
