/*
 * Runs a print dialog from loading its settings to finishing the printout. FormCreate fills the
 * controls from the printer record and the job's settings. Print stores them back into
 * CurrentPrintoutInfo, asks for the destination, and hands the work to a TPrintoutRun on a worker
 * thread. From then on the bodyWatch_ timer calls WatchBody on the window's thread, which shows
 * progress and, when the body has ended, finishes the run and leaves the busy state.
 * PrintingInProgress and run_ are set together before the body starts; they decide what Cancel,
 * closing the window and a second Print do meanwhile.
 */
#include "reports/ui/TPrintDialogFrame.h"

#include "core/Files.h"
#include "core/Time_Mod.h"
#include "core/UserSettings.h"
#include "core/ui/GUI.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ScopeExit.h"
#include "platform/ui/BorderIcons.h"
#include "reports/PdfDocument.h"
#include "reports/PrintDialogDestination.h"
#include "reports/Printers2.h"
#include "reports/Printout.h"
#include "reports/PrintoutRun.h"
#include "reports/PrintoutStartFinish.h"
#include "reports/WorkFileRenderers.h"
#include "reports/ui/PrinterComboBox.h"
#include "reports/ui/ProgressDialog.h"
#include "reports/ui/QtPrinterSystem.h"
#include "reports/ui/TQtPrintoutPrinter.h"
#include "reports/ui/TRoundingOptions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace twk {

namespace {

// Limits on the title fields, in characters. QLineEdit cuts a longer text also when it is set by
// code, so an overlong value loaded from the settings is shown cut, and Print then stores the cut
// text.
constexpr int kContractLength = 14;
constexpr int kProjectLength = 32;
constexpr int kRemarksLength = 57;

// Returns a reference into info, so callers both read and replace the name through it. Labels and
// reports keep separate names in the same record.
std::string &TextFileField(TPrintoutInfo &info, bool labels) {
    return labels ? info.LabelsTextFileName : info.ReportTextFileName;
}

// The system dialog proposes the job's title in the home folder as the file to print to;
// the printout's own PDF file is proposed instead. Setting the printer's output file would
// choose printing to a file; the dialog's file field alone leaves the printer chosen.
void ProposePrintToFileName(QPrintDialog &dialog, const std::string &pdfFile) {
    // Looks for the file field by its object name inside Qt's own dialog. Where the dialog has no
    // such child, findChild returns null and the proposal is simply not made.
    if (auto *field = dialog.findChild<QLineEdit *>("filename"); field && !pdfFile.empty())
        field->setText(AnsiToQString(pdfFile));
}

bool &AppendField(TPrintoutInfo &info, bool labels) {
    return labels ? info.LabelsAppendExistingTextFile : info.ReportAppendExistingTextFile;
}

// The text before the last separator: "/jobs/a/list.txt" gives "/jobs/a". A name without a folder
// gives an empty string.
std::string FolderOf(const std::string &fileName) {
    return std::filesystem::path(fileName).parent_path().string();
}

TDateRecord DateRecordOf(const QDate &date) {
    TDateRecord record;
    record.Year = static_cast<std::uint16_t>(date.year());
    record.Month = static_cast<std::uint16_t>(date.month());
    record.Day = static_cast<std::uint16_t>(date.day());
    return record;
}

// A progress line that never widens its box (some window managers let the box grow to a
// label's full text, moving Cancel from under the pointer): the text is drawn cut in the
// middle when the width does not hold it, and it keeps its full text.
class TProgressLabel : public QLabel {
public:
    explicit TProgressLabel(QWidget *parent) : QLabel(parent) {
        // Ignored makes the layout disregard the width the text asks for, so a long progress line
        // cannot push the dialog wider.
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Its row is kept while it is hidden, so that the buttons stay where they are.
        policy.setRetainSizeWhenHidden(true);
        setSizePolicy(policy);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
    }
};

} // namespace

