#pragma once
// "Shipping List": the job's major marks in job order, each with its detail items and the
// group's totals.
#include "reports/ui/ListReportDialogs.h"

namespace twk {

class TShippingListForm : public TUnsortedFamilyPrintDialog {
    Q_OBJECT

public:
    explicit TShippingListForm(TPrintServices &printing, const TUserSettings &userSettings,
                               const std::string &dataRoot, const TFolderAndJobCombo &job,
                               QWidget *owner = nullptr);

    // The Rounding Options button.
    void Button1Click() { btnRoundingOptionsClick(); }

protected:
    std::int32_t RunBody(TPrintout &printout, TEventPump &events) override;
};

} // namespace twk
