#pragma once
// "Backup Folder": picks a job folder and a destination and backs the folder's data
// directory up into the release's archive (core/Backup1.h), showing progress. It cannot be
// closed while a backup runs. Destination folders it created and left empty are removed
// when it closes.
#include "core/Folders.h"

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace twk {

class TfrmBackup1 : public QDialog {
    Q_OBJECT

public:
    explicit TfrmBackup1(const std::string &dataRoot, QWidget *owner = nullptr);
    ~TfrmBackup1() override;

    QComboBox *cbFolders = nullptr;
    QLabel *lblArchiveDestination = nullptr;
    QPushButton *btnBrowse = nullptr;
    QPushButton *btnBackUp = nullptr;
    QPushButton *btnClose = nullptr;
    QLabel *GaugeLabel = nullptr;
    QProgressBar *RzProgressStatus1 = nullptr;
    QLabel *lblInstructions1 = nullptr;
    QLabel *lblInstructions2 = nullptr;

    bool Busy() const { return busy_; }
    // The pause that lets the full gauge show before it is hidden (tests set 0).
    int GaugePauseMilliseconds = 250;
    const std::string &ArchiveNameWithoutDriveAndPathInfo() const { return archiveName_; }
    const std::vector<std::string> &CreatedFolders() const { return createdFolders_; }

    void cbFoldersChange();
    void SetDestinationFolderLabelBasedOnJobFolder();
    void btnBrowseClick();
    void btnBackUpClick();
    bool BackUpFolderToFile(const std::string &destinationPath, const std::string &archiveName,
                            const std::string &folderDriveAndPath);
    void ArchiverOverallProgress(double progress, int phase);
    void ActivateGauge(const std::string &labelCaption);
    void DeactivateGauge();
    void btnCloseClick();
    void reject() override;
    // Closing is allowed only while no backup or restore runs.
    bool FormCloseQuery() const { return !busy_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();

    std::string dataRoot_;
    int32_t NumericVer = 0;
    std::string CompleteVer;
    std::string archiveName_;
    bool OnShowEventPreviouslyEncountered = false;
    bool busy_ = false;
    bool closed_ = false;
    std::vector<std::string> createdFolders_;
    TFolderList folders_;
    int selectedFolder_ = 0;
    int selectedJob_ = 0;
};

} // namespace twk
