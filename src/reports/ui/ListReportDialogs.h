#pragma once
// What the print dialogs of the unsorted and sorted families share beyond the frame: the
// frame of the shipping dialogs with their unsorted-family body, and the estimating
// members' option "Provide Extended Estimating Summary".
#include "platform/EventPump.h"
#include "reports/UnsortedFamilyReport.h"
#include "reports/ui/TPrintDialogFrame.h"

#include <cstdint>
#include <functional>

class QCheckBox;
class QVBoxLayout;
class QWidget;

namespace twk {

using TUnsortedFamilyBody =
    std::function<std::int32_t(TPrintout &printout, std::int32_t kind, bool unitPricing, bool labels,
                               bool preventGrayBackground, TEventPump &events)>;

// The frame of the shipping dialogs, whose body is the unsorted family's.
class TUnsortedFamilyPrintDialog : public TPrintDialogFrame {
public:
    using TPrintDialogFrame::TPrintDialogFrame;

    // The body as the dialog calls it (PrintUnsortedFamilyReport unless replaced: tests put
    // a recorder here to see the kind and flags a dialog passes).
    TUnsortedFamilyBody UnsortedFamilyBody = PrintUnsortedFamilyReport;

protected:
    // UnsortedFamilyBody with window events let through, so Cancel reaches the printout.
    std::int32_t RunUnsortedFamilyBody(TPrintout &printout, std::int32_t kind, bool unitPricing, bool labels,
                                       bool preventGrayBackground, TEventPump &events);
};

// The box cbWantExtraSummaryInfo, added to the member's options.
QCheckBox *AddExtraSummaryBox(QWidget *parent, QVBoxLayout *layout);
// When the box is checked, the Estimating Values dialog of the dialog's job, modal over it,
// before anything of Print.
void ShowEstimatingValuesWhenAsked(const QCheckBox &box, TPrintDialogFrame &dialog);
// WantExtraSummaryInfo of info from the box, and the estimating printouts' 202 characters
// a line.
void StoreEstimatingOptions(const QCheckBox &box, TPrintoutInfo &info);

} // namespace twk
