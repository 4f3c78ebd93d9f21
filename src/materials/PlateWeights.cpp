/*
 * Turns a thickness code, a width and a grade into pounds per foot of length, and a width and
 * thickness into a section perimeter. The grade's metal class picks the source: aluminium and
 * stainless plate read pounds per square foot from tables, while carbon steel plate is computed
 * from its density in sixteenths and read from the gauge table in gauges. That value is multiplied
 * by the width from SizeToFeet, where metric widths are converted. A missing entry gives 0 at the
 * lookup and stays 0 through the multiplication.
 */
#include "materials/PlateWeights.h"

#include "core/MaterialItemHelpers.h"
#include "core/Math2.h"
#include "materials/Gages.h"
#include "materials/PlateWeightTables.h"

namespace twk {
namespace {

constexpr double SteelDensity = 490.0; // lb per cubic foot

bool IsGaugeCode(uint8_t code) {
    return code >= GaugeCodeBase && code <= GaugeCodeBase + MaxGaugeNumber;
}

const PlateSixteenthsRow *FindSixteenthsRow(uint8_t code) {
    for (const PlateSixteenthsRow &row : PlateSixteenthsWeightTable())
        if (row.Sixteenths == code)
            return &row;
    return nullptr;
}

// Rows hold the bare gauge number, so the base comes off first: code 221 looks for gauge 12.
// Callers test IsGaugeCode beforehand.
const PlateGaugeRow *FindGaugeRow(uint8_t code) {
    for (const PlateGaugeRow &row : PlateGaugeWeightTable())
        if (row.Gauge == code - GaugeCodeBase)
            return &row;
    return nullptr;
}

int AluminiumPlateColumn(int32_t grade) {
    switch (grade) {
    case 1100:
    case 6061:
    case 6063:
        return PlateAl1100_6061_6063;
    case 5005:
    case 5052:
    case 5454:
        return PlateAl5005_5052_5454;
    case 5083:
    case 5086:
    case 5456:
        return PlateAl5083_5086_5456;
    case 3003:
        return PlateAl3003;
    case 2017:
    case 2024:
    case 7075:
        return PlateAl2017_2024_7075;
    default:
        // Not a column: AluminiumPlateValue has to test for it before indexing the row.
        return -1;
    }
}

// Pounds per square foot of aluminium plate; 0 without an entry.
double AluminiumPlateValue(uint8_t code, int32_t grade) {
    if (IsGaugeCode(code)) {
        const PlateGaugeRow *row = FindGaugeRow(code);
        if (!row)
            return 0;
        // Only these two alloys have gauge columns, so 5052 in a gauge gives 0 although it has a
        // column in sixteenths.
        if (grade == 3003)
            return row->Aluminium3003;
        if (grade == 6061)
            return row->Aluminium6061;
        return 0;
    }
    const int column = AluminiumPlateColumn(grade);
    const PlateSixteenthsRow *row = FindSixteenthsRow(code);
    return column >= 0 && row ? row->Aluminium[column] : 0;
}

// Serves whatever is neither aluminium nor carbon steel. In sixteenths these classes share one
// column; only gauges split off the 400 class.
double StainlessPlateValue(uint8_t code, int32_t metalClass) {
    if (IsGaugeCode(code)) {
        const PlateGaugeRow *row = FindGaugeRow(code);
        if (!row)
            return 0;
        return metalClass == Stainless400Class ? row->Stainless400 : row->Stainless200And300;
    }
    const PlateSixteenthsRow *row = FindSixteenthsRow(code);
    return row ? row->Stainless : 0;
}

double RoundFlatWeight(double weight) {
    return RoundToDecimals(weight, weight < 10 ? 3 : 2);
}

} // namespace

double SizeToFeet(int32_t value, bool metric) {
    if (!metric)
        return value / 192.0;
    // Ten-thousandths of an inch, rounded to the nearest (halves away from zero).
    const int64_t scaled = static_cast<int64_t>(value) * 100000000;
    // A millimetre is 10000 / 25.4 ten-thousandths, the same ratio as 100000000 / 254000. For 25
    // mm the quotient is 9842 and the remainder 132000; doubled, that passes 254000, so the result
    // is 9843. The remainder takes the sign of the value, hence the second test below.
    int64_t tenThousandths = scaled / 254000;
    const int64_t remainder = scaled % 254000;
    if (2 * remainder >= 254000)
        ++tenThousandths;
    else if (2 * remainder <= -254000)
        --tenThousandths;
    return tenThousandths / 120000.0;
}

double PlatePerimeterFeet(uint8_t thicknessCode, int32_t width, bool metric, double &perimeter) {
    const double t = thicknessCode < GaugeCodeBase ? thicknessCode / 192.0 : 0.0;
    perimeter = 2 * SizeToFeet(width, metric) + 2 * t;
    return perimeter;
}

double BarPerimeterFeet(int32_t width, uint8_t thicknessCode, bool metric, double &perimeter) {
    return PlatePerimeterFeet(thicknessCode, width, metric, perimeter);
}

double PlateWeightPerFoot(uint8_t thicknessCode, int32_t width, int32_t grade, bool metric) {
    const double w = SizeToFeet(width, metric);
    const int32_t metalClass = GradeMetalClass(grade);
    double weight = 0;
    if (metalClass == AluminumClass) {
        weight = AluminiumPlateValue(thicknessCode, grade) * w;
    } else if (metalClass == CarbonSteelClass) {
        if (IsGaugeCode(thicknessCode)) {
            const PlateGaugeRow *row = FindGaugeRow(thicknessCode);
            weight = row ? row->Steel * w : 0;
        } else {
            // For code 4 and a 12 in width, 4 / 192 * 490 * 1 is 10.208, which rounds to 10.21.
            weight = thicknessCode / 192.0 * SteelDensity * w;
        }
    } else {
        weight = StainlessPlateValue(thicknessCode, metalClass) * w;
    }
    return RoundFlatWeight(weight);
}

double CheckeredPlateWeightPerFoot(uint8_t thicknessCode, int32_t width, int32_t grade, bool metric) {
    const int32_t metalClass = GradeMetalClass(grade);
    const CheckeredPlateRow *row = nullptr;
    // Gauge codes are compared raw here, without taking off GaugeCodeBase. The loop runs to the
    // end, so a later row with the same code would win.
    for (const CheckeredPlateRow &r : CheckeredPlateWeightTable())
        if (r.ThicknessCode == thicknessCode)
            row = &r;
    if (!row)
        return 0;
    int32_t hundredths = 0;
    if (metalClass == AluminumClass) {
        switch (grade) {
        case 3003:
            hundredths = row->Aluminium3003;
            break;
        case 5052:
            hundredths = row->Aluminium5052;
            break;
        case 5086:
            hundredths = row->Aluminium5086;
            break;
        case 6061:
            hundredths = row->Aluminium6061;
            break;
        default:
            hundredths = 0;
            break;
        }
    } else if (metalClass == Stainless300Class && thicknessCode >= 2 && thicknessCode <= 4) {
        hundredths = row->Stainless300;
    } else {
        hundredths = row->Steel;
    }
    return hundredths / 100.0 * SizeToFeet(width, metric);
}

double BarWeightPerFoot(uint8_t thicknessCode, int32_t width, int32_t grade, bool metric) {
    if (GradeMetalClass(grade) == AluminumClass)
        return PlateWeightPerFoot(thicknessCode, width, grade, metric);
    // Every class but aluminium gets the steel density here, stainless included, and no weight
    // table is read. The gauge table gives inches, hence the 12.
    const double t = IsGaugeCode(thicknessCode) ? GaugeThicknessTableB(thicknessCode - GaugeCodeBase) / 12.0
                                                : thicknessCode / 192.0;
    return RoundFlatWeight(t * SteelDensity * SizeToFeet(width, metric));
}

} // namespace twk
