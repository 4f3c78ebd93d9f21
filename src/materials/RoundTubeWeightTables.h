#pragma once
// Weight tables of round tube and round HSS, in pounds per foot. Round tube is keyed by the
// canonical size-list texts of outside size and wall (a gauge wall reads like "16G"); round HSS by
// outside diameter and wall in inches.
#include <span>

namespace twk {

struct RoundTubeTextEntry {
    const char *Outside;
    const char *Wall;
    double Weight;
};

struct RoundHssEntry {
    double Outside;
    double Wall;
    double Weight;
};

std::span<const RoundTubeTextEntry> RoundTubeSteelTable();
// Grade 304 only.
std::span<const RoundTubeTextEntry> RoundTubeStainless304Table();
// Grades 6061 and 6063.
std::span<const RoundTubeTextEntry> RoundTubeAluminium6061And6063Table();
// Grade 6061 only, over the table above.
std::span<const RoundTubeTextEntry> RoundTubeAluminium6061Table();
std::span<const RoundHssEntry> RoundHssSteelTable();

} // namespace twk
