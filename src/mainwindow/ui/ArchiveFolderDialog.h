#pragma once
// The frame of the backup and restore forms: instructions naming the release's archive, a
// job folder list, an archive line with Browse, the progress gauge, and the action and
// Close buttons. While the action runs (on a worker, core/ArchiveRun.h) the form is busy:
// its controls are disabled and it cannot be closed, and it keeps answering.
#include "core/ArchiveRun.h"
#include "core/Folders.h"

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace twk {

class TFormBusyGuard;

class TArchiveFolderDialog : public QDialog {
    Q_OBJECT

public:
    QComboBox *cbFolders = nullptr;
    QPushButton *btnBrowse = nullptr;
    QPushButton *btnClose = nullptr;
    QLabel *GaugeLabel = nullptr;
    QProgressBar *RzProgressStatus1 = nullptr;
    QLabel *lblInstructions1 = nullptr;
    QLabel *lblInstructions2 = nullptr;

    bool Busy() const { return busy_; }
    // The pause that lets the full gauge show before it is hidden (tests set 0).
    int GaugePauseMilliseconds = 250;

    void ArchiverOverallProgress(double progress, int phase);
    void ActivateGauge(const std::string &labelCaption);
    void DeactivateGauge();
    void btnCloseClick();
    void reject() override;
    // Closing is allowed only while no backup or restore runs.
    bool FormCloseQuery() const { return !busy_; }

protected:
    struct TTexts {
        const char *ObjectName;
        const char *Caption;
        const char *FolderCaption;
        const char *ArchiveCaption;
        const char *ActionCaption;
        const char *Instructions1; // "TWKXY.BRK" stands for the archive's name
        const char *Instructions2;
        int Width;
        int Height;
    };
    TArchiveFolderDialog(const std::string &dataRoot, const TTexts &texts, QWidget *owner);
    ~TArchiveFolderDialog() override;

    // Phase 0 shows this caption over the gauge.
    virtual std::string GaugeCaption() const = 0;
    // Once, at the first showing.
    virtual void FormShow() = 0;
    void LoadFolders();
    void ShowArchiveNameInInstructions();
    // Starts the work on a worker, the form busy until it ends; a second start while one
    // runs does nothing. Its boxes are shown through the installed prompt.
    void StartRun(TArchiveRun::TWork work);
    // A run still going is stopped and waited for.
    void StopRun();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    QHBoxLayout *folderRow = nullptr;
    QLabel *lblArchive = nullptr;
    QPushButton *btnAction = nullptr;

    std::string dataRoot_;
    int32_t NumericVer = 0;
    std::string CompleteVer;
    std::string archiveName_;
    TFolderList folders_;
    int selectedFolder_ = 0;
    int selectedJob_ = 0;

private:
    void PollRun();

    bool OnShowEventPreviouslyEncountered = false;
    bool busy_ = false;
    QTimer *poll_ = nullptr;
    std::unique_ptr<TFormBusyGuard> busyGuard_;
    std::unique_ptr<TArchiveRun> run_;
};

} // namespace twk
