#pragma once
// The frame every report and label print dialog shares: printer choice and Printer Setup,
// the title fields, the destination with its text-file group, Rounding Options, and Print:
// the busy state, the fields stored and the print or PDF save dialog here; the rest (the
// printer's page set-up, the printer-settings record saved, BeginPrintout, the member's body
// and FinishPrintout on one worker thread) is a TPrintoutRun (reports/PrintoutRun.h) that the
// dialog starts and watches. While it runs the window keeps working, shows the page written
// (of a printer's pages or a PDF, the page drawn), and Cancel stops the body or the drawing.
//
// A member derives from it, adds its own option controls to OptionsLayout, overrides the
// hooks it needs and calls FormCreate at the end of its constructor. The system dialogs
// are hooks too, so tests answer them without a person.
#include "core/PrintoutSettings.h"
#include "core/SystemOptions.h"
#include "core/UserSettings.h"
#include "platform/EventPump.h"
#include "reports/PrinterFontDefault.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QButtonGroup;
class QLabel;
class QTimer;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace twk {

class TPrinters;
struct TPrintRequest;
struct TPrintServices;
struct TPrintout;
class TPrintoutRun;
struct TPrintoutInputs;

struct TPrintDialogKind {
    const char *Caption = "";
    const char *SettingsLeafName = ""; // its printer-settings file in the per-user folder
    bool Labels = false;               // label mode: Labels* fields, no PDF, no title-block box
};

class TPrintDialogFrame : public QDialog {
    Q_OBJECT

public:
    // The print services are the program's; the printer chosen here among their printers is
    // the one printed on. The user's settings give the per-user folder and the default
    // printer-settings files. Both outlive the dialog. The data root holds the default
    // printout files; job is the open job, whose printout settings the dialog loads.
    TPrintDialogFrame(const TPrintDialogKind &kind, TPrintServices &printing,
                      const TUserSettings &userSettings, const std::string &dataRoot,
                      const TFolderAndJobCombo &job, QWidget *owner = nullptr);
    ~TPrintDialogFrame() override;

    QComboBox *cbPrinters = nullptr;
    QPushButton *btnPrinterSetup = nullptr;
    QLineEdit *eContract = nullptr;
    QLineEdit *eProject = nullptr;
    QLineEdit *eRemarks = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QGroupBox *rgPrintoutDestination = nullptr;
    QButtonGroup *rgPrintoutDestinationButtons = nullptr;
    QGroupBox *grpbxTextFileInfo = nullptr;
    QLineEdit *edtTextFileName = nullptr;
    QPushButton *btnBrowse = nullptr;
    QCheckBox *cbAppendExistingTextFile = nullptr;
    QCheckBox *cbFullTitleBlockOnlyOnPage1 = nullptr; // null in label dialogs
    QPushButton *btnRoundingOptions = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnCancel = nullptr;
    QLabel *lblProgress = nullptr; // the page the body writes or the page drawn, while it runs

    // From the start of the body until the printout has finished.
    bool PrintingInProgress = false;
    // The settings of this dialog's printouts: loaded for the open job when the dialog is
    // created, edited by its controls and options dialogs, handed to the printout.
    TPrintoutInfo CurrentPrintoutInfo;
    // The open job's piece-mark scheme, handed to the body with the printout; the command
    // that shows the dialog sets it.
    bool NormalMarkScheme = true;
    // The installation's options, handed to the body with the printout; the command sets
    // them (the sorted report already at its making).
    TSystemOptions SystemOptions;
    // The data root and the job printed (the open job), given at the making, and the run's
    // session tag, which the printout's work file carries; the command sets the last.
    std::string DataRoot;
    TFolderAndJobCombo Job;
    std::string SessionTag;
    // The time of day the shipping ticket was given (its dialog sets it before printing),
    // handed to the page headings with the printout.
    std::string ShipTimeText;
    // The full path of the dialog's printer-settings record file (the name
    // PrinterSettingsFileName is the function of reports/Printers2.h that builds it).
    std::string CurrentPrinterSettingsFileName;

    bool Labels() const { return kind_.Labels; }
    int DestinationIndex() const;
    void SetDestinationIndex(int index);

