#pragma once
// "Delete Job": choose a folder and one of its jobs and delete it after a question.
#include "mainwindow/ui/TJobListDialog.h"

namespace twk {

class TDeleteJobForm : public TJobListDialog {
    Q_OBJECT

public:
    // openJob: job slot 1, shown first and refused.
    TDeleteJobForm(const std::string &dataRoot, const TFolderAndJobCombo &openJob, QWidget *owner = nullptr);

    QPushButton *bDeleteJob = nullptr;

    void FormCreate();
    void bDeleteJobClick();

private:
    const TFolderAndJobCombo &openJob_;
};

} // namespace twk
