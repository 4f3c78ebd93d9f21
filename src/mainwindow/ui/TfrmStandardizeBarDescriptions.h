#pragma once
// "Standardize Bar Descriptions": asks the order in which the job's bars are to
// be described. Read afterwards by the main window (mainwindow/StandardizeDescriptions.h
// does the work).
#include "mainwindow/ui/TStandardizeDescriptionsDialog.h"

namespace twk {

class TfrmStandardizeBarDescriptions : public TStandardizeDescriptionsDialog {
    Q_OBJECT

public:
    explicit TfrmStandardizeBarDescriptions(QWidget *owner = nullptr);

    // Out: the width wanted before the thickness.
    bool BarWidthBeforeThickness = true;

    QRadioButton *rbBarWidthBeforeThickness = nullptr; // larger first, as in 4 x 1/2; selected at first
    QRadioButton *rbBarThicknessBeforeWidth = nullptr; // smaller first

protected:
    void TakeChoice(bool largerFirst) override { BarWidthBeforeThickness = largerFirst; }
};

} // namespace twk
