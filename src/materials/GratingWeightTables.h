#pragma once
// Bar grating weights in pounds per square foot by bearing bar (depth and thickness in sixteenths)
// and grating type text, with the cross-bar size of each row (the side of a square bar, in
// sixteenths). A 0 value is no entry.
#include <array>
#include <cstdint>
#include <span>

namespace twk {

inline constexpr int ThinBarGratingTypeCount = 24;
inline constexpr int ThickBarGratingColumnCount = 12;

// Bearing bars 1/8 in and 3/16 in thick: one value per type of ThinBarGratingTypes().
struct GratingThinBarRow {
    int32_t Depth;
    int32_t Thickness;
    int32_t CrossBar;
    std::array<double, ThinBarGratingTypeCount> Values;
};

// Bearing bars 1/4 in to 1/2 in thick: one value per column of ThickBarGratingColumns(), where the
// W and H types of one spacing share a value.
struct GratingThickBarRow {
    int32_t Depth;
    int32_t Thickness;
    int32_t CrossBar;
    std::array<double, ThickBarGratingColumnCount> Values;
};

// A column of the thick-bar rows: the W type and the H type it also serves (null for none).
struct GratingThickBarColumn {
    const char *Type;
    const char *AlsoType;
};

std::span<const char *const> ThinBarGratingTypes();
std::span<const GratingThickBarColumn> ThickBarGratingColumns();
std::span<const GratingThinBarRow> ThinBarGratingRows();
std::span<const GratingThickBarRow> ThickBarGratingRows();

} // namespace twk
