#pragma once
// What the three sorted print dialogs add to the frame: the "Material Types To Print"
// chooser, the sort of a job that has not been sorted since it was saved, and, in the two
// report dialogs, the boxes of the sorted report's options. A member calls FormCreate at
// the end of its own constructor.
#include "core/JobCommit.h"
#include "reports/ui/TPrintDialogFrame.h"

#include <functional>

namespace twk {

class TSortedPrintDialog : public TPrintDialogFrame {
    Q_OBJECT

public:
    TSortedPrintDialog(const TPrintDialogKind &kind, TPrintServices &printing,
                       const TUserSettings &userSettings, const std::string &dataRoot,
                       const TFolderAndJobCombo &job, QWidget *owner);

    // Report dialogs only (null in the labels dialog).
    QCheckBox *cbEachTypeGetsNewPage = nullptr;
    QCheckBox *cbSummaryOnly = nullptr;
    QCheckBox *cbSeparateSequenceSummaries = nullptr;
    QPushButton *bTypesToPrint = nullptr;

    // The sort by size before printing; true when it finished. Tests replace it.
    std::function<bool()> SortJob;
    // The renames, deletions and folder flushes of that sort's commit: the session's.
    TJobFileOperations *JobFileOperations = &ProgramJobFileOperations();

    void bTypesToPrintClick();

protected:
    void ShowOwnOptions() override;
    void StoreOwnOptions() override;
    // A job with neither a nesting result nor a sort result is sorted first; a sort that
    // did not finish stops the printout with the dialog open.
    bool BeforeDestination() override;
};

} // namespace twk
