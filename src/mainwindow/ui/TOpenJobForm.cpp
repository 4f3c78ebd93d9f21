/*
 * Lets the user pick a folder, pick or type a job name, and open that job, with OpenJobDialogSpecs
 * carrying the preselection in and the choice out. The first show starts a timer that loads the
 * folder box and then the job list. Loading and opening run through BusyStep, and the handlers
 * that start work or close the dialog return at once while busy_ is set. A successful open closes
 * the dialog; a refused or failed one loads the lists again and leaves it open. Cancelling zeroes
 * the user selection, because ChooseJobInDialog judges the outcome by the specs and not by the
 * dialog result.
 */
#include "mainwindow/ui/TOpenJobForm.h"

#include "core/Version.h"
#include "core/ui/DialogKit.h"
#include "core/ui/GUI.h"
#include "mainwindow/MenuCommands.h"
#include "mainwindow/ui/FolderComboBox.h"
#include "mainwindow/ui/TCreateNewFolderDialog.h"
#include "mainwindow/ui/TDimensionSystemForm.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/QtEventPump.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace twk {

// The slots, lock files and mark scheme are kept as references, so they must outlive the dialog;
// dataRoot is copied.
TOpenJobForm::TOpenJobForm(const std::string &dataRoot, TJobSlots &slots, TJobLockFiles &lockFiles,
                           bool &normalMarkScheme, QWidget *owner)
    : QDialog(owner), dataRoot_(dataRoot), slots_(slots), lockFiles_(lockFiles),
      normalMarkScheme_(normalMarkScheme) {
    setObjectName("OpenJobForm");
    SetBorderIcons(this, TBorderIcons::Close);
    setFixedSize(549, 443);
    // InchesFirst is read when the question is asked, so it may be set after construction, as
    // ChooseJobInDialog does. The twk:: prefix is needed because the plain name would find this
    // member instead of the function.
    ChooseDimensionSystem = [this] { return twk::ChooseDimensionSystem(this, InchesFirst); };

    lblFolder = new QLabel("Folder:", this);
    cbFolders = new QComboBox(this);
    cbFolders->setMaxVisibleItems(20);
    bCreateNewFolder = new QPushButton("Create New Folder", this);
    FolderInstructionsLabel = new QLabel(this);
    FolderInstructionsLabel->setWordWrap(true);
    SelectedJobLabel = new QLabel(this);
    eJobName = new QLineEdit(this);
    eJobName->setMaxLength(MaxFolderOrJobNameLength);
    lblExistingJobs = new QLabel("Existing Jobs:", this);
    lbJobs = new QListWidget(this);
    JobInstructionsLabel = new QLabel(this);
    JobInstructionsLabel->setWordWrap(true);
    bOpen = new QPushButton(this);
    bOpen->setDefault(true);
    bCancel = new QPushButton("Cancel", this);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(cbFolders, 1);
    folderRow->addWidget(bCreateNewFolder);
    auto *grid = new QGridLayout;
    grid->addWidget(lblFolder, 0, 0);
    grid->addLayout(folderRow, 0, 1);
    grid->addWidget(FolderInstructionsLabel, 1, 1);
    grid->addWidget(SelectedJobLabel, 2, 0);
    grid->addWidget(eJobName, 2, 1);
    grid->addWidget(lblExistingJobs, 3, 0, Qt::AlignTop);
    grid->addWidget(lbJobs, 3, 1);
    grid->addWidget(JobInstructionsLabel, 4, 1);
    grid->setRowStretch(3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(NewButtonRow(this, {bOpen, bCancel}));

    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    connect(cbFolders, &QComboBox::activated, this, Guarded([this] { cbFoldersChange(); }));
    connect(bCreateNewFolder, &QPushButton::clicked, this, Guarded([this] { bCreateNewFolderClick(); }));
    connect(lbJobs, &QListWidget::itemClicked, this, Guarded([this] { lbJobsClick(); }));
    // Both signals are needed: this one follows the arrow keys, while itemClicked covers a click
    // on the row that is already current, such as one preselected by LoadJobListForFolder, where
    // the current item does not change.
    connect(lbJobs, &QListWidget::currentItemChanged, this, Guarded([this] { lbJobsClick(); }));
    connect(lbJobs, &QListWidget::itemDoubleClicked, this, Guarded([this] { lbJobsDblClick(); }));
    connect(eJobName, &QLineEdit::textChanged, this, Guarded([this] { eJobNameChange(); }));
    connect(bOpen, &QPushButton::clicked, this, Guarded([this] { bOpenClick(); }));
    connect(bCancel, &QPushButton::clicked, this, Guarded([this] { bCancelClick(); }));

    // FormCreate
    bOpen->setEnabled(false);
    busy_ = false;
}

void TOpenJobForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!OnShowEventPreviouslyEncountered) {
        OnShowEventPreviouslyEncountered = true;
        // The lists are read once the dialog has been painted.
        Timer1->start(300);
    }
}

