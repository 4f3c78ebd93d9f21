/*
 * Lets the user pick a folder and a job and gives the job the typed name. The first show starts a
 * timer that loads both lists; picking a job copies its name into the edit field, and the rename
 * button passes numbers and names to RenameJob. What RenameJob answers decides whether the field
 * is cleared and the lists are read again. busy_ is set during loads and renames; it holds off
 * closing, folder changes and a second rename.
 */
#include "core/ui/TRenameJobForm.h"

#include "core/RenameDelete.h"
#include "core/ui/FolderComboBox.h"
#include "core/ui/GUI.h"
#include "core/ui/JobComboBox.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace twk {

TRenameJobForm::TRenameJobForm(const std::string &dataRoot, QWidget *owner) : QDialog(owner), dataRoot_(dataRoot) {
    setObjectName("RenameJobForm");
    setWindowTitle("Rename Job");
    SetBorderIcons(this, TBorderIcons::None);

    Label1 = new QLabel("Folder to look in:", this);
    cbFolders = new QComboBox(this);
    cbFolders->setMaxVisibleItems(20);
    Label2 = new QLabel("Job to Rename:", this);
    cbJobs = new QComboBox(this);
    cbJobs->setMaxVisibleItems(20);
    Label3 = new QLabel("New Job Name:", this);
    eNewJobName = new QLineEdit(this);
    // The field itself stops input at the length limit for folder and job names.
    eNewJobName->setMaxLength(MaxFolderOrJobNameLength);
    bRenameJob = new QPushButton("Rename Job", this);
    bRenameJob->setDefault(true);
    bClose = new QPushButton("Close", this);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cbFolders, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cbJobs, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(eNewJobName, 2, 1);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bRenameJob);
    buttons->addWidget(bClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());

    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    connect(cbFolders, &QComboBox::activated, this, Guarded([this] { cbFoldersChange(); }));
    connect(cbJobs, &QComboBox::activated, this, Guarded([this] { cbJobsChange(); }));
    connect(bRenameJob, &QPushButton::clicked, this, Guarded([this] { bRenameJobClick(); }));
    connect(bClose, &QPushButton::clicked, this, Guarded([this] { bCloseClick(); }));
    FormCreate();
}

void TRenameJobForm::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    // Both numbers must be set for the open job to be offered: folder 3 with job 7 gives 3 and 7,
    // while folder 3 with job 0 gives 0 and 0.
    const bool openJob = JobSlots[1].Folder.Index > 0 && JobSlots[1].Job.Index > 0;
    selectedFolder_ = openJob ? JobSlots[1].Folder.Index : 0;
    selectedJob_ = openJob ? JobSlots[1].Job.Index : 0;
    busy_ = false;
}

void TRenameJobForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TRenameJobForm::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    // The dialog paints before the list files are read.
    Timer1->start(300);
}

// Lowers busy_ on both ways out; left raised after an exception, it would make FormCloseQuery
// refuse every attempt to close. Steps must not be nested, because the inner one would clear the
// flag too early.
template <typename F> void TRenameJobForm::BusyStep(F &&work) {
    busy_ = true;
    try {
        TFormBusyGuard busy(this, false, nullptr, eNewJobName);
        work();
    } catch (...) {
        busy_ = false;
        throw;
    }
    busy_ = false;
}

void TRenameJobForm::Timer1Timer() {
    Timer1->stop();
    BusyStep([this] { LoadFoldersAndJobs(); });
}

void TRenameJobForm::LoadFoldersAndJobs() {
    {
        // Signals stay blocked only while the folder box is refilled; the jobs are then loaded
        // once, explicitly, for the folder it ends up showing.
        const QSignalBlocker blocker(cbFolders);
        LoadFolderListIntoComboBox(cbFolders, dataRoot_, folders_, selectedFolder_, selectedJob_);
    }
    LoadJobsOfFolder(cbJobs, dataRoot_, ComboBoxSelectedObjectOrZero(cbFolders), selectedJob_);
}

void TRenameJobForm::cbFoldersChange() {
    if (busy_)
        return;
    // With no current entry the last known folder is kept.
    if (cbFolders->currentIndex() >= 0)
        selectedFolder_ = ComboBoxSelectedObject(cbFolders);
    selectedJob_ = 0;
    LoadJobsOfFolder(cbJobs, dataRoot_, selectedFolder_, selectedJob_);
    // The field may hold the name of a job in the previous folder, which must not be applied to
    // one in the new folder.
    eNewJobName->clear();
}

void TRenameJobForm::cbJobsChange() {
    // Picking the same job again also comes here and replaces whatever was typed with the job's
    // present name.
    eNewJobName->setText(cbJobs->currentText());
    eNewJobName->setFocus();
}

void TRenameJobForm::bRenameJobClick() {
    if (busy_)
        return;
    BusyStep([this] {
        // Numbers and names are taken from the boxes before any reload can change what they show.
        const int folder = ComboBoxSelectedObjectOrZero(cbFolders);
        const int job = ComboBoxSelectedObjectOrZero(cbJobs);
        try {
            const TListChange change =
                RenameJob(dataRoot_, folder, QStringToAnsi(cbFolders->currentText()), job,
                          QStringToAnsi(cbJobs->currentText()), QStringToAnsi(eNewJobName->text()));
            // Leaves only the lambda, so BusyStep still tidies up. The lists are not reloaded and
            // the typed name stays for the user to correct.
            if (change == TListChange::Refused)
                return;
            if (change == TListChange::Changed) {
                eNewJobName->clear();
                // Picking a job does not write selectedJob_, so it is set here: after job 7 is
                // renamed, the reload asks for 7 again and shows it under its new name.
                selectedJob_ = job;
            }
        } catch (...) {
            // The lists are refreshed even after a failure, under a separate guard, so that the
            // original error is the one rethrown.
            RunGuarded([this] { LoadFoldersAndJobs(); });
            throw;
        }
        LoadFoldersAndJobs();
    });
}

void TRenameJobForm::bCloseClick() {
    if (FormCloseQuery())
        done(QDialog::Accepted);
}

void TRenameJobForm::reject() {
    // Escape is refused while a step runs, just like the button, and otherwise ends the dialog
    // with Accepted.
    bCloseClick();
}

void TRenameJobForm::closeEvent(QCloseEvent *event) {
    if (FormCloseQuery())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace twk
