/*
 * Restores a job folder from a backup archive, adding folder creation, browsing and checks to the
 * shared archive dialog. The text of lblArchiveSource is the only record of the chosen archive: it
 * holds either a path or NoArchiveSelectedCaption. Choosing a folder proposes that folder's own
 * archive until the user browses for one. Restore checks the choices, packs them into a request
 * and hands it to StartRun, which carries out the work.
 */
#include "mainwindow/ui/TfrmRestore1.h"

#include "core/Backup1.h"
#include "core/Files.h"
#include "core/Restore1.h"
#include "core/ui/DialogKit.h"
#include "core/ui/GUI.h"
#include "mainwindow/ui/FolderComboBox.h"
#include "mainwindow/ui/TCreateNewFolderDialog.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/QtEventPump.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

namespace twk {

namespace {

constexpr char kInstructions1[] =
    "Choose the folder to restore and a backup archive.  Archives of this release are named TWKXY.BRK; older "
    "releases' archives are upgraded as they are restored.";
constexpr char kInstructions2[] =
    "Every job now in the folder is replaced by the jobs of the archive.  To keep them, restore TWKXY.BRK into a "
    "new folder instead.";

} // namespace

// lblArchiveSource and btnRestore are second names for the base class's label and action button.
// They are initialised from base members, so the base constructor must already have created those
// widgets.
TfrmRestore1::TfrmRestore1(const std::string &dataRoot, QWidget *owner)
    : TArchiveFolderDialog(dataRoot,
                           {"frmRestore1", "Restore Folder", "Folder to Restore:", "Archive to restore:",
                            "Restore Folder", kInstructions1, kInstructions2, 560, 320},
                           owner) {
    btnCreateNewFolder = NewButton(this, "btnCreateNewFolder", "Create New Folder");
    folderRow->addWidget(btnCreateNewFolder);
    // This button is created after the base class's widgets and would otherwise come last in the
    // tab order, away from the list it belongs to.
    setTabOrder(cbFolders, btnCreateNewFolder);
    lblArchiveSource->setObjectName("lblArchiveSource");
    btnRestore->setObjectName("btnRestore");
    connect(btnCreateNewFolder, &QPushButton::clicked, this, Guarded([this] { btnCreateNewFolderClick(); }));
    connect(btnBrowse, &QPushButton::clicked, this, Guarded([this] { btnBrowseClick(); }));
    connect(btnRestore, &QPushButton::clicked, this, Guarded([this] { btnRestoreClick(); }));
    lblArchiveSource->setText(NoArchiveSelectedCaption);
    ProcessPendingEvents();
}

void TfrmRestore1::FormShow() {
    LoadFolders();
    ShowArchiveNameInInstructions();
    ProposeFolderArchive();
    // Connected last, so filling the list does not set off proposals; the call above makes the
    // first one.
    connect(cbFolders, &QComboBox::currentIndexChanged, this, Guarded([this] { ProposeFolderArchive(); }));
}

void TfrmRestore1::ProposeFolderArchive() {
    // archiveBrowsed_ is never cleared, so a browsed archive stays selected however often the
    // folder changes. The index is negative when the list has no selection.
    if (archiveBrowsed_ || cbFolders->currentIndex() < 0)
        return;
    const std::string archive = FolderAndName(
        BackupDestinationFolder(dataRoot_, QStringToAnsi(cbFolders->currentText())), archiveName_);
    // Falling back to the caption when the file is absent keeps the previous folder's archive from
    // staying selected for this one.
    lblArchiveSource->setText(FileExists(archive) ? AnsiToQString(archive)
                                                  : QString(NoArchiveSelectedCaption));
}

void TfrmRestore1::btnCreateNewFolderClick() {
    selectedFolder_ = ComboBoxSelectedObjectOrZero(cbFolders);
    TCreateNewFolderDialog dialog(dataRoot_, this);
    dialog.setWindowTitle("Create New Folder");
    dialog.DefaultSelectionFolderIndex = selectedFolder_;
    dialog.DefaultSelectionJobIndex = selectedJob_;
    // The dialog can already be finished after construction, in which case it is not run, but its
    // selection is still read back.
    if (!dialog.ClosingAtOnce())
        dialog.exec();
    selectedFolder_ = dialog.DefaultSelectionFolderIndex;
    selectedJob_ = dialog.DefaultSelectionJobIndex;
    // Reloaded whatever the outcome, so that a folder just created appears in the list.
    LoadFolders();
}

void TfrmRestore1::btnBrowseClick() {
    const std::string backups = FolderAndName(dataRoot_, BackupsFolderName);
    QFileDialog dialog(this, "Choose archive to restore...", AnsiToQString(FolderExists(backups) ? backups : dataRoot_),
                       "TWK Backup Archives (*.BRK) (*.BRK *.brk)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Cancelling leaves both the label and the flag as they were, so automatic proposals continue.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        lblArchiveSource->setText(dialog.selectedFiles().first());
        archiveBrowsed_ = true;
    }
}

void TfrmRestore1::btnRestoreClick() {
    if (!Busy())
        RestoreFolder();
}

void TfrmRestore1::RestoreFolder() {
    const std::string source = QStringToAnsi(lblArchiveSource->text());
    // -1 stands for no archive chosen, 0 for a file name that is not recognised as an archive, and
    // a positive value is the archive's release, which may still be too old.
    const int release = source == NoArchiveSelectedCaption ? -1 : ArchiveReleaseFromFileName(source, NumericVer);
    std::string reason;
    if (release < 0)
        reason = NoArchiveSelectedReason;
    else if (release == 0)
        reason = NotAnArchiveReason;
    else if (ArchiveReleaseTooOld(release))
        reason = ArchiveTooOldReason;
    // A missing folder is refused here as well, so the request below is always built from a real
    // selection.
    if (!reason.empty() || cbFolders->currentIndex() < 0) {
        ShowErrorBox(RestoreRefusalText(reason.empty() ? NoArchiveSelectedReason : reason, CompleteVer, archiveName_));
        return;
    }
    // Everything the restore needs is read from the widgets here, on the window's thread. The
    // lambda copies the request because this function returns while the worker still uses it.
    // JobFileOperations is copied only as a pointer, so its object must last until the run ends.
    TRestoreRequest request;
    request.DataRoot = dataRoot_;
    request.FolderNumber = ComboBoxSelectedObject(cbFolders);
    request.FolderName = QStringToAnsi(cbFolders->currentText());
    request.ArchivePath = source;
    request.Release = release;
    request.NumericVer = NumericVer;
    request.JobFileOperations = JobFileOperations;
    StartRun([request](Prompt &prompt, TRestoreProgress &progress) {
        return RestoreFolderFromArchive(request, prompt, &progress);
    });
}

} // namespace twk
