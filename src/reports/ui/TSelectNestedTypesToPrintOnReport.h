#pragma once
// The nested report's type chooser: the types, and whether the stock summaries of the
// types left out are printed anyway.
#include "reports/ui/TSelectNestedTypesToPrint.h"

namespace twk {

class TSelectNestedTypesToPrintOnReport : public TSelectNestedTypesToPrint {
    Q_OBJECT

public:
    explicit TSelectNestedTypesToPrintOnReport(TPrintoutInfo &info, QWidget *owner = nullptr);

    QGroupBox *grpExcludedSummaries = nullptr;
    QCheckBox *cbPrintSummariesForExludedTypes = nullptr;

    void FormCreate() override;
    void bOkClick() override;
};

} // namespace twk
