#pragma once
// The renderers that need no window: each draws or writes on the calling thread, so a print
// run's worker draws the pages itself. The program's renderers (reports/ui/
// TQtPrintoutRenderers.h) build on these and add the forms the user sees; tests and tools
// print with these alone. No screen preview without a window: Preview answers false.
#include "reports/PrintoutStartFinish.h"

#include <string>

namespace twk {

class TPrinters;

inline constexpr const char *PdfRenderingMessage = "Please wait while the report is rendered to PDF...";
inline constexpr const char *PrinterRenderingMessage =
    "Please wait while the report is transferred to the printer....";

// The request's PDF document drawn with the work file and saved under pdfFile, watched by
// the request's Progress: RenderingAborted is cleared as it starts and set when the
// progress answered Aborted (the pages drawn so far are saved). An error is shown through
// the request's prompt, with the sentence that the PDF is incomplete; false then.
bool RenderRequestToPdf(TPrintRequest &request, const std::string &workFile, const std::string &pdfFile);

class TWorkFileRenderers : public TPrintoutRenderers {
public:
    // Labels go raw to the current printer of printers, which outlive the renderers.
    explicit TWorkFileRenderers(TPrinters &printers) : printers_(printers) {}

    bool Preview(const std::string &workFile, bool labels) override;
    // Pages on the request's printer job, or labels raw, watched by the request's Progress as
    // the PDF is; the job is opened, drawn and ended on the calling thread. An error is shown
    // through the request's prompt; false then.
    bool RenderToPrinter(TPrintRequest &request, const std::string &workFile,
                         const std::string &documentName) override;
    // Failures raise.
    bool RenderToTextFile(const std::string &workFile, const std::string &outputFile, bool append) override;
    bool RenderToPdf(TPrintRequest &request, const std::string &workFile,
                     const std::string &pdfFile) override;

protected:
    TPrinters &Printers() { return printers_; }

private:
    TPrinters &printers_;
};

} // namespace twk
