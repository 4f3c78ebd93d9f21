#pragma once
// "Setting Windows File Permissions": the small modal form that opens the installed data
// tree to the folder's group (GrantFolderTreeAccess) on a worker thread, 5 seconds after
// it appears, while an activity bar runs; it closes itself when the grant has ended and
// cannot be closed before.
#include <QDialog>
#include <atomic>
#include <exception>
#include <string>
#include <thread>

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

    std::thread task_;
    std::atomic<bool> TasksDone{false};
    std::exception_ptr AcquiredException;
    bool granted_ = false;
    bool finished_ = false;
};

} // namespace twk
