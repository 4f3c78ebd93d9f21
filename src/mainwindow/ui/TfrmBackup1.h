#pragma once
// "Backup Folder": picks a job folder and a destination and backs the folder's data
// directory up into the release's archive (core/Backup1.h), showing progress. It cannot be
// closed while a backup runs. Destination folders it created and left empty are removed
// when it closes.
#include "mainwindow/ui/ArchiveFolderDialog.h"

#include <string>
#include <vector>

namespace twk {

class TfrmBackup1 : public TArchiveFolderDialog {
    Q_OBJECT

public:
    explicit TfrmBackup1(const std::string &dataRoot, QWidget *owner = nullptr);
    ~TfrmBackup1() override;

    QLabel *lblArchiveDestination = lblArchive;
    QPushButton *btnBackUp = btnAction;

    const std::string &ArchiveNameWithoutDriveAndPathInfo() const { return archiveName_; }
    const std::vector<std::string> &CreatedFolders() const { return createdFolders_; }

    void cbFoldersChange();
    void SetDestinationFolderLabelBasedOnJobFolder();
    void btnBrowseClick();
    void btnBackUpClick();
    // Starts the backup on a worker; the form is busy until it ends.
    void BackUpFolderToFile(const std::string &destinationPath, const std::string &archiveName,
                            const std::string &folderDriveAndPath);

protected:
    std::string GaugeCaption() const override { return "Backing Up..."; }
    void FormShow() override;

private:
    void FormClose();

    bool closed_ = false;
    std::vector<std::string> createdFolders_;
};

} // namespace twk
