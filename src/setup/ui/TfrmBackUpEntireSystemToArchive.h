#pragma once
// "Back Up Entire System to Archive": the modal form that saves an installed system whole
// before an installation over it. The backup starts 300 ms after the form has first been
// painted (so that it never shows an empty frame while the disk is busy) and runs
// on a worker, asking through the form; the form cannot be closed until it has ended and
// then closes itself. The caller reads SystemSuccessfullyBackedUp.
#include "platform/Prompt.h"
#include "platform/PromptHandOver.h"
#include "platform/WorkerThread.h"

#include <QDialog>
#include <atomic>
#include <string>

class QLabel;
class QProgressBar;
class QTimer;

namespace twk {

class TfrmBackUpEntireSystemToArchive : public QDialog {
    Q_OBJECT

public:
    explicit TfrmBackUpEntireSystemToArchive(QWidget *owner = nullptr);
    ~TfrmBackUpEntireSystemToArchive() override;

    std::string DirectoryToBackUp;
    std::string ArchiveDriveAndPath;
    std::string ArchiveFileNameWithoutDriveAndPathInfo;
    bool SystemSuccessfullyBackedUp = false;

    QLabel *lblStatus = nullptr;
    QLabel *lblProgressGauge = nullptr;
    QProgressBar *RzProgressStatus1 = nullptr;
    QTimer *Timer1 = nullptr;

    // Starts the backup on its worker.
    void PerformBackup();
    void Timer1Timer();
    // Shows the part of the archive written; all of it ends the status line.
    void ArchiverOverallProgress(double fraction);
    void reject() override;
    // The form may close only when this answers true.
    bool FormCloseQuery() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void PollBackup();

    std::string ArchiveNameIncludingDriveAndPathInfo;
    bool ArchiveProcedureFinished = false;
    bool OnShowEventPreviouslyEncountered = false;
    bool waitingForFirstPaint_ = false;
    QTimer *poll_ = nullptr;
    std::atomic<double> written_{0.0}; // the fraction the worker has written
    bool backedUp_ = false;            // written by the worker, read once it has ended
    TWindowHandOver handOver_;
    THandOverPrompt prompt_{handOver_, CurrentPrompt()};
    TWorkerThread task_; // last: it waits for the backup before the rest goes
};

} // namespace twk
