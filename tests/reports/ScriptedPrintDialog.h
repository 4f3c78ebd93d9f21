#pragma once
// Print dialogs driven by a test: renderers that record what reaches them (a PDF is really
// drawn and saved), and a member whose save and print dialogs answer from the test.
#include "reports/PageRenderer.h"
#include "reports/PrintoutStartFinish.h"

#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace twk::test {

class RecordingRenderers : public TPrintoutRenderers {
public:
    std::vector<std::string> calls;
    bool Preview(const std::string &, bool) override {
        calls.push_back("preview");
        return false;
    }
    bool RenderToPrinter(const std::string &, bool, const std::string &, std::int32_t,
                         std::int32_t) override {
        calls.push_back("printer");
        return true;
    }
    bool RenderToTextFile(const std::string &, const std::string &output, bool) override {
        calls.push_back("text " + output);
        return true;
    }
    bool RenderToPdf(TPdfDocument &document, const std::string &work, const std::string &pdf,
                     std::int32_t width) override {
        calls.push_back("pdf " + pdf);
        RenderingAborted = false; // as the PDF form does when it starts
        RenderWorkFileToPdf(document, work, pdf, width);
        return true;
    }
};

template <typename Dialog> class Scripted : public Dialog {
public:
    Scripted() : Dialog(nullptr) {}
    bool saveConfirms = true;
    std::string savedName;
    bool printConfirms = false;
    int printDialogs = 0;

protected:
    bool ExecuteSaveDialog(std::string &fileName, const char *, const QStringList &) override {
        if (saveConfirms)
            fileName = savedName;
        return saveConfirms;
    }
    bool ExecutePrintDialog(bool &) override {
        ++printDialogs;
        return printConfirms;
    }
};

} // namespace twk::test
