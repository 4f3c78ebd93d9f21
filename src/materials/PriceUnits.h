#pragma once
// The job's price units in Estimate.Def, item costs and the price-units dialog's checks.
#include "core/Globals.h"
#include "core/PriceUnit.h"
#include "materials/ItemCost.h"

#include <cstdint>
#include <string>
#include <vector>

namespace twk {

class Prompt;

// "Estimate.Def" in the data root: 24 bytes, the unit of material types 1..24.
std::string EstimatingDefaultsFileName(const std::string &dataRoot);
// One attempt each, no retries. A failure shows its error box and nothing is raised; after a
// failed read every unit is puError (shown "Error"), so the caller can go on.
bool ReadEstimatingDefaults(const std::string &dataRoot, TPriceUnitArray &units, Prompt &prompt);
bool WriteEstimatingDefaults(const std::string &dataRoot, const TPriceUnitArray &units, Prompt &prompt);
void CopyPriceUnits(const TPriceUnitArray &source, TPriceUnitArray &destination);

// ---- The price-units dialog ----------------------------------------------------------

// The names a row of material type k can be set to: Each, 100, Lb., CWT and Foot, and Sq Ft
// for plates, checkered plates, bar grating and bars.
std::vector<std::string> PriceUnitChoices(int materialType);
// True when the unit named in any row (rows in type order 1..24) differs from the array.
bool PriceUnitsWereChanged(const std::vector<std::string> &rowValues, const TPriceUnitArray &units);

inline constexpr char SavePriceUnitChangesQuestion[] =
    "Changes have been made to the price units.  Do you want to save these changes?";
inline constexpr char DiscardPriceUnitChangesQuestion[] =
    "Changes have been made to the price units.  If you cancel now, the changes will be lost.  "
    "Are you sure you want to cancel?\r\n\r\nClick Yes to cancel this dialog and discard changes, or click No "
    "remain in this dialog.";

} // namespace twk
