#pragma once
// "Sorted Labels": one adhesive label per piece of the sorted items of the chosen types.
#include "reports/ui/TSortedPrintDialog.h"

namespace twk {

class TSortedLabelsForm : public TSortedPrintDialog {
    Q_OBJECT

public:
    explicit TSortedLabelsForm(TPrintServices &printing, const TUserSettings &userSettings,
                               const std::string &dataRoot, const TFolderAndJobCombo &job,
                               QWidget *owner = nullptr);

protected:
    std::int32_t RunBody(TPrintout &printout, TEventPump &events) override;
};

} // namespace twk
