/*
 * Extends the shared type chooser with a group holding one more option, placed in the layout the
 * base class reserves for it. Loading and storing are overridden to handle the extra flag and
 * leave the type flags to the base class.
 */
#include "reports/ui/TSelectNestedTypesToPrintOnReport.h"

#include "core/PrintoutSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace twk {

TSelectNestedTypesToPrintOnReport::TSelectNestedTypesToPrintOnReport(TPrintoutInfo &info, QWidget *owner)
    : TSelectNestedTypesToPrint("Select Material Types to Print on Nested Report", info, owner) {
    grpExcludedSummaries = new QGroupBox("Option to Print Summaries for Excluded Types", this);
    auto *group = new QVBoxLayout(grpExcludedSummaries);
    for (const char *line : {"If you choose to not print some material types, you may specify whether stock ",
                             "summaries for these omitted types should be printed anyway on the Nested ", "Report."})
        group->addWidget(new QLabel(line, grpExcludedSummaries));
    cbPrintSummariesForExludedTypes =
        new QCheckBox("Print stock summaries for material types that are omitted from report", grpExcludedSummaries);
    cbPrintSummariesForExludedTypes->setObjectName("cbPrintSummariesForExludedTypes");
    group->addWidget(cbPrintSummariesForExludedTypes);
    ExtraLayout->addWidget(grpExcludedSummaries);
    // Has to come last, as the override sets a check box created above. The base constructor could
    // not make this call, because virtual calls there do not reach this class.
    FormCreate();
}

void TSelectNestedTypesToPrintOnReport::FormCreate() {
    TSelectNestedTypesToPrint::FormCreate();
    cbPrintSummariesForExludedTypes->setChecked(Info.NestedReportPrintSummariesForExcludedTypes);
}

void TSelectNestedTypesToPrintOnReport::bOkClick() {
    // Stored first, since the base method accepts the dialog, and by then all settings should be
    // written.
    Info.NestedReportPrintSummariesForExcludedTypes = cbPrintSummariesForExludedTypes->isChecked();
    TSelectNestedTypesToPrint::bOkClick();
}

} // namespace twk
