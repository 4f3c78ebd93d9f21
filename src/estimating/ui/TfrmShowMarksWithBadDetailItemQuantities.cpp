/*
 * Gives the shared mark-list dialog the wording for bad detail quantities and answers its Marks()
 * call by running the check on the shipping state. The state is kept as a reference, not copied,
 * so it has to outlive the dialog.
 */
#include "estimating/ui/TfrmShowMarksWithBadDetailItemQuantities.h"

#include "estimating/ShippingTicketEntry.h"

namespace twk {

TfrmShowMarksWithBadDetailItemQuantities::TfrmShowMarksWithBadDetailItemQuantities(
    const TShippingState &shipping, QWidget *owner)
    : TMarkListErrorDialog("frmShowMarksWithBadDetailItemQuantities", BadDetailItemQuantitiesCaption,
                           BadDetailItemQuantitiesText1, BadDetailItemQuantitiesText2,
                           BadDetailItemQuantitiesText3, owner),
      shipping_(shipping) {}

std::vector<std::string> TfrmShowMarksWithBadDetailItemQuantities::Marks() const {
    return MarksWithBadDetailItemQuantities(shipping_);
}

} // namespace twk
