/*
 * Checks the weights and perimeters of round tube and round HSS, and the tables behind them. The
 * functions under test take size-list codes, so the helpers first turn readable texts such as "12
 * 1/2" or "16G" into codes and then make the call. The table tests check counts, unique keys,
 * spelling of the keys and agreement with a weight formula, while the case tests check single
 * results, including pairs that have no weight. The perimeter depends on the outside size alone
 * and is expected even where no weight is found.
 */
#include "materials/RoundTubeWeights.h"
#include "core/Math2.h"
#include "materials/RoundTubeWeightTables.h"
#include "materials/SizeLookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

using namespace twk;

namespace {

// Resolves a text to its code and, if asked, its inches. The lookup takes its arguments by
// reference, so it gets a copy of the text. A text that is not found is reported but does not stop
// the test, and the code the lookup left behind is still returned.
int32_t SizeCode(const std::string &text, uint8_t gauges, double *inches = nullptr) {
    std::string t = text;
    int32_t code = 0;
    double in = 0;
    bool found = false;
    LookupSizeListEntry(t, code, in, true, gauges, found);
    EXPECT_TRUE(found) << text;
    if (inches)
        *inches = in;
    return code;
}

// The text's entry turns back into the same text: the table key is a canonical size-list text.
void ExpectCanonical(const std::string &text, uint8_t gauges) {
    // Goes from text to code and back. A key written 0.5 would fail here although the lookup
    // accepts it, because its code comes back as 1/2.
    int32_t code = SizeCode(text, gauges);
    std::string back;
    double inches = 0;
    bool found = false;
    LookupSizeListEntry(back, code, inches, false, gauges, found);
    EXPECT_EQ(back, text);
}

void ExpectTextKeysCanonical(std::span<const RoundTubeTextEntry> table) {
    // Sets reduce the table to its distinct texts, so each spelling is checked once however many
    // rows use it. Walls are looked up with wire gauges because keys like 16G occur among them;
    // outside sizes are not.
    std::set<std::string> outside, walls;
    for (const RoundTubeTextEntry &e : table) {
        outside.insert(e.Outside);
        walls.insert(e.Wall);
    }
    for (const std::string &t : outside)
        ExpectCanonical(t, NoGauges);
    for (const std::string &t : walls)
        ExpectCanonical(t, WireGauges);
}

struct Result {
    // Neither weight nor perimeter can really be -1, so an output that the call fails to write
    // shows up in the comparison.
    double weight = -1;
    double perimeter = -1;
    bool found = false;
};

Result RoundTube(const char *outside, const char *wall, int32_t grade) {
    Result r;
    RoundTubeWeightAndPerimeter(SizeCode(outside, NoGauges), SizeCode(wall, WireGauges), grade, r.weight,
                                r.perimeter, r.found);
    return r;
}

Result RoundHss(const char *outside, const char *wall, int32_t grade) {
    Result r;
    // Unlike in RoundTube, the wall is resolved without gauges, so a wall text such as 16G would
    // already fail in SizeCode.
    RoundHssWeightAndPerimeter(SizeCode(outside, NoGauges), SizeCode(wall, NoGauges), grade, r.weight,
                               r.perimeter, r.found);
    return r;
}

} // namespace

TEST(RoundTubeWeights, SteelTableShape) {
    const auto table = RoundTubeSteelTable();
    EXPECT_EQ(table.size(), 1094u);
    std::map<std::string, int> wallsPerSize;
    std::set<std::string> walls;
    std::set<std::pair<std::string, std::string>> keys;
    double lightest = 1e9, heaviest = 0;
    for (const RoundTubeTextEntry &e : table) {
        ++wallsPerSize[e.Outside];
        walls.insert(e.Wall);
        // The second member of emplace's result is false when the pair is already in the set,
        // which reports a duplicate key by its sizes.
        EXPECT_TRUE(keys.emplace(e.Outside, e.Wall).second) << e.Outside << " by " << e.Wall;
        lightest = std::min(lightest, e.Weight);
        heaviest = std::max(heaviest, e.Weight);
    }
    // This count has to come before the catalogue loop below: indexing the map with a size it
    // lacks would add that size with a count of 0.
    EXPECT_EQ(wallsPerSize.size(), 114u);
    EXPECT_EQ(walls.size(), 58u);
    for (const auto &[size, count] : wallsPerSize) {
        EXPECT_GE(count, 1) << size;
        EXPECT_LE(count, 25) << size;
    }
    EXPECT_DOUBLE_EQ(lightest, 0.0242);
    EXPECT_DOUBLE_EQ(heaviest, 267);

    // The catalogue rows hold exactly their walls.
    const std::map<std::string, int> catalogueRows = {{"1/8", 2},   {"1", 19},  {"1.315", 2},
                                                      {"2", 23},    {"6", 17},  {"6.845", 1},
                                                      {"8.563", 1}, {"12", 10}, {"16", 7}};
    for (const auto &[size, count] : catalogueRows)
        EXPECT_EQ(wallsPerSize[size], count) << size;
}

