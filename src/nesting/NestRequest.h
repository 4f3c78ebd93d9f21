#pragma once
// One nest as Begin Nest asks for it: what to nest, where the lineal stocks come from, how
// hard and on how many cores to work, where the work files go and which job. The launch
// dialog builds it once (MakeNestRequest in nesting/NestLaunch.h); the engine, both modules
// and the inventory update read it and never change it, so a worker thread sees exactly
// what the user chose.
#include "core/Globals.h"
#include "core/JobCommit.h"

#include <cstdint>
#include <string>

namespace twk {

struct TNestRequest {
    // The open job (level 1) and the stock lists the dialog holds at levels 2 and 3: the
    // in-house list, or the supplier list when it is the only source, then the supplier
    // list after the in-house one.
    std::string DataRoot;
    TFolderAndJobCombo Job;
    TFolderAndJobCombo StockList;
    TFolderAndJobCombo SupplierList;

    TTypesToNest TypesToNest = TTypesToNest::LinealAndPlate;

    TInventorySource InventorySource = TInventorySource::StandardStocks;
    bool RemoveInHouseStocks = false;
    TInventoryAddBackMode InventoryAddBackMode = TInventoryAddBackMode::NoDrops;
    int32_t MinDropLengthToAddBackInFeet = 5;
    std::string InventoryDriveAndPath;
    std::string InHouseInventoryJobFilenameSuffix;
    std::string SupplierStockJobFilenameSuffix;

    int32_t IntensityLevel = 3;
    // As chosen; the engine runs 1 or 3 (NormalizedNumThreads).
    int32_t NumThreads = 1;

    // The folder of all work files of the nest, and the stocks file the length module
    // writes there for the inventory update.
    std::string NestingWorkFolder;
    std::string StocksFileName;
    // The run's session tag, which the work files carry.
    std::string SessionTag;
    // The renames, deletions and folder flushes of the commits that follow the nest (the
    // inventory update, the sort of the job): the session's.
    TJobFileOperations *JobFileOperations = &ProgramJobFileOperations();

    const std::string &JobDirectory() const { return Job.Folder.WorkingDirectory; }
    const std::string &JobFilenameSuffix() const { return Job.Job.FilenameSuffix; }
};

} // namespace twk