    void FormCreate();
    void FormActivate();
    void rgPrintoutDestinationClick();
    void btnBrowseClick();
    void btnPrinterSetupClick();
    void cbPrintersChange();
    void btnRoundingOptionsClick();
    // Starts the Print sequence; it goes on from the window's events while the body runs.
    // Virtual so a member can act on what the steps before the body decided.
    virtual void btnPrintClick();
    // True from the start of a printout's body until the printout has finished.
    bool PrintoutRunning() const { return run_ != nullptr; }
    void btnCancelClick();
    bool FormCloseQuery();

protected:
    // Where a member puts its own option controls (between the destination and the buttons).
    QVBoxLayout *OptionsLayout = nullptr;

    // For members whose mode the caller sets after creating them (their PrintingLabels):
    // label mode before the first showing runs FormCreate. The PDF item goes and the
    // title-block box hides (it still stores the value loaded into it).
    void UseLabelMode(const char *settingsLeafName);
    // After the first showing hid or showed controls: the dialog takes the size its controls
    // now need, so hidden rows leave no gap and shown ones are not crowded.
    void FitToShownControls();
    // The printer-settings file in the per-user folder that FormCreate loads and Print saves.
    void SetPrinterSettingsLeafName(const char *settingsLeafName) { kind_.SettingsLeafName = settingsLeafName; }
    const char *PrinterSettingsLeafName() const { return kind_.SettingsLeafName; }
    const TUserSettings &UserSettings() const { return userSettings_; }
    // The remarks field that eRemarks shows and Print stores (the shipping ticket has its own).
    std::string TPrintoutInfo::*RemarksField = &TPrintoutInfo::RegularReportRemarks;
    // Applies the record of that file (else the default report or label record; labels
    // with neither take a usable printer), names it for Print to save to, and refills the
    // printer list. FormCreate does it once; a member that changes the file calls it again.
    void LoadPrinterSettingsRecord();

    // ---- Hooks of the members ----
    // Shows the member's own options after the frame's fields (opening step 8).
    virtual void ShowOwnOptions() {}
    // Before anything of Print (the estimating members' values dialog); false stops Print.
    virtual bool BeforePrint() { return true; }
    // Stores the member's own options into CurrentPrintoutInfo (after the frame's fields,
    // before the destination dialog; the estimating members also set the line width here).
    virtual void StoreOwnOptions() {}
    // After the fields are stored and before the destination dialog (the sorted members'
    // sort of an unsorted job); false stops Print and leaves the dialog open.
    virtual bool BeforeDestination() { return true; }
    // Just before the body starts, on the user-interface thread: a member reads its
    // controls for the body here.
    virtual void BeforeBody() {}
    // The report body, writing the printout; returns its status (9 cancelled, 10 finished,
    // others errors). It runs on a worker thread: it touches no widget and no member that
    // the window changes meanwhile, and lets events through by the pump it is handed.
    virtual std::int32_t RunBody(TPrintout &printout, TEventPump &events) = 0;
    // The user's Cancel while the body runs: the printout under way stops.
    void CancelPrintout();

    // ---- The system dialogs ----
    // The save dialog: true with the chosen name when the user confirmed.
    virtual bool ExecuteSaveDialog(std::string &fileName, const char *extension, const QStringList &filters);
    // The system print dialog opened on printerName: true when confirmed, with the printer
    // chosen in it (unchanged when printing to a file); collate in and out.
    virtual bool ExecutePrintDialog(std::string &printerName, bool &collate);
    virtual bool ExecutePrinterSetupDialog();
    // The current printer's resolution and unprintable margins; asked on the print run's
    // worker.
    virtual TPrinterMarginMetrics PrinterMarginMetrics();

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // What the command handed the dialog for the printout (the fields above).
    TPrintoutInputs PrintoutInputs() const;
    // The body's and the PDF's progress, then the printout finished once the run has ended.
    void WatchBody();
    // Leaves the busy state (closing the dialog when the printout finished).
    void EndPrintSequence(bool close);
    // The print dialog on the current printer; the printer chosen there becomes current
    // and is shown in the box. False when there is no printer or the user cancelled.
    bool ChoosePrinterInPrintDialog(bool &collate);

    TPrintDialogKind kind_;
    TPrintServices &services_;
    TPrinters &printers_; // the services' printers
    const TUserSettings &userSettings_;
    // The printout from the start of its body until it has finished, else null.
    std::unique_ptr<TPrintoutRun> run_;
    QTimer *bodyWatch_ = nullptr;
};

} // namespace twk
