/*
 * Builds the shared chooser under the labels' title, then loads its boxes from the settings.
 */
#include "reports/ui/TSelectNestedTypesToPrintOnLabels.h"

namespace twk {

TSelectNestedTypesToPrintOnLabels::TSelectNestedTypesToPrintOnLabels(TPrintoutInfo &info, QWidget *owner)
    : TSelectNestedTypesToPrint("Select Material Types to Print on Nested Labels", info, owner) {
    FormCreate();
}

} // namespace twk
