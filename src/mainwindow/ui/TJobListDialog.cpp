/*
 * Builds the shared part of a folder-and-job dialog and runs its loading and closing. The first
 * show starts a one-shot timer, whose handler fills the folder box and then the jobs of the folder
 * it shows. busy_ ties the handlers together: while it is set, a folder change returns at once and
 * FormCloseQuery refuses to close. Derived dialogs pass their own work through BusyStep and
 * ChangeAndReload and find the current choice in selectedFolder_ and selectedJob_.
 */
#include "mainwindow/ui/TJobListDialog.h"

#include "core/ui/GUI.h"
#include "mainwindow/ui/FolderComboBox.h"
#include "mainwindow/ui/JobComboBox.h"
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

TJobListDialog::TJobListDialog(const std::string &dataRoot, QWidget *owner)
    : QDialog(owner), dataRoot_(dataRoot) {
    SetBorderIcons(this, TBorderIcons::None);
    Label1 = new QLabel("Folder to look in:", this);
    cbFolders = new QComboBox(this);
    cbFolders->setMaxVisibleItems(20);
    Label2 = new QLabel(this);
    cbJobs = new QComboBox(this);
    cbJobs->setMaxVisibleItems(20);
    bClose = new QPushButton("Close", this);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);

    Grid = new QGridLayout;
    Grid->addWidget(Label1, 0, 0);
    Grid->addWidget(cbFolders, 0, 1);
    Grid->addWidget(Label2, 1, 0);
    Grid->addWidget(cbJobs, 1, 1);
    Grid->setColumnStretch(1, 1);
    Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(bClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(Grid);
    layout->addLayout(Buttons);

    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    // The lambda makes a virtual call when the signal arrives, so a derived dialog's
    // cbFoldersChange runs although the connection is made here.
    connect(cbFolders, &QComboBox::activated, this, Guarded([this] { cbFoldersChange(); }));
    connect(bClose, &QPushButton::clicked, this, Guarded([this] { bCloseClick(); }));
}

void TJobListDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TJobListDialog::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    Timer1->start(300);
}

void TJobListDialog::BusyStep(const std::function<void()> &work, QWidget *focusAfter) {
    busy_ = true;
    try {
        // The guard lives inside the try block, so it is gone before busy_ is cleared, whether
        // work returns or throws.
        TFormBusyGuard busy(this, false, nullptr, focusAfter);
        work();
    } catch (...) {
        busy_ = false;
        throw;
    }
    busy_ = false;
}

void TJobListDialog::Timer1Timer() {
    Timer1->stop();
    BusyStep([this] { LoadFoldersAndJobs(); });
}

void TJobListDialog::LoadFoldersAndJobs() {
    {
        const QSignalBlocker blocker(cbFolders);
        LoadFolderListIntoComboBox(cbFolders, dataRoot_, folders_, selectedFolder_, selectedJob_);
    }
    LoadJobsOfFolder(cbJobs, dataRoot_, ComboBoxSelectedObjectOrZero(cbFolders), selectedJob_);
}

void TJobListDialog::ChangeAndReload(const std::function<bool()> &change) {
    bool reload = false;
    try {
        reload = change();
    } catch (...) {
        // After a failed change the boxes are filled again first, then the original exception goes
        // on to the caller.
        RunGuarded([this] { LoadFoldersAndJobs(); });
        throw;
    }
    if (reload)
        LoadFoldersAndJobs();
}

void TJobListDialog::cbFoldersChange() {
    if (busy_)
        return;
    // With no current row (index -1) the folder chosen before stays selected.
    if (cbFolders->currentIndex() >= 0)
        selectedFolder_ = ComboBoxSelectedObject(cbFolders);
    selectedJob_ = 0;
    LoadJobsOfFolder(cbJobs, dataRoot_, selectedFolder_, selectedJob_);
}

void TJobListDialog::bCloseClick() {
    if (FormCloseQuery())
        done(QDialog::Accepted);
}

// Escape arrives here and closes like the Close button, so the result is Accepted, or nothing
// happens while busy.
void TJobListDialog::reject() {
    bCloseClick();
}

void TJobListDialog::closeEvent(QCloseEvent *event) {
    if (FormCloseQuery())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace twk
