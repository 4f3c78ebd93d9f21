#pragma once
// Extended estimating values: the name of the job's file.
#include <string>

namespace twk {

// The folder's data directory, "/ExtdEst." and the job suffix. It ends with the suffix,
// so the upgrade can derive the older release's name from it.
std::string ExtendedEstimatingFilePath(const std::string &dataRoot, int folderNumber, int jobNumber);

} // namespace twk
