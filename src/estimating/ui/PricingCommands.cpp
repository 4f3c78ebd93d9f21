/*
 * Runs the pricing of the open job's material, from a master price list or by hand, as one
 * sequence behind two menu entries. The open job is in slot 1 and the master price list in slot 2,
 * which stays locked from its selection until the pricing and any sorting are over. The options
 * dialog feeds the pricing dialog, whose results decide which of the two jobs is sorted again. A
 * cancelled selection or options dialog skips the pricing but still passes through the unlocking
 * and the reload.
 */
#include "estimating/ui/PricingCommands.h"

#include "core/CommandTexts.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/Version.h"
#include "core/ui/MainWindowLink.h"
#include "core/ui/TfrmSortingEngine.h"
#include "estimating/ui/TApplyPricesForm.h"
#include "estimating/ui/TfrmPriceJobItems.h"
#include "platform/Prompt.h"
#include "platform/ui/ModalRunner.h"

#include <memory>

namespace twk {

namespace {

// Picks the master price list into job slot 2 (locked by the dialog); false when none.
bool SelectMasterPriceList(TMainWindowLink &window) {
    TOpenJobDialogSpecs specs = MasterPriceListDialogSpecs();
    return window.ChooseJob(window.DialogParent(), MasterPriceListDialogTexts, specs);
}

} // namespace

void WirePricingCommands(TMainWindowLink &window, TWorkstation &session) {
    window.WireMenuEntry("ApplyPricesAutomatically",
                         [&window, &session] { ApplyPricesAutomaticallyClick(window, session); });
    window.WireMenuEntry("ApplyPricesManually",
                         [&window, &session] { ApplyPricesManuallyClick(window, session); });
}

void ApplyPricesAutomaticallyClick(TMainWindowLink &window, TWorkstation &session) {
    ApplyMaterialPricesToJob(window, session, true);
}

void ApplyPricesManuallyClick(TMainWindowLink &window, TWorkstation &session) {
    ApplyMaterialPricesToJob(window, session, false);
}

void ApplyMaterialPricesToJob(TMainWindowLink &window, TWorkstation &session,
                              bool AppyingPricesFromMasterPriceList) {
    TJobSlots &slots = session.JobSlots;
    // Tested before the save, so a command that arrives while the window is busy changes nothing.
    if (window.Busy())
        return;
    window.SaveJobBeforeCommand();
    window.BeginBusy(true);
    std::unique_ptr<TApplyPricesForm> options;
    // Tells both the normal way out and the catch block whether slot 2 still has to be unlocked.
    bool masterLocked = false;
    try {
        const TItemListPlace place = window.SetItemListAside();

        bool skip = false;
        if (AppyingPricesFromMasterPriceList) {
            skip = !SelectMasterPriceList(window);
            // Set as soon as the list is chosen, since the options dialog can still cancel or
            // throw. With a list chosen and the options cancelled, skip is true and masterLocked
            // is true: no pricing form opens, yet the list is unlocked below.
            masterLocked = !skip;
            if (!skip) {
                options = std::make_unique<TApplyPricesForm>(window.DialogParent());
                ShowModal(*options);
                skip = options->Cancel;
            }
        }
        if (!skip) {
            bool canceled = false, jobWasChanged = false, priceListWasChanged = false;
            {
                // The form lives only in this block, so its three results are copied out before it
                // is destroyed and the completion text and sorting follow.
                TfrmPriceJobItems form(window.DialogParent());
                form.AppyingPricesFromMasterPriceList = AppyingPricesFromMasterPriceList;
                form.MiscTextInDescriptionColumn = session.SystemOptions.MiscTextInDescriptionColumn;
                form.Job = TPricingJob{session.DataRoot, slots[1].Folder.Index, slots[1].Job.Index};
                if (AppyingPricesFromMasterPriceList) {
                    form.MasterPriceList =
                        TPricingJob{session.DataRoot, slots[2].Folder.Index, slots[2].Job.Index};
                    // options is set whenever this branch is reached: without a chosen list skip
                    // is true and the pricing block is not entered.
                    form.PriceConfirmationMode = options->PriceConfirmationMode;
                    form.UpdateExistingMasterPriceListPrices = options->UpdateExistingMasterPriceListPrices;
                } else {
                    form.PriceConfirmationMode = TPriceConfirmationMode::OncePerSession;
                    form.UpdateExistingMasterPriceListPrices = false;
                }
                ShowModal(form);
                canceled = form.Canceled;
                jobWasChanged = form.JobWasChanged;
                priceListWasChanged = form.PriceListWasChanged;
            }
            ShowInformationBox(PricingCompletionText(canceled, jobWasChanged, priceListWasChanged));
            if (jobWasChanged &&
                JobNestingFilesStatus(session.DataRoot, slots[1].Folder.Index, slots[1].Job.Index) != 2)
                SortJobNonPhysicallyBySize(session.DataRoot, slots[1], *session.JobFileOperations);
            if (priceListWasChanged)
                SortMasterPriceList(session.DataRoot, slots[2], *session.JobFileOperations);
        }
        if (masterLocked) {
            // Cleared before the call, so that an exception from UnlockJob does not make the catch
            // block unlock the slot a second time.
            masterLocked = false;
            UnlockJob(slots[2], session.JobLockFiles[2]);
        }
        window.LoadOrReloadMainDisplay();
        window.RestoreItemListPlace(place);
    } catch (...) {
        if (masterLocked)
            UnlockJob(slots[2], session.JobLockFiles[2]);
        if (window.Busy())
            window.EndBusy();
        throw;
    }
}

} // namespace twk
