#pragma once
// What the Delete Job and Rename Job dialogs share: a folder box and its jobs, read 300 ms
// after the dialog first shows (so that it paints first) and again after every change; a
// busy flag that keeps a second click, the timer and a close request out of a running
// handler; and Close.
#include "core/Folders.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;

namespace twk {

class TJobListDialog : public QDialog {
    Q_OBJECT

public:
    TJobListDialog(const std::string &dataRoot, QWidget *owner);

    QLabel *Label1 = nullptr;
    QComboBox *cbFolders = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cbJobs = nullptr;
    QPushButton *bClose = nullptr;
    QTimer *Timer1 = nullptr;

    void FormShow();
    bool FormCloseQuery() const { return !busy_; }
    void Timer1Timer();
    // Takes the chosen folder and lists its jobs.
    virtual void cbFoldersChange();
    void bCloseClick();
    bool Busy() const { return busy_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

    // Runs work under the busy flag and the busy state (left on every path).
    void BusyStep(const std::function<void()> &work, QWidget *focusAfter = nullptr);
    void LoadFoldersAndJobs();
    // Runs a change of the lists, then loads them again (also when the change failed).
    void ChangeAndReload(const std::function<bool()> &change);

    // Rows 0 and 1 hold the folder and the job; a dialog adds its own below, and its
    // buttons before Close.
    QGridLayout *Grid = nullptr;
    QHBoxLayout *Buttons = nullptr;
    bool OnShowEventPreviouslyEncountered = false;
    std::string dataRoot_;
    TFolderList folders_;
    int selectedFolder_ = 0;
    int selectedJob_ = 0;
    bool busy_ = false;
};

} // namespace twk
