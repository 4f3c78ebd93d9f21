#pragma once
// "Rename Job": choose a folder and one of its jobs, type the new name, Rename Job. The
// open job may be renamed. The lists are read 300 ms after the dialog first shows, and
// again after every change; closing waits while a handler runs.
#include "core/Folders.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace twk {

class TRenameJobForm : public QDialog {
    Q_OBJECT

public:
    explicit TRenameJobForm(const std::string &dataRoot, QWidget *owner = nullptr);

    QLabel *Label1 = nullptr;
    QComboBox *cbFolders = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cbJobs = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *eNewJobName = nullptr;
    QPushButton *bRenameJob = nullptr;
    QPushButton *bClose = nullptr;
    QTimer *Timer1 = nullptr;

    void FormCreate();
    void FormShow();
    bool FormCloseQuery() const { return !busy_; }
    void Timer1Timer();
    void cbFoldersChange();
    void cbJobsChange();
    void bRenameJobClick();
    void bCloseClick();
    bool Busy() const { return busy_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void LoadFoldersAndJobs();
    template <typename F> void BusyStep(F &&work);

    bool OnShowEventPreviouslyEncountered = false;
    std::string dataRoot_;
    TFolderList folders_;
    int selectedFolder_ = 0;
    int selectedJob_ = 0;
    bool busy_ = false;
};

} // namespace twk
