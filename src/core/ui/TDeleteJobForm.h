#pragma once
// "Delete Job": choose a folder and one of its jobs and delete it after a question.
#include "core/ui/TJobListDialog.h"

namespace twk {

class TDeleteJobForm : public TJobListDialog {
    Q_OBJECT

public:
    explicit TDeleteJobForm(const std::string &dataRoot, QWidget *owner = nullptr);

    QPushButton *bDeleteJob = nullptr;

    void FormCreate();
    void bDeleteJobClick();
};

} // namespace twk
