#include "nesting/BuyListGenerator.h"

#include "core/Folders.h"

namespace twk {

std::string BuyListOptionsFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return DataFolderPath(dataRoot, folderNumber) + "/BuyList" + JobNumberSuffix(jobNumber) + ".Def";
}

} // namespace twk
