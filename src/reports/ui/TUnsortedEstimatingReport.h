#pragma once
// "Unsorted Estimating Report": the job's items in job order with weights, prices, costs
// and hours, optionally followed by the extended estimating summary.
#include "reports/ui/TPrintDialogFrame.h"

namespace twk {

class TUnsortedEstimatingReport : public TPrintDialogFrame {
    Q_OBJECT

public:
    explicit TUnsortedEstimatingReport(TPrintServices &printing, const TUserSettings &userSettings,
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
