#include "nesting/NestMod3.h"

#include "core/Folders.h"

namespace twk {

std::string PlateNestingValuesFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return DataFolderPath(dataRoot, folderNumber) + "/PlatVals." + JobNumberSuffix(jobNumber);
}

} // namespace twk
