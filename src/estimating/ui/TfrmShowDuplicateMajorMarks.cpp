#include "estimating/ui/TfrmShowDuplicateMajorMarks.h"

#include "estimating/ShippingTicketEntry.h"

namespace twk {

TfrmShowDuplicateMajorMarks::TfrmShowDuplicateMajorMarks(QWidget *owner)
    : TMarkListErrorDialog("frmShowDuplicateMajorMarks", DuplicateMajorMarksCaption, DuplicateMajorMarksText1, DuplicateMajorMarksText2,
                           DuplicateMajorMarksText3, owner) {}

std::vector<std::string> TfrmShowDuplicateMajorMarks::Marks() const {
    return DuplicatedMajorMarks();
}

} // namespace twk
