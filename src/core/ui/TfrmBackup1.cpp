/*
 * Packs a job folder into one archive in a destination the user can change. The first show loads
 * the folders, and each folder choice sets the destination label, creating that directory if
 * needed. The label is the only place the destination is kept, and the backup button reads it from
 * there. Progress flows from the archiver through TBackupProgress to the form's gauge. busy_
 * blocks a second backup and closing by button or Escape, and the destructor removes created
 * directories that stayed empty.
 */
#include "core/ui/TfrmBackup1.h"

#include "core/Backup1.h"
#include "core/Files.h"
#include "core/Version.h"
#include "core/ui/ArchiveGauge.h"
#include "core/ui/FolderComboBox.h"
#include "core/ui/GUI.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ScopeExit.h"
#include "platform/ui/BorderIcons.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace twk {

namespace {

// TWKXY.BRK is a placeholder in both texts; FormShow puts the real archive name in its place, so
// the spelling must stay what ReplaceArchivePlaceholder looks for.
constexpr char kInstructions1[] =
    "Every job of the chosen folder is packed into one archive named TWKXY.BRK, which can later restore the "
    "whole folder.";
constexpr char kInstructions2[] =
    "Keep TWKXY.BRK somewhere safe: a restore replaces every job of a folder with the archive's jobs.";

// The archive's progress drives the form's gauge.
class TBackupProgress : public TZipProgress {
public:
    explicit TBackupProgress(TfrmBackup1 &form) : form_(form) {}
    void Progress(double fraction) override {
        // Turns a fraction into percent and marks the first report with phase 0, later ones with
        // 1. Fractions 0, 0.25 and 1 arrive as 0 in phase 0, then 25 and 100 in phase 1. Each
        // backup makes a new object, so each begins with phase 0 again.
        form_.ArchiverOverallProgress(fraction * 100.0, started_ ? 1 : 0);
        started_ = true;
    }

private:
    TfrmBackup1 &form_;
    bool started_ = false;
};

} // namespace

TfrmBackup1::TfrmBackup1(const std::string &dataRoot, QWidget *owner) : QDialog(owner), dataRoot_(dataRoot) {
    setObjectName("frmBackup1");
    setWindowTitle("Backup Folder");
    SetBorderIcons(this, TBorderIcons::None);

    auto *folderLabel = new QLabel("Job Folder to back  up:", this);
    cbFolders = new QComboBox(this);
    cbFolders->setObjectName("cbFolders");
    auto *destinationLabel = new QLabel("Destination of archive:", this);
    lblArchiveDestination = new QLabel(this);
    lblArchiveDestination->setObjectName("lblArchiveDestination");
    btnBrowse = new QPushButton("Browse...", this);
    btnBrowse->setObjectName("btnBrowse");
    btnBackUp = new QPushButton("Back up Folder", this);
    btnBackUp->setObjectName("btnBackUp");
    btnBackUp->setDefault(true);
    btnClose = new QPushButton("Close", this);
    btnClose->setObjectName("btnClose");
    GaugeLabel = new QLabel(this);
    GaugeLabel->setObjectName("GaugeLabel");
    RzProgressStatus1 = new QProgressBar(this);
    RzProgressStatus1->setObjectName("RzProgressStatus1");
    RzProgressStatus1->setRange(0, 100);
    RzProgressStatus1->setTextVisible(true);
    lblInstructions1 = new QLabel(kInstructions1, this);
    lblInstructions1->setObjectName("lblInstructions1");
    lblInstructions1->setWordWrap(true);
    lblInstructions2 = new QLabel(kInstructions2, this);
    lblInstructions2->setObjectName("lblInstructions2");
    lblInstructions2->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblInstructions1);
    layout->addWidget(lblInstructions2);
    layout->addWidget(folderLabel);
    layout->addWidget(cbFolders);
    layout->addWidget(destinationLabel);
    auto *destination = new QHBoxLayout;
    destination->addWidget(lblArchiveDestination, 1);
    destination->addWidget(btnBrowse);
    layout->addLayout(destination);
    layout->addWidget(GaugeLabel);
    layout->addWidget(RzProgressStatus1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBackUp);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    resize(520, 300);

    // currentIndexChanged also fires when code changes the box, which is why FormShow blocks
    // signals while it fills it.
    connect(cbFolders, &QComboBox::currentIndexChanged, this, Guarded([this](int) { cbFoldersChange(); }));
    connect(btnBrowse, &QPushButton::clicked, this, Guarded([this] { btnBrowseClick(); }));
    connect(btnBackUp, &QPushButton::clicked, this, Guarded([this] { btnBackUpClick(); }));
    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { btnCloseClick(); }));
    RunGuarded([this] { FormCreate(); });
}

// Covers a form destroyed without an earlier FormClose; closed_ keeps the cleanup from running
// twice.
TfrmBackup1::~TfrmBackup1() { FormClose(); }

void TfrmBackup1::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    GaugeLabel->hide();
    RzProgressStatus1->hide();
    selectedFolder_ = 0;
    selectedJob_ = 0;
    std::string releaseDate;
    IdentifyInstalledRelease(dataRoot_, NumericVer, CompleteVer, releaseDate);
    // Needs NumericVer, so the release must be identified first. The release date is asked for
    // only because the call returns it.
    archiveName_ = BackupArchiveName(NumericVer);
    busy_ = false;
}

