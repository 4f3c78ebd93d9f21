/*
 * Lets the user choose what to install and where, and then drives the installation. Two background
 * runs do the slow work: a drive scan that fills cbDrive, and the installation itself. Each is
 * started by a click handler and followed by its own 20 ms timer, whose handler shows what has
 * arrived, finishes the run and releases it. The flags scanning_ and InstallationInProgress keep
 * the runs from overlapping and hold the form open until both are clear. The first full scan
 * starts from the constructor.
 */
#include "setup/ui/TfrmInstallTWK.h"

#include "core/Files.h"
#include "core/ui/DialogKit.h"
#include "core/ui/GUI.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"
#include "setup/InstallationRun.h"
#include "setup/SetupDecisions.h"
#include "setup/ui/TfrmBackUpEntireSystemToArchive.h"
#include "setup/ui/TfrmSetFilePermissions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace twk {

TfrmInstallTWK::TfrmInstallTWK(QWidget *owner, TDriveScanServices services, TSetupFolders folders)
    : QDialog(owner), services_(std::move(services)), folders_(std::move(folders)) {
    // Services the caller leaves empty get the real ones, so a caller can put its own drive list
    // or reader in their place. The default network list leaves out the home folder too, because
    // that is added only with the fixed drives.
    if (!services_.ValidDrives)
        services_.ValidDrives = [](bool networkOnly) {
            return networkOnly ? BuildValidDriveTable(false, false, true, CurrentPrompt())
                               : BuildValidDriveTable(true, true, true, CurrentPrompt());
        };
    if (!services_.Read)
        services_.Read = ReadInstalledSystem;

    setObjectName("frmInstallTWK");
    setWindowTitle("Tarnwick Installation");
    SetBorderIcons(this, TBorderIcons::Close);
    resize(524, 398);
    QFont font("MS Sans Serif");
    font.setPixelSize(13);
    setFont(font);

    // The groups are built before the layouts below, which take their widgets by pointer.
    BuildInstallationTypeGroup();
    BuildDestinationControls();
    BuildShortcutGroup();
    BuildProgressControls();

    bInstall = new QPushButton("Install System", this);
    bInstall->setObjectName("bInstall");
    bInstall->setDefault(true);
    bCancelOrOk = new QPushButton(this);
    bCancelOrOk->setObjectName("bCancelOrOk");

    auto *driveRow = new QHBoxLayout;
    driveRow->addWidget(Label2);
    driveRow->addWidget(cbDrive, 1);
    driveRow->addWidget(lblFolder);
    driveRow->addWidget(edtFolder);
    auto *gauges = new QGridLayout;
    gauges->addWidget(TaskGaugeLabel, 0, 0);
    gauges->addWidget(TaskGauge, 0, 1);
    gauges->addWidget(OverallGaugeLabel, 1, 0);
    gauges->addWidget(OverallGauge, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox2);
    layout->addLayout(driveRow);
    layout->addWidget(cbSetFilePermissions);
    layout->addWidget(GroupBox1);
    layout->addWidget(lblStatus);
    layout->addLayout(gauges);
    layout->addWidget(NewButtonRow(this, {bInstall, bCancelOrOk}));

    // The clicked signal comes from the user and not from setChecked, so code that checks a button
    // itself must also call the handler.
    connect(rbFullInstall, &QRadioButton::clicked, this, Guarded([this] { rbFullInstallClick(); }));
    connect(rbNetworkClientInstall, &QRadioButton::clicked, this,
            Guarded([this] { rbNetworkClientInstallClick(); }));
    connect(bInstall, &QPushButton::clicked, this, Guarded([this] { bInstallClick(); }));
    connect(bCancelOrOk, &QPushButton::clicked, this, Guarded([this] { bCancelOrOkClick(); }));
    poll_ = new QTimer(this);
    poll_->setInterval(20);
    connect(poll_, &QTimer::timeout, this, Guarded([this] { PollInstallation(); }));
    scanPoll_ = new QTimer(this);
    scanPoll_->setInterval(20);
    connect(scanPoll_, &QTimer::timeout, this, Guarded([this] { PollScan(); }));

    // Comes last because it starts the first scan, which needs cbDrive and scanPoll_ to exist.
    FormCreate();
}

