#pragma once
// Weight tables of square and rectangular tube, keyed exactly by (size 1, size 2, wall code) in
// sixteenths (a wall code 209..247 is a gauge); the reversed size pair is another key. The list of
// standard carbon-steel rectangular HSS sizes with their standard wall codes.
#include <cstdint>
#include <span>

namespace twk {

struct RectangularTubeEntry {
    int32_t Size1;
    int32_t Size2;
    int32_t Wall;
    double Weight; // pounds per foot
};

inline constexpr int MaxStandardHssWalls = 7;

struct RectangularHssStandardSize {
    int32_t Size1;
    int32_t Size2;
    int32_t Walls[MaxStandardHssWalls]; // wall codes, 0 after the last
};

std::span<const RectangularTubeEntry> RectangularTubeStainlessTable();
std::span<const RectangularTubeEntry> RectangularTubeAluminium6061Table();
std::span<const RectangularTubeEntry> RectangularTubeAluminium6063Table();
// Carbon steel with a 1/8 in wall (wall code 2 only).
std::span<const RectangularTubeEntry> RectangularTubeSteelEighthWallTable();
std::span<const RectangularHssStandardSize> RectangularHssStandardSizeTable();

} // namespace twk
