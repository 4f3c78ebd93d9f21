#include "reports/ui/ShippingReportCommands.h"

#include "core/ui/MainWindowLink.h"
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
void ShowShippingDialog(TMainWindowLink &window, const std::function<void(Dialog &)> &setMode, Mode &&...mode) {
    window.SaveJobBeforeCommand();
    auto dialog = std::make_unique<Dialog>(std::forward<Mode>(mode)..., window.UserSettings(), window.DialogParent());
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

void WireShippingReportCommands(TMainWindowLink &window) {
    window.WireMenuEntry("ShippingEstimating", [&window] { ShippingEstimatingClick(window); });
    window.WireMenuEntry("MasterShipperEstimating", [&window] { MasterShipperEstimatingClick(window); });
    window.WireMenuEntry("ShippingList", [&window] { ShippingListClick(window); });
    window.WireMenuEntry("MasterShipperReport", [&window] { MasterShipperReportClick(window); });
    window.WireMenuEntry("MasterShipperLabels", [&window] { MasterShipperLabelsClick(window); });
    window.WireMenuEntry("StatusReport", [&window] { StatusReportClick(window); });
    window.WireMenuEntry("ShortageReport", [&window] { ShortageReportClick(window); });
}

void ShippingEstimatingClick(TMainWindowLink &window) {
    ShowShippingDialog<TShippingEstimatingOrMasterShipperEstimating>(window, {}, false);
}

void MasterShipperEstimatingClick(TMainWindowLink &window) {
    ShowShippingDialog<TShippingEstimatingOrMasterShipperEstimating>(window, {}, true);
}

void ShippingListClick(TMainWindowLink &window) {
    ShowShippingDialog<TShippingListForm>(window, {});
}

void MasterShipperReportClick(TMainWindowLink &window) {
    ShowShippingDialog<TMasterShipperForm>(window,
                                           [](TMasterShipperForm &dialog) { dialog.PrintingLabels = false; });
}

void MasterShipperLabelsClick(TMainWindowLink &window) {
    ShowShippingDialog<TMasterShipperForm>(window,
                                           [](TMasterShipperForm &dialog) { dialog.PrintingLabels = true; });
}

void StatusReportClick(TMainWindowLink &window) {
    ShowShippingDialog<TShippingStatusOrShortageReport>(window, {}, false);
}

void ShortageReportClick(TMainWindowLink &window) {
    ShowShippingDialog<TShippingStatusOrShortageReport>(window, {}, true);
}

} // namespace twk
