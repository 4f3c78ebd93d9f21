// Each command saves a changed job first, opens its dialog and takes back what it changed.
#include "mainwindow/ui/JobMaintenanceCommands.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/JobMerge.h"
#include "core/Jobs.h"
#include "core/ui/GUI.h"
#include "core/ui/MainWindowLink.h"
#include "core/ui/TDeleteFolderForm.h"
#include "core/ui/TDeleteJobForm.h"
#include "core/ui/TDuplicatePieceMarksForm.h"
#include "core/ui/TNumTimesToMergeForm.h"
#include "core/ui/TRenameFolderForm.h"
#include "core/ui/TRenameJobForm.h"
#include "core/ui/TSequenceExtractionForm.h"
#include "mainwindow/DimensionSystem.h"
#include "mainwindow/MenuCommands.h"
#include "materials/JobInMemory.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/QtEventPump.h"

#include <QSpinBox>
#include <QWidget>

namespace twk {

namespace {

struct TJobSlotNumbers {
    int Folder = 0;
    int Job = 0;
    explicit TJobSlotNumbers(const TFolderAndJobCombo &slot)
        : Folder(slot.Folder.Index), Job(slot.Job.Index) {}
    bool operator==(const TJobSlotNumbers &) const = default;
};

void ShowInWindowTitle(TMainWindowLink &window, const std::string &title) {
    window.DialogParent()->setWindowTitle(AnsiToQString(title));
}

} // namespace

void CopyJobClick(TMainWindowLink &window) {
    TJobSlots &slots = window.Slots();
    window.SaveJobBeforeCommand();
    TOpenJobDialogSpecs specs =
        CopyJobDialogSpecs(slots[1].Folder.Index, window.OpenJob().DimensionSystemIndicator);
    if (!window.ChooseJob(window.DialogParent(), CopyJobDialogTexts, specs))
        return;
    const TFolderAndJobCombo source = slots[1];
    const TFolderAndJobCombo target = slots[2];
    bool copyHistory = false;
    if (FileExists(ShippedHistoryFileName(window.DataRoot(), source.Folder.Index, source.Job.Index)))
        copyHistory = AskYesNo(CopyShippingHistoryQuestion);
    try {
        THourglassGuard hourglass;
        CopyJobFiles(window.DataRoot(), source.Folder.Index, source.Job.Index, target.Folder.Index,
                     target.Job.Index, copyHistory);
    } catch (...) {
        // A copy that never reached its commit left nothing: the job made for it goes too.
        RunGuarded([&] { RemoveJobOfFailedCopy(window.DataRoot(), target.Folder.Index, target.Job.Index); });
        UnlockJob(slots[2], window.JobLockFiles()[2]);
        throw;
    }
    const TJobSlotNumbers before(slots[1]);
    OfferToOpenCopiedJob(window.DataRoot(), slots, window.JobLockFiles(),
                         [&window](const std::string &title) { ShowInWindowTitle(window, title); });
    if (!(TJobSlotNumbers(slots[1]) == before))
        window.TakeUpNewOpenJob();
}

void MergeJobClick(TMainWindowLink &window) {
    TJobSlots &slots = window.Slots();
    window.SaveJobBeforeCommand();
    window.SetItemListAside();
    window.BeginBusy(false);
    // Whatever happens, the other job's lock goes and the open job is shown as it is on disk.
    const auto finish = [&window, &slots] {
        UnlockJob(slots[2], window.JobLockFiles()[2]);
        LoadOpenJobSettings(window.DataRoot(), slots[1], window.OpenJob());
        window.LoadOrReloadMainDisplay();
    };
    try {
        QWidget *parent = window.DialogParent();
        TOpenJobDialogSpecs specs = MergeJobDialogSpecs(
            slots[1].Folder.Index,
            ReadDimensionSystemIndicator(window.DataRoot(), slots[1].Folder.Index, slots[1].Job.Index));
        if (window.ChooseJob(parent, MergeJobDialogTexts, specs)) {
            TMergeJobDialogs dialogs;
            dialogs.AskNumberOfMerges = [parent](int &times) {
                TNumTimesToMergeForm form(parent);
                ShowModal(form);
                times = form.seNumTimesToMerge->value();
                return !form.Cancel;
            };
            dialogs.ShowDuplicateMarks = [parent](const TShippingMarkList &marks, int numDupeMarks,
                                                  const TDupeMarkList &dupeMarks) {
                TDuplicatePieceMarksForm form(parent);
                form.MajorMarkHistory = marks;
                form.NumDupeMarks = numDupeMarks;
                form.DupeMarkList = dupeMarks;
                ShowModal(form);
            };
            MergeJob(window.DataRoot(), slots, dialogs, QtEventPump());
        }
    } catch (...) {
        RunGuarded(finish);
        throw;
    }
    finish();
}

void ExtractSequencesClick(TMainWindowLink &window) {
    TJobSlots &slots = window.Slots();
    window.SaveJobBeforeCommand();
    TOpenJobDialogSpecs specs =
        CopyJobDialogSpecs(slots[1].Folder.Index, window.OpenJob().DimensionSystemIndicator);
    if (!window.ChooseJob(window.DialogParent(), ExtractSequencesDialogTexts, specs))
        return;
    bool offer = false;
    try {
        {
            THourglassGuard hourglass;
            CopyJobSettingsFiles(window.DataRoot(), slots[1].Folder.Index, slots[1].Job.Index,
                                 slots[2].Folder.Index, slots[2].Job.Index);
        }
        TSequenceExtractionForm form(window.DataRoot(), slots, window.DialogParent());
        ShowModal(form);
        // A failed extraction has been shown; its job is not offered.
        offer = !form.Cancel && !form.Failed;
    } catch (...) {
        UnlockJob(slots[2], window.JobLockFiles()[2]);
        throw;
    }
    if (!offer) {
        UnlockJob(slots[2], window.JobLockFiles()[2]);
        return;
    }
    const TJobSlotNumbers before(slots[1]);
    OfferToOpenJobWithExtractedSequences(
        window.DataRoot(), slots, window.JobLockFiles(),
        [&window](const std::string &title) { ShowInWindowTitle(window, title); });
    if (!(TJobSlotNumbers(slots[1]) == before)) {
        window.TakeUpNewOpenJob();
        window.LoadOrReloadMainDisplay();
    }
}

void RenameFolderClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    TRenameFolderForm form(window.DataRoot(), window.Slots()[1], window.DialogParent());
    ShowModal(form);
}

