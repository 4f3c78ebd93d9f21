/*
 * Adds a Delete Job button to the folder and job lists that TJobListDialog provides. A click
 * passes the numbers and captions of both selected entries to DeleteJob, inside the base class's
 * busy and reload steps.
 */
#include "mainwindow/ui/TDeleteJobForm.h"

#include "core/RenameDelete.h"
#include "mainwindow/ui/FolderComboBox.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/QtEventPump.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace twk {

TDeleteJobForm::TDeleteJobForm(const std::string &dataRoot, const TFolderAndJobCombo &openJob, QWidget *owner)
    : TJobListDialog(dataRoot, owner), openJob_(openJob) {
    setObjectName("DeleteJobForm");
    setWindowTitle("Delete Job");
    Label2->setText("Job to Delete:");
    bDeleteJob = new QPushButton("Delete Job", this);
    bDeleteJob->setDefault(true);
    Buttons->insertWidget(1, bDeleteJob);
    resize(420, sizeHint().height());
    connect(bDeleteJob, &QPushButton::clicked, this, Guarded([this] { bDeleteJobClick(); }));
    FormCreate();
}

// Starts at the open job's folder with job 0, meaning no job chosen. openJob_ is a reference and
// must stay valid while the form lives.
void TDeleteJobForm::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    selectedFolder_ = openJob_.Folder.Index;
    selectedJob_ = 0;
    busy_ = false;
}

void TDeleteJobForm::bDeleteJobClick() {
    if (busy_)
        return;
    BusyStep([this] {
        ChangeAndReload([this] {
            DeleteJob(dataRoot_, openJob_, ComboBoxSelectedObjectOrZero(cbFolders),
                      QStringToAnsi(cbFolders->currentText()), ComboBoxSelectedObjectOrZero(cbJobs),
                      QStringToAnsi(cbJobs->currentText()), QtEventPump(), CurrentPrompt());
            // True is returned whatever DeleteJob decided; only an exception leaves this step
            // differently.
            return true;
        });
    });
}

} // namespace twk
