/*
 * Computes the weight per foot and the surface area of a bar grating piece. The type code is first
 * resolved to its text and bar spacings, then the text and the bearing bar size select a table
 * value. That value gives the weight, and the cross-bar size found with it feeds the area. An
 * unknown type, another metal or a missing entry ends the calculation with found false.
 */
#include "materials/GratingWeights.h"

#include "core/MaterialItemHelpers.h"
#include "core/Math2.h"
#include "materials/GratingWeightTables.h"
#include "materials/PlateWeights.h"
#include "materials/SizeLookup.h"

#include <string>

namespace twk {
namespace {

// The table value of a type on a bearing bar, and the row's cross-bar size; 0 when the table has
// no row or no entry.
double GratingTableValue(int32_t depth, int32_t thickness, const std::string &type, int32_t &crossBar) {
    // The first row with the bar's depth and thickness decides; if it lacks the type the result is
    // 0 and no further row is tried. crossBar is then already set, so callers must judge success
    // by the value.
    crossBar = 0;
    const std::span<const char *const> thinTypes = ThinBarGratingTypes();
    for (const GratingThinBarRow &row : ThinBarGratingRows()) {
        if (row.Depth != depth || row.Thickness != thickness)
            continue;
        crossBar = row.CrossBar;
        for (std::size_t i = 0; i < thinTypes.size(); ++i)
            if (type == thinTypes[i])
                return row.Values[i];
        return 0;
    }
    const std::span<const GratingThickBarColumn> columns = ThickBarGratingColumns();
    for (const GratingThickBarRow &row : ThickBarGratingRows()) {
        if (row.Depth != depth || row.Thickness != thickness)
            continue;
        crossBar = row.CrossBar;
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (type == columns[i].Type || (columns[i].AlsoType && type == columns[i].AlsoType))
                return row.Values[i];
        return 0;
    }
    return 0;
}

} // namespace

void GratingWeightAndArea(int32_t bearingBarCode, int32_t width, int32_t gratingTypeCode, int32_t length,
                          int32_t grade, bool metric, double &weight, double &area, bool &found) {
    found = false;
    weight = 0;
    area = 0;
    const int32_t metalClass = GradeMetalClass(grade);
    // 2003 splits into depth 20 and thickness 3, so the thickness must stay below 100.
    const int32_t depth = bearingBarCode / 100;
    const int32_t thickness = bearingBarCode % 100;
    const double w = SizeToFeet(width, metric);
    const double L = SizeToFeet(length, metric);

    std::string type;
    int32_t code = gratingTypeCode;
    double bearingBarSpacing = 0;
    double crossBarSpacing = 0;
    bool typeFound = false;
    LookupGratingType(type, code, false, bearingBarSpacing, crossBarSpacing, typeFound);
    if (!typeFound)
        return;

    int32_t crossBar = 0;
    const double value =
        metalClass == CarbonSteelClass ? GratingTableValue(depth, thickness, type, crossBar) : 0.0;
    // Pounds per square foot times the width in feet gives pounds per foot of length: 10 on a 3 ft
    // width is 30.
    weight = value * w;
    if (!(weight > 0))
        return;

    found = true;
    // The spacings are in inches, hence the division by 12. Bearing bars are counted across the
    // width, cross bars along the length: 3 ft at 1.5 in. gives 24 bars.
    const double bearingBars = RoundToDecimals(w / (bearingBarSpacing / 12), 0, true);
    const double crossBars = RoundToDecimals(L / (crossBarSpacing / 12), 0, true);
    // Bar perimeters are always in sixteenths, whatever the job's units.
    double bearingBarPerimeter = 0;
    double crossBarPerimeter = 0;
    BarPerimeterFeet(depth, static_cast<uint8_t>(thickness), false, bearingBarPerimeter);
    BarPerimeterFeet(crossBar, static_cast<uint8_t>(crossBar), false, crossBarPerimeter);
    // Bearing bars run the length and cross bars the width, so each perimeter is multiplied by the
    // other dimension than the one its count came from.
    area = bearingBarPerimeter * bearingBars * L + crossBarPerimeter * crossBars * w;
}

} // namespace twk
