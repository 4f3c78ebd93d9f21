/*
 * Turns price units into names and back, keeps the default unit of each material type on disk, and
 * extends a price into the cost of an item line. The defaults file is one byte per type in type
 * order, and reading it fills the array from which an item's unit is taken. That unit, with the
 * quantity, size and line weight, then decides the cost formula. Another pair of functions packs a
 * weight into the last six characters of the remarks and unpacks it.
 */
#include "estimating/PriceUnits.h"

#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "materials/PlateWeights.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <fstream>

namespace twk {

// Compares against the upper-case, trimmed form of each name, so case and trailing blanks don't
// matter but leading blanks do: "sq ft  " gives puSqFt. Text that matches no unit, blank text
// included, gives puError.
TPriceUnitInteger PriceUnitFromName(const std::string &text) {
    const std::string key = AsciiUpperCase(TrimTrailingBlanks(text));
    for (TPriceUnitInteger unit : {puEach, pu100, puLb, puCWT, puFt, puSqFt})
        if (key == PriceUnitName(unit, true, false))
            return unit;
    return puError;
}

// Each name is padded to five characters, so names kept with their trailing blanks line up in a
// column.
std::string PriceUnitName(TPriceUnitInteger unit, bool upperCase, bool keepTrailingBlanks) {
    std::string name;
    switch (unit) {
    case puEach:
        name = "Each ";
        break;
    case pu100:
        name = "100  ";
        break;
    case puLb:
        name = "Lb.  ";
        break;
    case puCWT:
        name = "CWT  ";
        break;
    case puFt:
        name = "Foot ";
        break;
    case puSqFt:
        name = "Sq Ft";
        break;
    default:
        name = "Error";
        break;
    }
    if (upperCase)
        name = AsciiUpperCase(name);
    if (!keepTrailingBlanks)
        name = TrimTrailingBlanks(name);
    return name;
}

// Positions are 1-based: 25-28 hold the whole part and 29-30 the hundredths. "001250" gives whole
// 12, hundredths 50 and weight 12.5.
void ReadMiscWeightDigits(const remarks_type &remarks, int32_t &whole, int32_t &hundredths, double &weight) {
    const auto digit = [&](int position) {
        return static_cast<int32_t>(static_cast<unsigned char>(remarks[position - 1])) - '0';
    };
    whole = digit(25) * 1000 + digit(26) * 100 + digit(27) * 10 + digit(28);
    hundredths = digit(29) * 10 + digit(30);
    weight = whole + hundredths / 100.0;
}

std::string EstimatingDefaultsFileName(const std::string &dataRoot) { return dataRoot + "/Estimate.Def"; }

bool ReadEstimatingDefaults(const std::string &dataRoot, TPriceUnitArray &units) {
    const std::string name = EstimatingDefaultsFileName(dataRoot);
    // Set before the file is opened, so a failed read leaves puError for every type rather than
    // units from an earlier call.
    for (int type = 1; type <= MaterialTypeCount; ++type)
        units[type] = puError;
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        ShowErrorBox(std::string("Some problem occurred in opening the stream to read the following file: ") +
                     DoubleLineBreak + name);
        return false;
    }
    char bytes[MaterialTypeCount];
    if (!in.read(bytes, MaterialTypeCount)) {
        ShowErrorBox("A stream was successfully opened for the " + name +
                     " file, but a problem was encounted while reading from it.");
        return false;
    }
    for (int type = 1; type <= MaterialTypeCount; ++type)
        units[type] = static_cast<TPriceUnitInteger>(static_cast<unsigned char>(bytes[type - 1]));
    return true;
}

bool WriteEstimatingDefaults(const std::string &dataRoot, const TPriceUnitArray &units) {
    const std::string name = EstimatingDefaultsFileName(dataRoot);
    std::string bytes;
    for (int type = 1; type <= MaterialTypeCount; ++type)
        bytes.push_back(static_cast<char>(units[type]));
    // The bytes are complete before the save starts. A TwkError becomes a message and a false
    // result; other exceptions pass to the caller.
    try {
        SafeSaveBytes(name, bytes);
    } catch (const TwkError &) {
        ShowErrorBox(std::string("Some problem occurred in opening the stream to write the following file: ") +
                     DoubleLineBreak + name);
        return false;
    }
    return true;
}

void CopyPriceUnits(const TPriceUnitArray &source, TPriceUnitArray &destination) {
    for (int type = 1; type <= MaterialTypeCount; ++type)
        destination[type] = source[type];
}

// The inverse of ReadMiscWeightDigits. The digits come out right only for whole 0..9999 and
// hundredths 0..99; resize first pads or cuts the text so that the fixed positions exist.
void StoreMiscWeightDigits(std::string &text, int32_t whole, int32_t hundredths) {
    text.resize(RemarksLength, ' ');
    text[24] = static_cast<char>('0' + whole / 1000);
    text[25] = static_cast<char>('0' + (whole % 1000) / 100);
    text[26] = static_cast<char>('0' + (whole % 100) / 10);
    text[27] = static_cast<char>('0' + whole % 10);
    text[28] = static_cast<char>('0' + hundredths / 10);
    text[29] = static_cast<char>('0' + hundredths % 10);
}

// The weight must already cover the whole quantity, because the two weight units don't multiply by
// it. At pu100, 250 pieces at 12.00 cost 30.00.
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
    // An unknown unit leaves cost as the caller set it.
    default:
        break;
    }
}

std::vector<std::string> PriceUnitChoices(int materialType) {
    std::vector<std::string> names;
    for (TPriceUnitInteger unit : {puEach, pu100, puLb, puCWT, puFt})
        names.push_back(PriceUnitName(unit, false, false));
    // Square feet need a width, and ItemLineCost has one only for these types; for others the cost
    // would be zero.
    if (IsPlateNestingType(materialType) || materialType == mtBar)
        names.push_back(PriceUnitName(puSqFt, false, false));
    return names;
}

bool PriceUnitsWereChanged(const std::vector<std::string> &rowValues, const TPriceUnitArray &units) {
    // Row 0 is type 1. Surplus rows are ignored, and types without a row count as unchanged.
    for (std::size_t row = 0; row < rowValues.size() && row < std::size_t(MaterialTypeCount); ++row)
        if (PriceUnitFromName(rowValues[row]) != units[static_cast<int>(row) + 1])
            return true;
    return false;
}

TPriceUnitInteger ItemPriceUnit(const TMaterialItem &item, const TPriceUnitArray &units) {
    const int type = item.MaterialType;
    // Items of description types carry their own unit in the low byte of Camber, so the defaults
    // don't apply to them.
    if (IsDescriptionType(type))
        return static_cast<TPriceUnitInteger>(item.Camber & 0xFF);
    return IsValidMaterialType(type) ? units[type] : puError;
}

double ItemLineCost(TPriceUnitInteger unit, bool metric, const TMaterialItem &item, int32_t quantity,
                    double lineWeight, double price) {
    const int type = item.MaterialType;
    const int32_t width = IsPlateNestingType(type) ? item.Desc2 : type == mtBar ? item.Desc1 : 0;
    // Stays zero when the unit is puError, since ExtendItemCost then assigns nothing.
    double cost = 0;
    ExtendItemCost(unit, metric, quantity, width, item.ItemLength, lineWeight, price, cost);
    return cost;
}

} // namespace twk
