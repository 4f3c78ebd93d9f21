#pragma once
// Length-nesting values: the names of the job's file and of the default.
#include <string>

namespace twk {

// The folder's data directory, "/LenVals." and the job suffix (LenVals._0012). It ends with
// the suffix, so the upgrade can derive the older releases' names from it.
std::string LengthNestingValuesFilePath(const std::string &dataRoot, int folderNumber, int jobNumber);
// The system-wide default: the data root and "/Nestvals.Len".
std::string DefaultLengthNestingValuesFileName(const std::string &dataRoot);

} // namespace twk