void TfrmInstallTWK::BuildInstallationTypeGroup() {
    GroupBox2 = new QGroupBox("Type of Installation", this);
    GroupBox2->setObjectName("GroupBox2");
    rbFullInstall =
        new QRadioButton("Install all components to local hard drive or network drive.", GroupBox2);
    rbFullInstall->setObjectName("rbFullInstall");
    rbNetworkClientInstall =
        new QRadioButton("Just install components needed to access existing network system.", GroupBox2);
    rbNetworkClientInstall->setObjectName("rbNetworkClientInstall");
    auto *typeLayout = new QVBoxLayout(GroupBox2);
    typeLayout->addWidget(rbFullInstall);
    typeLayout->addWidget(rbNetworkClientInstall);
}

void TfrmInstallTWK::BuildDestinationControls() {
    Label2 = new QLabel("Install to Drive:", this);
    Label2->setObjectName("Label2");
    cbDrive = new QComboBox(this);
    cbDrive->setObjectName("cbDrive");
    cbDrive->setMaxVisibleItems(26);
    lblFolder = new QLabel("Install to folder:", this);
    lblFolder->setObjectName("lblFolder");
    lblFolder->hide();
    // The folder field is hidden, but Choices still reads it, so its preset text decides the
    // folder of the installation.
    edtFolder = new QLineEdit("BRK", this);
    edtFolder->setObjectName("edtFolder");
    edtFolder->hide();
    cbSetFilePermissions = new QCheckBox("Allow setup program to set file permissions", this);
    cbSetFilePermissions->setObjectName("cbSetFilePermissions");
    cbSetFilePermissions->setToolTip(
        "This option is sometimes iportant for newer systems.  Select it if the setup "
        "program reports insufficient file access rights.");
}

void TfrmInstallTWK::BuildShortcutGroup() {
    GroupBox1 = new QGroupBox("Shortcut Info", this);
    GroupBox1->setObjectName("GroupBox1");
    cbStartMenuShortcut = new QCheckBox("Create or Update Start Menu Shortcut", GroupBox1);
    cbStartMenuShortcut->setObjectName("cbStartMenuShortcut");
    cbStartMenuShortcut->setChecked(true);
    cbDesktopShortcut = new QCheckBox("Create or Update Desktop Shortcut", GroupBox1);
    cbDesktopShortcut->setObjectName("cbDesktopShortcut");
    cbDesktopShortcut->setChecked(true);
    Label3 = new QLabel("Shortcut Name", GroupBox1);
    Label3->setObjectName("Label3");
    eShortcutName = new QLineEdit("Tarnwick", GroupBox1);
    eShortcutName->setObjectName("eShortcutName");
    auto *shortcutLayout = new QGridLayout(GroupBox1);
    shortcutLayout->addWidget(cbStartMenuShortcut, 0, 0, 1, 2);
    shortcutLayout->addWidget(cbDesktopShortcut, 1, 0, 1, 2);
    shortcutLayout->addWidget(Label3, 2, 0);
    shortcutLayout->addWidget(eShortcutName, 2, 1);
}

void TfrmInstallTWK::BuildProgressControls() {
    lblStatus = new QLabel(this);
    lblStatus->setObjectName("lblStatus");
    TaskGaugeLabel = new QLabel("This Task:", this);
    TaskGaugeLabel->setObjectName("TaskGaugeLabel");
    TaskGauge = new QProgressBar(this);
    TaskGauge->setObjectName("TaskGauge");
    OverallGaugeLabel = new QLabel("Overall:", this);
    OverallGaugeLabel->setObjectName("OverallGaugeLabel");
    OverallGauge = new QProgressBar(this);
    OverallGauge->setObjectName("OverallGauge");
    for (QProgressBar *gauge : {TaskGauge, OverallGauge}) {
        gauge->setRange(0, 100);
        gauge->setTextVisible(true);
    }
}