// Builds the controls, layouts and connections but loads nothing. Loading is left to FormCreate,
// called by the member's constructor, because a virtual hook called from here would not yet reach
// the member's override.
TPrintDialogFrame::TPrintDialogFrame(const TPrintDialogKind &kind, TPrintServices &printing,
                                     const TUserSettings &userSettings, const std::string &dataRoot,
                                     const TFolderAndJobCombo &job, QWidget *owner)
    : QDialog(owner), kind_(kind), services_(printing), printers_(printing.Printers),
      userSettings_(userSettings) {
    DataRoot = dataRoot;
    Job = job;
    setWindowTitle(kind.Caption);
    SetBorderIcons(this, TBorderIcons::Close);
    setModal(true);

    cbPrinters = new QComboBox(this);
    cbPrinters->setObjectName("cbPrinters");
    btnPrinterSetup = new QPushButton("Printer Setup", this);
    btnPrinterSetup->setObjectName("btnPrinterSetup");
    eContract = new QLineEdit(this);
    eContract->setObjectName("eContract");
    eContract->setMaxLength(kContractLength);
    eProject = new QLineEdit(this);
    eProject->setObjectName("eProject");
    eProject->setMaxLength(kProjectLength);
    eRemarks = new QLineEdit(this);
    eRemarks->setObjectName("eRemarks");
    eRemarks->setMaxLength(kRemarksLength);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setCalendarPopup(true);

    rgPrintoutDestination = new QGroupBox("Printout Destination", this);
    rgPrintoutDestination->setObjectName("rgPrintoutDestination");
    // The ids given to the buttons are the destination indexes that DestinationIndex returns and
    // that are compared with the kDestination constants. The order of the item texts must
    // therefore match those constants.
    rgPrintoutDestinationButtons = new QButtonGroup(this);
    auto *destinationLayout = new QVBoxLayout(rgPrintoutDestination);
    // The label dialogs name their third item "TextFile" and have no PDF.
    const char *reportItems[] = {"Printer", "Screen", "Text File", "PDF"};
    const char *labelItems[] = {"Printer", "Screen", "TextFile"};
    const int itemCount = kind.Labels ? 3 : 4;
    for (int item = 0; item < itemCount; ++item) {
        auto *button = new QRadioButton(kind.Labels ? labelItems[item] : reportItems[item], rgPrintoutDestination);
        rgPrintoutDestinationButtons->addButton(button, item);
        destinationLayout->addWidget(button);
    }

    grpbxTextFileInfo = new QGroupBox("Text File Info", this);
    grpbxTextFileInfo->setObjectName("grpbxTextFileInfo");
    edtTextFileName = new QLineEdit(grpbxTextFileInfo);
    edtTextFileName->setObjectName("edtTextFileName");
    edtTextFileName->setReadOnly(true);
    btnBrowse = new QPushButton("Change Filename", grpbxTextFileInfo);
    btnBrowse->setObjectName("btnBrowse");
    cbAppendExistingTextFile = new QCheckBox("Append Existing Text File", grpbxTextFileInfo);
    cbAppendExistingTextFile->setObjectName("cbAppendExistingTextFile");
    auto *textFileLayout = new QVBoxLayout(grpbxTextFileInfo);
    textFileLayout->addWidget(edtTextFileName);
    auto *textFileRow = new QHBoxLayout;
    textFileRow->addWidget(btnBrowse);
    textFileRow->addWidget(cbAppendExistingTextFile);
    textFileLayout->addLayout(textFileRow);

    if (!kind.Labels) {
        cbFullTitleBlockOnlyOnPage1 = new QCheckBox("Print full title block only on Page #1", this);
        cbFullTitleBlockOnlyOnPage1->setObjectName("cbFullTitleBlockOnlyOnPage1");
    }
    btnRoundingOptions = new QPushButton("Rounding Options", this);
    btnRoundingOptions->setObjectName("btnRoundingOptions");
    btnPrint = new QPushButton("Print", this);
    btnPrint->setObjectName("btnPrint");
    btnPrint->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    lblProgress = new TProgressLabel(this);
    lblProgress->setObjectName("lblProgress");
    lblProgress->hide();
    bodyWatch_ = new QTimer(this);
    // Milliseconds between two looks at the run, so progress and the end of the body are noticed
    // about fifty times a second. The timer is started only when a body starts.
    bodyWatch_->setInterval(20);

    auto *printerRow = new QHBoxLayout;
    printerRow->addWidget(cbPrinters, 1);
    printerRow->addWidget(btnPrinterSetup);
    auto *titleFields = new QFormLayout;
    titleFields->addRow("Contract #", eContract);
    titleFields->addRow("Project", eProject);
    titleFields->addRow("Remarks", eRemarks);
    titleFields->addRow("Date", DateTimePicker1);
    auto *destinationRow = new QHBoxLayout;
    destinationRow->addWidget(rgPrintoutDestination);
    destinationRow->addWidget(grpbxTextFileInfo, 1);
    OptionsLayout = new QVBoxLayout;
    // The box exists only when the dialog was created for reports, so the pointer is tested here
    // and wherever the box is used.
    if (cbFullTitleBlockOnlyOnPage1)
        OptionsLayout->addWidget(cbFullTitleBlockOnlyOnPage1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnRoundingOptions);
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(printerRow);
    layout->addLayout(titleFields);
    layout->addLayout(destinationRow);
    layout->addLayout(OptionsLayout);
    layout->addLayout(buttons);
    layout->addWidget(lblProgress);

    // idClicked is emitted for the user's clicks and not when code checks a button. FormCreate
    // therefore calls rgPrintoutDestinationClick itself after setting the destination.
    connect(rgPrintoutDestinationButtons, &QButtonGroup::idClicked, this,
            Guarded([this] { rgPrintoutDestinationClick(); }));
    connect(btnBrowse, &QPushButton::clicked, this, Guarded([this] { btnBrowseClick(); }));
    connect(btnPrinterSetup, &QPushButton::clicked, this, Guarded([this] { btnPrinterSetupClick(); }));
    // activated comes only from the user's choice, so refilling the box or selecting an item by
    // code does not change the printer again.
    connect(cbPrinters, &QComboBox::activated, this, Guarded([this] { cbPrintersChange(); }));
    connect(btnRoundingOptions, &QPushButton::clicked, this, Guarded([this] { btnRoundingOptionsClick(); }));
    connect(btnPrint, &QPushButton::clicked, this, Guarded([this] { btnPrintClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));
    connect(bodyWatch_, &QTimer::timeout, this, Guarded([this] { WatchBody(); }));
}

// The run's worker is waited for (a body still running is cancelled) before the widgets go.
TPrintDialogFrame::~TPrintDialogFrame() {
    run_.reset();
}

int TPrintDialogFrame::DestinationIndex() const {
    const int index = rgPrintoutDestinationButtons->checkedId();
    // With no button checked, checkedId() is -1 and the destination counts as the printer.
    return index < 0 ? kDestinationPrinter : index;
}

void TPrintDialogFrame::SetDestinationIndex(int index) {
    // An index without a button leaves the present choice unchanged, for example the PDF index in
    // a label dialog.
    if (QAbstractButton *button = rgPrintoutDestinationButtons->button(index))
        button->setChecked(true);
}

void TPrintDialogFrame::UseLabelMode(const char *settingsLeafName) {
    // The flag selects the label fields in TextFileField and AppendField and the label default in
    // LoadPrinterSettingsRecord. Set after FormCreate, it would come too late: the report's values
    // would already be loaded and shown.
    kind_.Labels = true;
    kind_.SettingsLeafName = settingsLeafName;
    // A dialog created for labels has no PDF button, and neither does one on a second call; both
    // skip the removal.
    if (QAbstractButton *pdf = rgPrintoutDestinationButtons->button(kDestinationPdf)) {
        rgPrintoutDestinationButtons->removeButton(pdf);
        delete pdf;
    }
    if (cbFullTitleBlockOnlyOnPage1)
        cbFullTitleBlockOnlyOnPage1->hide();
}

void TPrintDialogFrame::FitToShownControls() {
    // The layout learns of the hidden controls only when its pending request runs.
    layout()->activate();
    adjustSize();
}

// Loads first and shows afterwards: the printer record, then the job's printout settings, then the
// frame's controls, and last the member's own through ShowOwnOptions. That hook can thus rely on
// CurrentPrintoutInfo being loaded.
void TPrintDialogFrame::FormCreate() {
    DateTimePicker1->setDate(QDate::currentDate());
    PrintingInProgress = false;

    LoadPrinterSettingsRecord();

    TPrintoutInfo &info = CurrentPrintoutInfo;
    LoadPrintoutInfoForJob(info, Job, kind_.Labels, userSettings_.UserSettingsFolder, DataRoot,
                           CurrentPrompt());
    eContract->setText(AnsiToQString(info.Contract));
    eProject->setText(AnsiToQString(info.Project));
    eRemarks->setText(AnsiToQString(info.*RemarksField));

    std::string &textFile = TextFileField(info, kind_.Labels);
    // When the folder of the stored name does not exist, the default name under the data root
    // takes its place. textFile is a reference, so the settings change together with the text
    // shown.
    if (!FolderExists(FolderOf(textFile)))
        textFile = PrintoutTextFileName(DataRoot);
    edtTextFileName->setText(AnsiToQString(textFile));
    cbAppendExistingTextFile->setChecked(AppendField(info, kind_.Labels));

    SetDestinationIndex(PrintoutDestinationIndex(info, kind_.Labels));
    // Enables or disables the text-file controls for the destination just set, since setting it by
    // code emits no click.
    rgPrintoutDestinationClick();
    if (cbFullTitleBlockOnlyOnPage1)
        cbFullTitleBlockOnlyOnPage1->setChecked(info.TitleOnlyOnPage1);
    ShowOwnOptions();
}

void TPrintDialogFrame::LoadPrinterSettingsRecord() {
    // A queue added or removed while the program runs is seen at once.
    printers_.RefreshPrinters();
    CurrentPrinterSettingsFileName = PrinterSettingsFileName(userSettings_.UserSettingsFolder, kind_.SettingsLeafName);
    const std::string &fallback = kind_.Labels ? userSettings_.DefaultLabelPrinterSettingsFileName
                                               : userSettings_.DefaultReportPrinterSettingsFileName;
    // Only a label dialog goes on to pick a usable printer when the load returns false; a report
    // dialog takes no further step.
    if (!LoadPrinterSettingsFiles(printers_, CurrentPrinterSettingsFileName, fallback) && kind_.Labels)
        printers_.SelectUsablePrinter(CurrentPrompt());
    // Filled after the records are applied, so that the box reflects the printer they selected.
    FillPrinterComboBox(printers_, *cbPrinters);
}

void TPrintDialogFrame::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormActivate(); });
}

