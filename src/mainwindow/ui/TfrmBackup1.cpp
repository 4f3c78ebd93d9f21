/*
 * Runs the backup of one job folder into an archive, on top of the folder list and worker handling
 * of TArchiveFolderDialog. Choosing a folder proposes a destination and creates it if needed;
 * Browse may replace it. The destination label is the only place where the current path is kept,
 * and btnBackUpClick reads it from there. Folders created along the way are remembered in
 * createdFolders_ so that FormClose can remove those still empty.
 */
#include "mainwindow/ui/TfrmBackup1.h"

#include "core/Backup1.h"
#include "core/Files.h"
#include "mainwindow/ui/FolderComboBox.h"
#include "mainwindow/ui/FolderPicker.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace twk {

namespace {

constexpr char kInstructions1[] =
    "Every job of the chosen folder is packed into one archive named TWKXY.BRK, which can later restore the "
    "whole folder.";
constexpr char kInstructions2[] =
    "Keep TWKXY.BRK somewhere safe: a restore replaces every job of a folder with the archive's jobs.";

} // namespace

TfrmBackup1::TfrmBackup1(const std::string &dataRoot, QWidget *owner)
    : TArchiveFolderDialog(dataRoot,
                           {"frmBackup1", "Backup Folder",
                            "Job Folder to back  up:", "Destination of archive:", "Back up Folder",
                            kInstructions1, kInstructions2, 520, 300},
                           owner) {
    lblArchiveDestination->setObjectName("lblArchiveDestination");
    btnBackUp->setObjectName("btnBackUp");
    connect(cbFolders, &QComboBox::currentIndexChanged, this, Guarded([this](int) { cbFoldersChange(); }));
    connect(btnBrowse, &QPushButton::clicked, this, Guarded([this] { btnBrowseClick(); }));
    connect(btnBackUp, &QPushButton::clicked, this, Guarded([this] { btnBackUpClick(); }));
}

TfrmBackup1::~TfrmBackup1() {
    // The run is stopped before the clean-up, which tests whether the created folders are empty
    // and must not do so while a backup is writing.
    StopRun();
    FormClose();
}

void TfrmBackup1::FormShow() {
    // Filling the list would otherwise fire cbFoldersChange for passing selections and create
    // destination folders for them. The folder and label are set by hand once the list is
    // complete.
    const QSignalBlocker blocker(cbFolders);
    LoadFolders();
    selectedFolder_ = ComboBoxSelectedObjectOrZero(cbFolders);
    SetDestinationFolderLabelBasedOnJobFolder();
    ShowArchiveNameInInstructions();
}

void TfrmBackup1::cbFoldersChange() {
    // An index of -1 means no selection; the last folder chosen is then kept.
    if (cbFolders->currentIndex() >= 0)
        selectedFolder_ = ComboBoxSelectedObject(cbFolders);
    selectedJob_ = 0;
    SetDestinationFolderLabelBasedOnJobFolder();
}

void TfrmBackup1::SetDestinationFolderLabelBasedOnJobFolder() {
    const std::string folder = BackupDestinationFolder(dataRoot_, QStringToAnsi(cbFolders->currentText()));
    lblArchiveDestination->setText(AnsiToQString(folder));
    if (!FolderExists(folder)) {
        // The folder is noted only after it was created, so a failure here leaves nothing for
        // FormClose to remove.
        ForceDirectoriesVerified(folder);
        createdFolders_.push_back(folder);
    }
}

void TfrmBackup1::btnBrowseClick() {
    std::string folder = QStringToAnsi(lblArchiveDestination->text());
    // If the user backs out, the label keeps its path. A folder picked here is not noted in
    // createdFolders_, so closing does not remove it.
    if (BrowseForFolder("Select the folder that will hold the " + archiveName_ + " backup archive.",
                        std::string(), folder, true, false, this, PickFolder))
        lblArchiveDestination->setText(AnsiToQString(folder));
}

void TfrmBackup1::btnBackUpClick() {
    if (cbFolders->currentIndex() < 0 || Busy())
        return;
    BackUpFolderToFile(QStringToAnsi(lblArchiveDestination->text()), archiveName_,
                       DataFolderPath(dataRoot_, ComboBoxSelectedObject(cbFolders)));
}

void TfrmBackup1::BackUpFolderToFile(const std::string &destinationPath, const std::string &archiveName,
                                     const std::string &folderDriveAndPath) {
    // The work runs on another thread after this method has returned, so the paths are captured by
    // value, and the folder name is read from the combo box here, on the GUI thread.
    StartRun(
        [destinationPath, archiveName, folderDriveAndPath,
         folderName = QStringToAnsi(cbFolders->currentText())](Prompt &prompt, TRestoreProgress &progress) {
            // The qualified name reaches the free function; the bare name would find this method.
            return twk::BackUpFolderToFile(destinationPath, archiveName, folderDriveAndPath, folderName,
                                           prompt, &progress);
        });
}

void TfrmBackup1::FormClose() {
    if (closed_)
        return;
    closed_ = true;
    for (const std::string &folder : createdFolders_)
        try {
            // A destination that received an archive is not empty and stays.
            if (FolderExists(folder) && FolderIsEmpty(folder))
                RemoveDirectoryVerified(folder);
        } catch (...) {
        }
}

} // namespace twk
