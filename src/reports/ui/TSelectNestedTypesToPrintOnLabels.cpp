#include "reports/ui/TSelectNestedTypesToPrintOnLabels.h"

namespace twk {

TSelectNestedTypesToPrintOnLabels::TSelectNestedTypesToPrintOnLabels(QWidget *owner)
    : TSelectNestedTypesToPrint("Select Material Types to Print on Nested Labels", owner) {
    FormCreate();
}

} // namespace twk
