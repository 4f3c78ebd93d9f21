#pragma once
// The bar widths a supplier commonly stocks for each bar thickness: the plate-to-bar
// conversion makes a bar only of such a width when asked to. Two installation modes
// (Options.Ini) change the table: the alternative bar-width mode replaces the standard rows
// by the alternative ones, and the thin-bar mode drops the standard rows of 1 1/8 inch and
// thicker. The gauge rows hold in every mode.
#include "core/SystemOptions.h"

#include <cstdint>

namespace twk {

struct TBarWidthModes {
    bool AlternativeBarWidths = false;
    // No effect while AlternativeBarWidths is on.
    bool ThinBars = false;
};

// The modes as the installation's options set them.
TBarWidthModes BarWidthModesInForce(const TSystemOptions &options);

// thickness: sixteenths or a gauge code (209..247), compared as stored; width: sixteenths,
// or whole millimetres when metric (turned into the nearest sixteenth). The alternative rows
// of 1/8 and 3/16 inch hold only for grade A36.
bool IsCommonlyAvailableBarWidth(int32_t thickness, int32_t width, char gradePrefix, int32_t gradeNumber,
                                 bool metric, const TBarWidthModes &modes);
} // namespace twk
