// The main window's bulk changes of the open job's lines: plates to bars and back, TS to
// HSS and back, and the standardised order of bar and plate descriptions. Each saves a
// changed job first, asks its dialog, changes the lines in memory, saves only the changed
// types and shows the list again as it was.
#include "mainwindow/ui/TfrmMain.h"

#include "core/ui/GUI.h"
#include "core/ui/ListViewOps.h"
#include "mainwindow/MaterialTypeConversions.h"
#include "mainwindow/StandardizeDescriptions.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TJobItemsModel.h"
#include "mainwindow/ui/TfrmPlateAndBarConversionGUI.h"
#include "mainwindow/ui/TfrmStandardizeBarDescriptions.h"
#include "mainwindow/ui/TfrmStandardizePlateDescriptions.h"
#include "mainwindow/ui/TfrmTSAndHSSConversionGUI.h"
#include "materials/JobInMemory.h"
#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <algorithm>

namespace twk {
namespace {

// The window's busy state for one command, the list left enabled; it ends on every path,
// also when a save fails, so that the window stays usable and can be closed.
class TConversionBusyState {
public:
    explicit TConversionBusyState(TfrmMain &window) : window_(window) {
        // The flag goes up before events are pumped, so a command dispatched by processEvents
        // finds the window disabled and returns.
        window_.MainFormGUIDisabled = true;
        QCoreApplication::processEvents();
        DisableFormControls(&window_, false, window_.ListView1, crHourGlass);
        QCoreApplication::processEvents();
    }
    ~TConversionBusyState() {
        // A lowered flag means SaveAndReload has already ended the busy state, and there is
        // nothing left to undo.
        if (!window_.MainFormGUIDisabled)
            return;
        // The destructor may run while a failed save is unwinding, and an exception leaving it
        // then would end the program. Swallowing it also lets the flag be lowered below.
        try {
            window_.EnableMainFormGUI();
        } catch (...) {
        }
        window_.MainFormGUIDisabled = false;
    }
    // A copy would end the busy state a second time, so copying is ruled out.
    TConversionBusyState(const TConversionBusyState &) = delete;
    TConversionBusyState &operator=(const TConversionBusyState &) = delete;

private:
    TfrmMain &window_;
};

// Saves the changed types and shows the job again with the same top row and selection. A
// failed save leaves the changes counted, so the next save writes them.
void SaveAndReload(TfrmMain &window, TTypesToWrite typesToWrite, const std::vector<int> &selectedRows) {
    window.WriteJob(typesToWrite);
    // Read before the reload, which may move the list away from where the user had scrolled it.
    const int topRow = TopVisibleRow(window.ListView1);
    window.LoadOrReloadMainDisplay();
    // Lowered here so that the guard in the calling command does nothing more when it goes out of
    // scope.
    window.MainFormGUIDisabled = false;
    MakeListItemVisible(window.ListView1, topRow);
    if (selectedRows.empty())
        return;
    TListUpdateBracket bracket(window.ListView1);
    QItemSelectionModel *selection = window.ListView1->selectionModel();
    selection->clearSelection();
    // Drops the current row without touching the selection, so the loop below builds the old
    // selection up from nothing.
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    const int rows = window.ListModel->rowCount();
    // Each row is added to the selection rather than replacing it. Rows past the end are skipped:
    // with 10 rows in the list, row 9 is the last that can be selected again.
    for (int row : selectedRows)
        if (row < rows)
            selection->select(window.ListModel->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

void TfrmMain::ConvertPlatestoBarsClick() {
    ConvertPlatesToBarsAndViceVersa(true);
}

void TfrmMain::ConvertBarstoPlatesClick() {
    ConvertPlatesToBarsAndViceVersa(false);
}

void TfrmMain::ConvertTStoHSSClick() {
    ConvertTSToHSSAndViceVersa(true);
}

void TfrmMain::ConvertHSStoTSClick() {
    ConvertTSToHSSAndViceVersa(false);
}

void TfrmMain::ConvertPlatesToBarsAndViceVersa(bool ConvertingPlatesToBars) {
    // Must come before the busy state is made, since that raises this same flag. A second click
    // arriving while a conversion runs ends here.
    if (MainFormGUIDisabled)
        return;
    // Writes pending changes of all types first, because the save after the conversion covers
    // plates and bars only.
    SaveJobBeforeCommand();
    TConversionBusyState busy(*this);

    TPlateAndBarConversionChoices choices;
    choices.ConvertingPlatesToBars = ConvertingPlatesToBars;
    choices.MetricJob = job_.MetricJob;
    {
        // The dialog lives only in this block, so its answers are copied into choices before it is
        // destroyed. On cancel the busy guard gives the window back; the save made above stands.
        TfrmPlateAndBarConversionGUI dialog(this);
        dialog.SelCount = SelectedRowCount(ListView1);
        dialog.ConvertingPlatesToBars = ConvertingPlatesToBars;
        dialog.MetricJob = job_.MetricJob;
        ShowModal(dialog);
        if (dialog.Canceled)
            return;
        choices.ThresholdWidth = dialog.ThresholdWidth;
        choices.OnlyConvertSelectedItems = dialog.OnlyConvertSelectedItems;
        choices.CheckBarsForValidSizes = dialog.CheckBarsForValidSizes;
        choices.SwapLengthAndWidthToMakeValidBarSize = dialog.SwapLengthAndWidthToMakeValidBarSize;
    }

    // Serves twice: it limits the conversion when only selected items are wanted, and it restores
    // the selection after the reload.
    const std::vector<int> selectedRows = SelectedRows(ListView1);
    const TConversionOutcome outcome =
        ConvertPlatesAndBars(job_.JobMaterialList, job_.JobItemCount, job_.JobLineCountByType, selectedRows,
                             choices, BarWidthModesInForce(workstation_.SystemOptions));
    // Counted before the save, so that a save that throws leaves the job marked as changed. With 4
    // lines converted the count rises by 4; with none, both the save and the reload are skipped.
    job_.JobChangeCount += outcome.Converted;
    if (outcome.Converted > 0)
        SaveAndReload(*this, TTypesToWrite::OnlyPlatesAndBars, selectedRows);
    // Shown also when nothing was converted, so the user gets an answer either way.
    ShowInformationBox(PlateAndBarConversionMessage(choices, outcome));
}

// Follows the same steps as the plate and bar command: save, busy state, dialog, change in memory,
// count, partial save, message. Keep the order in step with it.
void TfrmMain::ConvertTSToHSSAndViceVersa(bool ConvertingTSToHSS) {
    if (MainFormGUIDisabled)
        return;
    // Needed for the same reason as with plates and bars: the later save writes only the TS and
    // HSS types.
    SaveJobBeforeCommand();
    TConversionBusyState busy(*this);

    TTSAndHSSConversionChoices choices;
    choices.ConvertingTSToHSS = ConvertingTSToHSS;
    {
        TfrmTSAndHSSConversionGUI dialog(this);
        dialog.SelCount = SelectedRowCount(ListView1);
        dialog.ConvertingTSToHSS = ConvertingTSToHSS;
        ShowModal(dialog);
        if (dialog.Canceled)
            return;
        choices.OnlyConvertSelectedItems = dialog.OnlyConvertSelectedItems;
        choices.CheckHSSForValidSizes = dialog.CheckHSSForValidSizes;
    }

    const std::vector<int> selectedRows = SelectedRows(ListView1);
    const TConversionOutcome outcome = ConvertTSAndHSS(job_.JobMaterialList, job_.JobItemCount,
                                                       job_.JobLineCountByType, selectedRows, choices);
    // Must precede SaveAndReload, as the count is what makes a later SaveJobBeforeCommand write
    // again after a failed save.
    job_.JobChangeCount += outcome.Converted;
    if (outcome.Converted > 0)
        SaveAndReload(*this, TTypesToWrite::OnlyTSAndSquareRectHSS, selectedRows);
    ShowInformationBox(TSAndHSSConversionMessage(choices, outcome.Converted));
}

namespace {

// The two standardize commands are one procedure.
template <typename TDialog>
void StandardizeDescriptionsCommand(TfrmMain &window, int materialType, bool TDialog::*largerFirstField) {
    // This check and the next stand before the save and the busy state, so a refused command
    // leaves the job and the window untouched.
    if (window.OpenJob().MetricJob) {
        ShowInformationBox(StandardizeMetricJobMessage(materialType));
        return;
    }
    if (window.OpenJob().JobLineCountByType[materialType] == 0) {
        ShowInformationBox(StandardizeNoLinesMessage(materialType));
        return;
    }
    if (window.MainFormGUIDisabled)
        return;
    window.SaveJobBeforeCommand();
    TConversionBusyState busy(window);

    bool largerFirst = false;
    {
        TDialog dialog(&window);
        ShowModal(dialog);
        if (dialog.Canceled)
            return;
        // The two dialogs name their answer differently; the pointer to member lets one body read
        // either field.
        largerFirst = dialog.*largerFirstField;
    }

    // Used only to restore the selection after the reload. It is not passed to
    // StandardizeDescriptions, so the command isn't limited to selected lines.
    const std::vector<int> selectedRows = SelectedRows(window.ListView1);
    const TStandardizeCounts counts =
        StandardizeDescriptions(window.OpenJob().JobMaterialList, window.OpenJob().JobItemCount, materialType,
                                largerFirst, window.OpenJob().MetricJob);
    // If 5 of the bar lines are rewritten, the count rises by 5 and only bars are saved. If none
    // are, the list isn't reloaded and only the message appears.
    window.OpenJob().JobChangeCount += counts.Standardized;
    if (counts.Standardized > 0)
        SaveAndReload(window, materialType == mtBar ? TTypesToWrite::OnlyBars : TTypesToWrite::OnlyPlates,
                      selectedRows);
    ShowInformationBox(StandardizeResultMessage(materialType, counts));
}

} // namespace

void TfrmMain::StandardizeBarDescriptionsClick() {
    StandardizeDescriptionsCommand<TfrmStandardizeBarDescriptions>(
        *this, mtBar, &TfrmStandardizeBarDescriptions::BarWidthBeforeThickness);
}

void TfrmMain::StandardizePlateDescriptionsClick() {
    StandardizeDescriptionsCommand<TfrmStandardizePlateDescriptions>(
        *this, mtPlate, &TfrmStandardizePlateDescriptions::PlateWidthBeforeThickness);
}

} // namespace twk
