#include "nesting/ui/NestingCommands.h"

#include "mainwindow/ui/TfrmMain.h"
#include "nesting/ui/TNestMaterialForm.h"

namespace twk {

void WireNestingCommands(TfrmMain &window) {
    window.NestLaunchDialog = [&window](TTypesToNest TypesToNest) {
        TNestMaterialForm form(&window);
        form.TypesToNest = TypesToNest;
        ShowModal(form);
    };
    window.WireMenuEntry("NestMaterial", [&window] { window.NestMaterialClick(); });
}

} // namespace twk