TfrmInstallTWK::~TfrmInstallTWK() = default;

// Sets the form to its idle state and starts the first full scan. The gauges stay hidden until
// ShowDisplay is told to show them.
void TfrmInstallTWK::FormCreate() {
    InstallationInProgress = false;
    TaskGaugeLabel->hide();
    TaskGauge->hide();
    OverallGaugeLabel->hide();
    OverallGauge->hide();
    bCancelOrOk->setText("Cancel");
    lblStatus->clear();
    // Must start at 0, because PollScan only ever raises it.
    HighestVersionFound = 0;
    rbFullInstall->setChecked(true);
    rbFullInstallClick();
    cbSetFilePermissions->setChecked(false);
}

void TfrmInstallTWK::rbFullInstallClick() {
    // A click while a scan runs waits for that scan instead of starting a second.
    if (scanning_)
        return;
    scanning_ = true;
    InstallationType = TInstallationTypes::Full;
    ValidDriveList = services_.ValidDrives(false);
    cbDrive->clear();
    StartScan(false);
}

// InstallationType is left alone here; EndNetworkScan changes it only once a usable network system
// has been found.
void TfrmInstallTWK::rbNetworkClientInstallClick() {
    if (scanning_)
        return;
    scanning_ = true;
    // The hourglass stays up beyond this method, until EndNetworkScan resets it.
    hourglass_.emplace();
    ValidDriveList = services_.ValidDrives(true);
    cbDrive->clear();
    StartScan(true);
}

// Starts reading the drives of ValidDriveList from a clean count. That list must not change until
// the run is over, because PollScan uses the run's positions as indexes into it; scanning_ keeps
// both click handlers from replacing it.
void TfrmInstallTWK::StartScan(bool networkOnly) {
    networkScan_ = networkOnly;
    drivesShown_ = 0;
    resultsTaken_ = 0;
    versions_.clear();
    upToDateSystemsFound_ = 0;
    outdatedSystemsFound_ = 0;
    scan_ = std::make_unique<TDriveScanRun>(ValidDriveList, services_.Read, services_.Now);
    scan_->Start();
    scanPoll_->start();
}

// The window keeps its own event loop while the drives are read; this only looks in now
// and then and shows what has come in.
void TfrmInstallTWK::PollScan() {
    if (!scan_)
        return;
    // Asked before the results are fetched. In the other order a scan could deliver its last
    // results and end between the two calls, and those results would be dropped.
    const bool running = scan_->Running();
    const TDriveScanRun::TScanned scanned = scan_->Scanned();
    // A full scan lists a drive as soon as its reading begins. A network scan waits for the
    // result, since only drives with the current release are offered.
    for (; drivesShown_ < scanned.Begun; ++drivesShown_) {
        if (networkScan_)
            continue;
        cbDrive->addItem(QString::fromStdString(ValidDriveList[drivesShown_]));
        if (cbDrive->currentIndex() < 0)
            cbDrive->setCurrentIndex(0);
    }
    // Handles only the results that came in since the last tick; resultsTaken_ keeps its place
    // between ticks. For a network scan with one current system, one of an older release and one
    // drive without a result, the counts end at 1 and 1.
    for (; resultsTaken_ < scanned.Results.size(); ++resultsTaken_) {
        const std::optional<TDriveScanResult> &result = scanned.Results[resultsTaken_];
        if (networkScan_) {
            if (!result)
                continue;
            if (result->HoldsCurrentRelease) {
                ++upToDateSystemsFound_;
                cbDrive->addItem(QString::fromStdString(ValidDriveList[resultsTaken_]));
                if (cbDrive->currentIndex() < 0)
                    cbDrive->setCurrentIndex(0);
            } else if (result->NumericVer > 0) {
                ++outdatedSystemsFound_;
            }
        } else {
            // A drive without a result gets version 0 instead of being skipped, so that positions
            // in versions_ match those in cbDrive. Results of none, 150 and 141 give 0, 150, 141
            // and raise HighestVersionFound from 0 to 150.
            versions_.push_back(result ? result->NumericVer : 0);
            if (result && result->NumericVer > 0 && result->NumericVer >= HighestVersionFound)
                HighestVersionFound = result->NumericVer;
            cbDrive->setCurrentIndex(ProposedDriveIndex(versions_));
        }
    }
    if (running)
        return;
    scanPoll_->stop();
    // Guarded so that a failure raised by Finish cannot skip the lines below; with scanning_ left
    // set the form could be neither closed nor used to install.
    RunGuarded([&] { scan_->Finish(); });
    // The run is released and the flag cleared before EndNetworkScan, because that may start a
    // full scan, which refuses to begin while scanning_ is set and stores its own run in scan_.
    scan_.reset();
    scanning_ = false;
    if (networkScan_)
        EndNetworkScan();
}