void RenameJobClick(TMainWindowLink &window) {
    TJobSlots &slots = window.Slots();
    window.SaveJobBeforeCommand();
    {
        TRenameJobForm form(window.DataRoot(), slots[1], window.DialogParent());
        ShowModal(form);
    }
    if (slots[1].Folder.Index > 0 && slots[1].Job.Index > 0)
        ShowInWindowTitle(window, MainWindowTitleForJob(slots[1].Job.Name));
}

void DeleteFolderClick(TMainWindowLink &window) {
    TDeleteFolderForm form(window.DataRoot(), window.Slots()[1], window.DialogParent());
    ShowModal(form);
}

void DeleteJobClick(TMainWindowLink &window) {
    TDeleteJobForm form(window.DataRoot(), window.Slots()[1], window.DialogParent());
    ShowModal(form);
}

void WireJobMaintenanceCommands(TMainWindowLink &window) {
    window.WireMenuEntry("CopyJob", [&window] { CopyJobClick(window); });
    window.WireMenuEntry("RenameFolder", [&window] { RenameFolderClick(window); });
    window.WireMenuEntry("RenameJob", [&window] { RenameJobClick(window); });
    window.WireMenuEntry("DeleteFolder", [&window] { DeleteFolderClick(window); });
    window.WireMenuEntry("DeleteJob", [&window] { DeleteJobClick(window); });
    window.WireMenuEntry("MergeJob", [&window] { MergeJobClick(window); });
    window.WireMenuEntry("ExtractSequences", [&window] { ExtractSequencesClick(window); });
}

} // namespace twk
