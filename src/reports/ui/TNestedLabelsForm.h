#pragma once
// "Nested Labels": the print-dialog frame in labels mode with the types to print.
#include "reports/ui/TPrintDialogFrame.h"

class QPushButton;

namespace twk {

class TNestedLabelsForm : public TPrintDialogFrame {
    Q_OBJECT

public:
    explicit TNestedLabelsForm(TPrintServices &printing, const TUserSettings &userSettings,
                               const std::string &dataRoot, const TFolderAndJobCombo &job,
                               QWidget *owner = nullptr);

    QPushButton *bTypesToPrint = nullptr;

    void bTypesToPrintClick();

protected:
    void StoreOwnOptions() override;
    std::int32_t RunBody(TPrintout &printout, TEventPump &events) override;
};

} // namespace twk
