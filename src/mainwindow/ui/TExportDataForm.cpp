/*
 * Exports the open job to a delimited text file chosen by the user. A click on Export checks the
 * file name, builds a request and starts a TExportDataRun; a timer then polls that run, answers
 * its questions and ends it through EndExport. run_ holds the run from a successful start until
 * EndExport takes it. ExportRunning covers the export itself, and ExportDialogBusy also covers the
 * clean-up after it; together they decide what Cancel and closing do. The dialog accepts itself
 * only when the run finishes without being canceled.
 */
#include "mainwindow/ui/TExportDataForm.h"

#include "core/Files.h"
#include "core/Strings2.h"
#include "core/SystemOptions.h"
#include "core/UserSettings.h"
#include "core/Version.h"
#include "core/ui/DialogKit.h"
#include "core/ui/GUI.h"
#include "mainwindow/ExportData.h"
#include "mainwindow/ExportDataRun.h"
#include "mainwindow/ui/TfrmHalvorMfgUnmatchedStocks.h"
#include "platform/Ansi.h"
#include "platform/Error.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ScopeExit.h"
#include "platform/ui/BorderIcons.h"
#include "platform/ui/ModalRunner.h"
#include "reports/Printout.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>
#include <utility>

namespace twk {

namespace {

constexpr char kFormName[] = "ExportDataForm";

constexpr const char *kInformation =
    "A delimiter is the character that separates one field of data from the next.  Tilde (~), tab, comma and "
    "semicolon delimiters are supported.\n\n"
    "A text qualifier (or encapsulator) is a character placed before and after a text field so that a delimiter "
    "inside the field is not taken for the end of the field.  The quote mark (\") is the only text qualifier "
    "supported; a quote inside job data is doubled, as spreadsheet programs expect.\n\n"
    "Tilde and tab delimiters seldom appear in job data, so they need no text qualifier.\n\n"
    "CSV means comma-separated values.  A comma delimiter with the quote text qualifier works well with most "
    "spreadsheet programs.\n\n"
    "The first three combinations below are the best choices in most cases.  Please select one of the following:";

} // namespace

// The settings and options are kept by reference, so they must outlive the dialog.
TExportDataForm::TExportDataForm(const std::string &dataRoot, const TFolderAndJobCombo &job,
                                 TSettingsList &settings, const TSystemOptions &options, QWidget *owner)
    : QDialog(owner), dataRoot_(dataRoot), job_(job), settings_(settings), options_(options) {
    setObjectName("ExportDataForm");
    setWindowTitle("Export Job to ASCII-Delimited File");
    SetBorderIcons(this, TBorderIcons::None);
    resize(640, 560);

    grpFileName = new QGroupBox("File Name", this);
    lblFileNameHint = new QLabel("Type the full path and name of the file that is to receive the job, or click "
                                 "the \"Browse Files\" button to choose it.",
                                 grpFileName);
    lblFileNameHint->setWordWrap(true);
    lblFileToReceive = new QLabel("File to Receive Exported Job:", grpFileName);
    edtFileName = new QLineEdit(grpFileName);
    edtFileName->setObjectName("edtFileName");
    edtFileName->setMaxLength(80);
    btnBrowseFiles = new QPushButton("Browse Files", grpFileName);
    btnBrowseFiles->setObjectName("btnBrowseFiles");
    auto *fileLayout = new QVBoxLayout(grpFileName);
    fileLayout->addWidget(lblFileNameHint);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(lblFileToReceive);
    fileRow->addWidget(edtFileName, 1);
    fileRow->addWidget(btnBrowseFiles);
    fileLayout->addLayout(fileRow);

    grpDelimiters = new QGroupBox("Delimiters and Text Qualifiers", this);
    lblInformation = new QLabel(grpDelimiters);
    lblInformation->setWordWrap(true);
    // The button members are still null here, so the table holds their addresses and the loop
    // below fills them in. The row order matters: SelectedMethod casts a button's index to
    // TExportDelimitingMethod, so the rows must stand in the order of its values.
    const std::pair<QRadioButton **, const char *> buttons[] = {
        {&rbTabDelimitedNoEncapsulator, "Tab delimiter, no text qualifier."},
        {&rbTildeDelimitedNoEncapsulator, "Tilde (~) delimiter, no text qualifier."},
        {&rbCommaDelimitedQuoteEncapsulatorWithQuoteDoubling,
         "CSV, comma delimiter, quote text qualifier.  Commas in job data are left intact; quotes in job data get "
         "doubled."},
        {&rbCommaDelimitedQuoteEncapsulatorNoQuoteDoubling,
         "CSV, comma delimiter, quote text qualifier.  Commas and quotes in job data are left intact without "
         "doubling quotes."},
        {&rbCommaDelimitedQuoteEncapsulatorNoQuoteDoublingStripBoth,
         "CSV, comma delimiter, quote text qualifier.  Commas and quotes in job data are converted to spaces."},
        {&rbCommaDelimitedNoEncapsulatorStripDelimiter,
         "CSV, comma delimiter, no text qualifier.  Commas in job data are converted to spaces."},
        {&rbSemicolonDelimitedNoEncapsulatorStripDelimiter,
         "Semicolon delimiter, no text qualifier.  Semicolons in job data are converted to spaces."},
    };
    // Matched to the table above by index, so a change to one needs the same change to the other.
    const char *const names[] = {"rbTabDelimitedNoEncapsulator",
                                 "rbTildeDelimitedNoEncapsulator",
                                 "rbCommaDelimitedQuoteEncapsulatorWithQuoteDoubling",
                                 "rbCommaDelimitedQuoteEncapsulatorNoQuoteDoubling",
                                 "rbCommaDelimitedQuoteEncapsulatorNoQuoteDoublingStripBoth",
                                 "rbCommaDelimitedNoEncapsulatorStripDelimiter",
                                 "rbSemicolonDelimitedNoEncapsulatorStripDelimiter"};
    auto *delimiterLayout = new QVBoxLayout(grpDelimiters);
    delimiterLayout->addWidget(lblInformation);
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        *buttons[i].first = new QRadioButton(buttons[i].second, grpDelimiters);
        (*buttons[i].first)->setObjectName(names[i]);
        MethodButtons.push_back(*buttons[i].first);
        delimiterLayout->addWidget(*buttons[i].first);
    }
    rbTabDelimitedNoEncapsulator->setChecked(true);

