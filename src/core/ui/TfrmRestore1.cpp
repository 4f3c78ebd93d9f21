/*
 * Lets the user choose a folder and an archive, checks the choice, and hands both to
 * RestoreFolderFromArchive as one request. The release numbers needed for that check are read once
 * at construction, while the folder list and the final instruction texts wait for the first show.
 * Progress comes back through a small adapter that turns the restore's phases and fractions into
 * gauge calls on the form. The busy_ flag is set for the length of a restore; it blocks a second
 * start and each way of closing the form.
 */
#include "core/ui/TfrmRestore1.h"

#include "core/Backup1.h"
#include "core/Files.h"
#include "core/Restore1.h"
#include "core/Version.h"
#include "core/ui/ArchiveGauge.h"
#include "core/ui/FolderComboBox.h"
#include "core/ui/GUI.h"
#include "core/ui/TCreateNewFolderDialog.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ScopeExit.h"
#include "platform/ui/BorderIcons.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace twk {

namespace {

// Both texts carry the name TWKXY.BRK, which FormShow passes through ReplaceArchivePlaceholder
// together with the archive name of the installed release.
constexpr char kInstructions1[] =
    "Choose the folder to restore and a backup archive.  Archives of this release are named TWKXY.BRK; older "
    "releases' archives are upgraded as they are restored.";
constexpr char kInstructions2[] =
    "Every job now in the folder is replaced by the jobs of the archive.  To keep them, restore TWKXY.BRK into a "
    "new folder instead.";

// Translates the restore's callbacks into the form's three gauge steps: 0 for the first progress
// of a phase, 1 for later progress, 2 for its end. started_ is true while a phase has reported
// progress and has not been ended, so a phase without progress never touches the gauge. The form
// is held by reference and must outlive this object.
class TFormRestoreProgress : public TRestoreProgress {
public:
    explicit TFormRestoreProgress(TfrmRestore1 &form) : form_(form) {}
    void Phase(const std::string &caption) override {
        // The previous phase is ended before Testing changes, so its last call still carries its
        // own caption.
        if (started_)
            form_.ArchiverOverallProgress(100.0, 2);
        form_.Testing = caption == "Testing...";
        started_ = false;
    }
    void Progress(double fraction) override {
        // Fractions become percentages: 0.25 as the first report of a phase gives 25.0 with step
        // 0, and a following 0.5 gives 50.0 with step 1.
        form_.ArchiverOverallProgress(fraction * 100.0, started_ ? 1 : 0);
        started_ = true;
    }
    // Ends the last phase, which has no following Phase call to do so. Clearing started_ makes a
    // second call harmless.
    void Finish() {
        if (started_)
            form_.ArchiverOverallProgress(100.0, 2);
        started_ = false;
    }

private:
    TfrmRestore1 &form_;
    bool started_ = false;
};

} // namespace

TfrmRestore1::TfrmRestore1(const std::string &dataRoot, QWidget *owner) : QDialog(owner), dataRoot_(dataRoot) {
    setObjectName("frmRestore1");
    setWindowTitle("Restore Folder");
    SetBorderIcons(this, TBorderIcons::None);

    auto *folderLabel = new QLabel("Folder to Restore:", this);
    cbFolders = new QComboBox(this);
    cbFolders->setObjectName("cbFolders");
    btnCreateNewFolder = new QPushButton("Create New Folder", this);
    btnCreateNewFolder->setObjectName("btnCreateNewFolder");
    auto *sourceLabel = new QLabel("Archive to restore:", this);
    lblArchiveSource = new QLabel(this);
    lblArchiveSource->setObjectName("lblArchiveSource");
    btnBrowse = new QPushButton("Browse...", this);
    btnBrowse->setObjectName("btnBrowse");
    btnRestore = new QPushButton("Restore Folder", this);
    btnRestore->setObjectName("btnRestore");
    btnRestore->setDefault(true);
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
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(cbFolders, 1);
    folderRow->addWidget(btnCreateNewFolder);
    layout->addLayout(folderRow);
    layout->addWidget(sourceLabel);
    auto *sourceRow = new QHBoxLayout;
    sourceRow->addWidget(lblArchiveSource, 1);
    sourceRow->addWidget(btnBrowse);
    layout->addLayout(sourceRow);
    layout->addWidget(GaugeLabel);
    layout->addWidget(RzProgressStatus1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnRestore);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    resize(560, 320);

    connect(btnCreateNewFolder, &QPushButton::clicked, this, Guarded([this] { btnCreateNewFolderClick(); }));
    connect(btnBrowse, &QPushButton::clicked, this, Guarded([this] { btnBrowseClick(); }));
    connect(btnRestore, &QPushButton::clicked, this, Guarded([this] { btnRestoreClick(); }));
    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { btnCloseClick(); }));
    // Runs last because FormCreate hides the gauge and sets the source label, so those widgets
    // must already exist.
    RunGuarded([this] { FormCreate(); });
}

void TfrmRestore1::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    Testing = false;
    GaugeLabel->hide();
    RzProgressStatus1->hide();
    selectedFolder_ = 0;
    selectedJob_ = 0;
    std::string releaseDate;
    // NumericVer and CompleteVer are kept for later: the first names this release's archive and
    // goes into the restore request, the second appears in the refusal text. The release date is
    // not used here.
    IdentifyInstalledRelease(dataRoot_, NumericVer, CompleteVer, releaseDate);
    archiveName_ = BackupArchiveName(NumericVer);
    // This caption also serves as the "nothing chosen" mark: btnRestoreClick compares the label's
    // text with it.
    lblArchiveSource->setText(NoArchiveSelectedCaption);
    busy_ = false;
    ProcessPendingEvents();
}

