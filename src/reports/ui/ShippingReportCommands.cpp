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
void ShowShippingDialog(TMainWindowLink &window, TPrinters &printers,
                        const std::function<void(Dialog &)> &setMode, Mode &&...mode) {
    window.SaveJobBeforeCommand();
    auto dialog = std::make_unique<Dialog>(std::forward<Mode>(mode)..., printers, window.UserSettings(),
                                           window.DialogParent());
    dialog->NormalMarkScheme = window.OpenJob().normal_mark_scheme;
    dialog->SystemOptions = window.SystemOptions();
    dialog->SessionTag = window.SessionTag();
    dialog->DataRoot = DataRoot;
    dialog->Job = JobSlots[1];
    if (setMode)
        setMode(*dialog);
    ShowModal(*dialog);
}

} // namespace

void WireShippingReportCommands(TMainWindowLink &window, TPrinters &printers) {
    window.WireMenuEntry("ShippingEstimating",
                         [&window, &printers] { ShippingEstimatingClick(window, printers); });
    window.WireMenuEntry("MasterShipperEstimating",
                         [&window, &printers] { MasterShipperEstimatingClick(window, printers); });
    window.WireMenuEntry("ShippingList", [&window, &printers] { ShippingListClick(window, printers); });
    window.WireMenuEntry("MasterShipperReport",
                         [&window, &printers] { MasterShipperReportClick(window, printers); });
    window.WireMenuEntry("MasterShipperLabels",
                         [&window, &printers] { MasterShipperLabelsClick(window, printers); });
    window.WireMenuEntry("StatusReport", [&window, &printers] { StatusReportClick(window, printers); });
    window.WireMenuEntry("ShortageReport", [&window, &printers] { ShortageReportClick(window, printers); });
}

void ShippingEstimatingClick(TMainWindowLink &window, TPrinters &printers) {
    ShowShippingDialog<TShippingEstimatingOrMasterShipperEstimating>(window, printers, {}, false);
}

void MasterShipperEstimatingClick(TMainWindowLink &window, TPrinters &printers) {
    ShowShippingDialog<TShippingEstimatingOrMasterShipperEstimating>(window, printers, {}, true);
}

void ShippingListClick(TMainWindowLink &window, TPrinters &printers) {
    ShowShippingDialog<TShippingListForm>(window, printers, {});
}

void MasterShipperReportClick(TMainWindowLink &window, TPrinters &printers) {
    ShowShippingDialog<TMasterShipperForm>(window, printers,
                                           [](TMasterShipperForm &dialog) { dialog.PrintingLabels = false; });
}

void MasterShipperLabelsClick(TMainWindowLink &window, TPrinters &printers) {
    ShowShippingDialog<TMasterShipperForm>(window, printers,
                                           [](TMasterShipperForm &dialog) { dialog.PrintingLabels = true; });
}

void StatusReportClick(TMainWindowLink &window, TPrinters &printers) {
    ShowShippingDialog<TShippingStatusOrShortageReport>(window, printers, {}, false);
}

void ShortageReportClick(TMainWindowLink &window, TPrinters &printers) {
    ShowShippingDialog<TShippingStatusOrShortageReport>(window, printers, {}, true);
}

} // namespace twk
