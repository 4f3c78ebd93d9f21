#include "estimating/ui/EstimatingCommands.h"

#include "core/Globals.h"
#include "core/Version.h"
#include "core/ui/GUI.h"
#include "core/ui/MainWindowLink.h"
#include "estimating/ui/TfrmEstimatingValues.h"
#include "estimating/ui/TfrmPriceUnits.h"
#include "materials/PriceUnits.h"
#include "platform/ui/ModalRunner.h"

#include <memory>

namespace twk {

void WireEstimatingCommands(TMainWindowLink &window) {
    window.WireMenuEntry("SetUpPriceUnits", [&window] { SetUpPriceUnitsClick(window); });
    window.WireMenuEntry("SetUpExtendedEstimatingValues",
                         [&window] { SetUpExtendedEstimatingValuesClick(window); });
}

void SetUpPriceUnitsClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    try {
        TfrmPriceUnits form(window.DataRoot(), window.DialogParent());
        ShowModal(form);
        CopyPriceUnits(form.PriceUnit, window.OpenJob().PriceUnits);
    } catch (...) {
        window.LoadOrReloadMainDisplay();
        throw;
    }
    window.LoadOrReloadMainDisplay();
}

void SetUpExtendedEstimatingValuesClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    std::unique_ptr<TfrmEstimatingValues> form;
    {
        // The dialog's own busy state takes over once it shows.
        THourglassGuard hourglass;
        form = std::make_unique<TfrmEstimatingValues>(window.DataRoot(), window.Slots()[1],
                                                      window.DialogParent());
    }
    ShowModal(*form);
}

} // namespace twk
