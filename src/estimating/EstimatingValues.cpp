#include "estimating/EstimatingValues.h"

#include "core/Folders.h"

namespace twk {

std::string ExtendedEstimatingFilePath(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return DataFolderPath(dataRoot, folderNumber) + "/ExtdEst." + JobNumberSuffix(jobNumber);
}

} // namespace twk
