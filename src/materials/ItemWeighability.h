#pragma once
// Whether an item's size values lead to a known weight: the entry forms refuse an item whose size
// is unknown, and the standardise-descriptions commands ask it too. Keeps no state.
#include "core/Globals.h"

namespace twk {

// metric: the job's dimensions are millimetres (widths and lengths of plate, bar and grating);
// customAluminumIBeamSizes: the installation's switch of that name.
bool ItemWeightComputable(const TMaterialItem &item, bool metric, bool customAluminumIBeamSizes);

} // namespace twk
