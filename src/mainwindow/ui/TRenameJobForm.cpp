/*
 * Adds a new-name edit and a Rename Job button to the shared folder and job dialog. The open job,
 * if there is one, is preselected, and picking a job proposes its present name for editing. The
 * rename runs in ChangeAndReload inside BusyStep, so the reload that follows is still covered by
 * the busy flag.
 */
#include "mainwindow/ui/TRenameJobForm.h"

#include "core/RenameDelete.h"
#include "mainwindow/ui/FolderComboBox.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace twk {

TRenameJobForm::TRenameJobForm(const std::string &dataRoot, TFolderAndJobCombo &openJob, QWidget *owner)
    : TJobListDialog(dataRoot, owner), openJob_(openJob) {
    setObjectName("RenameJobForm");
    setWindowTitle("Rename Job");
    Label2->setText("Job to Rename:");
    Label3 = new QLabel("New Job Name:", this);
    eNewJobName = new QLineEdit(this);
    eNewJobName->setMaxLength(MaxFolderOrJobNameLength);
    Grid->addWidget(Label3, 2, 0);
    Grid->addWidget(eNewJobName, 2, 1);
    bRenameJob = new QPushButton("Rename Job", this);
    bRenameJob->setDefault(true);
    // The row holds the stretch at 0 and Close at 1, so inserting at 1 puts Rename Job between
    // them.
    Buttons->insertWidget(1, bRenameJob);
    resize(420, sizeHint().height());
    connect(cbJobs, &QComboBox::activated, this, Guarded([this] { cbJobsChange(); }));
    connect(bRenameJob, &QPushButton::clicked, this, Guarded([this] { bRenameJobClick(); }));
    FormCreate();
}

void TRenameJobForm::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    // Both numbers must be set: folder 3 with job 0 counts as no open job and gives 0 and 0. The
    // timer's first load reads these fields after the dialog is shown.
    const bool openJob = openJob_.Folder.Index > 0 && openJob_.Job.Index > 0;
    selectedFolder_ = openJob ? openJob_.Folder.Index : 0;
    selectedJob_ = openJob ? openJob_.Job.Index : 0;
    busy_ = false;
}

void TRenameJobForm::cbFoldersChange() {
    // The base method makes the same test, but its early return would not stop the name from being
    // cleared here.
    if (busy_)
        return;
    TJobListDialog::cbFoldersChange();
    eNewJobName->clear();
}

void TRenameJobForm::cbJobsChange() {
    eNewJobName->setText(cbJobs->currentText());
    // Typing replaces the proposed name; the arrow keys keep it for an edit.
    eNewJobName->selectAll();
    eNewJobName->setFocus();
}

void TRenameJobForm::bRenameJobClick() {
    if (busy_)
        return;
    BusyStep(
        [this] {
            ChangeAndReload([this] {
                const int job = ComboBoxSelectedObjectOrZero(cbJobs);
                const TListChange change = RenameJob(
                    dataRoot_, openJob_, ComboBoxSelectedObjectOrZero(cbFolders),
                    QStringToAnsi(cbFolders->currentText()), job, QStringToAnsi(cbJobs->currentText()),
                    QStringToAnsi(eNewJobName->text()), CurrentPrompt());
                if (change == TListChange::Changed) {
                    eNewJobName->clear();
                    // The job keeps its number, so the reload selects it under its new name.
                    selectedJob_ = job;
                }
                // A refused rename leaves the boxes and the typed name alone; any other result
                // loads the lists again.
                return change != TListChange::Refused;
            });
        },
        eNewJobName);
}

} // namespace twk
