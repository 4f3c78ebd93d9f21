/*
 * Runs ApplyPrices on a worker thread and hands its questions to the dialog's thread through item_
 * and answer_, guarded by mutex_. AskPrice stores a request and sleeps on answered_; Take gives
 * the dialog a copy, and Answer or Cancel fills answer_ and wakes the walk.
 */
#include "estimating/PricingRun.h"

#include <utility>

namespace twk {

TPricingRun::TPricingRun(const TPricingJob &job, const std::optional<TPricingJob> &masterPriceList,
                         const TPricingSettings &settings, Prompt &windowPrompt)
    : job_(job), master_(masterPriceList), settings_(settings), prompt_(windowHandOver_, windowPrompt) {}

TPricingRun::~TPricingRun() {
    Cancel();
    windowHandOver_.Cancel();
}

void TPricingRun::Start() {
    worker_.Start([this] { ApplyPrices(job_, master_, settings_, handOver_, outcome_, prompt_); });
}

TPricingRun::TShown TPricingRun::Take() {
    std::lock_guard lock(mutex_);
    TShown shown;
    // item_ stays set until it is answered, so the numbers keep a timer that calls Take repeatedly
    // from showing the same item twice.
    if (item_ && itemNumber_ != itemTaken_) {
        itemTaken_ = itemNumber_;
        shown.Item = item_;
        waiting_.reset();
    } else {
        shown.Waiting = std::exchange(waiting_, std::nullopt);
    }
    return shown;
}

void TPricingRun::Answer(const TPricingAnswer &answer) {
    {
        std::lock_guard lock(mutex_);
        if (!item_ || answer_)
            return;
        answer_ = answer;
    }
    answered_.notify_one();
}

void TPricingRun::Cancel() {
    {
        std::lock_guard lock(mutex_);
        canceled_ = true;
        if (item_ && !answer_)
            answer_ = TPricingAnswer{TPricingAction::Cancel, 0, 0};
    }
    answered_.notify_one();
}

void TPricingRun::Finish() {
    worker_.Finish();
}

void TPricingRun::THandOver::ShowWaiting(const std::string &text) {
    std::lock_guard lock(run_.mutex_);
    run_.waiting_ = text;
}

TPricingAnswer TPricingRun::THandOver::AskPrice(const TPricingRequest &request) {
    std::unique_lock lock(run_.mutex_);
    // A Cancel that came between two items found nothing to answer; without this test the walk
    // would wait forever on the next item.
    if (run_.canceled_)
        return TPricingAnswer{TPricingAction::Cancel, 0, 0};
    run_.item_ = request;
    run_.answer_.reset();
    ++run_.itemNumber_;
    run_.answered_.wait(lock, [this] { return run_.answer_.has_value(); });
    const TPricingAnswer answer = *run_.answer_;
    run_.item_.reset();
    run_.answer_.reset();
    return answer;
}

} // namespace twk
