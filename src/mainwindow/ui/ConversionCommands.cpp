// The main window's bulk changes of the open job's lines: plates to bars and back, TS to
// HSS and back, and the standardised order of bar and plate descriptions. Each saves a
// changed job first, asks its dialog, changes the lines in memory, saves only the changed
// types and shows the list again as it was.
#include "mainwindow/ui/ConversionCommands.h"

#include "core/ui/MainWindowLink.h"
#include "mainwindow/CommonBarWidths.h"
#include "mainwindow/MaterialTypeConversions.h"
#include "mainwindow/StandardizeDescriptions.h"
#include "mainwindow/ui/TfrmPlateAndBarConversionGUI.h"
#include "mainwindow/ui/TfrmStandardizeBarDescriptions.h"
#include "mainwindow/ui/TfrmStandardizePlateDescriptions.h"
#include "mainwindow/ui/TfrmTSAndHSSConversionGUI.h"
#include "materials/JobInMemory.h"
#include "platform/Prompt.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/QtEventPump.h"

#include <QCoreApplication>

namespace twk {
namespace {

// The window's busy state for one command, the list left enabled; it ends on every path,
// also when a save fails, so that the window stays usable and can be closed.
class TConversionBusyState {
public:
    // Events are handled only after the busy state is set, so a command started by one of them
    // finds Busy() true and returns.
    explicit TConversionBusyState(TMainWindowLink &window) : window_(window) {
        window_.BeginBusy(true);
        ProcessPendingEvents();
    }
    // Does nothing if the busy state has already ended. Exceptions are swallowed because one
    // leaving a destructor would end the program, and this may run while a failed save is already
    // being unwound.
    ~TConversionBusyState() {
        if (!window_.Busy())
            return;
        try {
            window_.EndBusy();
        } catch (...) {
        }
    }
    // A copy would end the same busy state a second time.
    TConversionBusyState(const TConversionBusyState &) = delete;
    TConversionBusyState &operator=(const TConversionBusyState &) = delete;

private:
    TMainWindowLink &window_;
};

// Saves the changed types and shows the job again with the same top row and selection. A
// failed save leaves the changes counted, so the next save writes them.
void SaveAndReload(TMainWindowLink &window, TTypesToWrite typesToWrite,
                   const std::vector<int> &selectedRows) {
    // Comes first, so if the save throws, the list is not reloaded.
    window.WriteJob(typesToWrite);
    // Taken before the reload, because the top row has to be known from the old list. Its
    // selection is then replaced by the rows the command worked with.
    TItemListPlace place = window.SetItemListAside();
    place.SelectedRows = selectedRows;
    window.LoadOrReloadMainDisplay();
    window.RestoreItemListPlace(place);
}

// Runs both directions; false converts bars to plates. The busy test comes before the save, so a
// nested call does nothing at all. After Cancel no line has changed, but a job with pending
// changes has already been saved.
void ConvertPlatesToBarsAndViceVersa(TMainWindowLink &window, TWorkstation &session,
                                     bool ConvertingPlatesToBars) {
    if (window.Busy())
        return;
    window.SaveJobBeforeCommand();
    TConversionBusyState busy(window);
    TOpenJob &job = session.Job;

    TPlateAndBarConversionChoices choices;
    choices.ConvertingPlatesToBars = ConvertingPlatesToBars;
    choices.MetricJob = job.MetricJob;
    std::vector<int> selectedRows = window.SelectedItemRows();
    {
        // The block destroys the dialog before the conversion starts, so its choices are copied
        // out first.
        TfrmPlateAndBarConversionGUI dialog(window.DialogParent());
        dialog.SelCount = static_cast<int>(selectedRows.size());
        dialog.ConvertingPlatesToBars = ConvertingPlatesToBars;
        dialog.MetricJob = job.MetricJob;
        ShowModal(dialog);
        if (dialog.Canceled)
            return;
        choices.ThresholdWidth = dialog.ThresholdWidth;
        choices.OnlyConvertSelectedItems = dialog.OnlyConvertSelectedItems;
        choices.CheckBarsForValidSizes = dialog.CheckBarsForValidSizes;
        choices.SwapLengthAndWidthToMakeValidBarSize = dialog.SwapLengthAndWidthToMakeValidBarSize;
    }

    // Read again because the earlier rows served only for the dialog's count; the conversion uses
    // the selection as it stands after the dialog closes.
    selectedRows = window.SelectedItemRows();
    const TConversionOutcome outcome =
        ConvertPlatesAndBars(job.JobMaterialList, job.JobItemCount, job.JobLineCountByType, selectedRows,
                             choices, BarWidthModesInForce(session.SystemOptions));
    // Raised before the save, so that a failed write still leaves the job marked as changed. With
    // nothing converted, the save and reload are skipped and only the message appears.
    job.JobChangeCount += outcome.Converted;
    if (outcome.Converted > 0)
        SaveAndReload(window, TTypesToWrite::OnlyPlatesAndBars, selectedRows);
    // The busy state is still in force while this box is open; it ends when the function returns.
    ShowInformationBox(PlateAndBarConversionMessage(choices, outcome));
}

// Follows the same steps as the plate and bar conversion, but without a threshold width or metric
// setting; false converts HSS to TS.
void ConvertTSToHSSAndViceVersa(TMainWindowLink &window, TWorkstation &session, bool ConvertingTSToHSS) {
    if (window.Busy())
        return;
    window.SaveJobBeforeCommand();
    TConversionBusyState busy(window);
    TOpenJob &job = session.Job;

    TTSAndHSSConversionChoices choices;
    choices.ConvertingTSToHSS = ConvertingTSToHSS;
    std::vector<int> selectedRows = window.SelectedItemRows();
    {
        TfrmTSAndHSSConversionGUI dialog(window.DialogParent());
        dialog.SelCount = static_cast<int>(selectedRows.size());
        dialog.ConvertingTSToHSS = ConvertingTSToHSS;
        ShowModal(dialog);
        if (dialog.Canceled)
            return;
        choices.OnlyConvertSelectedItems = dialog.OnlyConvertSelectedItems;
        choices.CheckHSSForValidSizes = dialog.CheckHSSForValidSizes;
    }

    // As with plates and bars, the selection after the dialog is the one that counts.
    selectedRows = window.SelectedItemRows();
    const TConversionOutcome outcome =
        ConvertTSAndHSS(job.JobMaterialList, job.JobItemCount, job.JobLineCountByType, selectedRows, choices);
    job.JobChangeCount += outcome.Converted;
    if (outcome.Converted > 0)
        SaveAndReload(window, TTypesToWrite::OnlyTSAndSquareRectHSS, selectedRows);
    ShowInformationBox(TSAndHSSConversionMessage(choices, outcome.Converted));
}

// The two standardize commands are one procedure.
template <typename TDialog>
void StandardizeDescriptionsCommand(TMainWindowLink &window, TWorkstation &session, int materialType,
                                    bool TDialog::*largerFirstField) {
    // Both refusals come before the busy test and the save, so they show a message and leave
    // everything else alone.
    if (session.Job.MetricJob) {
        ShowInformationBox(StandardizeMetricJobMessage(materialType));
        return;
    }
    if (session.Job.JobLineCountByType[materialType] == 0) {
        ShowInformationBox(StandardizeNoLinesMessage(materialType));
        return;
    }
    if (window.Busy())
        return;
    window.SaveJobBeforeCommand();
    TConversionBusyState busy(window);

    bool largerFirst = false;
    {
        // TDialog needs a constructor taking the parent and a Canceled member; the choice itself
        // is reached through largerFirstField.
        TDialog dialog(window.DialogParent());
        ShowModal(dialog);
        if (dialog.Canceled)
            return;
        // The two dialogs name their choice differently, so the caller passes a pointer to the
        // member to read.
        largerFirst = dialog.*largerFirstField;
    }

    // Does not limit which lines are standardized; it is kept only to restore the selection after
    // the reload.
    const std::vector<int> selectedRows = window.SelectedItemRows();
    const TStandardizeCounts counts =
        StandardizeDescriptions(session.Job.JobMaterialList, session.Job.JobItemCount, materialType,
                                largerFirst, session.Job.MetricJob);
    // Only swapped lines are changes. With Standardized 3 and Ambiguous 2 the count rises by 3,
    // and the 2 appear only in the message.
    session.Job.JobChangeCount += counts.Standardized;
    if (counts.Standardized > 0)
        SaveAndReload(window, materialType == mtBar ? TTypesToWrite::OnlyBars : TTypesToWrite::OnlyPlates,
                      selectedRows);
    ShowInformationBox(StandardizeResultMessage(materialType, counts));
}

} // namespace

// Opposite directions share one procedure and differ in the final flag. The handlers hold
// references, so window and session must outlive the menu entries.
void WireConversionCommands(TMainWindowLink &window, TWorkstation &session) {
    window.WireMenuEntry("ConvertTStoHSS",
                         [&window, &session] { ConvertTSToHSSAndViceVersa(window, session, true); });
    window.WireMenuEntry("ConvertHSStoTS",
                         [&window, &session] { ConvertTSToHSSAndViceVersa(window, session, false); });
    window.WireMenuEntry("ConvertPlatestoBars",
                         [&window, &session] { ConvertPlatesToBarsAndViceVersa(window, session, true); });
    window.WireMenuEntry("ConvertBarstoPlates",
                         [&window, &session] { ConvertPlatesToBarsAndViceVersa(window, session, false); });
    // The dialog type, material type and member pointer must belong together: mtPlate also decides
    // which lines are changed and which type is saved.
    window.WireMenuEntry("StandardizePlateDescriptions", [&window, &session] {
        StandardizeDescriptionsCommand<TfrmStandardizePlateDescriptions>(
            window, session, mtPlate, &TfrmStandardizePlateDescriptions::PlateWidthBeforeThickness);
    });
    window.WireMenuEntry("StandardizeBarDescriptions", [&window, &session] {
        StandardizeDescriptionsCommand<TfrmStandardizeBarDescriptions>(
            window, session, mtBar, &TfrmStandardizeBarDescriptions::BarWidthBeforeThickness);
    });
}

} // namespace twk
