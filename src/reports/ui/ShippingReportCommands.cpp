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
void ShowShippingDialog(TMainWindowLink &window, TPrintServices &printing, const std::function<void(Dialog &)> &setMode,
                        Mode &&...mode) {
    window.SaveJobBeforeCommand();
    auto dialog = std::make_unique<Dialog>(std::forward<Mode>(mode)..., printing, window.UserSettings(),
                                           window.DataRoot(), window.Slots()[1], window.DialogParent());
    dialog->NormalMarkScheme = window.OpenJob().normal_mark_scheme;
    dialog->SystemOptions = window.SystemOptions();
    dialog->SessionTag = window.SessionTag();
    if (setMode)
        setMode(*dialog);
    ShowModal(*dialog);
}

} // namespace

void WireShippingReportCommands(TMainWindowLink &window, TPrintServices &printing) {
    window.WireMenuEntry("ShippingEstimating", [&window, &printing] { ShippingEstimatingClick(window, printing); });
    window.WireMenuEntry("MasterShipperEstimating",
                         [&window, &printing] { MasterShipperEstimatingClick(window, printing); });
    window.WireMenuEntry("ShippingList", [&window, &printing] { ShippingListClick(window, printing); });
    window.WireMenuEntry("MasterShipperReport", [&window, &printing] { MasterShipperReportClick(window, printing); });
    window.WireMenuEntry("MasterShipperLabels", [&window, &printing] { MasterShipperLabelsClick(window, printing); });
    window.WireMenuEntry("StatusReport", [&window, &printing] { StatusReportClick(window, printing); });
    window.WireMenuEntry("ShortageReport", [&window, &printing] { ShortageReportClick(window, printing); });
}

void ShippingEstimatingClick(TMainWindowLink &window, TPrintServices &printing) {
    ShowShippingDialog<TShippingEstimatingOrMasterShipperEstimating>(window, printing, {}, false);
}

void MasterShipperEstimatingClick(TMainWindowLink &window, TPrintServices &printing) {
    ShowShippingDialog<TShippingEstimatingOrMasterShipperEstimating>(window, printing, {}, true);
}

void ShippingListClick(TMainWindowLink &window, TPrintServices &printing) {
    ShowShippingDialog<TShippingListForm>(window, printing, {});
}

void MasterShipperReportClick(TMainWindowLink &window, TPrintServices &printing) {
    ShowShippingDialog<TMasterShipperForm>(window, printing,
                                           [](TMasterShipperForm &dialog) { dialog.PrintingLabels = false; });
}

void MasterShipperLabelsClick(TMainWindowLink &window, TPrintServices &printing) {
    ShowShippingDialog<TMasterShipperForm>(window, printing,
                                           [](TMasterShipperForm &dialog) { dialog.PrintingLabels = true; });
}

void StatusReportClick(TMainWindowLink &window, TPrintServices &printing) {
    ShowShippingDialog<TShippingStatusOrShortageReport>(window, printing, {}, false);
}

void ShortageReportClick(TMainWindowLink &window, TPrintServices &printing) {
    ShowShippingDialog<TShippingStatusOrShortageReport>(window, printing, {}, true);
}

} // namespace twk
