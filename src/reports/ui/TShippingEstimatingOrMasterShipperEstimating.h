#pragma once
// "Shipping-Estimating Report": the shipping list or, with PrintingMasterShipperEstimating,
// the master shipper, priced, optionally followed by the extended estimating summary.
#include "reports/ui/ListReportDialogs.h"

class QCheckBox;

namespace twk {

class TShippingEstimatingOrMasterShipperEstimating : public TUnsortedFamilyPrintDialog {
    Q_OBJECT

public:
    TShippingEstimatingOrMasterShipperEstimating(bool printingMasterShipperEstimating,
                                                 TPrintServices &printing, const TUserSettings &userSettings,
                                                 const std::string &dataRoot, const TFolderAndJobCombo &job,
                                                 QWidget *owner = nullptr);

    // The dialog's mode, given by the menu command.
    const bool PrintingMasterShipperEstimating;

    QCheckBox *cbUnitPricing = nullptr;
    QCheckBox *cbWantExtraSummaryInfo = nullptr;
    // A detail item without a price takes its major mark's; false at every opening.
    bool UnitPricing = false;

    void cbUnitPricingClick();
    // The Rounding Options button.
    void Button1Click() { btnRoundingOptionsClick(); }

protected:
    void ShowOwnOptions() override;
    bool BeforePrint() override;
    void StoreOwnOptions() override;
    std::int32_t RunBody(TPrintout &printout, TEventPump &events) override;
};

} // namespace twk
