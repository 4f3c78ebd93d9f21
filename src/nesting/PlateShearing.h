#pragma once
// Shearing thresholds: the name of the job's file.
#include <string>

namespace twk {

// The folder's data directory, "/ShearingThresholds." and the job suffix.
std::string ShearingThresholdsFileName(const std::string &dataRoot, int folderNumber, int jobNumber);

} // namespace twk
