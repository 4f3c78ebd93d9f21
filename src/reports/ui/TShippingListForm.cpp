/*
 * Prints the plain shipping list through the common unsorted-family dialog: the constructor names
 * the report and its printer settings, and RunBody selects the list kind.
 */
#include "reports/ui/TShippingListForm.h"

#include "reports/Printers2.h"
#include "reports/UnsortedFamilyReport.h"
#include "reports/ui/ListReportDialogs.h"

namespace twk {

TShippingListForm::TShippingListForm(TPrintServices &printing, const TUserSettings &userSettings,
                                     const std::string &dataRoot, const TFolderAndJobCombo &job,
                                     QWidget *owner)
    : TUnsortedFamilyPrintDialog({"Shipping List", kShippingListPrinterSettings, false}, printing,
                                 userSettings, dataRoot, job, owner) {
    setObjectName("ShippingListForm");
    FormCreate();
}

std::int32_t TShippingListForm::RunBody(TPrintout &printout, TEventPump &events) {
    // The first false stands where the estimating dialog passes its unit-pricing choice.
    return RunUnsortedFamilyBody(printout, ShippingListKind, false, false, false, events);
}

} // namespace twk
