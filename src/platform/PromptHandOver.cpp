/*
 * Passes calls from workers to the window's thread through a queue guarded by one mutex. A worker
 * queues an entry and sleeps in RunOnWindowThread; RunWaiting takes the oldest, runs it and wakes
 * the worker, and Cancel ends those not yet taken. THandOverPrompt sends each box through this
 * path.
 */
#include "platform/PromptHandOver.h"

#include <utility>

namespace twk {

bool TWindowHandOver::RunOnWindowThread(const std::function<void()> &call) {
    // Queued from its own thread, the call would wait for a look-in that could not come.
    if (std::this_thread::get_id() == windowThread_) {
        call();
        return true;
    }
    // The entry lives on the worker's stack and the queue holds only its address, so the worker
    // may not leave before Ended is set.
    TWaiting waiting;
    waiting.Call = &call;
    {
        std::unique_lock lock(mutex_);
        if (canceled_)
            return false;
        waiting_.push_back(&waiting);
        // A call the window has taken is always finished, so the window's own state stays whole.
        done_.wait(lock, [&] { return waiting.Ended; });
    }
    if (waiting.Error)
        std::rethrow_exception(waiting.Error);
    return waiting.Ran;
}

bool TWindowHandOver::RunWaiting() {
    TWaiting *next = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (running_ || canceled_ || waiting_.empty())
            return false;
        next = waiting_.front();
        waiting_.pop_front();
        running_ = true;
    }
    // The call runs with the mutex free, so workers can still queue and a nested look-in returns
    // false instead of blocking.
    std::exception_ptr error;
    try {
        (*next->Call)();
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        // Moved, not copied: the worker alone then holds the exception and frees it.
        next->Error = std::move(error);
        next->Ran = true;
        // Once the lock is released the worker may return and its entry vanish, so next is not
        // touched after this block.
        next->Ended = true;
    }
    done_.notify_all();
    return true;
}

void TWindowHandOver::Cancel() {
    {
        std::lock_guard lock(mutex_);
        canceled_ = true;
        // A call already taken is no longer in the queue and runs to its end; these keep Ran
        // false.
        for (TWaiting *waiting : waiting_)
            waiting->Ended = true;
        waiting_.clear();
    }
    done_.notify_all();
}

void THandOverPrompt::ShowError(const std::string &text) {
    handOver_.RunOnWindowThread([&] { windowPrompt_.ShowError(text); });
}

void THandOverPrompt::ShowInformation(const std::string &text) {
    handOver_.RunOnWindowThread([&] { windowPrompt_.ShowInformation(text); });
}

void THandOverPrompt::ShowWarning(const std::string &text) {
    handOver_.RunOnWindowThread([&] { windowPrompt_.ShowWarning(text); });
}

PromptAnswer THandOverPrompt::ConfirmYesNo(const std::string &text) {
    // The preset answer stands when the call is refused.
    PromptAnswer answer = PromptAnswer::No;
    handOver_.RunOnWindowThread([&] { answer = windowPrompt_.ConfirmYesNo(text); });
    return answer;
}

PromptAnswer THandOverPrompt::ConfirmYesNoCancel(const std::string &text) {
    PromptAnswer answer = PromptAnswer::Cancel;
    handOver_.RunOnWindowThread([&] { answer = windowPrompt_.ConfirmYesNoCancel(text); });
    return answer;
}

PromptAnswer THandOverPrompt::ConfirmOkCancelWarning(const std::string &text) {
    PromptAnswer answer = PromptAnswer::Cancel;
    handOver_.RunOnWindowThread([&] { answer = windowPrompt_.ConfirmOkCancelWarning(text); });
    return answer;
}

void THandOverPrompt::Beep() {
    handOver_.RunOnWindowThread([&] { windowPrompt_.Beep(); });
}

OverwriteAnswer THandOverPrompt::ConfirmOverwrite(const std::string &text) {
    OverwriteAnswer answer = OverwriteAnswer::No;
    handOver_.RunOnWindowThread([&] { answer = windowPrompt_.ConfirmOverwrite(text); });
    return answer;
}

} // namespace twk
