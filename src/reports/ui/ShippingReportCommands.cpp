#include "reports/ui/ShippingReportCommands.h"

#include "mainwindow/ui/TfrmMain.h"
#include "reports/ui/TMasterShipperForm.h"
#include "reports/ui/TShippingEstimatingOrMasterShipperEstimating.h"
#include "reports/ui/TShippingListForm.h"
#include "reports/ui/TShippingStatusOrShortageReport.h"

#include <functional>
#include <memory>

namespace twk {
namespace {

// The dialog's mode is set before it shows: the global switches before it is created (it
// reads them as it opens), PrintingLabels by setMode after.
template <typename Dialog>
void ShowShippingDialog(TfrmMain &window, const std::function<void(Dialog &)> &setMode = {}) {
    window.SaveJobBeforeCommand();
    auto dialog = std::make_unique<Dialog>(&window);
    if (setMode)
        setMode(*dialog);
    ShowModal(*dialog);
}

} // namespace

void WireShippingReportCommands(TfrmMain &window) {
    window.WireMenuEntry("ShippingEstimating", [&window] { ShippingEstimatingClick(window); });
    window.WireMenuEntry("MasterShipperEstimating", [&window] { MasterShipperEstimatingClick(window); });
    window.WireMenuEntry("ShippingList", [&window] { ShippingListClick(window); });
    window.WireMenuEntry("MasterShipperReport", [&window] { MasterShipperReportClick(window); });
    window.WireMenuEntry("MasterShipperLabels", [&window] { MasterShipperLabelsClick(window); });
    window.WireMenuEntry("StatusReport", [&window] { StatusReportClick(window); });
    window.WireMenuEntry("ShortageReport", [&window] { ShortageReportClick(window); });
}

void ShippingEstimatingClick(TfrmMain &window) {
    PrintingMasterShipperEstimating = false;
    ShowShippingDialog<TShippingEstimatingOrMasterShipperEstimating>(window);
}

void MasterShipperEstimatingClick(TfrmMain &window) {
    PrintingMasterShipperEstimating = true;
    ShowShippingDialog<TShippingEstimatingOrMasterShipperEstimating>(window);
}

void ShippingListClick(TfrmMain &window) {
    ShowShippingDialog<TShippingListForm>(window);
}

void MasterShipperReportClick(TfrmMain &window) {
    ShowShippingDialog<TMasterShipperForm>(window,
                                           [](TMasterShipperForm &dialog) { dialog.PrintingLabels = false; });
}

void MasterShipperLabelsClick(TfrmMain &window) {
    ShowShippingDialog<TMasterShipperForm>(window,
                                           [](TMasterShipperForm &dialog) { dialog.PrintingLabels = true; });
}

void StatusReportClick(TfrmMain &window) {
    PrintingShortageReport = false;
    ShowShippingDialog<TShippingStatusOrShortageReport>(window);
}

void ShortageReportClick(TfrmMain &window) {
    PrintingShortageReport = true;
    ShowShippingDialog<TShippingStatusOrShortageReport>(window);
}

} // namespace twk
