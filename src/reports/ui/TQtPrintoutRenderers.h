#pragma once
// The program's renderers: the preview and the text file each create their form over the
// active window, show it modally and release it; the printer's pages, the raw labels and the
// PDF are drawn on the calling thread (a print run's worker) by the renderers without a
// window, and ShowPdf opens the PDF in the desktop's viewer. The program makes one at start,
// in its print services; the printer renderer draws on the request's printout printer.
#include "reports/WorkFileRenderers.h"

namespace twk {

class TQtPrintoutRenderers : public TWorkFileRenderers {
public:
    using TWorkFileRenderers::TWorkFileRenderers;

    bool Preview(const std::string &workFile, bool labels) override;
    bool RenderToTextFile(const std::string &workFile, const std::string &outputFile, bool append) override;
    void ShowPdf(const std::string &pdfFile) override;
};

} // namespace twk
