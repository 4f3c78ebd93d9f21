/*
 * Adapts the shared description-order dialog to plates, aliasing its two radio buttons under
 * plate-specific names. The false passed to the base agrees with the initial value of
 * PlateWidthBeforeThickness.
 */
#include "mainwindow/ui/TfrmStandardizePlateDescriptions.h"

#include "core/Globals.h"

#include <QRadioButton>

namespace twk {

TfrmStandardizePlateDescriptions::TfrmStandardizePlateDescriptions(QWidget *owner)
    : TStandardizeDescriptionsDialog(mtPlate, false, owner) {
    setObjectName("frmStandardizePlateDescriptions");
    rbPlateWidthBeforeThickness = rbLargerFirst;
    rbPlateThicknessBeforeWidth = rbSmallerFirst;
    rbPlateWidthBeforeThickness->setObjectName("rbPlateWidthBeforeThickness");
    rbPlateThicknessBeforeWidth->setObjectName("rbPlateThicknessBeforeWidth");
}

} // namespace twk
