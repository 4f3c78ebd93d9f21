#pragma once
// One printout from the chosen destination to its end, as every print dialog runs it: the
// request and the printout built once from what the command handed the dialog and what the
// user chose there, the page set-up by destination, BeginPrintout, then on one worker thread
// the report body and FinishPrintout with the body's status (the rendering). The dialog
// gathers the fields and the system dialogs' answers first, then only calls this; it never
// waits for the worker: it asks Running now and then (its window keeps working meanwhile),
// shows the Progress snapshot, and calls Finish once the worker has ended. A box the worker
// shows, and the renderers' forms, wait until the dialog lets them run (AnswerWaiting, at
// the same moments). The printer's page set-up, the printer-settings files and BeginPrintout
// may run on the worker too, before the body (TPrintoutPreparation). Cancel reaches the body
// the next time it lets events through, as the user's Cancel always did, and a printer's
// pages or a PDF being drawn at the next piece (an Abort: a PDF keeps the pages drawn so far,
// the printer job is aborted), and one that came after the body's last event moment stops
// the drawing as it starts. The printer job is begun, drawn and ended on the worker, never
// on two threads.
#include "core/SystemOptions.h"
#include "platform/EventPump.h"
#include "platform/PromptHandOver.h"
#include "platform/WorkerThread.h"
#include "reports/PageRenderer.h"
#include "reports/Printout.h"
#include "reports/PrintoutStartFinish.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace twk {

// A report body: writes the printout's work file and answers its status. It runs on a
// worker thread, touches no widget, and lets events through (the pump it is handed) now
// and then.
using TPrintoutBody = std::function<std::int32_t(TPrintout &printout, TEventPump &events)>;

// What the command that shows a print dialog hands it for the printout.
struct TPrintoutInputs {
    std::string DataRoot;
    // The job printed (the open job).
    TFolderAndJobCombo Job;
    // The run's session tag, which names the work file.
    std::string SessionTag;
    // The open job's piece-mark scheme.
    bool NormalMarkScheme = true;
    // The installation's options.
    TSystemOptions SystemOptions;
    // The time of day the shipping ticket was given.
    std::string ShipTimeText;
};

// What the run asks of the printer and writes before the body, on its worker, so that the
// dialog never waits on a print server or the disk: the page set-up (SetUpPages, with the
// landscape offer), the printer-settings files, the text-only question and BeginPrintout.
struct TPrintoutPreparation {
    // Copies collated by the program when the printer cannot.
    bool Collate = false;
    // The chosen printer's resolution and unprintable margins; asked only for a report's
    // page on the printer.
    std::function<TPrinterMarginMetrics()> PrinterMetrics;
    // Writes the printer-settings files, after the page set-up (which may turn the printer to
    // landscape); none when empty.
    std::function<void()> SaveSettings;
    // Whether the chosen printer is text-only or dot-matrix, asked with the run's prompt
    // (the user may be asked); empty: not asked, and not.
    std::function<bool(Prompt &prompt)> TextOnlyPrinter;
};

// What the dialog shows while the run works.
struct TPrintoutProgress {
    // The PDF is being drawn (else the body writes, or a renderer's form shows its own).
    bool RenderingPdf = false;
    // The printer's pages or the labels are being drawn.
    bool RenderingPrinter = false;
    // The body's page; the page drawn of Pages (0: not known).
    std::int32_t Page = 0;
    std::int32_t Pages = 0;
};

class TPrintoutRun {
    // First: the request and the printout ask through them, on either thread.
    TWindowHandOver windowHandOver_;
    THandOverPrompt prompt_;

public:
    // windowPrompt is asked on the dialog's thread only. The request and the printout are
    // built here and nowhere else.
    TPrintoutRun(TPrintoutInfo &info, const TPrintoutInputs &inputs, bool labels,
                 const TPrintServices &services, Prompt &windowPrompt);
    // The job and its session tag alone.
    TPrintoutRun(TPrintoutInfo &info, const TFolderAndJobCombo &job, const std::string &sessionTag,
                 bool labels, const TPrintServices &services, Prompt &windowPrompt);
    // A worker still running is cancelled (a box it waits on answers No or Cancel, a form is
    // not shown) and waited for.
    ~TPrintoutRun();
    TPrintoutRun(const TPrintoutRun &) = delete;
    TPrintoutRun &operator=(const TPrintoutRun &) = delete;

    TPrintRequest Request;
    TPrintout Printout;

