#pragma once
// Plate-nesting stock list: the names of the job's file and of the default.
#include <string>

namespace twk {

// The folder's data directory, "/PlatVals." and the job suffix. It ends with the suffix.
std::string PlateNestingValuesFileName(const std::string &dataRoot, int folderNumber, int jobNumber);
// The system-wide default: the data root and "/Nestvals.Plt" (no trailing blank).
std::string DefaultPlateNestingValuesFileName(const std::string &dataRoot);

} // namespace twk
