/*
 * Gives each shipping menu entry a handler that names a dialog class and its mode, and leaves the
 * rest to ShowShippingDialog. That template saves the job, builds the dialog from the session,
 * copies the remaining session values into it and shows it modally. A mode travels either as a
 * leading constructor argument or through a callback run just before showing, depending on when
 * the dialog reads it.
 */
#include "reports/ui/ShippingReportCommands.h"

#include "core/ui/MainWindowLink.h"
#include "reports/Printers2.h"
#include "reports/ui/TMasterShipperForm.h"
#include "reports/ui/TShippingEstimatingOrMasterShipperEstimating.h"
#include "reports/ui/TShippingListForm.h"
#include "reports/ui/TShippingStatusOrShortageReport.h"

#include <functional>
#include "platform/ui/ModalRunner.h"

#include <memory>
#include <utility>

namespace twk {
namespace {

// The dialog's mode is set before it shows: the mode switches given to its constructor (it
// reads them as it opens), PrintingLabels by setMode after.
template <typename Dialog, typename... Mode>
void ShowShippingDialog(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing,
                        const std::function<void(Dialog &)> &setMode, Mode &&...mode) {
    // Comes first, so a changed job is saved before the dialog is built on its job slot.
    window.SaveJobBeforeCommand();
    // The mode arguments go in front of the common ones. With none given, the constructor call
    // simply starts with printing, as the shipping list and master shipper dialogs expect.
    auto dialog = std::make_unique<Dialog>(std::forward<Mode>(mode)..., printing, session.Settings,
                                           session.DataRoot, session.JobSlots[1], window.DialogParent());
    // These are assigned after construction, so a dialog's constructor cannot use them; they are
    // in place by the time it shows.
    dialog->NormalMarkScheme = session.Job.normal_mark_scheme;
    dialog->SystemOptions = session.SystemOptions;
    dialog->SessionTag = session.SessionTag;
    // Callers without a callback pass {}, which makes an empty function, and calling that would
    // throw.
    if (setMode)
        setMode(*dialog);
    // The dialog lives until the modal loop returns and is then freed with the unique_ptr.
    ShowModal(*dialog);
}

} // namespace

void WireShippingReportCommands(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing) {
    // Each handler holds references to window, session and printing, so the three must outlive the
    // menu wiring.
    window.WireMenuEntry("ShippingEstimating", [&window, &session, &printing] {
        ShippingEstimatingClick(window, session, printing);
    });
    window.WireMenuEntry("MasterShipperEstimating", [&window, &session, &printing] {
        MasterShipperEstimatingClick(window, session, printing);
    });
    window.WireMenuEntry("ShippingList",
                         [&window, &session, &printing] { ShippingListClick(window, session, printing); });
    window.WireMenuEntry("MasterShipperReport", [&window, &session, &printing] {
        MasterShipperReportClick(window, session, printing);
    });
    window.WireMenuEntry("MasterShipperLabels", [&window, &session, &printing] {
        MasterShipperLabelsClick(window, session, printing);
    });
    window.WireMenuEntry("StatusReport",
                         [&window, &session, &printing] { StatusReportClick(window, session, printing); });
    window.WireMenuEntry("ShortageReport",
                         [&window, &session, &printing] { ShortageReportClick(window, session, printing); });
}

void ShippingEstimatingClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing) {
    // Dialog is named explicitly because the arguments give no way to deduce it; with it fixed, {}
    // or a lambda converts to the callback type. The trailing false is the constructor's mode
    // switch for the shipping list.
    ShowShippingDialog<TShippingEstimatingOrMasterShipperEstimating>(window, session, printing, {}, false);
}

void MasterShipperEstimatingClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing) {
    // Same dialog as the shipping list of the estimate, with the switch set to true for the master
    // shipper.
    ShowShippingDialog<TShippingEstimatingOrMasterShipperEstimating>(window, session, printing, {}, true);
}

void ShippingListClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing) {
    ShowShippingDialog<TShippingListForm>(window, session, printing, {});
}

void MasterShipperReportClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing) {
    ShowShippingDialog<TMasterShipperForm>(window, session, printing,
                                           [](TMasterShipperForm &dialog) { dialog.PrintingLabels = false; });
}

void MasterShipperLabelsClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing) {
    // A callback is early enough here, since TMasterShipperForm reads PrintingLabels only at its
    // first showing.
    ShowShippingDialog<TMasterShipperForm>(window, session, printing,
                                           [](TMasterShipperForm &dialog) { dialog.PrintingLabels = true; });
}

void StatusReportClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing) {
    // False opens the shared dialog as the status report; ShortageReportClick passes true.
    ShowShippingDialog<TShippingStatusOrShortageReport>(window, session, printing, {}, false);
}

void ShortageReportClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing) {
    ShowShippingDialog<TShippingStatusOrShortageReport>(window, session, printing, {}, true);
}

} // namespace twk
