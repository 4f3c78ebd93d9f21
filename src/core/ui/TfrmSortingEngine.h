#pragma once
// "Sorting Material": the small modal form that runs the sorting engine on the open job or
// on the list in job slot 2 (the in-house inventory, a master price list, a buy list). It
// starts the sort from a timer once it is on screen, keeps its window alive while the sort
// runs, and cannot be closed until the run has ended. A failed run shows its error and
// closes with CompletionStatus left at 99, which RunSortingEngine then reports.
#include "core/SortingEngine.h"

#include <QDialog>

#include <string>

class QLabel;
class QScrollArea;
class QTimer;

namespace twk {

class TfrmSortingEngine : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSortingEngine(QWidget *owner = nullptr);

    TSortingMethod SortingMethod = TSortingMethod::NonPhysicallyBySize;
    // The open job's piece-mark scheme, for the major-mark sort.
    bool NormalMarkScheme = true;
    // The folder of the data tree; the caller sets it.
    std::string DataRoot;
    // The job sorted: the open one (job slot 1) or the list in job slot 2.
    TFolderAndJobCombo Job;
    // A completed physical sort ends with its confirmation message.
    bool ReportPhysicalSort = false;
    // The renames, deletions and folder flushes of the sort's commit: the session's.
    TJobFileOperations *JobFileOperations = &ProgramJobFileOperations();
    // 99 until the run has finished, then 1.
    int CompletionStatus = 99;

    QScrollArea *ScrollBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QTimer *Timer1 = nullptr;

    // True from the first show until the run has ended; the form refuses to close meanwhile.
    bool Running() const { return running_; }

    // The whole run, started by the timer; the form closes at its end.
    void SortMaterial();
    void Timer1Timer();
    // Escape does nothing while the run has not ended.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Finish();

    bool OnShowEventPreviouslyEncountered = false;
    bool running_ = false;
};

// Shows the form modally for the job (the open one, or the list in job slot 2 when one of
// the three flags is set), and reports a run that did not finish in an error box. True when
// the run finished.
bool RunSortingEngine(const std::string &dataRoot, const TFolderAndJobCombo &job, bool inventoryList,
                      bool masterPriceList, bool buyList, TSortingMethod method, bool reportPhysicalSort,
                      bool normalMarkScheme, TJobFileOperations &operations);

// The entry points of the program's sorts: of the open job, or of the list in job slot 2,
// committed through the session's job-file operations. The non-physical sort answers
// whether it finished (its failure has been reported).
bool SortJobNonPhysicallyBySize(const std::string &dataRoot, const TFolderAndJobCombo &job,
                                TJobFileOperations &operations);
void SortJobPhysicallyBySize(const std::string &dataRoot, const TFolderAndJobCombo &job,
                             TJobFileOperations &operations);
void SortInventoryList(const std::string &dataRoot, const TFolderAndJobCombo &list,
                       TJobFileOperations &operations);
void SortMasterPriceList(const std::string &dataRoot, const TFolderAndJobCombo &list,
                         TJobFileOperations &operations);
void SortBuyList(const std::string &dataRoot, const TFolderAndJobCombo &list, TJobFileOperations &operations);
void SortJobPhysicallyByMajorMarkOnly(const std::string &dataRoot, const TFolderAndJobCombo &job,
                                      bool normalMarkScheme, TJobFileOperations &operations);
void SortJobPhysicallyByAnyPieceMark(const std::string &dataRoot, const TFolderAndJobCombo &job,
                                     TJobFileOperations &operations);

} // namespace twk