    btbtnExport = new QPushButton("Export", this);
    btbtnExport->setObjectName("btbtnExport");
    btbtnCancel = new QPushButton("Cancel", this);
    btbtnCancel->setObjectName("btbtnCancel");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpFileName);
    layout->addWidget(grpDelimiters, 1);
    layout->addWidget(NewButtonRow(this, {btbtnExport, btbtnCancel}));

    connect(edtFileName, &QLineEdit::textChanged, this, Guarded([this] { edtFileNameChange(); }));
    connect(btnBrowseFiles, &QPushButton::clicked, this, Guarded([this] { btnBrowseFilesClick(); }));
    connect(btbtnExport, &QPushButton::clicked, this, Guarded([this] { btbtnExportClick(); }));
    connect(btbtnCancel, &QPushButton::clicked, this, Guarded([this] { btbtnCancelClick(); }));
    poll_ = new QTimer(this);
    // While an export runs, the dialog looks at it every 20 ms, up to 50 times a second. The timer
    // is started only by btbtnExportClick.
    poll_->setInterval(20);
    connect(poll_, &QTimer::timeout, this, Guarded([this] { PollExport(); }));
    FormCreate();
}

// The timer is stopped before the run is destroyed, so no poll can reach a run that is going away.
TExportDataForm::~TExportDataForm() {
    poll_->stop();
    run_.reset();
}

void TExportDataForm::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    ExportRunning = false;
    ExportDialogBusy = false;
    // Export stays disabled until the file name field gets a text; FormShow's suggestion does that
    // through edtFileNameChange.
    btbtnExport->setEnabled(false);
}

void TExportDataForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TExportDataForm::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    const std::string folder =
        ReadPathSetting(kFormName, ExportFilePathSetting, DefaultExportFolder(), settings_);
    edtFileName->setText(AnsiToQString(SuggestedExportFileName(folder, job_.Job.Name)));
    lblInformation->setText(kInformation);
    // Puts the middle of the dialog over the middle of its owner. For an owner at (100, 100) of
    // 800 x 600 the centers are (499, 399) and (319, 279), so a 640 x 560 dialog moves to (180,
    // 120).
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    edtFileName->setFocus();
}

