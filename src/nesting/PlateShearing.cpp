#include "nesting/PlateShearing.h"

#include "core/Folders.h"

namespace twk {

std::string ShearingThresholdsFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return DataFolderPath(dataRoot, folderNumber) + "/ShearingThresholds." + JobNumberSuffix(jobNumber);
}

} // namespace twk
