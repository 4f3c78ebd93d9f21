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

void NestMaterialClick(TMainWindowLink &window, TLengthNestingValues &lengthValues) {
    TJobSlots &slots = window.Slots();
    window.SaveJobBeforeCommand();
    const std::optional<TTypesToNest> kinds = TypesToNestInJob(window.OpenJob().TypesPresentInJob);
    if (!kinds) {
        ShowErrorBox(NoNestableMaterialMessage);
        return;
    }
    if (JobNestingFilesStatus(window.DataRoot(), slots[1].Folder.Index, slots[1].Job.Index) == 2 &&
        !AskYesNo(AlreadyNestedQuestion))
        return;
    {
        TNestMaterialForm form(window.UserSettings().SettingsList, window.SystemOptions(), window.DataRoot(),
                               slots, window.JobLockFiles(), lengthValues, window.DialogParent(),
                               window.ProcessorCount());
        form.TypesToNest = *kinds;
        form.FunctionKeyTexts = &window.OpenJob().FunctionKeyTexts;
        form.SessionTag = window.SessionTag();
        form.ChooseJob = [&window](QWidget *owner, const TOpenJobDialogTexts &texts, TOpenJobDialogSpecs &specs) {
            return window.ChooseJob(owner, texts, specs);
        };
        ShowModal(form);
    }
    window.DialogParent()->activateWindow();
}

std::function<void()> WireNestingCommands(TMainWindowLink &window) {
    auto lengthValues = std::make_shared<TLengthNestingValues>();
    std::function<void()> nestMaterial = [&window, lengthValues] {
        NestMaterialClick(window, *lengthValues);
    };
    window.WireMenuEntry("NestMaterial", nestMaterial);
    return nestMaterial;
}

} // namespace twk
