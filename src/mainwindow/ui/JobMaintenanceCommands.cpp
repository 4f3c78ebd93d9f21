// Each command saves a changed job first, opens its dialog and takes back what it changed.
#include "mainwindow/ui/JobMaintenanceCommands.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/JobMerge.h"
#include "core/Jobs.h"
#include "core/ui/GUI.h"
#include "core/ui/MainWindowLink.h"
#include "mainwindow/DimensionSystem.h"
#include "mainwindow/MenuCommands.h"
#include "mainwindow/ui/TDeleteFolderForm.h"
#include "mainwindow/ui/TDeleteJobForm.h"
#include "mainwindow/ui/TDuplicatePieceMarksForm.h"
#include "mainwindow/ui/TNumTimesToMergeForm.h"
#include "mainwindow/ui/TRenameFolderForm.h"
#include "mainwindow/ui/TRenameJobForm.h"
#include "mainwindow/ui/TSequenceExtractionForm.h"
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

// Keeps the folder and job numbers of a slot as plain copies, so that a later change of the slot
// can be noticed. Names are not compared, so a job that was merely renamed counts as the same job.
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

// Slot 1 is the open job and the source; slot 2 holds the target once ChooseJob answers true.
// After the copy the user may open the new job, and the window is told only if slot 1 then holds
// another job.
void CopyJobClick(TMainWindowLink &window, TWorkstation &session) {
    TJobSlots &slots = session.JobSlots;
    window.SaveJobBeforeCommand();
    TOpenJobDialogSpecs specs =
        CopyJobDialogSpecs(slots[1].Folder.Index, session.Job.DimensionSystemIndicator);
    if (!window.ChooseJob(window.DialogParent(), CopyJobDialogTexts, specs))
        return;
    const TFolderAndJobCombo source = slots[1];
    const TFolderAndJobCombo target = slots[2];
    // The question is asked only when the source has a shipping history file; otherwise the copy
    // runs without history.
    bool copyHistory = false;
    if (FileExists(ShippedHistoryFileName(session.DataRoot, source.Folder.Index, source.Job.Index)))
        copyHistory = AskYesNo(CopyShippingHistoryQuestion);
    try {
        // The guard lives inside the try block, so it is destroyed before the catch handler or the
        // later offer can show a prompt.
        THourglassGuard hourglass;
        CopyJobFiles(session.DataRoot, source.Folder.Index, source.Job.Index, target.Folder.Index,
                     target.Job.Index, copyHistory, *session.JobFileOperations);
    } catch (...) {
        // A copy that never reached its commit left nothing: the job made for it goes too.
        RunGuarded([&] {
            // The removal has its own guard so that trouble here does not get in the way of the
            // unlock and the rethrow below.
            RemoveJobOfFailedCopy(session.DataRoot, target.Folder.Index, target.Job.Index, CurrentPrompt());
        });
        UnlockJob(slots[2], session.JobLockFiles[2]);
        throw;
    }
    // The numbers are taken before the offer, which may change slot 1. If folder 2, job 5 was open
    // and the copy is folder 2, job 8, opening the copy makes the two unequal and the window takes
    // up the new job.
    const TJobSlotNumbers before(slots[1]);
    OfferToOpenCopiedJob(
        session.DataRoot, slots, session.JobLockFiles,
        [&window](const std::string &title) { ShowInWindowTitle(window, title); }, CurrentPrompt());
    if (!(TJobSlotNumbers(slots[1]) == before))
        window.TakeUpNewOpenJob();
}

// The item list is set aside before the merge, and finish brings the display back from disk. That
// happens on every way out after finish is defined: a merge, a cancelled job choice or an
// exception.
void MergeJobClick(TMainWindowLink &window, TWorkstation &session) {
    TJobSlots &slots = session.JobSlots;
    window.SaveJobBeforeCommand();
    window.SetItemListAside();
    window.BeginBusy(false);
    // Whatever happens, the other job's lock goes and the open job is shown as it is on disk.
    const auto finish = [&window, &session, &slots] {
        UnlockJob(slots[2], session.JobLockFiles[2]);
        // The settings are loaded before the display, so that the display is rebuilt with the
        // settings now on disk.
        LoadOpenJobSettings(session.DataRoot, slots[1], session.Job, CurrentPrompt());
        window.LoadOrReloadMainDisplay();
    };
    try {
        QWidget *parent = window.DialogParent();
        // The dimension system is read from the job's files here, whereas CopyJobClick takes it
        // from the job in memory.
        TOpenJobDialogSpecs specs = MergeJobDialogSpecs(
            slots[1].Folder.Index,
            ReadDimensionSystemIndicator(session.DataRoot, slots[1].Folder.Index, slots[1].Job.Index));
        if (window.ChooseJob(parent, MergeJobDialogTexts, specs)) {
            TMergeJobDialogs dialogs;
            // The count is written even when the form is cancelled; the returned false is what
            // tells the merge to disregard it.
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
            MergeJob(session.DataRoot, slots, dialogs, QtEventPump(), CurrentPrompt(), *session.JobFileOperations);
        }
    } catch (...) {
        // finish runs under a guard here because the exception already in flight is the one to
        // pass on.
        RunGuarded(finish);
        throw;
    }
    finish();
}

