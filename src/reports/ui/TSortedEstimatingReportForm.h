#pragma once
// "Sorted Estimating Report": the sorted report with prices, costs and hours, optionally
// followed by the extended estimating summary.
#include "reports/ui/TSortedPrintDialog.h"

namespace twk {

class TSortedEstimatingReportForm : public TSortedPrintDialog {
    Q_OBJECT

public:
    explicit TSortedEstimatingReportForm(TPrintServices &printing, const TUserSettings &userSettings,
                                         const std::string &dataRoot, const TFolderAndJobCombo &job,
                                         QWidget *owner = nullptr);

    QCheckBox *cbWantExtraSummaryInfo = nullptr;

protected:
    void ShowOwnOptions() override;
    bool BeforePrint() override;
    void StoreOwnOptions() override;
    std::int32_t RunBody(TPrintout &printout, TEventPump &events) override;
};

} // namespace twk
