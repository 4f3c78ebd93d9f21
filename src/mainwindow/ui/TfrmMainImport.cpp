// The main window's side of Data Exchange, Import External Data: the dialogs, the busy
// window with its progress bar, and every line entered with the entry form's fill and
// checks; the form shows itself only for a line they refuse.
#include "mainwindow/ui/TfrmMain.h"

#include "core/Files.h"
#include "core/Strings2.h"
#include "core/UserSettings.h"
#include "core/ui/GUI.h"
#include "core/ui/ListViewOps.h"
#include "mainwindow/ImportExternalData.h"
#include "mainwindow/ImportHeadless.h"
#include "mainwindow/ListEditing.h"
#include "mainwindow/Main.h"
#include "mainwindow/ui/ImportCommands.h"
#include "mainwindow/ui/TImportData.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TJobItemsModel.h"
#include "mainwindow/ui/TfrmAskWhetherToCancelKISSImportWhenBRKAvailable.h"
#include "mainwindow/ui/TfrmImportDefaultSequence.h"
#include "mainwindow/ui/TfrmImportErrorSummary.h"
#include "mainwindow/ui/TfrmImportHandleBadItem.h"
#include "materials/JobInMemory.h"
#include "platform/Ansi.h"
#include "platform/Prompt.h"
#include "platform/ui/QtEventPump.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>

#include <chrono>

namespace twk {

// The window's progress label and bar for the lines of one import.
class TfrmMain::TImportProgressBar {
public:
    TImportProgressBar(TfrmMain &window, int lineCount) : window_(window) {
        window_.ProgressBar1->setRange(0, lineCount);
        window_.ProgressBar1->setValue(0);
        window_.PrepareTaskLabelAndGauge(window_.lblProgressHeader, ImportProgressLabel(lineCount),
                                         window_.ProgressBar1);
        window_.ProgressBar1->setVisible(true);
    }
    ~TImportProgressBar() {
        window_.ProgressBar1->setValue(0);
        window_.ProgressBar1->setVisible(false);
        window_.lblProgressHeader->clear();
        window_.lblProgressHeader->setVisible(false);
    }
    TImportProgressBar(const TImportProgressBar &) = delete;
    TImportProgressBar &operator=(const TImportProgressBar &) = delete;

private:
    TfrmMain &window_;
};

// Accepted lines go into the job at once, at the insertion point the list would give them
// (each one becomes the selected row that the next is placed against), and into the list
// in runs of neighbouring rows: one insertion of rows per run, made before anything else
// uses the list, and while events run.
class TfrmMain::TWindowImportHost : public TImportHost {
public:
    explicit TWindowImportHost(TfrmMain &window)
        : TImportHost(CurrentPrompt()), window_(window), previousEntry_(window.State.PreviousEntry),
          previousEntryAvailable_(window.State.PreviousEntryAvailable) {}

    TOpenJob &OpenJob() override { return window_.workstation_.Job; }

    bool AskUserWhetherToAbortKISSImport(const std::string &line) override {
        FlushRows();
        return window_.AskUserWhetherToAbortKISSImport(line);
    }

    int32_t EnterImportedItem(TImportState &run, const TMaterialItem &item, const std::string &watchedMark,
                              int32_t watchedQuantity, TMaterialItem &accepted) override {
        const TMaterialItemEntryFields fields = FillImportLineFields(
            window_.workstation_.Job, window_.workstation_.SystemOptions, run, item, watchedMark,
            [this] { return AskSDS2ImportOptions(&window_); }, UserPrompt());
        const TEntryOkOutcome outcome =
            CheckImportLineFields(window_.workstation_.Job, window_.workstation_.SystemOptions, run, fields,
                                  item, watchedMark, watchedQuantity);
        if (outcome.ErrorCode != 0)
            return EnterInShownForm(run, item, watchedMark, watchedQuantity, fields, accepted);
        const int row = AddRow(outcome.Item);
        // Only the main member heading just above, as watched, is ever deleted.
        if (outcome.MarkPreviousItemForDeletion &&
            IsWatchedMainMemberLine(window_.workstation_.Job, row - 1, watchedMark, watchedQuantity))
            run.AddMainMemberToDelete(row - 1);
        window_.State.PreviousEntry = outcome.Item;
        window_.State.PreviousEntryAvailable = true;
        accepted = outcome.Item;
        return 0;
    }

