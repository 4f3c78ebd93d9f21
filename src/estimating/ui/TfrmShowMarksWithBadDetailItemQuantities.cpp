#include "estimating/ui/TfrmShowMarksWithBadDetailItemQuantities.h"

#include "estimating/ShippingTicketEntry.h"

namespace twk {

TfrmShowMarksWithBadDetailItemQuantities::TfrmShowMarksWithBadDetailItemQuantities(QWidget *owner)
    : TMarkListErrorDialog("frmShowMarksWithBadDetailItemQuantities", BadDetailItemQuantitiesCaption, BadDetailItemQuantitiesText1, BadDetailItemQuantitiesText2,
                           BadDetailItemQuantitiesText3, owner) {}

std::vector<std::string> TfrmShowMarksWithBadDetailItemQuantities::Marks() const {
    return MarksWithBadDetailItemQuantities();
}

} // namespace twk
