#pragma once
// Printout settings: the name of the job's file.
#include <string>

namespace twk {

// The folder's data directory, "/PrntInfo." and the job suffix. It ends with the suffix,
// so the upgrade can derive the older release's name from it.
std::string PrintInfoFileName(const std::string &dataRoot, int folderNumber, int jobNumber);

} // namespace twk
