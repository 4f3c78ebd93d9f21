#pragma once
// "Restore Folder": picks a job folder (or creates one) and a backup archive, and restores
// the folder from it (core/Restore1.h), showing progress. It cannot be closed while a
// restore runs.
#include "core/Folders.h"

#include <QDialog>
#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace twk {

class TfrmRestore1 : public QDialog {
    Q_OBJECT

public:
    explicit TfrmRestore1(const std::string &dataRoot, QWidget *owner = nullptr);

    QComboBox *cbFolders = nullptr;
    QPushButton *btnCreateNewFolder = nullptr;
    QLabel *lblArchiveSource = nullptr;
    QPushButton *btnBrowse = nullptr;
    QPushButton *btnRestore = nullptr;
    QPushButton *btnClose = nullptr;
    QLabel *GaugeLabel = nullptr;
    QProgressBar *RzProgressStatus1 = nullptr;
    QLabel *lblInstructions1 = nullptr;
    QLabel *lblInstructions2 = nullptr;

    bool Busy() const { return busy_; }
    // The pause that lets the full gauge show before it is hidden (tests set 0).
    int GaugePauseMilliseconds = 250;
    const std::string &CurrentVersionArchiveNameWithoutDriveAndPathInfo() const { return archiveName_; }

    void btnCreateNewFolderClick();
    void btnBrowseClick();
    void btnRestoreClick();
    void ArchiverOverallProgress(double progress, int phase);
    void ActivateGauge(const std::string &labelCaption);
    void DeactivateGauge();
    void btnCloseClick();
    void reject() override;
    // Closing is allowed only while no backup or restore runs.
    bool FormCloseQuery() const { return !busy_; }
    // Phase 0 caption: "Testing..." while the archive is tested, else "Restoring...".
    bool Testing = false;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void LoadFolders();

    std::string dataRoot_;
    int32_t NumericVer = 0;
    std::string CompleteVer;
    std::string archiveName_;
    bool OnShowEventPreviouslyEncountered = false;
    bool busy_ = false;
    TFolderList folders_;
    int selectedFolder_ = 0;
    int selectedJob_ = 0;
};

} // namespace twk
