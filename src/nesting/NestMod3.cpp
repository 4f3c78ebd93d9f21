#include "nesting/NestMod3.h"

#include "core/Folders.h"

namespace twk {

std::string PlateNestingValuesFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return DataFolderPath(dataRoot, folderNumber) + "/PlatVals." + JobNumberSuffix(jobNumber);
}

std::string DefaultPlateNestingValuesFileName(const std::string &dataRoot) { return dataRoot + "/Nestvals.Plt"; }

} // namespace twk
