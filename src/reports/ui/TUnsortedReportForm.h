#pragma once
// "Unsorted Report": the job's items in job order with their weights.
#include "reports/ui/TPrintDialogFrame.h"

namespace twk {

class TUnsortedReportForm : public TPrintDialogFrame {
    Q_OBJECT

public:
    explicit TUnsortedReportForm(TPrintServices &printing, const TUserSettings &userSettings,
                                 const std::string &dataRoot, const TFolderAndJobCombo &job,
                                 QWidget *owner = nullptr);

protected:
    std::int32_t RunBody(TPrintout &printout, TEventPump &events) override;
};

} // namespace twk