// Enter follows the state of the field: it browses while the name is empty and exports once there
// is one. Blanks alone count as a name here; btbtnExportClick trims and refuses them.
void TExportDataForm::edtFileNameChange() {
    const bool named = !edtFileName->text().isEmpty();
    btbtnExport->setEnabled(named);
    btbtnExport->setDefault(named);
    btnBrowseFiles->setDefault(!named);
}

void TExportDataForm::btnBrowseFilesClick() {
    QFileDialog SaveDialog1(this, "Select File To Receive Exported Job", AnsiToQString(dataRoot_),
                            "All Files (*.*)");
    SaveDialog1.setObjectName("SaveDialog1");
    SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1.setFileMode(QFileDialog::AnyFile);
    SaveDialog1.setOption(QFileDialog::DontUseNativeDialog, false);
    if (ShowModal(SaveDialog1) != QDialog::Accepted || SaveDialog1.selectedFiles().isEmpty())
        return;
    edtFileName->setText(SaveDialog1.selectedFiles().front());
    btbtnExport->setEnabled(true);
    btbtnExport->setFocus();
}

TExportDelimitingMethod TExportDataForm::SelectedMethod() const {
    for (std::size_t i = 0; i < MethodButtons.size(); ++i)
        if (MethodButtons[i]->isChecked())
            return static_cast<TExportDelimitingMethod>(i);
    // Reached only when no button is checked; the tab method is also the one checked at
    // construction.
    return TExportDelimitingMethod::TabDelimitedNoEncapsulator;
}

void TExportDataForm::btbtnExportClick() {
    // The flag stays set until EndExport has finished its clean-up, so a click that arrives while
    // a box or the run is active cannot start a second export.
    if (ExportDialogBusy)
        return;
    FileName = TrimBlanks(QStringToAnsi(edtFileName->text()));
    if (FileName.empty()) {
        ShowErrorBox(ExportFileNameMissingMessage);
        edtFileName->setFocus();
        return;
    }
    if (const std::string missing = MissingExportFolderMessage(FileName); !missing.empty()) {
        ShowErrorBox(missing);
        edtFileName->setFocus();
        return;
    }
    // The folder is remembered before the questions about an existing file, so it is offered next
    // time even if the user declines to overwrite. For C:\Out\job.txt the saved value is C:\Out.
    SavePathSetting(kFormName, ExportFilePathSetting, std::filesystem::path(FileName).parent_path().string(),
                    settings_);
    if (FileExists(FileName)) {
        // A file in use is refused before the overwrite question, as a Yes could not be carried
        // out.
        if (FileIsLockedInSomeSharingMode(FileName)) {
            ShowFileInUseMessage(FileName, false, CurrentPrompt());
            return;
        }
        if (!AskYesNo(ExportOverwriteQuestion))
            return;
    }
    DelimitingMethod = SelectedMethod();
    TCustomerLayoutExport customer;
    // The question comes up only where the system option is enabled; otherwise the ordinary layout
    // is used without asking.
    customer.ExportInCustomerLayout =
        options_.SystemOptionEnabled(kCustomerRawMaterialExportMode) && AskYesNo(CustomerLayoutQuestion);

    ExportRunning = true;
    ExportDialogBusy = true;
    PrintingCanceled = false;
    DisableFormWhileBusy(this, btbtnCancel, Qt::WaitCursor);
    {
        // Until the run is under way, a failure ends the export here.
        const TScopeExit endUnlessStarted([this] {
            // run_ is assigned last, after Start has returned. If it is still null when the block
            // ends, something threw, and EndExport restores the form and the flags while the
            // exception goes on to the caller.
            if (!run_)
                EndExport();
        });
        if (customer.ExportInCustomerLayout) {
            const std::string halvor = HalvorFileName(dataRoot_);
            if (!FileExists(halvor)) {
                // A missing list file does not stop the export: the message is shown and the run
                // starts with the list still unfilled.
                ShowErrorBox(HalvorFileMissingMessage(halvor));
            } else {
                try {
                    LoadHalvorList(halvor, customer.RawMaterialList);
                } catch (const TwkError &error) {
                    // An unreadable list exports as an empty one.
                    customer.RawMaterialList.Clear();
                    ShowErrorBox(error.what());
                }
            }
        }
        // The request takes copies of the job, name and method, so it does not depend on the
        // dialog's fields once the run has started.
        TExportRequest request;
        request.DataRoot = dataRoot_;
        request.Job = job_;
        request.FileName = FileName;
        request.Method = DelimitingMethod;
        request.MiscTextInDescriptionColumn = options_.MiscTextInDescriptionColumn;
        request.Customer = std::move(customer);
        auto run = std::make_unique<TExportDataRun>(CurrentPrompt());
        run->Start(std::move(request));
        run_ = std::move(run);
    }
    poll_->start();
}

