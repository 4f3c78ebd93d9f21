#pragma once
// One export away from the window's thread. The dialog starts it and goes back to its own
// event loop; now and then (a timer of its own) it lets the export's boxes be asked
// (AnswerWaiting), shows Done of Total, and calls Finish once Running has answered false.
// Cancel stops the export before its next item; the export then writes nothing.
#include "core/Globals.h"
#include "mainwindow/ExportData.h"
#include "platform/PromptHandOver.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <cstddef>
#include <string>

namespace twk {

struct TExportRequest {
    std::string DataRoot;
    TFolderAndJobCombo Job; // the open job
    std::string FileName;
    TExportDelimitingMethod Method = TExportDelimitingMethod::TabDelimitedNoEncapsulator;
    bool MiscTextInDescriptionColumn = false; // the installation's switch
    // The customer layout with its raw-material list; the run adds the unmatched keys.
    TCustomerLayoutExport Customer;
};

class TExportDataRun {
public:
    // windowPrompt is asked on the dialog's thread only, and outlives the run.
    explicit TExportDataRun(Prompt &windowPrompt) : prompt_(handOver_, windowPrompt) {}
    // An export still running is cancelled (a box it waits on answers No or Cancel) and
    // waited for.
    ~TExportDataRun();
    TExportDataRun(const TExportDataRun &) = delete;
    TExportDataRun &operator=(const TExportDataRun &) = delete;

    // One export per run. Raises std::system_error, and runs nothing, when no thread can
    // be had.
    void Start(TExportRequest request);
    bool Running() const { return worker_.Running(); }
    // On the dialog's thread: asks the box the export waits on; true when it asked.
    bool AnswerWaiting() { return handOver_.RunWaiting(); }
    // From the dialog's thread, any time.
    void Cancel() { stop_.store(true, std::memory_order_relaxed); }
    // Items written so far, of Total (0 until the job is read).
    std::size_t Done() const { return progress_.Done.load(std::memory_order_relaxed); }
    std::size_t Total() const { return progress_.Total.load(std::memory_order_relaxed); }

    // Once Running has answered false: whether the export was cancelled; raises what it
    // raised.
    bool Finish();
    // The request as the export left it (the customer's unmatched keys), once Running has
    // answered false.
    const TExportRequest &Request() const { return request_; }

private:
    class TProgress : public TExportProgress {
    public:
        explicit TProgress(const std::atomic<bool> &stop) : stop_(stop) {}
        void Progress(std::size_t done, std::size_t total) override {
            Total.store(total, std::memory_order_relaxed);
            Done.store(done, std::memory_order_relaxed);
        }
        bool StopRequested() override { return stop_.load(std::memory_order_relaxed); }
        std::atomic<std::size_t> Done{0};
        std::atomic<std::size_t> Total{0};

    private:
        const std::atomic<bool> &stop_;
    };

    TWindowHandOver handOver_;
    THandOverPrompt prompt_;
    std::atomic<bool> stop_{false};
    TProgress progress_{stop_};
    TExportRequest request_;
    bool canceled_ = false;

    TWorkerThread worker_; // last: it waits for the export before the rest goes
};

} // namespace twk
