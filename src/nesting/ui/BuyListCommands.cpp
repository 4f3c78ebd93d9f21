#include "nesting/ui/BuyListCommands.h"

#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/Version.h"
#include "core/ui/GUI.h"
#include "core/ui/TfrmSortingEngine.h"
#include "mainwindow/JobInMemory.h"
#include "mainwindow/MenuCommands.h"
#include "mainwindow/ui/TOpenJobForm.h"
#include "mainwindow/ui/TfrmMain.h"
#include "nesting/ui/TfrmBuyListGenerator.h"
#include "platform/Ansi.h"
#include "platform/Prompt.h"

namespace twk {

namespace {

// Shows the generator for the job just created in slot 2; answers whether a buy list was
// written. Whatever happens short of that, the new job's lock goes.
bool ShowBuyListGenerator(TfrmMain &window) {
    bool written = false;
    try {
        {
            THourglassGuard hourglass;
            CopyJobSettingsFiles(DataRoot, JobSlots[1].Folder.Index, JobSlots[1].Job.Index,
                                 JobSlots[2].Folder.Index, JobSlots[2].Job.Index);
        }
        TfrmBuyListGenerator form(&window);
        form.JobItems = &JobMaterialList;
        form.JobItemCount = JobItemCount;
        ShowModal(form);
        written = !form.Canceled;
    } catch (...) {
        UnlockJob(JobSlots[2], JobLockFiles[2]);
        throw;
    }
    if (!written)
        UnlockJob(JobSlots[2], JobLockFiles[2]);
    return written;
}

} // namespace

void WireBuyListCommands(TfrmMain &window) {
    window.WireMenuEntry("BuildBuyListfromNestedSummary1",
                         [&window] { BuildBuyListfromNestedSummary1Click(window); });
    window.WireMenuEntry("BuildBuyListfromNestedSummary2",
                         [&window] { BuildBuyListfromNestedSummary2Click(window); });
}

void BuildBuyListfromNestedSummary1Click(TfrmMain &window) {
    if (window.MainFormGUIDisabled)
        return;
    window.SaveJobBeforeCommand();
    window.MainFormGUIDisabled = true;
    DisableFormControls(&window, false, nullptr, crHourGlass);
    bool nestNow = false;
    bool reload = false;
    try {
        if (JobNestingFilesStatus(DataRoot, JobSlots[1].Folder.Index, JobSlots[1].Job.Index) != 2) {
            nestNow = AskYesNo(BuyListNotNestedQuestion);
        } else {
            TOpenJobForm dialog(DataRoot, &window);
            ApplyDialogTexts(dialog, BuyListJobDialogTexts);
            dialog.OpenJobDialogSpecs = BuyListJobDialogSpecs(JobSlots[1].Folder.Index);
            ShowModal(dialog);
            if (JobWasChosen(dialog.OpenJobDialogSpecs) && ShowBuyListGenerator(window)) {
                SortBuyList();
                const int folder = JobSlots[1].Folder.Index;
                const int job = JobSlots[1].Job.Index;
                OfferToOpenBuyListJob(DataRoot, [&window](const std::string &title) {
                    window.setWindowTitle(AnsiToQString(title));
                });
                if (JobSlots[1].Folder.Index != folder || JobSlots[1].Job.Index != job) {
                    // The buy list is a feet-inches job: the kept entry form holds the old
                    // job's units and defaults.
                    window.ReleaseEntryForm();
                    LoadOpenJobSettings(DataRoot, JobSlots[1]);
                    reload = true;
                }
            }
        }
    } catch (...) {
        window.EnableMainFormGUI();
        window.MainFormGUIDisabled = false;
        throw;
    }
    window.EnableMainFormGUI();
    window.MainFormGUIDisabled = false;
    if (reload)
        window.LoadOrReloadMainDisplay();
    if (nestNow)
        window.NestMaterialClick();
}

void BuildBuyListfromNestedSummary2Click(TfrmMain &window) {
    BuildBuyListfromNestedSummary1Click(window);
}

} // namespace twk
