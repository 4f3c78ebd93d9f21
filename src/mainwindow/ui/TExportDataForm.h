#pragma once
// "Export Job to ASCII-Delimited File": takes a file name and one of the seven delimiting
// methods and runs the export of the open job on a worker (mainwindow/ExportDataRun.h),
// showing its progress from a timer. Cancel during the export stops it before its next
// item and leaves the dialog open.
#include "core/Globals.h"
#include "core/SystemOptions.h"
#include "core/UserSettings.h"

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace twk {

class TExportDataRun;

class TExportDataForm : public QDialog {
    Q_OBJECT

public:
    TExportDataForm(const std::string &dataRoot, const TFolderAndJobCombo &job, TSettingsList &settings,
                    const TSystemOptions &options, QWidget *owner = nullptr);
    // An export still running is cancelled and waited for.
    ~TExportDataForm() override;

    // The trimmed file name and the method of the last Export click.
    std::string FileName;
    TExportDelimitingMethod DelimitingMethod = TExportDelimitingMethod::TabDelimitedNoEncapsulator;
    // Set while the export runs.
    bool ExportRunning = false;
    // Set from the start of an Export click to the end of its clean-up.
    bool ExportDialogBusy = false;

    QGroupBox *grpFileName = nullptr;
    QLabel *lblFileNameHint = nullptr;
    QLabel *lblFileToReceive = nullptr;
    QLineEdit *edtFileName = nullptr;
    QPushButton *btnBrowseFiles = nullptr;
    QGroupBox *grpDelimiters = nullptr;
    QLabel *lblInformation = nullptr;
    // In the order of the methods 0..6.
    std::vector<QRadioButton *> MethodButtons;
    QRadioButton *rbTabDelimitedNoEncapsulator = nullptr;
    QRadioButton *rbTildeDelimitedNoEncapsulator = nullptr;
    QRadioButton *rbCommaDelimitedQuoteEncapsulatorWithQuoteDoubling = nullptr;
    QRadioButton *rbCommaDelimitedQuoteEncapsulatorNoQuoteDoubling = nullptr;
    QRadioButton *rbCommaDelimitedQuoteEncapsulatorNoQuoteDoublingStripBoth = nullptr;
    QRadioButton *rbCommaDelimitedNoEncapsulatorStripDelimiter = nullptr;
    QRadioButton *rbSemicolonDelimitedNoEncapsulatorStripDelimiter = nullptr;
    QPushButton *btbtnExport = nullptr;
    QPushButton *btbtnCancel = nullptr;
    // The items written of the job's, shown while the export runs.

    void FormCreate();
    void FormShow();
    void edtFileNameChange();
    void btnBrowseFilesClick();
    void btbtnExportClick();
    void btbtnCancelClick();
    // The method of the checked radio button (0 when none matches).
    TExportDelimitingMethod SelectedMethod() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override; // Escape acts as Cancel

private:
    std::string dataRoot_;
    TFolderAndJobCombo job_; // the open job
    TSettingsList &settings_;
    const TSystemOptions &options_;
    bool CloseAllowed() const;
    // The timer's look at the run: its boxes, its progress, and its end.
    void PollExport();
    // Once the run has ended: the unmatched stocks, the form enabled again; closes the
    // dialog when the export was not cancelled.
    void EndExport();

    bool OnShowEventPreviouslyEncountered = false;
    // Set by Cancel while the export runs; the export stops at the next item.
    bool PrintingCanceled = false;
    QTimer *poll_ = nullptr;
    std::unique_ptr<TExportDataRun> run_;
};

} // namespace twk
