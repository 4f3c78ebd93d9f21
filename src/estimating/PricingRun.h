#pragma once
// One pricing walk away from the user-interface thread. The dialog starts it and goes back
// to its own event loop; now and then (a timer of its own) it lets the walk's boxes be
// asked (AnswerWaiting), asks Running and Take, shows what Take hands it, answers a waiting
// item with Answer, and calls Finish once Running has answered false. The walk waits for
// an answer on its own thread, never the dialog.
#include "estimating/PriceJobItems.h"
#include "platform/PromptHandOver.h"
#include "platform/WorkerThread.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace twk {

class TPricingRun {
public:
    // windowPrompt is asked on the dialog's thread only, and outlives the run.
    TPricingRun(const TPricingJob &job, const std::optional<TPricingJob> &masterPriceList,
                const TPricingSettings &settings, Prompt &windowPrompt);
    // A walk still running is cancelled (a box it waits on answers No or Cancel) and waited for.
    ~TPricingRun();
    TPricingRun(const TPricingRun &) = delete;
    TPricingRun &operator=(const TPricingRun &) = delete;

    void Start();
    bool Running() const { return worker_.Running(); }
    // On the dialog's thread: asks the box the walk waits on; true when it asked.
    bool AnswerWaiting() { return windowHandOver_.RunWaiting(); }

    // What the walk has shown since the last call: the item waiting for an answer, or
    // else the latest waiting text (an item supersedes the texts before it).
    struct TShown {
        std::optional<std::string> Waiting;
        std::optional<TPricingRequest> Item;
    };
    TShown Take();

    // The answer to the item waiting; ignored when none waits.
    void Answer(const TPricingAnswer &answer);
    // The item waiting and every later one are answered Cancel.
    void Cancel();

    // Once Running has answered false: waits for the walk and raises what it raised.
    void Finish();
    // What happened, also when Finish raised (prices written before the error stay).
    const TPricingOutcome &Outcome() const { return outcome_; }

private:
    // The walk's side: hands its texts and items over and waits for the answers.
    class THandOver : public TPricingPrompter {
    public:
        explicit THandOver(TPricingRun &run) : run_(run) {}
        void ShowWaiting(const std::string &text) override;
        TPricingAnswer AskPrice(const TPricingRequest &request) override;

    private:
        TPricingRun &run_;
    };

    const TPricingJob job_;
    const std::optional<TPricingJob> master_;
    const TPricingSettings settings_;
    TWindowHandOver windowHandOver_;
    THandOverPrompt prompt_;
    TPricingOutcome outcome_;
    THandOver handOver_{*this};

    std::mutex mutex_;
    std::condition_variable answered_;
    bool canceled_ = false;
    std::optional<std::string> waiting_;
    std::optional<TPricingRequest> item_;
    std::optional<TPricingAnswer> answer_;
    std::uint64_t itemNumber_ = 0; // of the item waiting, counted from 1
    std::uint64_t itemTaken_ = 0;  // the last item Take handed over

    TWorkerThread worker_; // last: it waits for the walk before the rest goes
};

} // namespace twk
