/*
 * Connects two set-up menu entries to their modal dialogs. Both handlers save the open job before
 * their dialog is built. The price-unit handler then copies the dialog's units into the session
 * and reloads the main display, while the estimating-values handler only shows its dialog.
 */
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

void WireEstimatingCommands(TMainWindowLink &window, TWorkstation &session) {
    window.WireMenuEntry("SetUpPriceUnits", [&window, &session] { SetUpPriceUnitsClick(window, session); });
    window.WireMenuEntry("SetUpExtendedEstimatingValues",
                         [&window, &session] { SetUpExtendedEstimatingValuesClick(window, session); });
}

void SetUpPriceUnitsClick(TMainWindowLink &window, TWorkstation &session) {
    // Stands outside the try block, so a failed save leaves here with no dialog shown and no
    // reload.
    window.SaveJobBeforeCommand();
    try {
        TfrmPriceUnits form(session.DataRoot, window.DialogParent());
        ShowModal(form);
        CopyPriceUnits(form.PriceUnit, session.Job.PriceUnits);
    } catch (...) {
        window.LoadOrReloadMainDisplay();
        throw;
    }
    window.LoadOrReloadMainDisplay();
}

void SetUpExtendedEstimatingValuesClick(TMainWindowLink &window, TWorkstation &session) {
    window.SaveJobBeforeCommand();
    // Declared outside the block so that the form outlives the hourglass guard and is still there
    // for ShowModal.
    std::unique_ptr<TfrmEstimatingValues> form;
    {
        // The dialog's own busy state takes over once it shows.
        THourglassGuard hourglass;
        form = std::make_unique<TfrmEstimatingValues>(session.DataRoot, session.JobSlots[1],
                                                      window.DialogParent());
    }
    ShowModal(*form);
}

} // namespace twk
