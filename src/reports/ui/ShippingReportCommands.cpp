#include "reports/ui/ShippingReportCommands.h"

#include "core/ui/MainWindowLink.h"
#include "reports/ui/TMasterShipperForm.h"
#include "reports/ui/TShippingEstimatingOrMasterShipperEstimating.h"
#include "reports/ui/TShippingListForm.h"
#include "reports/ui/TShippingStatusOrShortageReport.h"

#include <functional>
#include "platform/ui/ModalRunner.h"

#include <memory>

namespace twk {
namespace {

template <typename Dialog> std::unique_ptr<Dialog> NewShippingDialog(TMainWindowLink &window) {
    return std::make_unique<Dialog>(window.DialogParent());
}

// The status and shortage report keeps the user's shading choice.
template <>
std::unique_ptr<TShippingStatusOrShortageReport>
NewShippingDialog<TShippingStatusOrShortageReport>(TMainWindowLink &window) {
    return std::make_unique<TShippingStatusOrShortageReport>(window.UserSettings().SettingsList,
                                                             window.DialogParent());
}

// The dialog's mode is set before it shows: the global switches before it is created (it
// reads them as it opens), PrintingLabels by setMode after.
template <typename Dialog>
void ShowShippingDialog(TMainWindowLink &window, const std::function<void(Dialog &)> &setMode = {}) {
    window.SaveJobBeforeCommand();
    std::unique_ptr<Dialog> dialog = NewShippingDialog<Dialog>(window);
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
    PrintingMasterShipperEstimating = false;
    ShowShippingDialog<TShippingEstimatingOrMasterShipperEstimating>(window);
}

void MasterShipperEstimatingClick(TMainWindowLink &window) {
    PrintingMasterShipperEstimating = true;
    ShowShippingDialog<TShippingEstimatingOrMasterShipperEstimating>(window);
}

void ShippingListClick(TMainWindowLink &window) {
    ShowShippingDialog<TShippingListForm>(window);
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
    PrintingShortageReport = false;
    ShowShippingDialog<TShippingStatusOrShortageReport>(window);
}

void ShortageReportClick(TMainWindowLink &window) {
    PrintingShortageReport = true;
    ShowShippingDialog<TShippingStatusOrShortageReport>(window);
}

} // namespace twk