TEST(RoundTubeWeights, SteelValuesFollowTheFormulaOutsideTheCatalogueRows) {
    const std::set<std::string> catalogueRows = {"1/8", "1", "1.315", "2", "6", "6.845", "8.563", "12", "16"};
    for (const RoundTubeTextEntry &e : RoundTubeSteelTable()) {
        if (catalogueRows.count(e.Outside))
            continue;
        double D = 0, t = 0;
        SizeCode(e.Outside, NoGauges, &D);
        SizeCode(e.Wall, WireGauges, &t);
        const double formula = 10.68 * (D - t) * t;
        // The unit is the place value of the fourth significant figure. For 12 1/2 by 2 1/2 the
        // formula gives 10.68 * 10 * 2.5 = 267, whose log10 has floor 2, so the unit is 10 to the
        // power -1, or 0.1.
        const double unit = std::pow(10.0, std::floor(std::log10(formula)) - 3); // four significant figures
        // Correct rounding moves a value by at most half a unit; the factor just above 1 absorbs
        // floating-point error when the formula lands on the halfway point.
        EXPECT_LE(std::fabs(e.Weight - formula), unit / 2 * (1 + 1e-9)) << e.Outside << " by " << e.Wall;
        // The weight must also be a whole multiple of the unit, so a value tabulated with extra
        // digits fails even if it is close to the formula.
        EXPECT_NEAR(std::round(e.Weight / unit) * unit, e.Weight, unit * 1e-6)
            << e.Outside << " by " << e.Wall;
    }
}

TEST(RoundTubeWeights, OtherTablesHoldEveryListedEntry) {
    EXPECT_EQ(RoundTubeStainless304Table().size(), 97u);
    EXPECT_EQ(RoundTubeAluminium6061And6063Table().size(), 67u);
    EXPECT_EQ(RoundTubeAluminium6061Table().size(), 48u);
    EXPECT_EQ(RoundHssSteelTable().size(), 199u);
    // Rows repeat an outside diameter once per wall; the set keeps the distinct ones.
    std::set<double> hssSizes;
    for (const RoundHssEntry &e : RoundHssSteelTable())
        hssSizes.insert(e.Outside);
    EXPECT_EQ(hssSizes.size(), 36u);
}

TEST(RoundTubeWeights, TableKeysAreCanonicalSizeTexts) {
    // Callers hand over codes, and a code turns back only into its canonical text, so a key in any
    // other spelling would not be the text its code stands for.
    ExpectTextKeysCanonical(RoundTubeSteelTable());
    ExpectTextKeysCanonical(RoundTubeStainless304Table());
    ExpectTextKeysCanonical(RoundTubeAluminium6061And6063Table());
    ExpectTextKeysCanonical(RoundTubeAluminium6061Table());
}

