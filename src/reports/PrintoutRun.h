#pragma once
// One printout from the chosen destination to its end, as every print dialog runs it: the
// page set-up by destination, BeginPrintout, the report body on a worker thread, and
// FinishPrintout with the body's status. The dialog gathers the fields and the system
// dialogs' answers first, then only calls this; it never waits for the body: it asks
// BodyRunning now and then (its window keeps working meanwhile), shows PagesWritten, and
// calls Finish once the body has ended. A box the body shows waits until the dialog lets
// it be asked (AnswerWaiting, at the same moments). Cancel reaches the body the next time
// it lets events through, as the user's Cancel always did.
#include "platform/EventPump.h"
#include "platform/PromptHandOver.h"
#include "platform/WorkerThread.h"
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

class TPrintoutRun {
    // First: the request and the printout ask through them, on either thread.
    TWindowHandOver windowHandOver_;
    THandOverPrompt prompt_;

public:
    // windowPrompt is asked on the dialog's thread only.
    TPrintoutRun(TPrintoutInfo &info, const TFolderAndJobCombo &job, const std::string &sessionTag,
                 bool labels, const TPrintServices &services, Prompt &windowPrompt);
    // A body still running is cancelled (a box it waits on answers No or Cancel) and waited for.
    ~TPrintoutRun();
    TPrintoutRun(const TPrintoutRun &) = delete;
    TPrintoutRun &operator=(const TPrintoutRun &) = delete;

    TPrintRequest Request;
    TPrintout Printout;

    // A PDF printout gets its document and the document's page metrics; any other the
    // printer's (measured by printerMetrics) and the landscape offer.
    void SetUpPages(const TPrinterMarginMetrics &printerMetrics);
    void Begin(bool collate) { BeginPrintout(Request, collate); }

    // Starts the body on its worker thread.
    void StartBody(TPrintoutBody body);
    bool BodyRunning() const { return worker_.Running(); }
    // On the dialog's thread: asks the box the body waits on; true when it asked.
    bool AnswerWaiting() { return windowHandOver_.RunWaiting(); }
    // The page the body is writing (its page counter when it last let events through), and
    // its last page once BodyRunning has answered false.
    std::int32_t PagesWritten() const { return pagesWritten_.load(std::memory_order_relaxed); }
    // From the user-interface thread: the body stops at its next event moment.
    void Cancel() { cancelRequested_.store(true, std::memory_order_relaxed); }

    // Once the body has ended: FinishPrintout with its status (the renderers run from
    // here), answering what FinishPrintout answers. A body that raised raises the same
    // here, and nothing is finished (as when the body ran on the dialog's own thread).
    std::int32_t Finish();

private:
    // What the body is handed: moves Cancel into the printout and tells the page.
    class TBodyEvents : public TEventPump {
    public:
        explicit TBodyEvents(TPrintoutRun &run) : run_(run) {}
        void LetEventsThrough() override;

    private:
        TPrintoutRun &run_;
    };

    TBodyEvents events_{*this};
    std::atomic<bool> cancelRequested_{false};
    std::atomic<std::int32_t> pagesWritten_{0};
    std::int32_t status_ = 0;
    TWorkerThread worker_; // last: it waits for the body before the rest goes
};

} // namespace twk
