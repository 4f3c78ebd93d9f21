/*
 * Lets the user pick a folder and delete it, again and again until Close. The folder list is read
 * on the first show and once more after each Delete click, since the deletion may have changed it.
 * While DeleteFolder runs, busy_ refuses a second deletion and every way of closing, because that
 * call is given an event pump and clicks can arrive in the middle of it.
 */
#include "mainwindow/ui/TDeleteFolderForm.h"

#include "core/RenameDelete.h"
#include "core/ui/DialogKit.h"
#include "core/ui/GUI.h"
#include "mainwindow/ui/FolderComboBox.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"
#include "platform/ui/QtEventPump.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace twk {

// Only a reference to openJob is kept, so the caller's object must outlive the form.
TDeleteFolderForm::TDeleteFolderForm(const std::string &dataRoot, const TFolderAndJobCombo &openJob,
                                     QWidget *owner)
    : QDialog(owner), dataRoot_(dataRoot), openJob_(openJob) {
    setObjectName("DeleteFolderForm");
    setWindowTitle("Delete Folder");
    SetBorderIcons(this, TBorderIcons::None);

    Label1 = new QLabel("Folder to Delete:", this);
    cbFolders = new QComboBox(this);
    cbFolders->setMaxVisibleItems(20);
    bDelete = new QPushButton("Delete", this);
    bDelete->setDefault(true);
    bClose = new QPushButton("Close", this);

    auto *row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(cbFolders, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(NewButtonRow(this, {bDelete, bClose}));
    resize(420, sizeHint().height());

    connect(cbFolders, &QComboBox::activated, this, Guarded([this] { cbFoldersChange(); }));
    connect(bDelete, &QPushButton::clicked, this, Guarded([this] { bDeleteClick(); }));
    connect(bClose, &QPushButton::clicked, this, Guarded([this] { bCloseClick(); }));
    FormCreate();
}

void TDeleteFolderForm::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    selectedFolder_ = 0;
    selectedJob_ = 0;
    busy_ = false;
}

void TDeleteFolderForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

// A dialog can get several show events, for instance after being hidden; the flag keeps a later
// one from reloading the list and moving the selection.
void TDeleteFolderForm::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    LoadFolders();
}

void TDeleteFolderForm::LoadFolders() {
    // Filling the combo box changes its current entry; with its signals blocked no handler runs on
    // a half-filled list.
    const QSignalBlocker blocker(cbFolders);
    LoadFolderListIntoComboBox(cbFolders, dataRoot_, folders_, selectedFolder_, selectedJob_);
    // The folder asked for may no longer be in the list, so the entry that really ended up
    // selected is taken over, or 0 when there is none.
    selectedFolder_ = ComboBoxSelectedObjectOrZero(cbFolders);
}

void TDeleteFolderForm::cbFoldersChange() {
    selectedFolder_ = ComboBoxSelectedObjectOrZero(cbFolders);
}

void TDeleteFolderForm::bDeleteClick() {
    if (busy_)
        return;
    busy_ = true;
    try {
        {
            TFormBusyGuard busy(this);
            const int folder = ComboBoxSelectedObjectOrZero(cbFolders);
            // Folder 0 means that nothing is selected; no deletion is tried then, but the list is
            // still loaded again below.
            if (folder > 0)
                DeleteFolder(dataRoot_, openJob_, folder, QStringToAnsi(cbFolders->currentText()),
                             QtEventPump(), CurrentPrompt());
        }
        busy_ = false;
    } catch (...) {
        busy_ = false;
        // A deletion that failed halfway may still have changed the folders, so the list is
        // refreshed here too. The refresh is guarded so that its own failure cannot replace the
        // exception rethrown next.
        RunGuarded([this] { LoadFolders(); });
        throw;
    }
    LoadFolders();
}

void TDeleteFolderForm::bCloseClick() {
    if (FormCloseQuery())
        done(QDialog::Accepted);
}

// Escape and the close button end as the Close button does, with Accepted, or do nothing while
// busy.
void TDeleteFolderForm::reject() {
    bCloseClick();
}

void TDeleteFolderForm::closeEvent(QCloseEvent *event) {
    if (FormCloseQuery())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace twk
