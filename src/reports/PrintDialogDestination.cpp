/*
 * Converts in both directions between the selected radio item and three separate flags, so a
 * dialog can show a stored choice and write it back.
 */
#include "reports/PrintDialogDestination.h"

namespace twk {

int PrintoutDestinationIndex(const TPrintoutInfo &info, bool labels) {
    if (labels) {
        if (info.LabelsRedirectToTextFile)
            return kDestinationTextFile;
        return info.LabelsScreenOutput ? kDestinationScreen : kDestinationPrinter;
    }
    // The tests run in order of priority: with both the PDF and the text file flag set, index 3 is
    // returned.
    if (info.ReportRedirectToPDF)
        return kDestinationPdf;
    if (info.ReportRedirectToTextFile)
        return kDestinationTextFile;
    return info.ReportScreenOutput ? kDestinationScreen : kDestinationPrinter;
}

void StorePrintoutDestination(TPrintoutInfo &info, bool labels, int index) {
    if (labels) {
        info.LabelsScreenOutput = index == kDestinationScreen;
        info.LabelsRedirectToTextFile = index == kDestinationTextFile;
        info.LabelsRedirectToPDF = false;
        return;
    }
    info.ReportScreenOutput = index == kDestinationScreen;
    info.ReportRedirectToTextFile = index == kDestinationTextFile;
    info.ReportRedirectToPDF = index == kDestinationPdf;
}

} // namespace twk
