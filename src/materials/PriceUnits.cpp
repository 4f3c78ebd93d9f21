/*
 * Loads and saves the price unit of each material type as one byte per type in a small binary
 * file, and supports the dialog that edits them. Unit arrays are indexed from 1 by material type,
 * while file bytes and dialog rows count from 0, so the code shifts by one between them.
 */
#include "materials/PriceUnits.h"

#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <fstream>

namespace twk {

std::string EstimatingDefaultsFileName(const std::string &dataRoot) { return dataRoot + "/Estimate.Def"; }

bool ReadEstimatingDefaults(const std::string &dataRoot, TPriceUnitArray &units, Prompt &prompt) {
    const std::string name = EstimatingDefaultsFileName(dataRoot);
    // Done before the file is opened, so both failures below leave puError instead of the caller's
    // old units.
    for (int type = 1; type <= MaterialTypeCount; ++type)
        units[type] = puError;
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        prompt.ShowError(
            std::string("Some problem occurred in opening the stream to read the following file: ") +
            DoubleLineBreak + name);
        return false;
    }
    char bytes[MaterialTypeCount];
    // A file that is too short fails here, before any unit is stored; bytes past the last type are
    // not read.
    if (!in.read(bytes, MaterialTypeCount)) {
        prompt.ShowError("A stream was successfully opened for the " + name +
                         " file, but a problem was encounted while reading from it.");
        return false;
    }
    // Going through unsigned char keeps a byte of 128 or more from turning negative where char is
    // signed.
    for (int type = 1; type <= MaterialTypeCount; ++type)
        units[type] = static_cast<TPriceUnitInteger>(static_cast<unsigned char>(bytes[type - 1]));
    return true;
}

bool WriteEstimatingDefaults(const std::string &dataRoot, const TPriceUnitArray &units, Prompt &prompt) {
    const std::string name = EstimatingDefaultsFileName(dataRoot);
    std::string bytes;
    for (int type = 1; type <= MaterialTypeCount; ++type)
        bytes.push_back(static_cast<char>(units[type]));
    try {
        SafeSaveBytes(name, bytes);
    } catch (const TwkError &) {
        prompt.ShowError(
            std::string("Some problem occurred in opening the stream to write the following file: ") +
            DoubleLineBreak + name);
        return false;
    }
    return true;
}

void CopyPriceUnits(const TPriceUnitArray &source, TPriceUnitArray &destination) {
    for (int type = 1; type <= MaterialTypeCount; ++type)
        destination[type] = source[type];
}

std::vector<std::string> PriceUnitChoices(int materialType) {
    std::vector<std::string> names;
    for (TPriceUnitInteger unit : {puEach, pu100, puLb, puCWT, puFt})
        names.push_back(PriceUnitName(unit, false, false));
    // Added last, so the first five choices keep their positions for every type.
    if (IsPlateNestingType(materialType) || materialType == mtBar)
        names.push_back(PriceUnitName(puSqFt, false, false));
    return names;
}

bool PriceUnitsWereChanged(const std::vector<std::string> &rowValues, const TPriceUnitArray &units) {
    // Rows beyond the last type are ignored and types without a row are not compared, so an empty
    // list counts as unchanged.
    for (std::size_t row = 0; row < rowValues.size() && row < std::size_t(MaterialTypeCount); ++row)
        if (PriceUnitFromName(rowValues[row]) != units[static_cast<int>(row) + 1])
            return true;
    return false;
}

} // namespace twk
