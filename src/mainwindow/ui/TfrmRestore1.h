#pragma once
// "Restore Folder": picks a job folder (or creates one) and a backup archive, and restores
// the folder from it (core/Restore1.h), showing progress. It cannot be closed while a
// restore runs, which it does on a worker.
#include "core/JobCommit.h"
#include "mainwindow/ui/ArchiveFolderDialog.h"

#include <string>

namespace twk {

class TfrmRestore1 : public TArchiveFolderDialog {
    Q_OBJECT

public:
    explicit TfrmRestore1(const std::string &dataRoot, QWidget *owner = nullptr);

    QPushButton *btnCreateNewFolder = nullptr;
    QLabel *lblArchiveSource = lblArchive;
    QPushButton *btnRestore = btnAction;

    const std::string &CurrentVersionArchiveNameWithoutDriveAndPathInfo() const { return archiveName_; }

    void btnCreateNewFolderClick();
    void btnBrowseClick();
    void btnRestoreClick();
    // The renames, deletions and folder flushes of the upgrade's job commits: the session's.
    TJobFileOperations *JobFileOperations = &ProgramJobFileOperations();

protected:
    std::string GaugeCaption() const override { return "Testing..."; }
    void FormShow() override;

private:
    // Checks the choices on the window's thread, then starts the restore on a worker.
    void RestoreFolder();
    // The chosen folder's own archive in its Backups folder, when it exists, unless an
    // archive was picked with Browse.
    void ProposeFolderArchive();
    bool archiveBrowsed_ = false;
};

} // namespace twk
