/*
 * Adapts the shared description-order dialog to bars. The bar-specific pointers alias the base
 * class's two radio buttons, so renaming them here creates no widgets and changes no ownership.
 */
#include "mainwindow/ui/TfrmStandardizeBarDescriptions.h"

#include "core/Globals.h"

#include <QRadioButton>

namespace twk {

TfrmStandardizeBarDescriptions::TfrmStandardizeBarDescriptions(QWidget *owner)
    : TStandardizeDescriptionsDialog(mtBar, true, owner) {
    setObjectName("frmStandardizeBarDescriptions");
    rbBarWidthBeforeThickness = rbLargerFirst;
    rbBarThicknessBeforeWidth = rbSmallerFirst;
    rbBarWidthBeforeThickness->setObjectName("rbBarWidthBeforeThickness");
    rbBarThicknessBeforeWidth->setObjectName("rbBarThicknessBeforeWidth");
}

} // namespace twk
