/*
 * Asks for the name of a new folder and hands it to CreateNewFolder, with the existing folders
 * listed to copy a name from. The constructor builds the widgets and reads the folders; if that
 * fails, it arranges for the dialog to close as soon as events run. Afterwards the outcome of each
 * Create click decides whether the dialog stays for another try or closes. The busy_ flag blocks a
 * second Create, Cancel, Escape and the window's close button while a creation runs.
 */
#include "mainwindow/ui/TCreateNewFolderDialog.h"

#include "core/Folders.h"
#include "core/Newfold.h"
#include "core/ui/DialogKit.h"
#include "core/ui/GUI.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace twk {

TCreateNewFolderDialog::TCreateNewFolderDialog(const std::string &dataRoot, QWidget *owner)
    : QDialog(owner), dataRoot_(dataRoot) {
    setObjectName("CreateNewFolderDialog");
    setWindowTitle(QString::fromLatin1(CreateNewFolderCaption));
    SetBorderIcons(this, TBorderIcons::Close);

    lblNewFolderName = new QLabel("New Folder Name", this);
    eNewFolderName = new QLineEdit(this);
    eNewFolderName->setMaxLength(MaxFolderOrJobNameLength);
    lblExistingFolders = new QLabel("Existing Folders", this);
    lbExistingFolders = new QListWidget(this);
    bCreate = new QPushButton("Create", this);
    bCreate->setDefault(true);
    bCancel = new QPushButton("Cancel", this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblNewFolderName);
    layout->addWidget(eNewFolderName);
    layout->addWidget(lblExistingFolders);
    layout->addWidget(lbExistingFolders, 1);
    layout->addWidget(NewButtonRow(this, {bCreate, bCancel}));
    resize(360, 400);

    connect(lbExistingFolders, &QListWidget::itemClicked, this,
            Guarded([this](QListWidgetItem *item) { lbExistingFoldersClick(item); }));
    connect(lbExistingFolders, &QListWidget::itemDoubleClicked, this,
            Guarded([this](QListWidgetItem *item) { lbExistingFoldersDblClick(item); }));
    connect(bCreate, &QPushButton::clicked, this, Guarded([this] { bCreateClick(); }));
    connect(bCancel, &QPushButton::clicked, this, Guarded([this] { bCancelClick(); }));

    // A failure while reading must not leave a usable dialog over an unread list, so it ends the
    // same way as a refusal by FormCreate.
    if (!RunGuarded([this] { FormCreate(); }))
        closingAtOnce_ = true;
    // The caller has not started the modal loop yet, so calling done here would not end it. The
    // zero timer fires once that loop handles events, and is dropped if the dialog is destroyed
    // first.
    if (closingAtOnce_)
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
}

void TCreateNewFolderDialog::FormCreate() {
    std::vector<TFolderComboEntry> folders;
    if (!ReadFoldersForNewFolderDialog(dataRoot_, folders, CurrentPrompt())) {
        closingAtOnce_ = true;
        return;
    }
    LoadExistingFolderList(folders);
}

void TCreateNewFolderDialog::LoadExistingFolderList(const std::vector<TFolderComboEntry> &folders) {
    lbExistingFolders->clear();
    for (const TFolderComboEntry &folder : folders) {
        auto *item = new QListWidgetItem(AnsiToQString(folder.Name), lbExistingFolders);
        item->setData(Qt::UserRole, folder.FolderNumber);
    }
    // The first row is only made current. That raises no itemClicked, so the name field stays as
    // the user left it when the list is loaded again.
    if (lbExistingFolders->count() > 0)
        lbExistingFolders->setCurrentRow(0);
}

void TCreateNewFolderDialog::lbExistingFoldersClick(QListWidgetItem *item) {
    if (item)
        eNewFolderName->setText(item->text());
}

void TCreateNewFolderDialog::lbExistingFoldersDblClick(QListWidgetItem *item) {
    lbExistingFoldersClick(item);
    eNewFolderName->setFocus();
}

void TCreateNewFolderDialog::bCreateClick() {
    if (busy_)
        return;
    busy_ = true;
    TCreateFolderOutcome outcome = TCreateFolderOutcome::Stay;
    bool finished = false;
    {
        // The guard lives in this inner block so that it is released before the dialog closes or
        // the name field takes the focus.
        TFormBusyGuard busy(this);
        finished = RunGuarded([&] {
            std::vector<TFolderComboEntry> existing;
            outcome =
                CreateNewFolder(dataRoot_, QStringToAnsi(eNewFolderName->text()), DefaultSelectionFolderIndex,
                                DefaultSelectionJobIndex, existing, CurrentPrompt());
            // An empty list here means there is nothing newer to show, so the rows already listed
            // are kept.
            if (outcome == TCreateFolderOutcome::Stay && !existing.empty())
                LoadExistingFolderList(existing);
        });
    }
    busy_ = false;
    // A failure on the way is shown; the dialog then closes, as after the other failures
    // that leave the folder list as it was.
    if (!finished || outcome == TCreateFolderOutcome::Close) {
        // Accepted is also the result after a failure, so it does not prove that a folder was
        // made; the caller has to compare the two defaults.
        done(QDialog::Accepted);
        return;
    }
    eNewFolderName->setFocus();
}

void TCreateNewFolderDialog::bCancelClick() {
    if (busy_)
        return;
    done(QDialog::Rejected);
}

// Escape arrives here, and so does the window's close button through QDialog::closeEvent, so both
// obey the busy check in bCancelClick.
void TCreateNewFolderDialog::reject() {
    bCancelClick();
}

void TCreateNewFolderDialog::closeEvent(QCloseEvent *event) {
    if (busy_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace twk
