/*
 * Gives the sorted report dialogs their shared check boxes, the material-type chooser and the
 * sorting step before output. The boxes are filled from CurrentPrintoutInfo by ShowOwnOptions and
 * written back by StoreOwnOptions, with labels treated apart because they have no such boxes.
 * BeforeDestination decides whether the job is sorted, and its result tells whether the printout
 * may go ahead.
 */
#include "reports/ui/TSortedPrintDialog.h"

#include "core/JobFileSets.h"
#include "core/PrintoutSettings.h"
#include "core/ui/TfrmSortingEngine.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ExceptionGuard.h"
#include "reports/ui/TSelectSortedTypesToPrint.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace twk {

TSortedPrintDialog::TSortedPrintDialog(const TPrintDialogKind &kind, TPrintServices &printing,
                                       const TUserSettings &userSettings, const std::string &dataRoot,
                                       const TFolderAndJobCombo &job, QWidget *owner)
    : TPrintDialogFrame(kind, printing, userSettings, dataRoot, job, owner),
      SortJob([this] { return SortJobNonPhysicallyBySize(DataRoot, Job, *JobFileOperations); }) {
    // For labels these three boxes are not created, so code that touches them must test Labels()
    // first.
    if (!kind.Labels) {
        cbEachTypeGetsNewPage = new QCheckBox("Start each material type on a new page", this);
        cbEachTypeGetsNewPage->setObjectName("cbEachTypeGetsNewPage");
        cbSummaryOnly = new QCheckBox("Print only a summary w/o showing indvidual items", this);
        cbSummaryOnly->setObjectName("cbSummaryOnly");
        cbSeparateSequenceSummaries = new QCheckBox("Print an individual summary for each sequence", this);
        cbSeparateSequenceSummaries->setObjectName("cbSeparateSequenceSummaries");
        for (QCheckBox *box : {cbEachTypeGetsNewPage, cbSummaryOnly, cbSeparateSequenceSummaries})
            OptionsLayout->addWidget(box);
    }
    bTypesToPrint = new QPushButton("Material Types To Print", this);
    bTypesToPrint->setObjectName("bTypesToPrint");
    OptionsLayout->addWidget(bTypesToPrint);
    connect(bTypesToPrint, &QPushButton::clicked, this, Guarded([this] { bTypesToPrintClick(); }));
}

void TSortedPrintDialog::bTypesToPrintClick() {
    // The labels dialog's chooser belongs to the application, the reports' to the dialog.
    TSelectSortedTypesToPrint chooser(CurrentPrintoutInfo, Labels() ? nullptr : this);
    // The chooser lives on the stack, so it exists just until the modal showing ends.
    ShowModal(chooser);
}

void TSortedPrintDialog::ShowOwnOptions() {
    if (Labels())
        return;
    const TPrintoutInfo &info = CurrentPrintoutInfo;
    cbEachTypeGetsNewPage->setChecked(info.SortedReportStartEachTypeOnNewPage);
    cbSummaryOnly->setChecked(info.SortedReportSummaryOnly);
    cbSeparateSequenceSummaries->setChecked(info.SortedReportSeparateSequenceSummaries);
}

void TSortedPrintDialog::StoreOwnOptions() {
    TPrintoutInfo &info = CurrentPrintoutInfo;
    // Labels print no page breaks, summaries or sequences; the settings saved with the
    // printout carry that to the next sorted report dialog.
    info.SortedReportStartEachTypeOnNewPage = !Labels() && cbEachTypeGetsNewPage->isChecked();
    // The test of Labels() stands first so that && never evaluates a box that was not created; for
    // labels the stored value is false.
    info.SortedReportSummaryOnly = !Labels() && cbSummaryOnly->isChecked();
    info.SortedReportSeparateSequenceSummaries = !Labels() && cbSeparateSequenceSummaries->isChecked();
}

bool TSortedPrintDialog::BeforeDestination() {
    // A nonzero status lets the printout continue without sorting here. With zero, SortJob runs
    // and its result is returned, so a false from it stops the printout.
    if (JobNestingFilesStatus(DataRoot, Job.Folder.Index, Job.Job.Index) != 0)
        return true;
    return SortJob();
}

} // namespace twk
