#pragma once
// "Rename Job": choose a folder and one of its jobs, type the new name, Rename Job. The
// open job may be renamed.
#include "mainwindow/ui/TJobListDialog.h"

class QLineEdit;

namespace twk {

class TRenameJobForm : public TJobListDialog {
    Q_OBJECT

public:
    // openJob: job slot 1, shown first and renamed along.
    TRenameJobForm(const std::string &dataRoot, TFolderAndJobCombo &openJob, QWidget *owner = nullptr);

    QLabel *Label3 = nullptr;
    QLineEdit *eNewJobName = nullptr;
    QPushButton *bRenameJob = nullptr;

    void FormCreate();
    void cbFoldersChange() override;
    void cbJobsChange();
    void bRenameJobClick();

private:
    TFolderAndJobCombo &openJob_;
};

} // namespace twk
