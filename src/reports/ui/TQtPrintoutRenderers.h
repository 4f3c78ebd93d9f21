#pragma once
// The render forms behind FinishPrintout: each call creates its form over the active
// window, shows it modally and releases it. The program installs one at start
// (InstallPrintoutRenderers); the printer renderer draws on the installed printout printer.
#include "reports/PrintoutStartFinish.h"

#include <QDialog>

#include <functional>

namespace twk {

class TQtPrintoutRenderers : public TPrintoutRenderers {
public:
    bool Preview(const std::string &workFile, bool labels) override;
    bool RenderToPrinter(const std::string &workFile, bool labels, const std::string &documentName,
                         std::int32_t maxUsablePageWidthInches, std::int32_t collatedSets) override;
    bool RenderToTextFile(const std::string &workFile, const std::string &outputFile, bool append) override;
    bool RenderToPdf(TPdfDocument &document, const std::string &workFile, const std::string &pdfFile,
                     std::int32_t maxUsablePageWidthInches) override;
};

} // namespace twk