    bool FirstItemImported() override { return window_.ListEditor.KeepPastingBelow(true, false); }

    void HandleBadItem(bool placeholderEnabled, bool &placeholderChecked, bool &cancelImport) override {
        FlushRows();
        TfrmImportHandleBadItem dialog(&window_);
        dialog.cbAddPlaceHolderItem->setEnabled(placeholderEnabled);
        dialog.cbAddPlaceHolderItem->setChecked(placeholderEnabled && placeholderChecked);
        ShowModal(dialog);
        cancelImport = dialog.rbCancelImport->isChecked();
        placeholderChecked = dialog.cbAddPlaceHolderItem->isChecked();
    }

    bool InsertPlaceholderItem(const TMaterialItem &placeholder) override {
        FlushRows();
        return window_.InsertNewPreInitializedMaterialItem(placeholder, true);
    }

    void DeleteSDS2MainMembers(std::vector<int> &indexes) override {
        FlushRows();
        window_.DeleteSDS2MainMembers(indexes);
    }

    void RestoreInsertAbove() override { window_.ListEditor.RestoreInsertAbove(); }

    bool GoOnAfterBadLines(const std::string &question) override {
        FlushRows();
        return TImportHost::GoOnAfterBadLines(question);
    }

    void ImportedLinesTakenOut() override {
        FlushRows();
        // Nothing of the file stays, not even as the entry to repeat.
        window_.State.PreviousEntry = previousEntry_;
        window_.State.PreviousEntryAvailable = previousEntryAvailable_;
        window_.LoadListViewWithEntireJob();
        window_.UpdateStatusLabels();
    }

    void ShowInformation(const std::string &text) override {
        FlushRows();
        TImportHost::ShowInformation(text);
    }

    void ShowErrorSummary(const std::string &summary, const std::string &importFileName) override {
        FlushRows();
        TfrmImportErrorSummary dialog(window_.workstation_.DataRoot, &window_);
        dialog.Memo1->setPlainText(AnsiToQString(summary).replace("\r\n", "\n"));
        dialog.ImportFileName = importFileName;
        ShowModal(dialog);
    }

    // The bar moves and events run a few times a second, not once a line.
    void ShowProgress(int linesRead, int lineCount) override {
        linesRead_ = linesRead;
        const auto now = std::chrono::steady_clock::now();
        if (linesRead < lineCount && now - lastEvents_ < std::chrono::milliseconds(50))
            return;
        FlushRows();
        window_.ProgressBar1->setValue(linesRead);
        ProcessPendingEvents();
        lastEvents_ = std::chrono::steady_clock::now();
    }