// There is no catch here: the steps after the block, which clear busy_ again, rely on RunGuarded
// not letting an exception from work out.
template <typename F> void TOpenJobForm::BusyStep(F &&work) {
    busy_ = true;
    {
        TFormBusyGuard busy(this, false, nullptr, eJobName);
        RunGuarded(std::forward<F>(work));
    }
    // The button states are worked out again once the guard has given the controls back: Open
    // depends on the name being non-empty, Create New Folder on whether a new job is allowed at
    // all.
    eJobNameChange();
    bCreateNewFolder->setEnabled(!OpenJobDialogSpecs.MustOpenExistingJob);
    eJobName->setFocus();
    busy_ = false;
    ProcessPendingEvents();
}

void TOpenJobForm::Timer1Timer() {
    Timer1->stop();
    BusyStep([this] { ReloadFolderAndJobLists(); });
}

void TOpenJobForm::ReloadFolderAndJobLists() {
    // Clearing the name also disables Open through textChanged, so after a reload the user has to
    // pick or type a name again.
    eJobName->clear();
    {
        // Filling the box must not be taken for a choice by the user; the jobs are loaded once
        // below, for the folder that ends up selected.
        const QSignalBlocker blocker(cbFolders);
        LoadFolderListIntoComboBox(cbFolders, dataRoot_, OpenJobDialogSpecs.DefaultSelectionFolderIndex,
                                   OpenJobDialogSpecs.DefaultSelectionJobIndex);
    }
    LoadJobListForFolder(ComboBoxSelectedObjectOrZero(cbFolders));
}

void TOpenJobForm::LoadJobListForFolder(int folderNumber) {
    // Blocks currentItemChanged during clear() and setCurrentRow(), so a preselected row is
    // highlighted without its name being copied into the job name box.
    const QSignalBlocker blocker(lbJobs);
    lbJobs->clear();
    // Without a folder, or when the entries can't be read, the list stays empty.
    if (folderNumber <= 0)
        return;
    std::vector<TJobListEntry> entries;
    if (!ReadJobListEntries(dataRoot_, folderNumber, entries, CurrentPrompt()))
        return;
    for (const TJobListEntry &entry : entries) {
        auto *item = new QListWidgetItem(AnsiToQString(entry.Name), lbJobs);
        item->setData(Qt::UserRole, entry.JobNumber);
    }
    // One row is added per entry in the same order, so an index into entries is also the row: a
    // result of 2 selects the third job. A negative result selects nothing.
    const int selected = JobListSelection(entries, OpenJobDialogSpecs.DefaultSelectionJobIndex);
    if (selected >= 0)
        lbJobs->setCurrentRow(selected);
}

void TOpenJobForm::cbFoldersChange() {
    if (busy_)
        return;
    const int folderNumber = ComboBoxSelectedObjectOrZero(cbFolders);
    // The new folder becomes the default, so a later reload comes back to it. The job default is
    // reset because a job number belongs to the folder it was chosen in.
    OpenJobDialogSpecs.DefaultSelectionFolderIndex = folderNumber;
    OpenJobDialogSpecs.DefaultSelectionJobIndex = 0;
    eJobName->clear();
    eJobName->setFocus();
    BusyStep([this, folderNumber] { LoadJobListForFolder(folderNumber); });
}

void TOpenJobForm::bCreateNewFolderClick() {
    if (busy_)
        return;
    {
        // The current defaults go into the dialog and come back from it, whichever way it was
        // closed. The inner scope destroys it before the lists are loaded again.
        TCreateNewFolderDialog dialog(dataRoot_, this);
        dialog.DefaultSelectionFolderIndex = OpenJobDialogSpecs.DefaultSelectionFolderIndex;
        dialog.DefaultSelectionJobIndex = OpenJobDialogSpecs.DefaultSelectionJobIndex;
        dialog.exec();
        OpenJobDialogSpecs.DefaultSelectionFolderIndex = dialog.DefaultSelectionFolderIndex;
        OpenJobDialogSpecs.DefaultSelectionJobIndex = dialog.DefaultSelectionJobIndex;
    }
    BusyStep([this] { ReloadFolderAndJobLists(); });
}