void TExportDataForm::PollExport() {
    if (!run_)
        return;
    // A box shown here runs the event loop, and this timer with it: the inner turn asks
    // nothing (one question at a time), and the run cannot end while it waits.
    run_->AnswerWaiting();
    // Answering may have run the event loop, so run_ is checked again before it is used.
    if (!run_)
        return;
    if (run_->Running())
        return;
    EndExport();
}

// Serves both a finished run and a start that failed. In the second case run_ is null, canceled
// stays true and the dialog remains open.
void TExportDataForm::EndExport() {
    poll_->stop();
    // Taking the run out of run_ first makes a poll or Cancel handled during the boxes below find
    // nothing to act on; the local pointer destroys the run on return.
    const std::unique_ptr<TExportDataRun> run = std::move(run_);
    bool canceled = true;
    {
        // Everything after the export runs whatever the export did.
        const TScopeExit cleanUp([this, &run] {
            // Cleared before the unmatched stocks are shown, while ExportDialogBusy stays set. In
            // between, Export, Cancel and closing have no effect, unless a cancel was asked for
            // earlier, which lets the close check pass.
            ExportRunning = false;
            // The handler also runs while a failure of Finish unwinds the stack, where a second
            // exception escaping would terminate the program.
            try {
                if (run) {
                    const TCustomerLayoutExport &customer = run->Request().Customer;
                    if (customer.ExportInCustomerLayout && !customer.UnmatchedRawMaterialStocks.empty()) {
                        TfrmHalvorMfgUnmatchedStocks shown(this);
                        shown.UnmatchedStocks = customer.UnmatchedRawMaterialStocks;
                        ShowModal(shown);
                    }
                }
                EnableFormAfterBusy(this, Qt::ArrowCursor, btbtnCancel);
            } catch (...) {
                // The export's own failure, if any, is the one reported.
            }
            ExportDialogBusy = false;
        });
        // If Finish throws, the clean-up above still runs and accept is skipped, so the dialog
        // stays open for another try.
        if (run)
            canceled = run->Finish();
    }
    // Both flags are down by now, so CloseAllowed does not hold up the closing.
    if (!canceled)
        accept();
}

void TExportDataForm::btbtnCancelClick() {
    // During an export Cancel only asks the run to stop. The dialog stays open until a later poll
    // sees the run ended and calls EndExport.
    if (ExportRunning) {
        PrintingCanceled = true;
        if (run_)
            run_->Cancel();
        return;
    }
    if (!ExportDialogBusy)
        QDialog::reject();
}

// Escape takes the same path as Cancel. btbtnCancelClick calls QDialog::reject by its qualified
// name, since a plain reject would come straight back here.
void TExportDataForm::reject() {
    RunGuarded([this] { btbtnCancelClick(); });
}

// While busy, a close is let through only after a cancel was asked for; when idle it is free.
bool TExportDataForm::CloseAllowed() const {
    if (ExportDialogBusy)
        return PrintingCanceled;
    return !ExportRunning;
}

void TExportDataForm::closeEvent(QCloseEvent *event) {
    // For a visible dialog QDialog::closeEvent calls reject, so a close let through while the
    // export still runs just repeats the cancel and the window stays.
    if (CloseAllowed())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace twk