void TPrintDialogFrame::FormActivate() {
    eContract->setFocus();
}

void TPrintDialogFrame::rgPrintoutDestinationClick() {
    const bool textFile = DestinationIndex() == kDestinationTextFile;
    for (QWidget *control : {static_cast<QWidget *>(grpbxTextFileInfo), static_cast<QWidget *>(edtTextFileName),
                             static_cast<QWidget *>(btnBrowse), static_cast<QWidget *>(cbAppendExistingTextFile)})
        control->setEnabled(textFile);
}

// fileName supplies the folder and name first proposed and is overwritten only after the user
// confirms. On a cancel the caller's text is untouched.
bool TPrintDialogFrame::ExecuteSaveDialog(std::string &fileName, const char *extension, const QStringList &filters) {
    QFileDialog dialog(this);
    dialog.setObjectName("SaveDialog1");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // Added when the typed name has no extension: with "Txt", the name "Beams" is returned as
    // "Beams.Txt".
    dialog.setDefaultSuffix(QString::fromLatin1(extension));
    dialog.setDirectory(AnsiToQString(FolderOf(fileName)));
    dialog.selectFile(AnsiToQString(std::filesystem::path(fileName).filename().string()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = QStringToAnsi(QDir::toNativeSeparators(dialog.selectedFiles().first()));
    return true;
}

bool TPrintDialogFrame::ExecutePrintDialog(std::string &printerName, bool &collate) {
    // A null printer and a printer of another class both give null here. The method then returns
    // false, which callers treat like a cancel.
    auto *printer = dynamic_cast<TQtPrintoutPrinter *>(services_.Printer);
    if (!printer)
        return false;
    QPrinter &device = printer->Printer();
    // The stored settings go onto the device first; the caller's printer name and collate choice
    // are set after them and so take precedence in the dialog.
    ApplyCurrentPrinterSettings(printers_, device);
    device.setPrinterName(AnsiToQString(printerName));
    device.setCollateCopies(collate);
    QPrintDialog dialog(&device, this);
    dialog.setObjectName("PrintDialog1");
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    ProposePrintToFileName(dialog, kind_.Labels ? CurrentPrintoutInfo.LabelsPDFFileName
                                                : CurrentPrintoutInfo.ReportPDFFileName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    collate = device.collateCopies();
    // A non-empty output file means the user chose printing to a file. printerName then keeps the
    // name passed in, and ChoosePrinterInPrintDialog finds nothing to change.
    if (device.outputFileName().isEmpty())
        printerName = QStringToAnsi(device.printerName());
    return true;
}

bool TPrintDialogFrame::ChoosePrinterInPrintDialog(bool &collate) {
    if (printers_.PrinterIndex() < 0) {
        ShowErrorBox("No printers are installed.");
        return false;
    }
    // The system dialog opens on the printer the box shows, and the one chosen there prints.
    std::string printerName = printers_.CurrentPrinterName();
    if (!ExecutePrintDialog(printerName, collate))
        return false;
    const std::vector<std::string> &names = printers_.Printers();
    const auto chosen = std::find(names.begin(), names.end(), printerName);
    // Switches only to a printer that is in the list and is not already current. The position in
    // the list is the new index, so the third name gives index 2; a name not found leaves the
    // current printer in place.
    if (chosen != names.end() && printerName != printers_.CurrentPrinterName())
        printers_.ChangePrinterIndex(static_cast<int>(chosen - names.begin()), &CurrentPrompt());
    SelectCurrentPrinterInComboBox(printers_, *cbPrinters);
    return true;
}

bool TPrintDialogFrame::ExecutePrinterSetupDialog() {
    auto *printer = dynamic_cast<TQtPrintoutPrinter *>(services_.Printer);
    if (!printer || printers_.PrinterIndex() < 0)
        return false;
    QPageSetupDialog dialog(&printer->Printer(), this);
    dialog.setObjectName("PrinterSetupDialog1");
    return dialog.exec() == QDialog::Accepted;
}

TPrinterMarginMetrics TPrintDialogFrame::PrinterMarginMetrics() {
    if (auto *printer = dynamic_cast<TQtPrintoutPrinter *>(services_.Printer))
        return printer->MarginMetrics();
    // Without a printer the pages are measured on a letter page at 600 pixels per inch.
    TPrinterMarginMetrics metrics;
    metrics.XRes = 600;
    metrics.YRes = 600;
    return metrics;
}

void TPrintDialogFrame::btnBrowseClick() {
    std::string &field = TextFileField(CurrentPrintoutInfo, kind_.Labels);
    // The dialog works on a copy, so a cancel leaves the setting alone. A confirmed name goes into
    // CurrentPrintoutInfo at once; Print does not read it back from the edit box, which is
    // read-only and just displays it.
    std::string fileName = field;
    if (!ExecuteSaveDialog(fileName, "Txt", {"Text files (*.Txt) (*.TXT *.txt *.Txt)", "All files (*.*) (*)"}))
        return;
    field = fileName;
    edtTextFileName->setText(AnsiToQString(fileName));
}

void TPrintDialogFrame::btnPrinterSetupClick() {
    if (ExecutePrinterSetupDialog())
        SelectCurrentPrinterInComboBox(printers_, *cbPrinters);
}

void TPrintDialogFrame::cbPrintersChange() {
    ChangePrinterFromComboBox(printers_, *cbPrinters);
}

void TPrintDialogFrame::btnRoundingOptionsClick() {
    ShowRoundingOptions(CurrentPrintoutInfo, this);
}

// Only asks the run to stop. PrintingInProgress stays true and the run stays in place until
// WatchBody sees that the body has ended. Without a run nothing happens.
void TPrintDialogFrame::CancelPrintout() {
    if (run_)
        run_->Cancel();
}

void TPrintDialogFrame::btnCancelClick() {
    // The same button stops a running printout and leaves the dialog open, or closes the dialog
    // when nothing is printing.
    if (PrintingInProgress)
        CancelPrintout();
    else
        reject();
}

bool TPrintDialogFrame::FormCloseQuery() {
    return !PrintingInProgress;
}

void TPrintDialogFrame::closeEvent(QCloseEvent *event) {
    // A close request during a printout is ignored, and unlike the Cancel button it does not stop
    // the run.
    if (FormCloseQuery())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

// Collects everything the run needs on the window's thread, then starts the body and returns while
// it is still running. A stop before the start, by a hook or a cancelled dialog, leaves the dialog
// open with the values stored so far kept in CurrentPrintoutInfo.
void TPrintDialogFrame::btnPrintClick() {
    // BeforePrint is tested last because it may open a member's dialog, which must not appear
    // while a printout is under way.
    if (PrintingInProgress || run_ || !BeforePrint())
        return;
    DisableFormWhileBusy(this, btnCancel, crHourGlass);
    // Leaving the busy state on every path that does not start the body, also when a step
    // raises.
    bool bodyStarted = false;
    // The flag is read by reference when the method is left. Once it is true, this exit does
    // nothing and the call to EndPrintSequence passes to WatchBody.
    const TScopeExit leaveBusy([&] {
        if (!bodyStarted)
            EndPrintSequence(false);
    });

    TPrintoutInfo &info = CurrentPrintoutInfo;
    info.Contract = QStringToAnsi(eContract->text());
    info.Project = QStringToAnsi(eProject->text());
    info.*RemarksField = QStringToAnsi(eRemarks->text());
    info.Date = DateRecordToText(DateRecordOf(DateTimePicker1->date()));
    StorePrintoutDestination(info, kind_.Labels, DestinationIndex());
    AppendField(info, kind_.Labels) = cbAppendExistingTextFile->isChecked();
    if (cbFullTitleBlockOnlyOnPage1)
        info.TitleOnlyOnPage1 = cbFullTitleBlockOnlyOnPage1->isChecked();
    // Comes after the frame's fields and before BeforeDestination, so that hook finds the complete
    // settings in CurrentPrintoutInfo.
    StoreOwnOptions();
    if (!BeforeDestination())
        return;

    // Kept in a local variable until the destination is settled. If the user cancels there, the
    // run is dropped and run_ remains null, so Print can be clicked again.
    auto run =
        std::make_unique<TPrintoutRun>(info, PrintoutInputs(), kind_.Labels, services_, CurrentPrompt());
    bool collate = false;
    const int destination = DestinationIndex();
    if (destination == kDestinationPdf) {
        std::string pdfFile = info.ReportPDFFileName;
        if (!ExecuteSaveDialog(pdfFile, "Pdf", {"PDF files (*.Pdf) (*.PDF *.pdf *.Pdf)", "All files (*.*) (*)"}))
            return;
        info.ReportPDFFileName = pdfFile;
    } else if (destination == kDestinationPrinter) {
        // Collation is proposed when there is a printer and its CanCollate() is false; with no
        // printer, or one that can collate, it starts off. The print dialog then replaces the
        // value with the user's choice.
        collate = run->Request.Printer && !run->Request.Printer->CanCollate();
        if (!ChoosePrinterInPrintDialog(collate))
            return;
    }

    // The printer's page set-up, the settings files and BeginPrintout run on the run's worker:
    // a print server that answers slowly never holds the window. The printer and the
    // printers are left to the worker until the run has ended (the form is disabled).
    TPrintoutPreparation preparation;
    preparation.Collate = collate;
    preparation.PrinterMetrics = [this] { return PrinterMarginMetrics(); };
    // With no printer installed there is no record to keep; screen, text and PDF go on.
    if (printers_.PrinterIndex() >= 0)
        preparation.SaveSettings = [&printers = printers_, fileName = CurrentPrinterSettingsFileName,
                                    defaultFileName = kind_.Labels
                                                          ? userSettings_.DefaultLabelPrinterSettingsFileName
                                                          : userSettings_.DefaultReportPrinterSettingsFileName] {
            SavePrinterSettingsFiles(printers, fileName, defaultFileName);
        };
    // The report body lays out for a text-only printer, and a printout that may reach the
    // printer is finished by it. Labels reach the printer only from the printer or the
    // preview.
    const bool mayPrintLabels = destination == kDestinationPrinter || destination == kDestinationScreen;
    // Reports get this test for all destinations, text file and PDF included. Labels get it for
    // the printer and the screen; for a label text file TextOnlyPrinter is left unset.
    if (!kind_.Labels || mayPrintLabels)
        preparation.TextOnlyPrinter = [&printers = printers_](Prompt &prompt) {
            return printers.PrinterIsTextOnly(prompt);
        };
    // The last chance to read controls on the window's thread, since RunBody must not touch them.
    BeforeBody();
    // The busy flag and run_ are both set before the worker starts, so Cancel and a close request
    // find a consistent state as soon as the body is running.
    PrintingInProgress = true;
    run_ = std::move(run);
    bodyStarted = true;
    run_->StartBody(std::move(preparation),
                    [this](TPrintout &running, TEventPump &events) { return RunBody(running, events); });
    // The timer delivers its ticks through this thread's event loop, and WatchBody finds run_
    // already set on the first one.
    bodyWatch_->start();
}

// Called when btnPrintClick builds the run, so the command has to set these fields before Print is
// clicked. A change made during a printout does not go through here again.
TPrintoutInputs TPrintDialogFrame::PrintoutInputs() const {
    TPrintoutInputs inputs;
    inputs.DataRoot = DataRoot;
    inputs.Job = Job;
    inputs.SessionTag = SessionTag;
    inputs.NormalMarkScheme = NormalMarkScheme;
    inputs.SystemOptions = SystemOptions;
    inputs.ShipTimeText = ShipTimeText;
    return inputs;
}

void TPrintDialogFrame::WatchBody() {
    if (!run_)
        return;
    run_->AnswerWaiting();
    // Asked before the page, so that a run seen ended shows its last page.
    const bool running = run_->BodyRunning();
    // Drawing takes precedence over writing. While a PDF or printer pages are drawn, the line is
    // the message, followed by the page progress once a page is known; while the body writes, it
    // is for example "page 3". Before the first page the label is left as it was.
    if (const TPrintoutProgress progress = run_->Progress();
        progress.RenderingPdf || progress.RenderingPrinter) {
        lblProgress->setText(
            QString::fromLatin1(progress.RenderingPdf ? PdfRenderingMessage : PrinterRenderingMessage) +
            (progress.Page > 0 ? QString::fromLatin1("  ") + AnsiToQString(TProgressDialog::PageProgressText(
                                                                 progress.Page, progress.Pages))
                               : QString()));
        lblProgress->show();
    } else if (progress.Page > 0) {
        lblProgress->setText(QString::fromLatin1("page %1").arg(progress.Page));
        lblProgress->show();
    }
    if (running)
        return;
    // Stopped before Finish, so that no further tick can enter this method for the same run if
    // Finish lets events through.
    bodyWatch_->stop();
    bool close = false;
    // Runs also when Finish raises; close is then still false and the dialog stays open. The run
    // is released first, because btnPrintClick refuses to start while run_ is set and the dialog
    // may be usable again right after EndPrintSequence.
    const TScopeExit end([&] {
        run_.reset();
        EndPrintSequence(close);
    });
    // Only a result of 0 closes the dialog. Any other value leaves it open with the user's
    // entries.
    close = run_->Finish() == 0;
}

// Called once for each Print that got past its first test: by btnPrintClick when no body was
// started, otherwise by WatchBody after the run is released.
void TPrintDialogFrame::EndPrintSequence(bool close) {
    // Cleared before accept(), so that FormCloseQuery no longer refuses a close.
    PrintingInProgress = false;
    lblProgress->hide();
    if (close)
        accept();
    else
        EnableFormAfterBusy(this, crDefault, btnPrint);
}

} // namespace twk
