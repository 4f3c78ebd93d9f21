#pragma once
// The render forms behind FinishPrintout: each call creates its form over the active
// window, shows it modally and releases it. The program makes one at start, in its print
// services; the printer renderer draws on the request's printout printer.
#include "reports/PrintoutStartFinish.h"

#include <QDialog>

#include <functional>

namespace twk {

class TPrinters;

class TQtPrintoutRenderers : public TPrintoutRenderers {
public:
    // Labels go raw to the current printer of printers, which outlive the renderers.
    explicit TQtPrintoutRenderers(TPrinters &printers) : printers_(printers) {}

    bool Preview(const std::string &workFile, bool labels) override;
    // The printer and PDF forms start unaborted; what their Abort left goes back into the request.
    bool RenderToPrinter(TPrintRequest &request, const std::string &workFile, const std::string &documentName) override;
    bool RenderToTextFile(const std::string &workFile, const std::string &outputFile, bool append) override;
    bool RenderToPdf(TPrintRequest &request, const std::string &workFile, const std::string &pdfFile) override;

private:
    TPrinters &printers_;
};

} // namespace twk
