#pragma once
// The length-nesting module: cuts the open job's lineal items from stock lengths and
// writes the length result file. It runs on the user-interface thread or on a worker and
// talks to the engine only through its TNestingEngineLink (nesting/NestingEngine.h).
#include "core/Globals.h"
#include "nesting/NestingEngine.h"

#include <string>

namespace twk {

struct TLengthNestingInput {
    std::string JobDirectory;
    std::string JobFilenameSuffix;
    std::string InventoryDriveAndPath;
    std::string InHouseInventoryJobFilenameSuffix;
    std::string SupplierStockJobFilenameSuffix;
    std::string StocksFileName;
    int32_t IntensityLevel = 3;
    TInventorySource InventorySource = TInventorySource::StandardStocks;
    bool RemoveInHouseStocks = false;
    TInventoryAddBackMode InventoryAddBackMode = TInventoryAddBackMode::NoDrops;
    int32_t MinDropLengthToAddBackInFeet = 5;
};

// One run of the module. Answers UpdateInventory: true when in-house stocks were used and
// are to be taken out of the inventory. An abort is seen through link.Aborted(); file
// failures raise.
bool NestLengths(const TLengthNestingInput &input, TNestingEngineLink &link);

} // namespace twk
