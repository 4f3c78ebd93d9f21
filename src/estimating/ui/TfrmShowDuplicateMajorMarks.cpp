/*
 * Supplies the shared mark-list dialog with its caption and three texts, and computes the listed
 * marks from the shipping state on each Marks() call; that state is held by reference and must
 * outlive the dialog.
 */
#include "estimating/ui/TfrmShowDuplicateMajorMarks.h"

#include "estimating/ShippingTicketEntry.h"

namespace twk {

TfrmShowDuplicateMajorMarks::TfrmShowDuplicateMajorMarks(const TShippingState &shipping, QWidget *owner)
    : TMarkListErrorDialog("frmShowDuplicateMajorMarks", DuplicateMajorMarksCaption, DuplicateMajorMarksText1,
                           DuplicateMajorMarksText2, DuplicateMajorMarksText3, owner),
      shipping_(shipping) {}

std::vector<std::string> TfrmShowDuplicateMajorMarks::Marks() const {
    return DuplicatedMajorMarks(shipping_);
}

} // namespace twk