// Decides what a network scan leads to. One current system is enough to make this a client
// installation; with none, the user is told and the form goes back to a full installation with a
// fresh scan.
void TfrmInstallTWK::EndNetworkScan() {
    // The hourglass goes first, so that it is not left up behind the message.
    hourglass_.reset();
    if (upToDateSystemsFound_ > 0) {
        InstallationType = TInstallationTypes::NetworkClient;
        return;
    }
    rbFullInstall->setFocus();
    ShowErrorBox(NoCurrentNetworkSystemMessage(outdatedSystemsFound_));
    rbFullInstall->setChecked(true);
    rbFullInstallClick();
}

// Takes a snapshot of the widgets. With no drive selected, Drive is an empty string, which
// bInstallClick tests for.
TInstallationChoices TfrmInstallTWK::Choices() const {
    TInstallationChoices choices;
    choices.InstallationType = InstallationType;
    choices.Drive = cbDrive->currentIndex() < 0 ? std::string() : cbDrive->currentText().toStdString();
    choices.Folder = edtFolder->text().toStdString();
    choices.SetFilePermissions = cbSetFilePermissions->isChecked();
    choices.StartMenuShortcut = cbStartMenuShortcut->isChecked();
    choices.DesktopShortcut = cbDesktopShortcut->isChecked();
    // The shortcut name is converted to the ANSI code page, while the drive and folder stay UTF-8
    // as toStdString gives them.
    choices.ShortcutName = QStringToAnsi(eShortcutName->text());
    return choices;
}

void TfrmInstallTWK::bInstallClick() {
    if (InstallationInProgress || scanning_)
        return;
    // Set before anything else, so that from here on a second click or an attempt to close the
    // form is refused.
    InstallationInProgress = true;
    DisableFormWhileBusy(this, nullptr, crHourGlass);
    // Read once, before the run exists, so the installation works from these values and not from
    // the widgets.
    const TInstallationChoices choices = Choices();
    if (!choices.Drive.empty()) {
        const std::string target = InstallationTarget(choices.Drive, choices.Folder);
        DocumentationDriveAndPath = FolderAndName(target, "Document");
        StylesDriveAndPath = FolderAndName(target, "Styles");
        OpenSSLDriveAndPath = FolderAndName(target, "OpenSSL");
        FontsDriveAndPath = FolderAndName(target, "Fonts");
    }
    // The run gets the dialogs as callbacks. Each callback builds its form with this window as
    // owner, fills in the fields before exec, because the form works from them while it is shown,
    // and returns when the form has closed.
    TInstallationForms forms;
    forms.SetFilePermissions = [this](const std::string &target) {
        TfrmSetFilePermissions form(this);
        form.DestinationDriveAndPath = target;
        form.exec();
    };
    forms.BackUpEntireSystem = [this](const std::string &directoryToBackUp, const std::string &archiveDriveAndPath,
                                      const std::string &archiveFileName) {
        TfrmBackUpEntireSystemToArchive form(this);
        form.DirectoryToBackUp = directoryToBackUp;
        form.ArchiveDriveAndPath = archiveDriveAndPath;
        form.ArchiveFileNameWithoutDriveAndPathInfo = archiveFileName;
        form.exec();
        // Read after exec has returned; it is true only when the backup ended successfully.
        return form.SystemSuccessfullyBackedUp;
    };
    run_ = std::make_unique<TInstallationRun>(choices, folders_.SetupFolder, folders_.SecondSetupFolder,
                                              std::move(forms), CurrentPrompt());
    run_->Start();
    poll_->start();
}

