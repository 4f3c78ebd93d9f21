#pragma once
// The nested labels' type chooser: the types alone.
#include "reports/ui/TSelectNestedTypesToPrint.h"

namespace twk {

class TSelectNestedTypesToPrintOnLabels : public TSelectNestedTypesToPrint {
    Q_OBJECT

public:
    explicit TSelectNestedTypesToPrintOnLabels(TPrintoutInfo &info, QWidget *owner = nullptr);
};

} // namespace twk
