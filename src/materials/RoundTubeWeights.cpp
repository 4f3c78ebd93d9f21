/*
 * Looks up the weight per foot of round tube and round HSS and computes the outside perimeter.
 * Both public functions first turn the size codes into a RoundSize, which holds each size as text
 * and in inches. Round tube then searches indexes keyed by the two texts, whereas HSS compares
 * inches against its table. The perimeter depends on the outside diameter alone, so it is set even
 * when no weight is found.
 */
#include "materials/RoundTubeWeights.h"

#include "core/MaterialItemHelpers.h"
#include "core/Math2.h"
#include "materials/RoundTubeWeightTables.h"
#include "materials/SizeLookup.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace twk {
namespace {

using TextKey = std::pair<std::string_view, std::string_view>;
using TextIndex = std::map<TextKey, double>;

// The keys are views of the table's own strings, so those must outlive the index. On a duplicate
// key emplace keeps the first entry.
TextIndex BuildIndex(std::span<const RoundTubeTextEntry> table) {
    TextIndex index;
    for (const RoundTubeTextEntry &e : table)
        index.emplace(TextKey(e.Outside, e.Wall), e.Weight);
    return index;
}

// Leaves weight untouched on a miss. The 6061 lookup relies on this to keep the weight it already
// has.
bool FindWeight(const TextIndex &index, const std::string &outside, const std::string &wall, double &weight) {
    const auto it = index.find(TextKey(outside, wall));
    if (it == index.end())
        return false;
    weight = it->second;
    return true;
}

// This index and the three below are built on first use; the language makes that initialization of
// a local static safe between threads.
const TextIndex &SteelIndex() {
    static const TextIndex index = BuildIndex(RoundTubeSteelTable());
    return index;
}
const TextIndex &Stainless304Index() {
    static const TextIndex index = BuildIndex(RoundTubeStainless304Table());
    return index;
}
const TextIndex &Aluminium6061And6063Index() {
    static const TextIndex index = BuildIndex(RoundTubeAluminium6061And6063Table());
    return index;
}
const TextIndex &Aluminium6061Index() {
    static const TextIndex index = BuildIndex(RoundTubeAluminium6061Table());
    return index;
}

// The tolerance is 1e-12 in up to 1 in and grows in proportion above that, so it absorbs rounding
// noise but keeps 0.3125 and 0.313 apart.
bool NearlyEqual(double a, double b) {
    return std::fabs(a - b) <= std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
}

// The found flag is dropped because the callers judge success by the weight alone.
void LookupByCode(int32_t code, uint8_t gaugeSelector, std::string &text, double &inches) {
    bool found = false;
    LookupSizeListEntry(text, code, inches, false, gaugeSelector, found);
}

// The outside diameter and wall of a tube, each as its size text and in inches.
struct RoundSize {
    std::string outsideText;
    std::string wallText;
    double outsideInches = 0;
    double wallInches = 0;
};

// The outside size is always looked up without gauges; only the wall follows the caller's gauge
// choice.
RoundSize LookupRoundSize(int32_t outsideSizeCode, int32_t wallCode, uint8_t wallGauges) {
    RoundSize size;
    LookupByCode(outsideSizeCode, NoGauges, size.outsideText, size.outsideInches);
    LookupByCode(wallCode, wallGauges, size.wallText, size.wallInches);
    return size;
}

// A 2 in tube gives 2 / 12 * Pi, about 0.524 ft.
double PerimeterFeet(double outsideInches) {
    return outsideInches / 12 * Pi;
}

} // namespace

void RoundTubeWeightAndPerimeter(int32_t outsideSizeCode, int32_t wallCode, int32_t grade, double &weight,
                                 double &perimeter, bool &found) {
    found = false;
    weight = 0;
    const int32_t metalClass = GradeMetalClass(grade);
    const RoundSize size = LookupRoundSize(outsideSizeCode, wallCode, WireGauges);

    if (metalClass == CarbonSteelClass)
        FindWeight(SteelIndex(), size.outsideText, size.wallText, weight);
    if (grade == 304)
        FindWeight(Stainless304Index(), size.outsideText, size.wallText, weight);
    // The order matters: the shared table comes first, then an entry in the 6061 table replaces
    // its weight. With no such entry, 6061 keeps the shared weight.
    if (grade == 6061 || grade == 6063) {
        FindWeight(Aluminium6061And6063Index(), size.outsideText, size.wallText, weight);
        if (grade == 6061)
            FindWeight(Aluminium6061Index(), size.outsideText, size.wallText, weight);
    }
    perimeter = PerimeterFeet(size.outsideInches);
    found = weight > 0;
}

void RoundHssWeightAndPerimeter(int32_t outsideSizeCode, int32_t wallCode, int32_t grade, double &weight,
                                double &perimeter, bool &found) {
    found = false;
    weight = 0;
    const int32_t metalClass = GradeMetalClass(grade);
    const RoundSize size = LookupRoundSize(outsideSizeCode, wallCode, NoGauges);

    if (metalClass == CarbonSteelClass) {
        for (const RoundHssEntry &e : RoundHssSteelTable()) {
            // Both sides are in inches, so the two sizes match however their texts are written.
            if (NearlyEqual(e.Outside, size.outsideInches) && NearlyEqual(e.Wall, size.wallInches)) {
                weight = e.Weight;
                break;
            }
        }
    }
    perimeter = PerimeterFeet(size.outsideInches);
    found = weight > 0;
}

} // namespace twk
