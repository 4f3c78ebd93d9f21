#pragma once
// Weight tables behind the angle, rod and rebar weights. Sizes are in sixteenths of an inch,
// thicknesses in sixteenths, weights in pounds per foot.
#include <span>

namespace twk {

// Aluminium angle, keyed by (long leg, short leg, thickness) in that order.
struct AluminumAngleWeight {
    int leg1;
    int leg2;
    int thickness;
    double weight;
};

// Steel and stainless angle, keyed by the sum of the legs and the thickness.
struct SteelAngleWeight {
    int legSum;
    int thickness;
    double weight;
};

struct RodWeight {
    int diameter;
    double weight;
};

struct RebarWeight {
    int size; // nominal diameter
    double weight;
};

extern const std::span<const AluminumAngleWeight> kGeneralAluminumAngleWeights;
extern const std::span<const AluminumAngleWeight> kAngleWeights6061;
extern const std::span<const AluminumAngleWeight> kAngleWeights5086;
extern const std::span<const AluminumAngleWeight> kAngleWeights6063;
extern const std::span<const AluminumAngleWeight> kAngleWeights6101;
extern const std::span<const SteelAngleWeight> kSteelAngleWeights;

extern const std::span<const RodWeight> kAluminumRodWeights1100;
extern const std::span<const RodWeight> kAluminumRodWeights2011;
extern const std::span<const RodWeight> kAluminumRodWeights2017_2024_7075;
extern const std::span<const RodWeight> kAluminumRodWeights5086;
extern const std::span<const RodWeight> kAluminumRodWeights6061_6262;
extern const std::span<const RodWeight> kAluminumRodWeights6063;

// Bars #3 to #18; the 1/4 in bar is computed.
extern const std::span<const RebarWeight> kRebarWeights;

} // namespace twk