TEST(RoundTubeWeights, RoundTubeWeightAndPerimeter) {
    struct Case {
        const char *outside;
        const char *wall;
        int32_t grade;
        double weight;
    };
    const Case cases[] = {
        {"6", "16G", 36, 4.12},
        {"6", "16G", 304, 0},     // the stainless table has no 6 by 16G
        {"1", "16G", 304, 0.649}, // grade 304 alone picks the stainless table
        {"1", "16G", 316, 0},     // other stainless grades have no table
        {"3", "1/8", 6063, 1.341},
        {"3", "1/8", 6061, 1.33},   // the 6061 table overrides
        {"6", "0.83", 6061, 1.844}, // kept as listed
        {"1", "0.06", 6063, 0.229},
        {"1", "1/8", 5052, 0},
        {"1.315", "0.1", 36, 1.2969001},
        {"16", "1/4", 36, 42.065258},
        {"12 1/2", "2 1/2", 36, 267},
        {"1/8", "23G", 36, 0}, // a pair the table does not hold
        {"2 1/2", "0.065", 304, 1.69},
    };
    for (const Case &c : cases) {
        const Result r = RoundTube(c.outside, c.wall, c.grade);
        const std::string name =
            std::string(c.outside) + " by " + c.wall + " grade " + std::to_string(c.grade);
        EXPECT_DOUBLE_EQ(r.weight, c.weight) << name;
        // The expected flag is derived from the expected weight, so a case with weight 0 also
        // demands that nothing was found.
        EXPECT_EQ(r.found, c.weight > 0) << name;
        double inches = 0;
        SizeCode(c.outside, NoGauges, &inches);
        EXPECT_DOUBLE_EQ(r.perimeter, inches / 12 * Pi) << name;
    }
    // A literal figure checks the conversion independently of the loop's own formula: 6 in is 0.5
    // ft, and 0.5 * Pi is 1.5708 ft.
    EXPECT_NEAR(RoundTube("6", "16G", 36).perimeter, 1.5708, 1e-5);
}

TEST(RoundTubeWeights, CodesOutsideTheSizeList) {
    Result r;
    // 61 falls in a gap between size codes. With no outside size there is no perimeter either, so
    // all outputs are zero.
    RoundTubeWeightAndPerimeter(61, SizeCode("16G", WireGauges), 36, r.weight, r.perimeter, r.found);
    EXPECT_EQ(r.weight, 0);
    EXPECT_EQ(r.perimeter, 0);
    EXPECT_FALSE(r.found);
    // Here the outside size is valid and only the wall code is not, so the perimeter is still
    // computed.
    RoundTubeWeightAndPerimeter(SizeCode("6", NoGauges), 0, 36, r.weight, r.perimeter, r.found);
    EXPECT_EQ(r.weight, 0);
    EXPECT_DOUBLE_EQ(r.perimeter, 0.5 * Pi);
    EXPECT_FALSE(r.found);
}

TEST(RoundTubeWeights, RoundHssWeightAndPerimeter) {
    struct Case {
        const char *outside;
        const char *wall;
        int32_t grade;
        double weight;
    };
    // Walls match by exact value and each outside size has its own rows: 0.313 is found under
    // 5.562 but not under 5.563. Grades 6061 and 304 find nothing.
    const Case cases[] = {
        {"5.563", "0.5", 36, 27.04}, {"5.563", "0.258", 36, 14.62}, {"5.562", "0.313", 36, 17.6},
        {"5.563", "0.313", 36, 0},   {"16", "0.312", 36, 52.32},    {"16", "0.313", 36, 52.5},
        {"16", "5/16", 36, 0}, // 0.3125 is neither 0.312 nor 0.313
        {"7", "3/16", 36, 0},  // the table's wall is 0.188
        {"7", "0.188", 36, 13.69},   {"10.75", "0.5", 36, 54.79},   {"1.9", "0.2", 36, 3.631},
        {"5.563", "0.5", 6061, 0},   {"5.563", "0.5", 304, 0},
    };
    for (const Case &c : cases) {
        const Result r = RoundHss(c.outside, c.wall, c.grade);
        const std::string name =
            std::string(c.outside) + " by " + c.wall + " grade " + std::to_string(c.grade);
        EXPECT_DOUBLE_EQ(r.weight, c.weight) << name;
        EXPECT_EQ(r.found, c.weight > 0) << name;
        double inches = 0;
        SizeCode(c.outside, NoGauges, &inches);
        EXPECT_DOUBLE_EQ(r.perimeter, inches / 12 * Pi) << name;
    }
    // A gauge wall code means nothing without gauges.
    Result r;
    // 16G resolves to code 26 with wire gauges, and that code belongs to no entry once gauges are
    // off.
    RoundHssWeightAndPerimeter(SizeCode("2", NoGauges), SizeCode("16G", WireGauges), 36, r.weight,
                               r.perimeter, r.found);
    EXPECT_FALSE(r.found);
}
