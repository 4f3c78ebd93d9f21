#pragma once
// Buy-list options: the name of the job's file.
#include <string>

namespace twk {

// The folder's data directory, "/BuyList", the job suffix and ".Def" (BuyList_0012.Def).
std::string BuyListOptionsFileName(const std::string &dataRoot, int folderNumber, int jobNumber);

} // namespace twk
