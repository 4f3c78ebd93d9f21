/*
 * Sets the job's dimension letter and both flags together; 'E' clears both.
 */
#include "core/Workstation.h"

namespace twk {

void TOpenJob::SetDimensionSystem(char indicator) {
    DimensionSystemIndicator = indicator;
    MetricJob = indicator == 'M';
    InchesOnlyJob = indicator == 'I';
}

} // namespace twk