void TfrmRestore1::LoadFolders() {
    LoadFolderListIntoComboBox(cbFolders, dataRoot_, folders_, selectedFolder_, selectedJob_);
}

void TfrmRestore1::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (OnShowEventPreviouslyEncountered)
        return;
    // Set before FormShow runs, so the form is prepared on the first show only, even if that
    // preparation fails.
    OnShowEventPreviouslyEncountered = true;
    RunGuarded([this] { FormShow(); });
}

void TfrmRestore1::FormShow() {
    {
        LoadFolders();
        lblInstructions1->setText(
            AnsiToQString(ReplaceArchivePlaceholder(QStringToAnsi(lblInstructions1->text()), archiveName_)));
        lblInstructions2->setText(
            AnsiToQString(ReplaceArchivePlaceholder(QStringToAnsi(lblInstructions2->text()), archiveName_)));
    }
}

// Passes the current selection to the dialog as its default and takes the dialog's selection back,
// then reloads the list so that it includes a folder just created. The exec result is not
// examined; the two index fields alone carry the outcome, also when ClosingAtOnce skips exec.
void TfrmRestore1::btnCreateNewFolderClick() {
    selectedFolder_ = ComboBoxSelectedObjectOrZero(cbFolders);
    TCreateNewFolderDialog dialog(dataRoot_, this);
    dialog.setWindowTitle("Create New Folder");
    dialog.DefaultSelectionFolderIndex = selectedFolder_;
    dialog.DefaultSelectionJobIndex = selectedJob_;
    if (!dialog.ClosingAtOnce())
        dialog.exec();
    selectedFolder_ = dialog.DefaultSelectionFolderIndex;
    selectedJob_ = dialog.DefaultSelectionJobIndex;
    LoadFolders();
}

// Starts in the backups folder if it exists, otherwise in the data root. The chosen path is kept
// only as the label's text, and cancelling leaves the earlier choice in place.
void TfrmRestore1::btnBrowseClick() {
    const std::string backups = FolderAndName(dataRoot_, BackupsFolderName);
    QFileDialog dialog(this, "Choose archive to restore...", AnsiToQString(FolderExists(backups) ? backups : dataRoot_),
                       "TWK Backup Archives (*.BRK) (*.BRK *.brk)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        lblArchiveSource->setText(dialog.selectedFiles().first());
}

// Checks the choice, then restores within this call. Refusals leave before a request is built, so
// they change nothing on disk.
void TfrmRestore1::btnRestoreClick() {
    if (busy_)
        return;
    busy_ = true;
    // Clears busy_ on each way out, including the early return and an exception; otherwise the
    // form could never be closed again. Being declared before the guard, it is destroyed after it.
    const TScopeExit notBusy([this] { busy_ = false; });
    TFormBusyGuard guard(this, false, nullptr, btnClose);
    const std::string source = QStringToAnsi(lblArchiveSource->text());
    // -1 means that nothing was chosen and 0 that the file name is not that of an archive; a
    // positive release is then still tested for age. The file's contents are not examined at this
    // point.
    const int release = source == NoArchiveSelectedCaption ? -1 : ArchiveReleaseFromFileName(source, NumericVer);
    std::string reason;
    if (release < 0)
        reason = NoArchiveSelectedReason;
    else if (release == 0)
        reason = NotAnArchiveReason;
    else if (ArchiveReleaseTooOld(release))
        reason = ArchiveTooOldReason;
    if (!reason.empty() || cbFolders->currentIndex() < 0) {
        ShowErrorBox(RestoreRefusalText(reason.empty() ? NoArchiveSelectedReason : reason, CompleteVer, archiveName_));
        return;
    }
    TRestoreRequest request;
    request.DataRoot = dataRoot_;
    // A current entry is certain here, because an index below 0 was refused above.
    request.FolderNumber = ComboBoxSelectedObject(cbFolders);
    request.FolderName = QStringToAnsi(cbFolders->currentText());
    request.ArchivePath = source;
    request.Release = release;
    request.NumericVer = NumericVer;
    TFormRestoreProgress progress(*this);
    RestoreFolderFromArchive(request, &progress);
    progress.Finish();
}

// The caption follows Testing, which the progress adapter sets at the start of each phase.
void TfrmRestore1::ArchiverOverallProgress(double progress, int phase) {
    ShowArchiveProgress(GaugeLabel, RzProgressStatus1, progress, phase, Testing ? "Testing..." : "Restoring...", GaugePauseMilliseconds);
}

void TfrmRestore1::ActivateGauge(const std::string &labelCaption) {
    ActivateArchiveGauge(GaugeLabel, RzProgressStatus1, labelCaption);
}

void TfrmRestore1::DeactivateGauge() { DeactivateArchiveGauge(GaugeLabel, RzProgressStatus1); }

void TfrmRestore1::btnCloseClick() {
    if (!busy_)
        done(QDialog::Rejected);
}

// Escape arrives here, so the busy check is needed in addition to the one in closeEvent.
void TfrmRestore1::reject() {
    if (!busy_)
        QDialog::reject();
}

void TfrmRestore1::closeEvent(QCloseEvent *event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace twk