// Copies one state of the run to the widgets. Each label is shown or hidden together with its
// gauge, and the texts arrive in ANSI.
void TfrmInstallTWK::ShowDisplay(const TInstallationDisplay &display) {
    lblStatus->setText(AnsiToQString(display.Status));
    TaskGaugeLabel->setText(AnsiToQString(display.TaskGaugeCaption));
    TaskGauge->setValue(display.TaskGauge);
    TaskGaugeLabel->setVisible(display.TaskGaugeShown);
    TaskGauge->setVisible(display.TaskGaugeShown);
    OverallGaugeLabel->setText(AnsiToQString(display.OverallGaugeCaption));
    OverallGauge->setValue(display.OverallGauge);
    OverallGaugeLabel->setVisible(display.OverallGaugeShown);
    OverallGauge->setVisible(display.OverallGaugeShown);
}

// The window keeps its own event loop while the installation runs; this only looks in now
// and then, and asks the user what the installation waits for.
void TfrmInstallTWK::PollInstallation() {
    if (!run_)
        return;
    ShowDisplay(run_->Display());
    // When a question has been answered the installation goes on, so its end is looked for on a
    // later tick.
    if (run_->AnswerWaiting() || run_->Running())
        return;
    poll_->stop();
    // Shown once more, since the run may have changed its display between the first look and its
    // end.
    ShowDisplay(run_->Display());
    // Stays false when Finish raises, so a failure of that kind takes the same path as an
    // installation that answers false.
    bool ok = false;
    RunGuarded([&] { ok = run_->Finish(); });
    // Both folders are read before the run that holds them is released, and they are taken over
    // after a failure as well.
    ProgramFolder = run_->ProgramFolder();
    DataRoot = run_->DataRoot();
    run_.reset();
    if (ok) {
        bCancelOrOk->setText("Ok");
        SetScreenCursor(crDefault);
    }
    EnableFormAfterBusy(this, crDefault, bCancelOrOk);
    InstallationInProgress = false;
    if (ok) {
        lblStatus->setText("Installation is complete!");
        // Comes after the form has been enabled again, so that enabling cannot undo it. After a
        // success the button stays off; after a failure it is not turned off, and the user can try
        // again.
        bInstall->setEnabled(false);
    } else {
        lblStatus->clear();
    }
}

// Serves as both Cancel and Ok. The close still goes through closeEvent, which also refuses while
// a scan is running.
void TfrmInstallTWK::bCancelOrOkClick() {
    if (!InstallationInProgress)
        close();
}

// Both flags must be clear, because the timers and runs of a scan or an installation work on this
// form's widgets.
bool TfrmInstallTWK::FormCloseQuery() const { return !InstallationInProgress && !scanning_; }

// The Escape key arrives here without a close event, so the same test is needed in both places.
void TfrmInstallTWK::reject() {
    if (FormCloseQuery())
        QDialog::reject();
}

void TfrmInstallTWK::closeEvent(QCloseEvent *event) {
    if (FormCloseQuery())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace twk
