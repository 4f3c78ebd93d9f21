/*
 * Answers whether a bar of a given thickness, width and grade is commonly stocked, by looking it
 * up in fixed tables. A call turns a metric width into sixteenths, tries the gauge rows, then
 * takes the alternative or the standard rows as the modes say; a thickness without a row, or a
 * width its row lacks, gives false. BarWidthModesInForce reads the modes from the options and the
 * caller passes them in, so the lookup keeps no state of its own.
 */
#include "mainwindow/CommonBarWidths.h"

#include "core/MaterialItemHelpers.h"

#include <algorithm>
#include <initializer_list>
#include <span>

namespace twk {
namespace {

// Widths refers to an array it does not own. The tables below are initialised in place at
// namespace scope, which keeps those arrays alive for the whole run; a row filled from a temporary
// list inside a function would dangle.
struct TBarWidthRow {
    int32_t Thickness;
    std::initializer_list<int32_t> Widths;
    bool A36Only = false;
};

// Thicknesses and widths in sixteenths of an inch; gauge rows by their codes (209 + gauge).
const TBarWidthRow kGaugeRows[] = {
    {225, {8, 12, 14, 16, 24, 32, 40, 48}},      // 16 gauge
    {223, {12, 16, 32, 48, 64}},                 // 14 gauge
    {221, {12, 16, 20, 24, 28, 32, 40, 48, 64}}, // 12 gauge
    {219, {16, 24, 32}},                         // 10 gauge
};

const TBarWidthRow kStandardRows[] = {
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

// The thin-bar mode leaves out the standard rows from this thickness (1 1/8 in) up.
constexpr int32_t kThinBarFirstThickness = 18;

// These rows replace the standard ones with no falling back: 7, 14, 18, 28, 40 and 48 have no row
// here, so the alternative mode rejects those thicknesses. The trailing true sets A36Only.
const TBarWidthRow kAlternativeRows[] = {
    {2, {8, 12, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 128, 160, 192}, true},
    {3, {8, 12, 16, 20, 24, 28, 32, 40, 48, 64, 80, 96, 128, 160, 192}, true},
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

const TBarWidthRow *FindRow(std::span<const TBarWidthRow> rows, int32_t thickness) {
    for (const TBarWidthRow &row : rows)
        if (row.Thickness == thickness)
            return &row;
    return nullptr;
}

bool Lists(const TBarWidthRow *row, int32_t width) {
    return row && std::find(row->Widths.begin(), row->Widths.end(), width) != row->Widths.end();
}

} // namespace

TBarWidthModes BarWidthModesInForce(const TSystemOptions &options) {
    TBarWidthModes modes;
    modes.AlternativeBarWidths = options.SystemOptionEnabled(kAlternativeBarWidthMode);
    modes.ThinBars = options.SystemOptionEnabled(kThinBarMode);
    return modes;
}

bool IsCommonlyAvailableBarWidth(int32_t thickness, int32_t width, char gradePrefix, int32_t gradeNumber,
                                 bool metric, const TBarWidthModes &modes) {
    // The tables match exactly, so rounding decides: 51 mm is 32.13 sixteenths and becomes 32, a
    // listed 2 in, while 50 mm is 31.50, just under the half, becomes 31 and is in no row.
    if (metric)
        width = MillimetresToSixteenths(width);
    // Gauge rows must come first: their codes, 219 to 225, are larger than kThinBarFirstThickness,
    // so the thin-bar test below would reject them as thick bars.
    if (const TBarWidthRow *row = FindRow(kGaugeRows, thickness))
        return Lists(row, width);
    if (modes.AlternativeBarWidths) {
        const TBarWidthRow *row = FindRow(kAlternativeRows, thickness);
        // With A572 a 1/8 in bar fails here even at a listed width such as 32; with A36 it goes on
        // to the width test.
        if (row && row->A36Only && !(gradePrefix == 'A' && gradeNumber == 36))
            return false;
        return Lists(row, width);
    }
    // Reached only with the alternative mode off, which is why that mode overrides this one. A 1
    // in bar (16) still passes on to the standard rows.
    if (modes.ThinBars && thickness >= kThinBarFirstThickness)
        return false;
    return Lists(FindRow(kStandardRows, thickness), width);
}

} // namespace twk