void TfrmBackup1::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (OnShowEventPreviouslyEncountered)
        return;
    // Set before FormShow runs, so a load that fails is not tried again at the next show.
    OnShowEventPreviouslyEncountered = true;
    RunGuarded([this] { FormShow(); });
}

void TfrmBackup1::FormShow() {
    {
        const QSignalBlocker blocker(cbFolders);
        LoadFolderListIntoComboBox(cbFolders, dataRoot_, folders_, selectedFolder_, selectedJob_);
        // With signals blocked cbFoldersChange does not run, so the folder and its destination are
        // taken over by hand.
        selectedFolder_ = ComboBoxSelectedObjectOrZero(cbFolders);
        SetDestinationFolderLabelBasedOnJobFolder();
        lblInstructions1->setText(
            AnsiToQString(ReplaceArchivePlaceholder(QStringToAnsi(lblInstructions1->text()), archiveName_)));
        lblInstructions2->setText(
            AnsiToQString(ReplaceArchivePlaceholder(QStringToAnsi(lblInstructions2->text()), archiveName_)));
    }
}

void TfrmBackup1::cbFoldersChange() {
    if (cbFolders->currentIndex() >= 0)
        selectedFolder_ = ComboBoxSelectedObject(cbFolders);
    selectedJob_ = 0;
    SetDestinationFolderLabelBasedOnJobFolder();
}

void TfrmBackup1::SetDestinationFolderLabelBasedOnJobFolder() {
    const std::string folder = BackupDestinationFolder(dataRoot_, QStringToAnsi(cbFolders->currentText()));
    lblArchiveDestination->setText(AnsiToQString(folder));
    // Only directories missing until now are created and remembered, and only once creation
    // succeeded, so FormClose does not touch one that was already there. Looking through several
    // folders can thus leave several entries.
    if (!FolderExists(folder)) {
        ForceDirectoriesVerified(folder);
        createdFolders_.push_back(folder);
    }
}

void TfrmBackup1::btnBrowseClick() {
    // The dialog gets the present destination and changes it in place; the label is updated only
    // on a true answer. Choosing another job folder later replaces a browsed path with that
    // folder's own destination.
    std::string folder = QStringToAnsi(lblArchiveDestination->text());
    if (BrowseForFolder("Select the folder that will hold the " + archiveName_ + " backup archive.", std::string(),
                        folder, true, false, this))
        lblArchiveDestination->setText(AnsiToQString(folder));
}

void TfrmBackup1::btnBackUpClick() {
    if (busy_ || cbFolders->currentIndex() < 0)
        return;
    busy_ = true;
    // Declared before the form's guard and so destroyed after it: the controls are restored first,
    // then busy_ falls, also when the backup throws.
    const TScopeExit notBusy([this] { busy_ = false; });
    TFormBusyGuard guard(this, false, nullptr, btnClose);
    const int folder = ComboBoxSelectedObject(cbFolders);
    BackUpFolderToFile(QStringToAnsi(lblArchiveDestination->text()), archiveName_, DataFolderPath(dataRoot_, folder));
}

bool TfrmBackup1::BackUpFolderToFile(const std::string &destinationPath, const std::string &archiveName,
                                     const std::string &folderDriveAndPath) {
    TBackupProgress progress(*this);
    // The qualifier is needed because this member hides the free function of the same name, which
    // does the packing.
    const bool written = twk::BackUpFolderToFile(destinationPath, archiveName, folderDriveAndPath,
                                                 QStringToAnsi(cbFolders->currentText()), &progress);
    // FormCreate hides the gauge, so it is visible here only if progress was shown; a backup
    // without any gets no closing phase 2.
    if (RzProgressStatus1->isVisible())
        ArchiverOverallProgress(100.0, 2);
    return written;
}

void TfrmBackup1::ArchiverOverallProgress(double progress, int phase) {
    ShowArchiveProgress(GaugeLabel, RzProgressStatus1, progress, phase, "Backing Up...", GaugePauseMilliseconds);
}

void TfrmBackup1::ActivateGauge(const std::string &labelCaption) {
    ActivateArchiveGauge(GaugeLabel, RzProgressStatus1, labelCaption);
}

void TfrmBackup1::DeactivateGauge() { DeactivateArchiveGauge(GaugeLabel, RzProgressStatus1); }

void TfrmBackup1::btnCloseClick() {
    // The result is Rejected even after a successful backup, so callers cannot read success from
    // it.
    if (!busy_)
        done(QDialog::Rejected);
}

void TfrmBackup1::reject() {
    if (!busy_)
        QDialog::reject();
}

void TfrmBackup1::closeEvent(QCloseEvent *event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmBackup1::FormClose() {
    if (closed_)
        return;
    closed_ = true;
    // A directory that received an archive is no longer empty and stays. If A and B were created
    // and the archive went to B, only A is removed.
    for (const std::string &folder : createdFolders_)
        try {
            // Each directory has its own try, so one failure does not stop the rest, and nothing
            // may escape because this also runs from the destructor.
            if (FolderExists(folder) && FolderIsEmpty(folder))
                RemoveDirectoryVerified(folder);
        } catch (...) {
        }
}

} // namespace twk