    // A PDF printout gets its document and the document's page metrics; any other the
    // printer's (measured by printerMetrics) and the landscape offer.
    void SetUpPages(const TPrinterMarginMetrics &printerMetrics);
    // The same with the printer's metrics asked only when the page set-up needs them.
    void SetUpPages(const std::function<TPrinterMarginMetrics()> &printerMetrics);
    // BeginPrintout; textOnlyPrinter is the dialog's printers' answer for the printer chosen
    // (asked on the window's thread, as it may ask the user), for the body and the renderers.
    void Begin(bool collate, bool textOnlyPrinter = false);

    // Starts the body on the worker; FinishPrintout follows it there once it answered.
    void StartBody(TPrintoutBody body);
    // The same after the preparation, also on the worker (SetUpPages and Begin are not called
    // before). What the preparation raises is raised by Finish, and neither the body nor
    // FinishPrintout runs.
    void StartBody(TPrintoutPreparation preparation, TPrintoutBody body);
    bool BodyRunning() const { return worker_.Running(); }
    // On the dialog's thread: runs the box or form the worker waits on; true when it ran.
    bool AnswerWaiting() { return windowHandOver_.RunWaiting(); }
    // The page the body is writing (its page counter when it last let events through), and
    // its last page once BodyRunning has answered false.
    std::int32_t PagesWritten() const { return pagesWritten_.load(std::memory_order_relaxed); }
    TPrintoutProgress Progress() const;
    // From the user-interface thread: the body stops at its next event moment, a printer's
    // pages or a PDF being drawn at the next piece, a drawing still to come as it starts.
    void Cancel();

    // Once the worker has ended: what FinishPrintout answered. A body that raised raises the
    // same here, and nothing was finished (as when the body ran on the dialog's own thread);
    // so does a FinishPrintout that raised.
    std::int32_t Finish();

private:
    enum class TRendering { None, Printer, Pdf };
    // What the body is handed: moves Cancel into the printout and tells the page.
    class TBodyEvents : public TEventPump {
    public:
        explicit TBodyEvents(TPrintoutRun &run) : run_(run) {}
        void LetEventsThrough() override;

    private:
        TPrintoutRun &run_;
    };
    // What the printer and PDF renderings are handed: Cancel as their Abort, their page for
    // Progress.
    class TRenderEvents : public TRenderProgress {
    public:
        explicit TRenderEvents(TPrintoutRun &run) : run_(run) {}
        bool Aborted() override { return run_.renderAborted_.load(std::memory_order_relaxed); }
        void ShowPage(std::int32_t page, std::int32_t pages) override;
        void LetEventsThrough() override {}

    private:
        TPrintoutRun &run_;
    };
    // The services' renderers as the worker reaches them: the ones that show forms run on
    // the window's thread through the hand-over (refused once the run is cancelled: nothing
    // shown), the printer and the PDF are drawn on the worker.
    class TRunRenderers : public TPrintoutRenderers {
    public:
        TRunRenderers(TPrintoutRun &run, TPrintoutRenderers &renderers) : run_(run), renderers_(renderers) {}
        bool Preview(const std::string &workFile, bool labels) override;
        bool RenderToPrinter(TPrintRequest &request, const std::string &workFile,
                             const std::string &documentName) override;
        bool RenderToTextFile(const std::string &workFile, const std::string &outputFile,
                              bool append) override;
        bool RenderToPdf(TPrintRequest &request, const std::string &workFile,
                         const std::string &pdfFile) override;
        void ShowPdf(const std::string &pdfFile) override;

    private:
        bool OnWindowThread(const std::function<bool()> &call);
        bool Drawing(TRendering rendering, const std::function<bool()> &draw);
        TPrintoutRun &run_;
        TPrintoutRenderers &renderers_;
    };

    TBodyEvents events_{*this};
    TRenderEvents renderEvents_{*this};
    std::unique_ptr<TRunRenderers> renderers_;
    std::atomic<bool> cancelRequested_{false};
    std::atomic<TRendering> rendering_{TRendering::None};
    std::atomic<bool> renderAborted_{false};
    std::atomic<std::int32_t> pagesWritten_{0};
    std::atomic<std::int32_t> renderPage_{0};
    std::atomic<std::int32_t> renderPages_{0};
    std::int32_t finished_ = 0;
    TWorkerThread worker_; // last: it waits for the body before the rest goes
};

} // namespace twk
