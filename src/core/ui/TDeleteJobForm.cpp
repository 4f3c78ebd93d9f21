/*
 * Fills a folder box and a job box from the data root and deletes the chosen job. The first show
 * starts a timer, whose handler loads both lists; choosing a folder reloads the jobs, and a
 * deletion reloads both. selectedFolder_ and selectedJob_ carry the wanted entries from one load
 * to the next. busy_ is raised around loads and deletions, and the folder and delete handlers
 * return at once while it is set.
 */
#include "core/ui/TDeleteJobForm.h"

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
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace twk {

TDeleteJobForm::TDeleteJobForm(const std::string &dataRoot, QWidget *owner) : QDialog(owner), dataRoot_(dataRoot) {
    setObjectName("DeleteJobForm");
    setWindowTitle("Delete Job");
    SetBorderIcons(this, TBorderIcons::None);

    Label1 = new QLabel("Folder to look in:", this);
    cbFolders = new QComboBox(this);
    cbFolders->setMaxVisibleItems(20);
    Label2 = new QLabel("Job to Delete:", this);
    cbJobs = new QComboBox(this);
    cbJobs->setMaxVisibleItems(20);
    bDeleteJob = new QPushButton("Delete Job", this);
    bDeleteJob->setDefault(true);
    bClose = new QPushButton("Close", this);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cbFolders, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cbJobs, 1, 1);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bDeleteJob);
    buttons->addWidget(bClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());

    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    // activated reports only the user's choices, so filling the box from code does not come back
    // through this handler.
    connect(cbFolders, &QComboBox::activated, this, Guarded([this] { cbFoldersChange(); }));
    connect(bDeleteJob, &QPushButton::clicked, this, Guarded([this] { bDeleteJobClick(); }));
    connect(bClose, &QPushButton::clicked, this, Guarded([this] { bCloseClick(); }));
    FormCreate();
}

void TDeleteJobForm::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    // The open job's folder is offered first, but with job 0, so the open job itself is not asked
    // for.
    selectedFolder_ = JobSlots[1].Folder.Index;
    selectedJob_ = 0;
    busy_ = false;
}

void TDeleteJobForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TDeleteJobForm::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    // The dialog paints before the list files are read.
    Timer1->start(300);
}

// Not to be nested: an inner step would lower busy_ while the outer one still runs, so steps call
// LoadFoldersAndJobs directly. The guard lives inside the try block and is gone before busy_
// falls, on success and on an exception alike.
template <typename F> void TDeleteJobForm::BusyStep(F &&work) {
    busy_ = true;
    try {
        TFormBusyGuard busy(this);
        work();
    } catch (...) {
        busy_ = false;
        throw;
    }
    busy_ = false;
}

void TDeleteJobForm::Timer1Timer() {
    Timer1->stop();
    BusyStep([this] { LoadFoldersAndJobs(); });
}

void TDeleteJobForm::LoadFoldersAndJobs() {
    {
        const QSignalBlocker blocker(cbFolders);
        LoadFolderListIntoComboBox(cbFolders, dataRoot_, folders_, selectedFolder_, selectedJob_);
    }
    // The jobs follow the folder the box really shows after loading, which need not be
    // selectedFolder_; with none chosen the folder is 0.
    LoadJobsOfFolder(cbJobs, dataRoot_, ComboBoxSelectedObjectOrZero(cbFolders), selectedJob_);
}

void TDeleteJobForm::cbFoldersChange() {
    if (busy_)
        return;
    if (cbFolders->currentIndex() >= 0)
        selectedFolder_ = ComboBoxSelectedObject(cbFolders);
    // A job number belongs to its folder, so the old one is dropped before the new folder's jobs
    // load.
    selectedJob_ = 0;
    LoadJobsOfFolder(cbJobs, dataRoot_, selectedFolder_, selectedJob_);
}

void TDeleteJobForm::bDeleteJobClick() {
    if (busy_)
        return;
    BusyStep([this] {
        const int folder = ComboBoxSelectedObjectOrZero(cbFolders);
        try {
            DeleteJob(dataRoot_, folder, QStringToAnsi(cbFolders->currentText()), ComboBoxSelectedObjectOrZero(cbJobs),
                      QStringToAnsi(cbJobs->currentText()));
        } catch (...) {
            // A deletion that failed midway may have changed the lists, so they are read again.
            // The reload has its own guard, so the first error is the one passed on.
            RunGuarded([this] { LoadFoldersAndJobs(); });
            throw;
        }
        // Runs after every normal return from DeleteJob, whose answer is not looked at.
        LoadFoldersAndJobs();
    });
}

void TDeleteJobForm::bCloseClick() {
    if (FormCloseQuery())
        done(QDialog::Accepted);
}

void TDeleteJobForm::reject() {
    // Escape takes the same path as the Close button, so it too ends with Accepted; that result
    // does not tell whether a job was deleted.
    bCloseClick();
}

void TDeleteJobForm::closeEvent(QCloseEvent *event) {
    if (FormCloseQuery())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace twk