// Copies the open job's settings files into the chosen job, then lets the form do the extraction.
// Slot 2's lock is released here after an exception, a cancel or a failure; otherwise the lock
// files go to the offer along with the slots.
void ExtractSequencesClick(TMainWindowLink &window, TWorkstation &session) {
    TJobSlots &slots = session.JobSlots;
    window.SaveJobBeforeCommand();
    TOpenJobDialogSpecs specs =
        CopyJobDialogSpecs(slots[1].Folder.Index, session.Job.DimensionSystemIndicator);
    if (!window.ChooseJob(window.DialogParent(), ExtractSequencesDialogTexts, specs))
        return;
    bool offer = false;
    try {
        {
            // The hourglass covers only the copying and is gone before the form opens.
            THourglassGuard hourglass;
            CopyJobSettingsFiles(session.DataRoot, slots[1].Folder.Index, slots[1].Job.Index,
                                 slots[2].Folder.Index, slots[2].Job.Index);
        }
        TSequenceExtractionForm form(session, window.DialogParent());
        ShowModal(form);
        // A failed extraction has been shown; its job is not offered.
        offer = !form.Cancel && !form.Failed;
    } catch (...) {
        UnlockJob(slots[2], session.JobLockFiles[2]);
        throw;
    }
    if (!offer) {
        UnlockJob(slots[2], session.JobLockFiles[2]);
        return;
    }
    const TJobSlotNumbers before(slots[1]);
    OfferToOpenJobWithExtractedSequences(
        session.DataRoot, slots, session.JobLockFiles,
        [&window](const std::string &title) { ShowInWindowTitle(window, title); }, CurrentPrompt());
    // When the offer has changed slot 1, the display is reloaded as well, a step CopyJobClick
    // leaves out.
    if (!(TJobSlotNumbers(slots[1]) == before)) {
        window.TakeUpNewOpenJob();
        window.LoadOrReloadMainDisplay();
    }
}

void RenameFolderClick(TMainWindowLink &window, TWorkstation &session) {
    window.SaveJobBeforeCommand();
    TRenameFolderForm form(session.DataRoot, session.JobSlots[1], window.DialogParent());
    ShowModal(form);
}

void RenameJobClick(TMainWindowLink &window, TWorkstation &session) {
    TJobSlots &slots = session.JobSlots;
    window.SaveJobBeforeCommand();
    {
        TRenameJobForm form(session.DataRoot, slots[1], window.DialogParent());
        ShowModal(form);
    }
    // The title is rebuilt from the slot after the form closes, so it picks up a name the form has
    // changed there. Without an open job, when either number is 0, the title stays as it is.
    if (slots[1].Folder.Index > 0 && slots[1].Job.Index > 0)
        ShowInWindowTitle(window, MainWindowTitleForJob(slots[1].Job.Name));
}

void DeleteFolderClick(TMainWindowLink &window, TWorkstation &session) {
    TDeleteFolderForm form(session.DataRoot, session.JobSlots[1], window.DialogParent());
    ShowModal(form);
}

void DeleteJobClick(TMainWindowLink &window, TWorkstation &session) {
    TDeleteJobForm form(session.DataRoot, session.JobSlots[1], window.DialogParent());
    ShowModal(form);
}

// Each entry runs the same public function that other code can call directly, so both routes
// behave alike. The lambdas refer to window and session, which must outlive the entries.
void WireJobMaintenanceCommands(TMainWindowLink &window, TWorkstation &session) {
    window.WireMenuEntry("CopyJob", [&window, &session] { CopyJobClick(window, session); });
    window.WireMenuEntry("RenameFolder", [&window, &session] { RenameFolderClick(window, session); });
    window.WireMenuEntry("RenameJob", [&window, &session] { RenameJobClick(window, session); });
    window.WireMenuEntry("DeleteFolder", [&window, &session] { DeleteFolderClick(window, session); });
    window.WireMenuEntry("DeleteJob", [&window, &session] { DeleteJobClick(window, session); });
    window.WireMenuEntry("MergeJob", [&window, &session] { MergeJobClick(window, session); });
    window.WireMenuEntry("ExtractSequences", [&window, &session] { ExtractSequencesClick(window, session); });
}

} // namespace twk
