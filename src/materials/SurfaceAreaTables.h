#pragma once
// Surface-area tables of the rolled shapes other than W: keyed by exact (depth code, weight code);
// depth codes are hundredths of an inch, weight codes hundredths of a pound per foot.
#include <span>

namespace twk {

struct ShapeSurfaceArea {
    int depthCode;
    int weightCode;
    double area;             // square feet per foot of length
    double webThickness = 0; // inches; only where a tee is cut from the shape
};

extern const std::span<const ShapeSurfaceArea> kSShapeSurfaceAreas;
extern const std::span<const ShapeSurfaceArea> kAluminumSShapeSurfaceAreas6061;
extern const std::span<const ShapeSurfaceArea> kAluminumSShapeSurfaceAreas5086;
// Present only while CustomAluminumIBeamSizes is on.
extern const std::span<const ShapeSurfaceArea> kCustomAluminumSShapeSurfaceAreas6061;
extern const std::span<const ShapeSurfaceArea> kMShapeSurfaceAreas;
extern const std::span<const ShapeSurfaceArea> kHPShapeSurfaceAreas;
extern const std::span<const ShapeSurfaceArea> kMiscChannelSurfaceAreas;
extern const std::span<const ShapeSurfaceArea> kChannelSurfaceAreas;
// Every aluminium alloy; these win over an alloy's own entries.
extern const std::span<const ShapeSurfaceArea> kAluminumChannelSurfaceAreas;
extern const std::span<const ShapeSurfaceArea> kAluminumChannelSurfaceAreas5086;
extern const std::span<const ShapeSurfaceArea> kAluminumChannelSurfaceAreas6063;
extern const std::span<const ShapeSurfaceArea> kAluminumChannelSurfaceAreas6061;
extern const std::span<const ShapeSurfaceArea> kSmallTeeSurfaceAreas;
extern const std::span<const ShapeSurfaceArea> kAluminumTeeSurfaceAreas5086;
extern const std::span<const ShapeSurfaceArea> kAluminumTeeSurfaceAreas6061;
extern const std::span<const ShapeSurfaceArea> kAluminumTeeSurfaceAreas6063;

// The entry of the table with that exact key, or null.
inline const ShapeSurfaceArea *FindShapeSurfaceArea(std::span<const ShapeSurfaceArea> table, int depthCode,
                                                    int weightCode) {
    for (const ShapeSurfaceArea &entry : table)
        if (entry.depthCode == depthCode && entry.weightCode == weightCode)
            return &entry;
    return nullptr;
}

} // namespace twk