    // Puts the run of rows added to the job since the last call into the list, and selects
    // and shows its last row, as one insertion at a time would have left them.
    void FlushRows() {
        // Whatever shows next (a question, the entry form) finds the bar where the import is.
        window_.ProgressBar1->setValue(linesRead_);
        if (pending_ == 0)
            return;
        const int last = runStart_ + pending_ - 1;
        DeselectAllListItems(window_.ListView1);
        window_.ListModel->InsertLines(runStart_, pending_);
        pending_ = 0;
        window_.ListView1->selectionModel()->setCurrentIndex(
            window_.ListModel->index(last, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        MakeListItemVisible(window_.ListView1, last);
        window_.UpdateStatusLabels();
    }

private:
    // Adds the accepted item to the job where the list would insert it; answers its row.
    int AddRow(const TMaterialItem &item) {
        int point = 0;
        if (pending_ == 0) {
            window_.DetermineInsertionPoint(point);
        } else {
            const int selected = runStart_ + pending_ - 1;
            point = twk::DetermineInsertionPoint(window_.ListModel->rowCount() + pending_, {selected},
                                                 selected, InsertPosition());
            if (point != runStart_ + pending_) {
                FlushRows();
                window_.DetermineInsertionPoint(point);
            }
        }
        if (pending_ == 0)
            runStart_ = point;
        InsertItemIntoJobArray(window_.workstation_.Job, point, item);
        ++pending_;
        ++window_.workstation_.Job.JobChangeCount;
        return point;
    }

    TInsertPosition InsertPosition() const { return window_.ListEditor.InsertPosition(); }

    // The refused line in the entry form, shown with the line's fields for the user to
    // correct or cancel.
    int32_t EnterInShownForm(TImportState &run, const TMaterialItem &item, const std::string &watchedMark,
                             int32_t watchedQuantity, const TMaterialItemEntryFields &fields,
                             TMaterialItem &accepted) {
        FlushRows();
        bool canceled = false;
        const int error = window_.InsertNewOrEditExistingMaterialItem(
            TEnterEditImportMode::ImportExternalItem, item, watchedMark, watchedQuantity, true, canceled,
            &run, FilledImportLinePopulator(fields));
        if (error == 0 && !canceled)
            accepted = window_.State.PreviousEntry;
        return error;
    }

    TfrmMain &window_;
    const TMaterialItem previousEntry_;
    const bool previousEntryAvailable_;
    int runStart_ = 0;
    int pending_ = 0;
    int linesRead_ = 0;
    std::chrono::steady_clock::time_point lastEvents_ = std::chrono::steady_clock::now();
};

bool TfrmMain::AskUserWhetherToAbortKISSImport(const std::string &ImportedItemLine) {
    const auto ask = [this](const std::string &message, bool &hide) {
        TfrmAskWhetherToCancelKISSImportWhenBRKAvailable dialog(this);
        dialog.UserMessage = message;
        ShowModal(dialog);
        hide = dialog.cbHideDialogInFuture->isChecked();
        return dialog.CancelKISSImport;
    };
    return twk::AskUserWhetherToAbortKISSImport(ImportedItemLine, settings_, ask);
}

void TfrmMain::ImportExternalDataClick() {
    if (ListCommandsRefused())
        return;
    SaveJobBeforeCommand();
    std::string fileName;
    TImportState run;
    {
        TImportData dialog(workstation_.DataRoot, settings_, this);
        ShowModal(dialog);
        if (dialog.Canceled)
            return;
        fileName = dialog.FileToImport;
        run.AttemptToPlacePlateThicknessBeforeWidth = dialog.AttemptToPlacePlateThicknessBeforeWidth;
        run.AttemptToPlaceCheckeredPlateThicknessBeforeWidth =
            dialog.AttemptToPlaceCheckeredPlateThicknessBeforeWidth;
        run.AttemptToPlaceBarWidthBeforeThickness = dialog.AttemptToPlaceBarWidthBeforeThickness;
    }
    const std::string sequence = TrimBlanks(job_.JobDefaultSequence);
    bool apply = false;
    if (!sequence.empty()) {
        TfrmImportDefaultSequence dialog(this);
        dialog.DefaultSequence = sequence;
        ShowModal(dialog);
        apply = dialog.ApplyDefaultSequenceToImportedItems;
    }
    run.ImportDefaultSequence = apply ? sequence : std::string();
    ImportItemsOneAtATime(fileName, run);
}

void TfrmMain::ImportItemsOneAtATime(const std::string &FileName, TImportState &run) {
    TImportFileText file;
    try {
        file = ReadImportFile(FileName);
    } catch (const std::exception &) {
        ShowErrorBox(ImportFileCouldNotBeOpenedMessage(FileName));
        return;
    }
    if (!file.Refusal.empty()) {
        ShowErrorBox(file.Refusal);
        return;
    }
    if (!ImportFileHoldsItemLines(file.Lines, run, workstation_.Job, workstation_.SystemOptions)) {
        ShowErrorBox(ImportFileHasNoItemLinesMessage(FileName));
        return;
    }
    MainFormGUIDisabled = true;
    DisableFormControls(this, false, nullptr, crHourGlass);
    {
        // The list repaints once, after the import.
        TListUpdateBracket bracket(ListView1);
        TImportProgressBar progress(*this, static_cast<int>(file.Lines.size()));
        TWindowImportHost host(*this);
        ImportFileLinesOneAtATime(FileName, std::move(file.Lines), run, host);
        host.FlushRows();
    }
    EnableMainFormGUI();
    MainFormGUIDisabled = false;
    UpdateStatusLabels();
    EnableOrDisableControlsBasedOnItemCount();
}

} // namespace twk
