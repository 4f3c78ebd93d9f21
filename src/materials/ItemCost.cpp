/*
 * Prices an item line: one function picks the price unit, another gathers the width and length,
 * and a switch applies the unit's formula. Sizes are in the job's units and are converted to feet
 * for the foot-based prices.
 */
#include "materials/ItemCost.h"

#include "materials/PlateWeights.h"

namespace twk {

void ExtendItemCost(TPriceUnitInteger unit, bool metric, int32_t quantity, int32_t width, int32_t length,
                    double weight, double price, double &cost) {
    const double q = quantity;
    switch (unit) {
    case puEach:
        cost = price * q;
        break;
    case pu100:
        cost = (price * q) / 100;
        break;
    // Weight prices do not multiply by quantity, so weight must already cover the whole line. Per
    // hundredweight, 1200 lb at 50 costs 600.
    case puLb:
        cost = price * weight;
        break;
    case puCWT:
        cost = (price * weight) / 100;
        break;
    case puFt:
        cost = (price * q) * SizeToFeet(length, metric);
        break;
    case puSqFt:
        cost = ((price * q) * SizeToFeet(width, metric)) * SizeToFeet(length, metric);
        break;
    // An unknown unit leaves cost as the caller set it; ItemLineCost starts it at 0.
    default:
        break;
    }
}

TPriceUnitInteger ItemPriceUnit(const TMaterialItem &item, const TPriceUnitArray &units) {
    const int type = item.MaterialType;
    // Description items carry their unit in the low byte of Camber. For the others the type is
    // checked before it indexes the array.
    if (IsDescriptionType(type))
        return static_cast<TPriceUnitInteger>(item.Camber & 0xFF);
    return IsValidMaterialType(type) ? units[type] : puError;
}

double ItemLineCost(TPriceUnitInteger unit, bool metric, const TMaterialItem &item, int32_t quantity,
                    double lineWeight, double price) {
    const int type = item.MaterialType;
    const int32_t width = IsPlateNestingType(type) ? item.Desc2 : type == mtBar ? item.Desc1 : 0;
    double cost = 0;
    ExtendItemCost(unit, metric, quantity, width, item.ItemLength, lineWeight, price, cost);
    return cost;
}

} // namespace twk
