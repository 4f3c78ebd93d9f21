/*
 * Builds the path under which a job's printout settings are kept in its folder.
 */
#include "reports/PrintoutSettings.h"

#include "core/Folders.h"

namespace twk {

std::string PrintInfoFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return DataFolderPath(dataRoot, folderNumber) + "/PrntInfo." + JobNumberSuffix(jobNumber);
}

} // namespace twk
