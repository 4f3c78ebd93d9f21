/*
 * Runs the menu command that makes a buy list from the nested job in slot 1. The command checks
 * that the job is nested, has the user create a job in slot 2, runs the generator on it, then
 * sorts the result and offers to open it. Reloading the display and starting a nest are only noted
 * while the window is busy, and are done once that state has ended.
 */
#include "nesting/ui/BuyListCommands.h"

#include "core/CommandTexts.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/Version.h"
#include "core/ui/GUI.h"
#include "core/ui/MainWindowLink.h"
#include "core/ui/TfrmSortingEngine.h"
#include "nesting/ui/TfrmBuyListGenerator.h"
#include "platform/Ansi.h"
#include "platform/Prompt.h"
#include "platform/ui/ModalRunner.h"

#include <QWidget>

namespace twk {

namespace {

// Shows the generator for the job just created in slot 2; answers whether a buy list was
// written. Whatever happens short of that, the new job's lock goes.
bool ShowBuyListGenerator(TMainWindowLink &window, TWorkstation &session) {
    // Slot 1 is the nested source job and slot 2 the new one, whose lock is already held here. The
    // lock is kept only when true is returned, because the caller goes on to sort and perhaps open
    // that job.
    TJobSlots &slots = session.JobSlots;
    bool written = false;
    try {
        {
            // The inner block ends the hourglass before the dialog opens, and the settings are in
            // place before the form is built.
            THourglassGuard hourglass;
            CopyJobSettingsFiles(session.DataRoot, slots[1].Folder.Index, slots[1].Job.Index,
                                 slots[2].Folder.Index, slots[2].Job.Index);
        }
        TfrmBuyListGenerator form(session.DataRoot, slots, window.DialogParent());
        form.JobItems = &session.Job.JobMaterialList;
        form.JobItemCount = session.Job.JobItemCount;
        form.JobFileOperations = session.JobFileOperations;
        ShowModal(form);
        written = !form.Canceled;
    } catch (...) {
        // The lock is released here and the exception passed on, so that the caller can still end
        // the window's busy state.
        UnlockJob(slots[2], session.JobLockFiles[2]);
        throw;
    }
    if (!written)
        UnlockJob(slots[2], session.JobLockFiles[2]);
    return written;
}

} // namespace

void WireBuyListCommands(TMainWindowLink &window, TWorkstation &session, std::function<void()> nestMaterial) {
    // The window and session are captured by reference and must outlive the menu entries;
    // nestMaterial is captured as a copy.
    window.WireMenuEntry("BuildBuyListfromNestedSummary1", [&window, &session, nestMaterial] {
        BuildBuyListfromNestedSummary1Click(window, session, nestMaterial);
    });
    window.WireMenuEntry("BuildBuyListfromNestedSummary2", [&window, &session, nestMaterial] {
        BuildBuyListfromNestedSummary2Click(window, session, nestMaterial);
    });
}

void BuildBuyListfromNestedSummary1Click(TMainWindowLink &window, TWorkstation &session,
                                         const std::function<void()> &nestMaterial) {
    TJobSlots &slots = session.JobSlots;
    if (window.Busy())
        return;
    window.SaveJobBeforeCommand();
    window.BeginBusy(false);
    bool nestNow = false;
    bool reload = false;
    try {
        // Status 2 is the nested state; with any other status the command can only offer to nest.
        if (JobNestingFilesStatus(session.DataRoot, slots[1].Folder.Index, slots[1].Job.Index) != 2) {
            nestNow = AskYesNo(BuyListNotNestedQuestion);
        } else {
            TOpenJobDialogSpecs specs = BuyListJobDialogSpecs(slots[1].Folder.Index);
            if (window.ChooseJob(window.DialogParent(), BuyListJobDialogTexts, specs) &&
                ShowBuyListGenerator(window, session)) {
                SortBuyList(session.DataRoot, slots[2], *session.JobFileOperations);
                // The open job's indexes are noted before the offer, since accepting it can
                // replace the job in slot 1; comparing them afterwards tells whether that
                // happened.
                const int folder = slots[1].Folder.Index;
                const int job = slots[1].Job.Index;
                OfferToOpenBuyListJob(
                    session.DataRoot, slots, session.JobLockFiles,
                    [&window](const std::string &title) {
                        window.DialogParent()->setWindowTitle(AnsiToQString(title));
                    },
                    CurrentPrompt());
                if (slots[1].Folder.Index != folder || slots[1].Job.Index != job) {
                    // The buy list is a feet-inches job: the kept entry form holds the old
                    // job's units and defaults.
                    window.TakeUpNewOpenJob();
                    reload = true;
                }
            }
        }
    } catch (...) {
        window.EndBusy();
        throw;
    }
    // Busy ends before the reload and before nestMaterial, which shows a modal dialog of its own
    // and so must not run inside this command's busy state.
    window.EndBusy();
    if (reload)
        window.LoadOrReloadMainDisplay();
    if (nestNow)
        nestMaterial();
}

void BuildBuyListfromNestedSummary2Click(TMainWindowLink &window, TWorkstation &session,
                                         const std::function<void()> &nestMaterial) {
    BuildBuyListfromNestedSummary1Click(window, session, nestMaterial);
}

} // namespace twk
