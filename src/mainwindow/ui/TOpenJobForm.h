#pragma once
// The Open Job dialog: every job the program works on is chosen here. The caller sets the
// caption, the open button's caption, the instruction texts and OpenJobDialogSpecs, shows
// it modally and treats the job as chosen when JobWasChosen(OpenJobDialogSpecs); the job
// is then locked and recorded in the slots it was given, at the dialog's JobLevel.
#include "core/Folders.h"
#include "mainwindow/OpenJob.h"

#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

namespace twk {

struct TOpenJobDialogTexts; // mainwindow/MenuCommands.h

class TOpenJobForm : public QDialog {
    Q_OBJECT

public:
    // normalMarkScheme takes the main job's piece-mark scheme when a job is chosen; the
    // chosen job goes to its level in slots, its lock to the same level in lockFiles.
    TOpenJobForm(const std::string &dataRoot, TJobSlots &slots, TJobLockFiles &lockFiles,
                 bool &normalMarkScheme, QWidget *owner = nullptr);

    TOpenJobDialogSpecs OpenJobDialogSpecs;
    // How a new job's dimension system is asked for (the Dimension System dialog unless
    // replaced).
    TDimensionSystemChooser ChooseDimensionSystem;
    // The installation's InchesFirstDimensionMode, for the Dimension System dialog.
    bool InchesFirst = false;

    QLabel *lblFolder = nullptr;
    QComboBox *cbFolders = nullptr;
    QPushButton *bCreateNewFolder = nullptr;
    QLabel *SelectedJobLabel = nullptr;
    QLineEdit *eJobName = nullptr;
    QLabel *lblExistingJobs = nullptr;
    QListWidget *lbJobs = nullptr;
    QLabel *FolderInstructionsLabel = nullptr;
    QLabel *JobInstructionsLabel = nullptr;
    QPushButton *bOpen = nullptr;
    QPushButton *bCancel = nullptr;
    QTimer *Timer1 = nullptr;

    bool Busy() const { return busy_; }

    void Timer1Timer();
    void cbFoldersChange();
    void bCreateNewFolderClick();
    void lbJobsClick();
    void lbJobsDblClick();
    void eJobNameChange();
    void bOpenClick();
    void bCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void ReloadFolderAndJobLists();
    void LoadJobListForFolder(int folderNumber);
    // The work with the dialog's controls disabled under the hourglass; afterwards the
    // controls come back with the focus on the job name.
    template <typename F> void BusyStep(F &&work);

    std::string dataRoot_;
    TJobSlots &slots_;
    TJobLockFiles &lockFiles_;
    bool &normalMarkScheme_;
    bool busy_ = false;
    bool OnShowEventPreviouslyEncountered = false;
};

// The caption, the open button's caption and the three instruction texts of a command.
void ApplyDialogTexts(TOpenJobForm &dialog, const TOpenJobDialogTexts &texts);

// The dialog over owner in the data root, as a TJobChooser; a chosen job sets
// normalMarkScheme to the main job's scheme.
bool ChooseJobInDialog(QWidget *owner, const TOpenJobDialogTexts &texts, TOpenJobDialogSpecs &specs,
                       const std::string &dataRoot, TJobSlots &slots, TJobLockFiles &lockFiles,
                       bool &normalMarkScheme, bool inchesFirst);

} // namespace twk
