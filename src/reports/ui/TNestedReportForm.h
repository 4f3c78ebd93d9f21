#pragma once
// "Nested Report": the print-dialog frame with the nested report's options (a new page per
// type, summaries only, how identical length patterns are combined, the types to print).
#include "reports/ui/TPrintDialogFrame.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;

namespace twk {

class TNestedReportForm : public TPrintDialogFrame {
    Q_OBJECT

public:
    explicit TNestedReportForm(TPrintServices &printing, const TUserSettings &userSettings,
                               const std::string &dataRoot, const TFolderAndJobCombo &job,
                               QWidget *owner = nullptr);

    QCheckBox *cbEachTypeGetsNewPage = nullptr;
    QCheckBox *cbSummaryOnly = nullptr;
    QGroupBox *rgNestedReportDupeMode = nullptr;
    QButtonGroup *rgNestedReportDupeModeButtons = nullptr; // ids 0..2 are 'A'..'C'
    QPushButton *bTypesToPrint = nullptr;

    void bTypesToPrintClick();

protected:
    void ShowOwnOptions() override;
    void StoreOwnOptions() override;
    std::int32_t RunBody(TPrintout &printout, TEventPump &events) override;
};

} // namespace twk
