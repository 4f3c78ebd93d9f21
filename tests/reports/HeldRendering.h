#pragma once
// A printer rendering held until its print run is cancelled, so that a test cancels the run
// while the worker draws: held as the drawing starts (page 0), as page N starts, or (raw
// labels, which have no pages) as the drawing lets events through the N-th time. The wait
// is bounded, so that a Cancel that never arrives fails the test rather than hangs it.
#include "platform/ScopeExit.h"
#include "reports/PageRenderer.h"
#include "reports/PrintoutStartFinish.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace twk::test {

// On a worker: waits until done answers true, or 20 seconds have passed.
template <typename F> void WaitUntil(F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
}

inline void WaitUntilAborted(TRenderProgress &run) {
    WaitUntil([&] { return run.Aborted(); });
}

// The renderers R with the printer's drawing held at holdAtPage (-1: not held).
template <typename R> class HeldPrinterRenderers : public R {
public:
    using R::R;
    std::int32_t holdAtPage = -1;
    std::int32_t holdAtEvents = -1;
    std::atomic<bool> held = false;
    std::thread::id printerThread;

    bool RenderToPrinter(TPrintRequest &request, const std::string &workFile,
                         const std::string &documentName) override {
        printerThread = std::this_thread::get_id();
        TRenderProgress *run = request.Progress;
        if ((holdAtPage < 0 && holdAtEvents < 0) || !run)
            return R::RenderToPrinter(request, workFile, documentName);
        Watch watch(*this, *run);
        request.Progress = &watch;
        const TScopeExit restore([&] { request.Progress = run; });
        if (holdAtPage == 0)
            watch.Hold();
        return R::RenderToPrinter(request, workFile, documentName);
    }

private:
    class Watch : public TRenderProgress {
    public:
        Watch(HeldPrinterRenderers &owner, TRenderProgress &run) : owner_(owner), run_(run) {}
        bool Aborted() override { return run_.Aborted(); }
        void LetEventsThrough() override {
            run_.LetEventsThrough();
            if (++events_ == owner_.holdAtEvents)
                Hold();
        }
        void ShowPage(std::int32_t page, std::int32_t pages) override {
            run_.ShowPage(page, pages);
            if (page == owner_.holdAtPage)
                Hold();
        }
        void Hold() {
            owner_.held = true;
            WaitUntilAborted(run_);
        }

    private:
        HeldPrinterRenderers &owner_;
        TRenderProgress &run_;
        std::int32_t events_ = 0;
    };
};

} // namespace twk::test
