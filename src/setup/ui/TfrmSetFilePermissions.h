#pragma once
// "Setting Windows File Permissions": the small modal form that opens the installed data
// tree to the folder's group (GrantFolderTreeAccess) on a worker thread, 5 seconds after
// it appears, while an activity bar runs; it closes itself when the grant has ended and
// cannot be closed before.
#include "platform/WorkerThread.h"

#include <QDialog>
#include <string>

class QLabel;
class QProgressBar;
class QTimer;

namespace twk {

class TfrmSetFilePermissions : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSetFilePermissions(QWidget *owner = nullptr);
    ~TfrmSetFilePermissions() override;

    std::string DestinationDriveAndPath;

    QLabel *Label1 = nullptr;
    QProgressBar *EsActivityBar1 = nullptr;
    QTimer *tmrStartTask = nullptr;

    // What the grant answered (false until it has ended).
    bool GrantSucceeded() const { return granted_; }

    void tmrStartTaskTimer();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void PollTask();

    QTimer *poll_ = nullptr;
    bool granted_ = false; // written by the worker, read once it has ended
    std::string folder_;
    bool finished_ = false;
    TWorkerThread task_; // last: it waits for the grant before the rest goes
};

} // namespace twk
