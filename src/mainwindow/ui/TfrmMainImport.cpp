// The main window's side of Data Exchange, Import External Data: the dialogs, the busy
// window, and every line entered through the invisible entry form.
#include "mainwindow/ui/TfrmMain.h"

#include "core/Files.h"
#include "core/Strings2.h"
#include "core/UserSettings.h"
#include "core/ui/GUI.h"
#include "mainwindow/ImportExternalData.h"
#include "mainwindow/JobInMemory.h"
#include "mainwindow/ListEditing.h"
#include "mainwindow/Main.h"
#include "mainwindow/ui/ListViewOps.h"
#include "mainwindow/ui/TImportData.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TfrmAskWhetherToCancelKISSImportWhenBRKAvailable.h"
#include "mainwindow/ui/TfrmImportDefaultSequence.h"
#include "mainwindow/ui/TfrmImportErrorSummary.h"
#include "mainwindow/ui/TfrmImportHandleBadItem.h"
#include "platform/Ansi.h"
#include "platform/Prompt.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace twk {

namespace {

class TWindowImportHost : public TImportHost {
public:
    explicit TWindowImportHost(TfrmMain &window) : window_(window) {}

    bool AskUserWhetherToAbortKISSImport(const std::string &line) override {
        return window_.AskUserWhetherToAbortKISSImport(line);
    }

    int32_t EnterImportedItem(const TMaterialItem &item, const std::string &watchedMark, int32_t watchedQuantity,
                              TMaterialItem &accepted) override {
        bool canceled = false;
        const int error = window_.InsertNewOrEditExistingMaterialItem(
            TEnterEditImportMode::ImportExternalItem, item, watchedMark, watchedQuantity, true, canceled);
        if (error == 0 && !canceled)
            accepted = PreviousEntry;
        return error;
    }

    bool FirstItemImported() override {
        if (!window_.rbInsertAboveCurrentSelection->isChecked())
            return false;
        window_.rbInsertBelowCurrentSelection->setChecked(true);
        return true;
    }

    void HandleBadItem(bool placeholderEnabled, bool &placeholderChecked, bool &cancelImport) override {
        TfrmImportHandleBadItem dialog(&window_);
        dialog.cbAddPlaceHolderItem->setEnabled(placeholderEnabled);
        dialog.cbAddPlaceHolderItem->setChecked(placeholderEnabled && placeholderChecked);
        TfrmMain::ShowModal(dialog);
        cancelImport = dialog.rbCancelImport->isChecked();
        placeholderChecked = dialog.cbAddPlaceHolderItem->isChecked();
    }

    bool InsertPlaceholderItem(const TMaterialItem &placeholder) override {
        return window_.InsertNewPreInitializedMaterialItem(placeholder, true);
    }

    void DeleteSDS2MainMembers(std::vector<int> &indexes) override { window_.DeleteSDS2MainMembers(indexes); }

    void RestoreInsertAbove() override { window_.rbInsertAboveCurrentSelection->setChecked(true); }

    void ShowErrorSummary(const std::string &summary, const std::string &importFileName) override {
        TfrmImportErrorSummary dialog(&window_);
        dialog.Memo1->setPlainText(AnsiToQString(summary).replace("\r\n", "\n"));
        dialog.ImportFileName = importFileName;
        TfrmMain::ShowModal(dialog);
    }

private:
    TfrmMain &window_;
};

} // namespace

bool TfrmMain::AskUserWhetherToAbortKISSImport(const std::string &ImportedItemLine) {
    return twk::AskUserWhetherToAbortKISSImport(ImportedItemLine, [this](const std::string &message, bool &hide) {
        TfrmAskWhetherToCancelKISSImportWhenBRKAvailable dialog(this);
        dialog.UserMessage = message;
        ShowModal(dialog);
        hide = dialog.cbHideDialogInFuture->isChecked();
        return dialog.CancelKISSImport;
    });
}

void TfrmMain::ImportExternalDataClick() {
    if (ListCommandsRefused())
        return;
    SaveJobBeforeCommand();
    std::string fileName;
    {
        TImportData dialog(this);
        ShowModal(dialog);
        if (dialog.Canceled)
            return;
        fileName = dialog.FileToImport;
        AttemptToPlacePlateThicknessBeforeWidth = dialog.AttemptToPlacePlateThicknessBeforeWidth;
        AttemptToPlaceCheckeredPlateThicknessBeforeWidth = dialog.AttemptToPlaceCheckeredPlateThicknessBeforeWidth;
        AttemptToPlaceBarWidthBeforeThickness = dialog.AttemptToPlaceBarWidthBeforeThickness;
    }
    const std::string sequence = TrimBlanks(JobDefaultSequence);
    bool apply = false;
    if (!sequence.empty()) {
        TfrmImportDefaultSequence dialog(this);
        dialog.DefaultSequence = sequence;
        ShowModal(dialog);
        apply = dialog.ApplyDefaultSequenceToImportedItems;
    }
    ImportDefaultSequence = apply ? sequence : std::string();
    ImportItemsOneAtATime(fileName);
    SDS2MajorMarkCorrectionMode = TSDS2MajorMarkCorrectionMode::NotYetDecided;
}

void TfrmMain::ImportItemsOneAtATime(const std::string &FileName) {
    std::vector<std::string> lines;
    try {
        lines = ReadImportFile(FileName);
    } catch (const std::exception &) {
        ShowErrorBox(ImportFileCouldNotBeOpenedMessage(FileName));
        return;
    }
    MainFormGUIDisabled = true;
    DisableFormControls(this, false, nullptr, crHourGlass);
    {
        // One repaint of the list for the whole import, not one per line.
        TListUpdateBracket bracket(ListView1);
        TWindowImportHost host(*this);
        ImportFileLinesOneAtATime(FileName, std::move(lines), host);
    }
    EnableMainFormGUI();
    MainFormGUIDisabled = false;
    UpdateStatusLabels();
    EnableOrDisableControlsBasedOnItemCount();
}

} // namespace twk
