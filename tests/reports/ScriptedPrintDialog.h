#pragma once
// What the print-dialog tests put in place of the user and the renderers: a member whose
// system dialogs answer from the test, and renderers that only record what reached them.
#include "reports/PageRenderer.h"
#include "reports/Printout.h"
#include "reports/PrintoutStartFinish.h"
#include "reports/PrintoutWait.h"

#include <QStringList>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace twk::test {

// A print-dialog member whose save and print dialogs answer from the test and are counted.
template <typename Dialog> class ScriptedPrintDialog : public Dialog {
public:
    using Dialog::Dialog;
    bool saveConfirms = true;
    std::string savedName;
    bool printConfirms = false;
    int saveDialogs = 0;
    int printDialogs = 0;
    std::string printDialogOpenedOn; // the printer the print dialog showed when it opened
    std::string printDialogChooses;  // the printer the user picks there; empty keeps it
    bool printoutCanceled = false;   // how the last printout's body left its cancel flag
    // Set before Print: the body waits at its first event moment until ReleaseBody, so the
    // test's Cancel surely reaches a body under way.
    std::atomic<bool> holdBody = false;
    void ReleaseBody() { released_ = true; }

protected:
    std::int32_t RunBody(TPrintout &printout, TEventPump &events) override {
        THeldEvents held(*this, events);
        const std::int32_t status = Dialog::RunBody(printout, held);
        printoutCanceled = printout.PrintoutCanceled;
        return status;
    }
    bool ExecuteSaveDialog(std::string &fileName, const char *, const QStringList &) override {
        ++saveDialogs;
        if (saveConfirms)
            fileName = savedName;
        return saveConfirms;
    }
    bool ExecutePrintDialog(std::string &printerName, bool &) override {
        ++printDialogs;
        printDialogOpenedOn = printerName;
        if (printConfirms && !printDialogChooses.empty())
            printerName = printDialogChooses;
        return printConfirms;
    }

private:
    class THeldEvents : public TEventPump {
    public:
        THeldEvents(ScriptedPrintDialog &dialog, TEventPump &events) : dialog_(dialog), events_(events) {}
        void LetEventsThrough() override {
            if (dialog_.holdBody.exchange(false))
                while (!dialog_.released_)
                    std::this_thread::yield();
            events_.LetEventsThrough();
        }

    private:
        ScriptedPrintDialog &dialog_;
        TEventPump &events_;
    };
    std::atomic<bool> released_ = false;
};

// Records each renderer reached: "preview", "printer", "text " + output, "pdf " + file.
class RecordingRenderers : public TPrintoutRenderers {
public:
    std::vector<std::string> calls;
    bool Preview(const std::string &, bool) override {
        calls.push_back("preview");
        return false;
    }
    bool RenderToPrinter(TPrintRequest &, const std::string &, const std::string &) override {
        calls.push_back("printer");
        return true;
    }
    bool RenderToTextFile(const std::string &, const std::string &output, bool) override {
        calls.push_back("text " + output);
        return true;
    }
    bool RenderToPdf(TPrintRequest &, const std::string &, const std::string &pdf) override {
        calls.push_back("pdf " + pdf);
        return true;
    }
};

// The same, with each PDF really drawn and saved.
class PdfRecordingRenderers : public RecordingRenderers {
public:
    bool RenderToPdf(TPrintRequest &request, const std::string &work, const std::string &pdf) override {
        calls.push_back("pdf " + pdf);
        TUnwatchedRendering unwatched;
        RenderWorkFileToPdf(*request.PdfDocument, work, pdf, request.MarginsInPixels,
                            request.Info.MaxUsablePageWidthInches, unwatched);
        return true;
    }
};

} // namespace twk::test
