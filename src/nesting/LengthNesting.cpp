#include "nesting/LengthNesting.h"

#include "core/Version.h"
#include "nesting/LengthOptimizer.h"

namespace twk {

// The open job is JobSlots 1; the stock lists are the jobs the launch dialog opened at
// levels 2 (the in-house list, or the supplier list when it is the only source) and 3
// (the supplier list after the in-house one). The module reads only their saved files.
bool NestLengths(const TLengthNestingInput &input, TNestingEngineLink &link) {
    TLengthNestingJob job;
    job.DataRoot = DataRoot;
    job.Job = JobSlots[1];
    job.StockList = JobSlots[2];
    job.SupplierList = JobSlots[3];
    job.NestingWorkFolder = NestingWorkFolder.empty() ? input.JobDirectory : NestingWorkFolder;
    job.Choices = input;
    return RunLengthNesting(job, link);
}

} // namespace twk
