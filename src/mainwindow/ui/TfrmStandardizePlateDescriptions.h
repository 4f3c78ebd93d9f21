#pragma once
// "Standardize Plate and Checkered Plate Descriptions": asks the order in which the job's plates are to
// be described. Read afterwards by the main window (mainwindow/StandardizeDescriptions.h
// does the work).
#include "mainwindow/ui/TStandardizeDescriptionsDialog.h"

namespace twk {

class TfrmStandardizePlateDescriptions : public TStandardizeDescriptionsDialog {
    Q_OBJECT

public:
    explicit TfrmStandardizePlateDescriptions(QWidget *owner = nullptr);

    // Out: the width wanted before the thickness.
    bool PlateWidthBeforeThickness = false;

    QRadioButton *rbPlateThicknessBeforeWidth = nullptr; // smaller first, as in 1/2 x 24; selected at first
    QRadioButton *rbPlateWidthBeforeThickness = nullptr; // larger first

protected:
    void TakeChoice(bool largerFirst) override { PlateWidthBeforeThickness = largerFirst; }
};

} // namespace twk
