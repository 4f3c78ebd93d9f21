/*
 * Reads the inches-first switch from the options and maps a choice index to its letter; 0 takes
 * the default branch.
 */
#include "mainwindow/DimensionSystem.h"

#include "core/SystemOptions.h"

namespace twk {

bool InchesFirstDimensionMode(const TSystemOptions &options) {
    return options.SystemOptionEnabled(kInchesFirstDimensionMode);
}

char DimensionSystemLetter(int index) {
    switch (index) {
    case 1:
        return 'I';
    case 2:
        return 'M';
    default:
        return 'E';
    }
}

} // namespace twk
