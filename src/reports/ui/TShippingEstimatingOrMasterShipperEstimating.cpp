/*
 * Adds a unit-pricing box and an extra-summary box to the common print dialog and prints one of
 * two priced lists through the same body. PrintingMasterShipperEstimating is fixed at construction
 * and later steers two things: which report kind RunBody asks for and how StoreOwnOptions saves
 * the summary choice. The summary box is filled from CurrentPrintoutInfo and stored back there,
 * while UnitPricing lives in the dialog alone.
 */
#include "reports/ui/TShippingEstimatingOrMasterShipperEstimating.h"

#include "core/PrintoutSettings.h"
#include "platform/ExceptionGuard.h"
#include "reports/Printers2.h"
#include "reports/UnsortedFamilyReport.h"
#include "reports/ui/ListReportDialogs.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace twk {

TShippingEstimatingOrMasterShipperEstimating::TShippingEstimatingOrMasterShipperEstimating(
    bool printingMasterShipperEstimating, TPrintServices &printing, const TUserSettings &userSettings,
    const std::string &dataRoot, const TFolderAndJobCombo &job, QWidget *owner)
    : TUnsortedFamilyPrintDialog({"Shipping-Estimating Report", kShippingEstimatingPrinterSettings, false},
                                 printing, userSettings, dataRoot, job, owner),
      PrintingMasterShipperEstimating(printingMasterShipperEstimating) {
    setObjectName("ShippingEstimatingOrMasterShipperEstimating");
    cbUnitPricing = new QCheckBox("Apply Unit Pricing", this);
    cbUnitPricing->setObjectName("cbUnitPricing");
    OptionsLayout->addWidget(cbUnitPricing);
    cbWantExtraSummaryInfo = AddExtraSummaryBox(this, OptionsLayout);
    // clicked, unlike toggled, is not emitted by setChecked, so UnitPricing follows the user's
    // clicks and not changes made in code.
    connect(cbUnitPricing, &QCheckBox::clicked, this, Guarded([this] { cbUnitPricingClick(); }));
    // ShowOwnOptions uses the summary box without a null check, so the boxes are created before
    // FormCreate is called.
    FormCreate();
}

void TShippingEstimatingOrMasterShipperEstimating::ShowOwnOptions() {
    UnitPricing = false;
    cbWantExtraSummaryInfo->setChecked(CurrentPrintoutInfo.WantExtraSummaryInfo);
    // This dialog always opens with the full title block on every page.
    cbFullTitleBlockOnlyOnPage1->setChecked(false);
}

void TShippingEstimatingOrMasterShipperEstimating::cbUnitPricingClick() {
    UnitPricing = cbUnitPricing->isChecked();
}

bool TShippingEstimatingOrMasterShipperEstimating::BeforePrint() {
    ShowEstimatingValuesWhenAsked(*cbWantExtraSummaryInfo, *this);
    return true;
}

void TShippingEstimatingOrMasterShipperEstimating::StoreOwnOptions() {
    // The master shipper keeps the width read with the settings.
    if (PrintingMasterShipperEstimating)
        CurrentPrintoutInfo.WantExtraSummaryInfo = cbWantExtraSummaryInfo->isChecked();
    else
        StoreEstimatingOptions(*cbWantExtraSummaryInfo, CurrentPrintoutInfo);
}

std::int32_t TShippingEstimatingOrMasterShipperEstimating::RunBody(TPrintout &printout, TEventPump &events) {
    // UnitPricing goes along in both modes; the mode changes just the report kind.
    return RunUnsortedFamilyBody(
        printout, PrintingMasterShipperEstimating ? MasterShipperEstimatingKind : ShippingEstimatingKind,
        UnitPricing, false, false, events);
}

} // namespace twk
