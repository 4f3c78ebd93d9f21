#pragma once
// "Tarnwick Installation": the modal form of the installation. It proposes a target by
// scanning the drives for installed systems on a worker (one drive at a time, each behind
// a watchdog), takes the user's choices and runs the installation sequence on a worker
// (TInstallationRun), answering its questions from its own event loop; while that
// runs the form cannot be closed.
#include "setup/DriveScan.h"
#include "setup/InstallationFlow.h"
#include "setup/SetupDecisions.h"
#include "setup/ValidDrives.h"

#include "core/ui/GUI.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

namespace twk {

class TInstallationRun;
struct TInstallationDisplay;

// Where the form finds drives and reads them (tests give fake mounts and a fake clock).
struct TDriveScanServices {
    // The drives of a full installation, or the network drives only.
    std::function<TValidDriveList(bool networkOnly)> ValidDrives;
    TDriveReader Read;
    TScanClock Now;
};

class TfrmInstallTWK : public QDialog {
    Q_OBJECT

public:
    explicit TfrmInstallTWK(QWidget *owner = nullptr, TDriveScanServices services = {},
                            TSetupFolders folders = {});
    ~TfrmInstallTWK() override;

    TInstallationTypes InstallationType = TInstallationTypes::Full;
    TValidDriveList ValidDriveList;
    std::string DocumentationDriveAndPath;
    std::string StylesDriveAndPath;
    std::string OpenSSLDriveAndPath;
    std::string FontsDriveAndPath;
    // The installed system's program folder, once Install has chosen its target.
    std::string ProgramFolder;
    // The new system's data root, set with the program folder.
    std::string DataRoot;
    bool InstallationInProgress = false;
    // The highest installed version the last full scan saw.
    int HighestVersionFound = 0;

    QGroupBox *GroupBox2 = nullptr;
    QRadioButton *rbFullInstall = nullptr;
    QRadioButton *rbNetworkClientInstall = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cbDrive = nullptr;
    QLabel *lblFolder = nullptr;
    QLineEdit *edtFolder = nullptr;
    QCheckBox *cbSetFilePermissions = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QCheckBox *cbStartMenuShortcut = nullptr;
    QCheckBox *cbDesktopShortcut = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *eShortcutName = nullptr;
    QLabel *lblStatus = nullptr;
    QLabel *TaskGaugeLabel = nullptr;
    QProgressBar *TaskGauge = nullptr;
    QLabel *OverallGaugeLabel = nullptr;
    QProgressBar *OverallGauge = nullptr;
    QPushButton *bInstall = nullptr;
    QPushButton *bCancelOrOk = nullptr;

    void rbFullInstallClick();
    void rbNetworkClientInstallClick();
    void bInstallClick();
    void bCancelOrOkClick();
    void reject() override;
    // The form may close only when this answers true.
    bool FormCloseQuery() const;
    // True while the drives are being read (the form proposes its target at the end).
    bool Scanning() const { return scanning_; }

    // The form's choices as the installation sequence takes them.
    TInstallationChoices Choices() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The window's parts, built in tab order.
    void BuildInstallationTypeGroup();
    void BuildDestinationControls();
    void BuildShortcutGroup();
    void BuildProgressControls();
    void FormCreate();
    void StartScan(bool networkOnly);
    void PollScan();
    void EndNetworkScan();
    void PollInstallation();
    void ShowDisplay(const TInstallationDisplay &display);

    TDriveScanServices services_;
    TSetupFolders folders_;
    bool scanning_ = false;
    // The drive scan on its worker, and what the form has taken of it.
    QTimer *scanPoll_ = nullptr;
    std::unique_ptr<TDriveScanRun> scan_;
    bool networkScan_ = false;
    std::size_t drivesShown_ = 0;
    std::size_t resultsTaken_ = 0;
    std::vector<int32_t> versions_;
    int upToDateSystemsFound_ = 0;
    int outdatedSystemsFound_ = 0;
    std::optional<THourglassGuard> hourglass_;
    QTimer *poll_ = nullptr;
    std::unique_ptr<TInstallationRun> run_; // its destructor waits for the installation
};

} // namespace twk
