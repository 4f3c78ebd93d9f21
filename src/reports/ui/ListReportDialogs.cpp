/*
 * Supplies the pieces shared by the print dialogs: the call to the unsorted family's body and the
 * handling of the extended summary box.
 */
#include "reports/ui/ListReportDialogs.h"

#include "core/PrintoutSettings.h"
#include "estimating/ui/TfrmEstimatingValues.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/QtEventPump.h"
#include "reports/ListReportBodies.h"
#include "reports/UnsortedFamilyReport.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include <memory>

namespace twk {

namespace {
constexpr std::uint16_t EstimatingCharsPerLine = 202;
}

std::int32_t TUnsortedFamilyPrintDialog::RunUnsortedFamilyBody(TPrintout &printout, std::int32_t kind,
                                                               bool unitPricing, bool labels,
                                                               bool preventGrayBackground,
                                                               TEventPump &events) {
    // Goes through the replaceable member, not straight to the report function; an empty member
    // would throw std::bad_function_call.
    return UnsortedFamilyBody(printout, kind, unitPricing, labels, preventGrayBackground, events);
}

QCheckBox *AddExtraSummaryBox(QWidget *parent, QVBoxLayout *layout) {
    // The parent widget owns the box, so callers keep the pointer without deleting it.
    auto *box = new QCheckBox("Provide Extended Estimating Summary", parent);
    box->setObjectName("cbWantExtraSummaryInfo");
    layout->addWidget(box);
    return box;
}

void ShowEstimatingValuesWhenAsked(const QCheckBox &box, TPrintDialogFrame &dialog) {
    if (!box.isChecked())
        return;
    // The form is a child of the dialog but is destroyed here once its modal run ends, so repeated
    // prints do not pile up forms.
    auto form = std::make_unique<TfrmEstimatingValues>(dialog.DataRoot, dialog.Job, &dialog);
    ShowModal(*form);
}

void StoreEstimatingOptions(const QCheckBox &box, TPrintoutInfo &info) {
    info.WantExtraSummaryInfo = box.isChecked();
    // Set whether or not the box is checked.
    info.NormalWidthCharsPerLine = EstimatingCharsPerLine;
}

} // namespace twk
