/*
 * Renames a folder picked from a box and stays open for further renames. Each show event loads the
 * folder list directly, without a timer, and picking a folder puts its present name into the edit
 * as a starting point. Rename passes the folder's number, its old name and the typed name to
 * RenameFolder, and only a Changed result loads the list again. busy_ is set for that whole step
 * and keeps out a second Rename, Close, Escape and closing the window.
 */
#include "mainwindow/ui/TRenameFolderForm.h"

#include "core/RenameDelete.h"
#include "core/ui/DialogKit.h"
#include "core/ui/GUI.h"
#include "mainwindow/ui/FolderComboBox.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace twk {

// openJob is held by reference and handed to RenameFolder, so it must outlive the dialog.
TRenameFolderForm::TRenameFolderForm(const std::string &dataRoot, TFolderAndJobCombo &openJob, QWidget *owner)
    : QDialog(owner), dataRoot_(dataRoot), openJob_(openJob) {
    setObjectName("RenameFolderForm");
    setWindowTitle("Rename Folder");
    SetBorderIcons(this, TBorderIcons::None);

    Label1 = new QLabel("Folder to Rename:", this);
    cbFolders = new QComboBox(this);
    cbFolders->setMaxVisibleItems(20);
    Label2 = new QLabel("New Folder Name:", this);
    eNewFolderName = new QLineEdit(this);
    bRename = new QPushButton("Rename", this);
    bRename->setDefault(true);
    bClose = new QPushButton("Close", this);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cbFolders, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(eNewFolderName, 1, 1);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(NewButtonRow(this, {bRename, bClose}));
    resize(420, sizeHint().height());

    connect(cbFolders, &QComboBox::activated, this, Guarded([this] { cbFoldersChange(); }));
    connect(bRename, &QPushButton::clicked, this, Guarded([this] { bRenameClick(); }));
    connect(bClose, &QPushButton::clicked, this, Guarded([this] { bCloseClick(); }));
    FormCreate();
}

void TRenameFolderForm::FormCreate() {
    eNewFolderName->clear();
    selectedFolder_ = 0;
    selectedJob_ = 0;
}

void TRenameFolderForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TRenameFolderForm::FormShow() {
    eNewFolderName->setFocus();
    LoadFolders();
}

void TRenameFolderForm::LoadFolders() {
    const QSignalBlocker blocker(cbFolders);
    LoadFolderListIntoComboBox(cbFolders, dataRoot_, folders_, selectedFolder_, selectedJob_);
    // Read back from the box, so that the field matches the folder actually shown, or is 0 when
    // there is none.
    selectedFolder_ = ComboBoxSelectedObjectOrZero(cbFolders);
}

void TRenameFolderForm::cbFoldersChange() {
    selectedFolder_ = ComboBoxSelectedObjectOrZero(cbFolders);
    // The folder number is used directly as the index into folders_; the test keeps 0, meaning no
    // folder, from being looked up.
    if (selectedFolder_ > 0)
        eNewFolderName->setText(AnsiToQString(folders_[selectedFolder_].Name));
    eNewFolderName->setFocus();
}

void TRenameFolderForm::bRenameClick() {
    if (busy_)
        return;
    busy_ = true;
    try {
        TFormBusyGuard busy(this, false, nullptr, eNewFolderName);
        const int folder = ComboBoxSelectedObjectOrZero(cbFolders);
        // With no folder selected, RenameFolder isn't called at all. After any result other than
        // Changed, the list and the typed name stay as they are for another try.
        if (folder > 0 &&
            RenameFolder(dataRoot_, openJob_, folder, QStringToAnsi(cbFolders->currentText()),
                         QStringToAnsi(eNewFolderName->text()), CurrentPrompt()) == TListChange::Changed) {
            // The number is kept across the rename, so the reload selects the same folder under
            // its new name.
            selectedFolder_ = folder;
            LoadFolders();
        }
    } catch (...) {
        // The guard has already been destroyed when this handler runs, so the edit can take the
        // focus before the exception goes on.
        busy_ = false;
        eNewFolderName->setFocus();
        throw;
    }
    busy_ = false;
    eNewFolderName->setFocus();
}

void TRenameFolderForm::bCloseClick() {
    if (!busy_)
        done(QDialog::Accepted);
}

void TRenameFolderForm::reject() {
    bCloseClick();
}

// When not busy, the base class calls reject(), which closes the dialog through bCloseClick.
void TRenameFolderForm::closeEvent(QCloseEvent *event) {
    if (busy_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace twk
