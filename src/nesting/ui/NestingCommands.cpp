/*
 * Starts the nest launch dialog for the open job and wires it to the menu. The click handler saves
 * the job, checks its material and any earlier nest, then fills in the form from the session and
 * runs it modally. One set of length-nesting values is shared by every call made through the wired
 * function.
 */
#include "nesting/ui/NestingCommands.h"

#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/ui/MainWindowLink.h"
#include "nesting/NestLaunch.h"
#include "nesting/NestMod1.h"
#include "nesting/ui/TNestMaterialForm.h"
#include "platform/Prompt.h"
#include "platform/ui/ModalRunner.h"

#include <QWidget>
#include <memory>

namespace twk {

void NestMaterialClick(TMainWindowLink &window, TWorkstation &session, TLengthNestingValues &lengthValues) {
    TJobSlots &slots = session.JobSlots;
    window.SaveJobBeforeCommand();
    const std::optional<TTypesToNest> kinds = TypesToNestInJob(session.Job.TypesPresentInJob);
    // An empty answer means the job holds nothing that can be nested, so the dialog is not built.
    if (!kinds) {
        ShowErrorBox(NoNestableMaterialMessage);
        return;
    }
    // Status 2 means a nest already exists; declining the question leaves it alone.
    if (JobNestingFilesStatus(session.DataRoot, slots[1].Folder.Index, slots[1].Job.Index) == 2 &&
        !AskYesNo(AlreadyNestedQuestion))
        return;
    {
        // The block destroys the form before the main window is activated again.
        TNestMaterialForm form(session.Settings.SettingsList, session.SystemOptions, session.DataRoot, slots,
                               session.JobLockFiles, lengthValues, window.DialogParent(),
                               session.ProcessorCount);
        form.TypesToNest = *kinds;
        form.FunctionKeyTexts = &session.Job.FunctionKeyTexts;
        form.SessionTag = session.SessionTag;
        form.JobFileOperations = session.JobFileOperations;
        form.ChooseJob = [&window](QWidget *owner, const TOpenJobDialogTexts &texts, TOpenJobDialogSpecs &specs) {
            return window.ChooseJob(owner, texts, specs);
        };
        ShowModal(form);
    }
    window.DialogParent()->activateWindow();
}

std::function<void()> WireNestingCommands(TMainWindowLink &window, TWorkstation &session) {
    // The menu entry and the returned function are copies of one lambda. The shared pointer gives
    // both the same values and keeps them alive after this function returns.
    auto lengthValues = std::make_shared<TLengthNestingValues>();
    std::function<void()> nestMaterial = [&window, &session, lengthValues] {
        NestMaterialClick(window, session, *lengthValues);
    };
    window.WireMenuEntry("NestMaterial", nestMaterial);
    return nestMaterial;
}

} // namespace twk
