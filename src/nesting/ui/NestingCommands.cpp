#include "nesting/ui/NestingCommands.h"

#include "core/ui/MainWindowLink.h"
#include "nesting/ui/TNestMaterialForm.h"
#include "platform/ui/ModalRunner.h"

namespace twk {

void WireNestingCommands(TMainWindowLink &window) {
    window.SetNestLaunchDialog([&window](TTypesToNest TypesToNest) {
        TNestMaterialForm form(window.UserSettings().SettingsList, window.SystemOptions(), window.JobLockFiles(),
                               window.DialogParent());
        form.TypesToNest = TypesToNest;
        form.FunctionKeyTexts = &window.OpenJob().FunctionKeyTexts;
        form.SessionTag = window.SessionTag();
        form.ChooseJob = [&window](QWidget *owner, const TOpenJobDialogTexts &texts, TOpenJobDialogSpecs &specs) {
            return window.ChooseJob(owner, texts, specs);
        };
        ShowModal(form);
    });
    window.WireMenuEntry("NestMaterial", [&window] { window.NestMaterialClick(); });
}

} // namespace twk
