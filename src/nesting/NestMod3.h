#pragma once
// Plate-nesting stock list: the name of the job's file.
#include <string>

namespace twk {

// The folder's data directory, "/PlatVals." and the job suffix. It ends with the suffix.
std::string PlateNestingValuesFileName(const std::string &dataRoot, int folderNumber, int jobNumber);

} // namespace twk
