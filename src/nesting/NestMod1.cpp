#include "nesting/NestMod1.h"

#include "core/Folders.h"

namespace twk {

std::string LengthNestingValuesFilePath(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return DataFolderPath(dataRoot, folderNumber) + "/LenVals." + JobNumberSuffix(jobNumber);
}

std::string DefaultLengthNestingValuesFileName(const std::string &dataRoot) { return dataRoot + "/Nestvals.Len"; }

} // namespace twk
