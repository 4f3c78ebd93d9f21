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
bool ShowBuyListGenerator(TMainWindowLink &window) {
    TJobSlots &slots = window.Slots();
    bool written = false;
    try {
        {
            THourglassGuard hourglass;
            CopyJobSettingsFiles(window.DataRoot(), slots[1].Folder.Index, slots[1].Job.Index,
                                 slots[2].Folder.Index, slots[2].Job.Index);
        }
        TfrmBuyListGenerator form(window.DataRoot(), slots, window.DialogParent());
        form.JobItems = &window.OpenJob().JobMaterialList;
        form.JobItemCount = window.OpenJob().JobItemCount;
        ShowModal(form);
        written = !form.Canceled;
    } catch (...) {
        UnlockJob(slots[2], window.JobLockFiles()[2]);
        throw;
    }
    if (!written)
        UnlockJob(slots[2], window.JobLockFiles()[2]);
    return written;
}

} // namespace

void WireBuyListCommands(TMainWindowLink &window, std::function<void()> nestMaterial) {
    window.WireMenuEntry("BuildBuyListfromNestedSummary1", [&window, nestMaterial] {
        BuildBuyListfromNestedSummary1Click(window, nestMaterial);
    });
    window.WireMenuEntry("BuildBuyListfromNestedSummary2", [&window, nestMaterial] {
        BuildBuyListfromNestedSummary2Click(window, nestMaterial);
    });
}

void BuildBuyListfromNestedSummary1Click(TMainWindowLink &window, const std::function<void()> &nestMaterial) {
    TJobSlots &slots = window.Slots();
    if (window.Busy())
        return;
    window.SaveJobBeforeCommand();
    window.BeginBusy(false);
    bool nestNow = false;
    bool reload = false;
    try {
        if (JobNestingFilesStatus(window.DataRoot(), slots[1].Folder.Index, slots[1].Job.Index) != 2) {
            nestNow = AskYesNo(BuyListNotNestedQuestion);
        } else {
            TOpenJobDialogSpecs specs = BuyListJobDialogSpecs(slots[1].Folder.Index);
            if (window.ChooseJob(window.DialogParent(), BuyListJobDialogTexts, specs) && ShowBuyListGenerator(window)) {
                SortBuyList(window.DataRoot(), slots[2]);
                const int folder = slots[1].Folder.Index;
                const int job = slots[1].Job.Index;
                OfferToOpenBuyListJob(window.DataRoot(), slots, window.JobLockFiles(),
                                      [&window](const std::string &title) {
                                          window.DialogParent()->setWindowTitle(AnsiToQString(title));
                                      });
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
    window.EndBusy();
    if (reload)
        window.LoadOrReloadMainDisplay();
    if (nestNow)
        nestMaterial();
}

void BuildBuyListfromNestedSummary2Click(TMainWindowLink &window, const std::function<void()> &nestMaterial) {
    BuildBuyListfromNestedSummary1Click(window, nestMaterial);
}

} // namespace twk
