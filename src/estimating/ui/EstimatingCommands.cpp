#include "estimating/ui/EstimatingCommands.h"

#include "core/ui/GUI.h"
#include "estimating/ui/TfrmEstimatingValues.h"
#include "estimating/ui/TfrmPriceUnits.h"
#include "mainwindow/JobInMemory.h"
#include "mainwindow/ui/TfrmMain.h"
#include "materials/PriceUnits.h"

#include <memory>

namespace twk {

void WireEstimatingCommands(TfrmMain &window) {
    window.WireMenuEntry("SetUpPriceUnits", [&window] { SetUpPriceUnitsClick(window); });
    window.WireMenuEntry("SetUpExtendedEstimatingValues",
                         [&window] { SetUpExtendedEstimatingValuesClick(window); });
}

void SetUpPriceUnitsClick(TfrmMain &window) {
    window.SaveJobBeforeCommand();
    try {
        TfrmPriceUnits form(&window);
        ShowModal(form);
        CopyPriceUnits(form.PriceUnit, PriceUnits);
    } catch (...) {
        window.LoadOrReloadMainDisplay();
        throw;
    }
    window.LoadOrReloadMainDisplay();
}

void SetUpExtendedEstimatingValuesClick(TfrmMain &window) {
    window.SaveJobBeforeCommand();
    std::unique_ptr<TfrmEstimatingValues> form;
    {
        // The dialog's own busy state takes over once it shows.
        THourglassGuard hourglass;
        form = std::make_unique<TfrmEstimatingValues>(&window);
    }
    ShowModal(*form);
}

} // namespace twk