// The current item can be null, for instance in an empty list; the name box then keeps its text.
void TOpenJobForm::lbJobsClick() {
    if (QListWidgetItem *item = lbJobs->currentItem())
        eJobName->setText(item->text());
}

void TOpenJobForm::lbJobsDblClick() {
    bOpenClick();
}

void TOpenJobForm::eJobNameChange() {
    bOpen->setEnabled(!eJobName->text().isEmpty());
}

void TOpenJobForm::bOpenClick() {
    if (busy_)
        return;
    // Set inside the guarded work but read after BusyStep, so the dialog closes only when the
    // controls are back and busy_ is cleared. If the open throws, the assignment never happens and
    // this stays false.
    bool chosen = false;
    BusyStep([this, &chosen] {
        const int folderNumber = ComboBoxSelectedObjectOrZero(cbFolders);
        if (folderNumber <= 0) {
            OpenJobDialogSpecs.UserSelectionFolderIndex = 0;
            OpenJobDialogSpecs.UserSelectionJobIndex = 0;
            WarningBeep();
            return;
        }
        try {
            // The job is opened by the text in the name box, not by the selected row, so a typed
            // name counts even when another row is highlighted.
            chosen = OpenSelectedJob(dataRoot_, slots_, lockFiles_, QStringToAnsi(cbFolders->currentText()),
                                     folderNumber, QStringToAnsi(eJobName->text()), OpenJobDialogSpecs,
                                     normalMarkScheme_, ChooseDimensionSystem, CurrentPrompt());
        } catch (...) {
            // Zeroed so that a selection left half made by the failed open can't be read as a
            // chosen job when the dialog is closed later.
            OpenJobDialogSpecs.UserSelectionFolderIndex = 0;
            OpenJobDialogSpecs.UserSelectionJobIndex = 0;
            ReloadFolderAndJobLists();
            throw;
        }
        if (!chosen)
            ReloadFolderAndJobLists();
    });
    if (chosen)
        done(QDialog::Accepted);
}

void TOpenJobForm::bCancelClick() {
    if (busy_)
        return;
    OpenJobDialogSpecs.UserSelectionFolderIndex = 0;
    OpenJobDialogSpecs.UserSelectionJobIndex = 0;
    done(QDialog::Rejected);
}

// Escape ends here, and so does closing the window, since QDialog::closeEvent calls reject() on a
// visible dialog. Both therefore clear the user selection as Cancel does.
void TOpenJobForm::reject() {
    bCancelClick();
}

void TOpenJobForm::closeEvent(QCloseEvent *event) {
    if (busy_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void ApplyDialogTexts(TOpenJobForm &dialog, const TOpenJobDialogTexts &texts) {
    // These texts are converted from Latin-1, while folder and job names go through AnsiToQString.
    dialog.setWindowTitle(QString::fromLatin1(texts.Caption));
    dialog.bOpen->setText(QString::fromLatin1(texts.OpenButton));
    dialog.FolderInstructionsLabel->setText(QString::fromLatin1(texts.FolderInstructions));
    dialog.JobInstructionsLabel->setText(QString::fromLatin1(texts.JobInstructions));
    dialog.SelectedJobLabel->setText(QString::fromLatin1(texts.SelectedJobLabel));
}

bool ChooseJobInDialog(QWidget *owner, const TOpenJobDialogTexts &texts, TOpenJobDialogSpecs &specs,
                       const std::string &dataRoot, TJobSlots &slots, TJobLockFiles &lockFiles,
                       bool &normalMarkScheme, bool inchesFirst) {
    TOpenJobForm dialog(dataRoot, slots, lockFiles, normalMarkScheme, owner);
    dialog.InchesFirst = inchesFirst;
    ApplyDialogTexts(dialog, texts);
    // The specs must be in place before the dialog is shown, because the timer's first load reads
    // the default folder and job from them. They are copied back after every run, cancelled or
    // not.
    dialog.OpenJobDialogSpecs = specs;
    ShowModal(dialog);
    specs = dialog.OpenJobDialogSpecs;
    return JobWasChosen(specs);
}

} // namespace twk
