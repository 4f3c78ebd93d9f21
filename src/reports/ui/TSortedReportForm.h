#pragma once
// "Sorted Report": the job's items by material type in size order, grouped by size and
// grade with subtotals, then the sequence and job summaries. With the system option
// SortedReportZeroDecimalPlaces the dialog prints with 0 decimals while it is open.
#include "reports/ui/TSortedPrintDialog.h"

namespace twk {

class TSortedReportForm : public TSortedPrintDialog {
    Q_OBJECT

public:
    // options: the installation's, which already decide the decimals the dialog shows.
    TSortedReportForm(const TSystemOptions &options, TPrintServices &printing,
                      const TUserSettings &userSettings, const std::string &dataRoot,
                      const TFolderAndJobCombo &job, QWidget *owner = nullptr);

    // Puts back the decimals kept aside when the dialog opened.
    void FormClose();
    void done(int result) override;

protected:
    void ShowOwnOptions() override;
    std::int32_t RunBody(TPrintout &printout, TEventPump &events) override;

private:
    bool decimalsKept_ = false;
    std::uint16_t keptDecimals_ = 2;
};

} // namespace twk
