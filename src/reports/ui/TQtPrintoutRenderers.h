#pragma once
// The program's renderers: the preview, the printer and the text file each create their
// form over the active window, show it modally and release it; the PDF is drawn on the
// calling thread (a print run's worker) by the renderer without a window, and ShowPdf opens
// it in the desktop's viewer. The program makes one at start, in its print services; the
// printer renderer draws on the request's printout printer.
#include "reports/WorkFileRenderers.h"

namespace twk {

class TQtPrintoutRenderers : public TWorkFileRenderers {
public:
    using TWorkFileRenderers::TWorkFileRenderers;

    bool Preview(const std::string &workFile, bool labels) override;
    // The printer form starts unaborted; what its Abort left goes back into the request.
    bool RenderToPrinter(TPrintRequest &request, const std::string &workFile,
                         const std::string &documentName) override;
    bool RenderToTextFile(const std::string &workFile, const std::string &outputFile, bool append) override;
    void ShowPdf(const std::string &pdfFile) override;
};

} // namespace twk
