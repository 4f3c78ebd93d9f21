// The table of commonly available bar widths, row by row in each mode, and its metric widths.
#include "mainwindow/CommonBarWidths.h"

#include "core/SystemOptions.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace twk {
namespace {

using TRows = std::map<int, std::set<int>>;

// Checks IsCommonlyAvailableBarWidth against expected tables that map a thickness to the widths
// available in it. Both are in sixteenths of an inch, except that gauge thicknesses have their own
// numbers, 219 to 225, and share one table that every mode includes. ExpectTable sweeps a grid of
// thicknesses and widths, so a width wrongly accepted fails just like one wrongly refused. The
// tests build the table for a mode by filtering and merging, then cover metric widths and the
// modes as read from the system options.
const TRows kGauge = {
    {225, {8, 12, 14, 16, 24, 32, 40, 48}},
    {223, {12, 16, 32, 48, 64}},
    {221, {12, 16, 20, 24, 28, 32, 40, 48, 64}},
    {219, {16, 24, 32}},
};

// A thickness without a row has no common width at all: 9, for instance, is refused whatever the
// width. The key 2 stands for 1/8 in, and its first width, 6, for 3/8 in.
const TRows kStandard = {
    {2, {6,  8,  10, 12, 14, 16, 18, 20, 22, 24,  28,  32,  36,  40,
         44, 48, 52, 56, 64, 72, 80, 88, 96, 112, 128, 144, 160, 192}},
    {3, {8,  10, 12, 14, 16, 18, 20, 22, 24,  28,  32,  36,  40,  44,
         48, 52, 56, 64, 72, 80, 88, 96, 112, 128, 144, 160, 176, 192}},
    {4, {6,  8,  10, 12, 14, 16, 18, 20, 22,  24,  26,  28,  32,  36,  40,  44,  48,  52,
         56, 60, 64, 68, 72, 80, 88, 96, 102, 112, 120, 128, 144, 152, 160, 176, 184, 192}},
    {5, {8,  10, 12, 14, 16, 18, 20,  22,  24,  28,  32,  36,  40,  44,  48, 52,
         56, 64, 72, 80, 88, 96, 112, 120, 128, 144, 152, 160, 176, 184, 192}},
    {6, {8,  10, 12, 14, 16, 18, 20,  22,  24,  26,  28,  32,  36,  40,  44,  48, 52,
         56, 64, 72, 80, 88, 96, 102, 112, 120, 128, 144, 152, 160, 176, 184, 192}},
    {7, {16, 20, 24, 32, 36, 40, 48, 64, 80}},
    {8, {10, 12, 16, 18, 20, 22, 24, 26, 28,  32,  36,  40,  44,  48,
         52, 56, 60, 64, 72, 80, 88, 96, 112, 128, 144, 160, 176, 192}},
    {10, {12, 14, 16, 18, 20, 22, 24, 26,  28,  32,  36,  40,  44, 48,
          52, 56, 64, 72, 80, 88, 96, 112, 128, 144, 160, 176, 192}},
    {12, {14, 16, 18, 20, 24, 26, 28,  32,  36,  40,  44,  48, 52,
          56, 64, 72, 80, 88, 96, 112, 128, 144, 160, 176, 192}},
    {14, {16, 20, 22, 24, 28, 32, 36, 40, 44, 48, 56, 64, 72, 80, 96, 112, 128, 160, 176, 192}},
    {16, {20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 64, 72, 80, 88, 96, 112, 128, 144, 160, 176, 192}},
    {18, {32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192}},
    {20, {24, 28, 32, 36, 40, 44, 48, 52, 56, 64, 72, 80, 88, 96, 112, 128, 144, 160, 176, 192}},
    {24, {28, 32, 36, 40, 44, 48, 56, 64, 72, 80, 88, 96, 112, 128, 144, 160, 176, 192}},
    {28, {32, 40, 44, 48, 56, 64, 72, 80, 88, 96, 112, 128, 144, 160, 176, 192}},
    {32, {36, 40, 48, 56, 64, 72, 80, 88, 96, 112, 128, 144, 160, 176, 192}},
    {40, {48, 56, 64, 72, 80, 96, 112, 128, 144, 160, 176, 192}},
    {48, {64, 72, 80, 96, 112, 128, 144, 160, 176, 192}},
};

// Not a subset of the standard rows: thickness 8 goes up to 224 here and stops at 192 there. There
// is no row for 7.
const TRows kAlternative = {
    {2, {8, 12, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 128, 160, 192}},
    {3, {8, 12, 16, 20, 24, 28, 32, 40, 48, 64, 80, 96, 128, 160, 192}},
    {4,
     {8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 64, 72, 80, 88, 96, 112, 128, 144, 160, 176, 192}},
    {5, {16, 20, 24, 28, 32, 40, 48, 56, 64, 72, 80, 88, 96, 128, 160}},
    {6, {8,  12, 16, 20, 24, 28,  32,  36,  40,  44,  48,  52, 56,
         64, 72, 80, 88, 96, 102, 112, 128, 144, 160, 176, 192}},
    {8, {12, 16, 20, 24, 28, 32, 40, 48, 56, 64, 72, 80, 88, 96, 102, 112, 128, 144, 160, 176, 192, 224}},
    {10, {16, 20, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 112, 128, 144, 160, 192}},
    {12, {16, 20, 24, 28, 32, 40, 48, 56, 64, 72, 80, 88, 96, 112, 128, 144, 160, 176, 192}},
    {16, {24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 112, 128, 144, 160, 176, 192}},
    {20, {24, 32, 40, 48, 64, 80, 96, 128}},
    {24, {32, 48, 64, 80, 96, 128}},
    {32, {48, 64, 80, 96, 128}},
};

// Every thickness from 0 to 260 (gauges included) against every width from 0 to 400: common
// exactly where the expected rows list it.
void ExpectTable(const TBarWidthModes &modes, const TRows &rows, char prefix, int grade) {
    // The bounds reach past the highest gauge number, 225, and the widest listed width, 224, so
    // values beyond the tables are tried as well. ASSERT ends the sweep at the first mismatch,
    // which spares the log from up to 261 x 401 failures.
    for (int thickness = 0; thickness <= 260; ++thickness) {
        const auto row = rows.find(thickness);
        for (int width = 0; width <= 400; ++width) {
            const bool expected = row != rows.end() && row->second.count(width) > 0;
            ASSERT_EQ(IsCommonlyAvailableBarWidth(thickness, width, prefix, grade, false, modes), expected)
                << "thickness " << thickness << ", width " << width << ", grade " << prefix << grade;
        }
    }
}

// Takes its first table by value, so the constant is left alone. Insert keeps an existing row when
// a key is repeated, but that does not arise: bar thicknesses end at 48 and gauges begin at 219.
TRows Merged(TRows a, const TRows &b) {
    a.insert(b.begin(), b.end());
    return a;
}

TEST(CommonBarWidths, StandardRowsAndGaugeRows) {
    // Empty braces leave both modes off. The grade is not A36 and the rows for 2 and 3 are still
    // expected, so the grade limit of the alternative table does not apply here.
    ExpectTable({}, Merged(kStandard, kGauge), 'A', 572);
}

TEST(CommonBarWidths, ThinBarModeDropsTheRowsFromOneAndAnEighthInchUp) {
    TRows thin;
    // 18 sixteenths is 1 1/8 in, so 16 is the thickest row kept. The gauges are merged in
    // afterwards because their numbers are above 18 and this filter would drop them.
    for (const auto &[thickness, widths] : kStandard)
        if (thickness < 18)
            thin[thickness] = widths;
    ExpectTable({false, true}, Merged(thin, kGauge), 'A', 36);
}

TEST(CommonBarWidths, AlternativeRowsHoldTheThinnestOnlyForA36) {
    ExpectTable({true, false}, Merged(kAlternative, kGauge), 'A', 36);
    // Thin-bar mode changes nothing here.
    ExpectTable({true, true}, Merged(kAlternative, kGauge), 'A', 36);
    // Prefix and number must both match: A572 and B36 each lose the rows for 2 and 3, that is 1/8
    // and 3/16 in.
    TRows notA36 = Merged(kAlternative, kGauge);
    notA36.erase(2);
    notA36.erase(3);
    ExpectTable({true, false}, notA36, 'A', 572);
    ExpectTable({true, false}, notA36, 'B', 36);
}

TEST(CommonBarWidths, MetricWidthsAreTakenToTheNearestSixteenth) {
    // A metric width is converted as mm x 16 / 25.4 and rounded before the lookup. So 102 mm
    // becomes 64 and 25 mm becomes 16, both listed for thickness 8, while 108 mm becomes 68, which
    // is not.
    const TBarWidthModes standard;
    // 101.6 mm is 64 sixteenths; 102 mm is 64.25 and 25 mm 15.75.
    EXPECT_TRUE(IsCommonlyAvailableBarWidth(8, 102, 'A', 36, true, standard));
    EXPECT_TRUE(IsCommonlyAvailableBarWidth(8, 25, 'A', 36, true, standard));
    EXPECT_FALSE(IsCommonlyAvailableBarWidth(8, 108, 'A', 36, true, standard)); // 68.03 sixteenths
    // The thickness stays as stored: 6 is 3/8 in, not 6 mm.
    EXPECT_TRUE(IsCommonlyAvailableBarWidth(6, 152, 'A', 36, true, standard));  // 95.7 -> 96
    EXPECT_TRUE(IsCommonlyAvailableBarWidth(225, 51, 'A', 36, true, standard)); // 16 ga, 32.1 -> 32
}

TEST(CommonBarWidths, ModesComeFromOptionsIni) {
    TSystemOptions options;
    EXPECT_TRUE(IsCommonlyAvailableBarWidth(2, 6, 'A', 572, false, BarWidthModesInForce(options)));
    EXPECT_TRUE(IsCommonlyAvailableBarWidth(24, 28, 'A', 36, false, BarWidthModesInForce(options)));
    // The options add up from here on. Thin-bar mode refuses thickness 24, which was accepted just
    // above.
    options.SetSystemOption(kThinBarMode, true);
    EXPECT_FALSE(IsCommonlyAvailableBarWidth(24, 28, 'A', 36, false, BarWidthModesInForce(options)));
    // Both modes are now on and the alternative table decides: its row for 2 starts at 8, so 6 is
    // refused even for A36, and 224 is listed for thickness 8 in that table alone.
    options.SetSystemOption(kAlternativeBarWidthMode, true);
    EXPECT_FALSE(IsCommonlyAvailableBarWidth(2, 6, 'A', 36, false, BarWidthModesInForce(options)));
    EXPECT_TRUE(IsCommonlyAvailableBarWidth(8, 224, 'A', 36, false, BarWidthModesInForce(options)));
}

} // namespace
} // namespace twk
