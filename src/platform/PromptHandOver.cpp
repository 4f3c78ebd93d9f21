#include "platform/PromptHandOver.h"

#include <utility>

namespace twk {

bool TWindowHandOver::RunOnWindowThread(const std::function<void()> &call) {
    std::unique_lock lock(mutex_);
    if (canceled_)
        return false;
    waiting_ = &call;
    taken_ = false;
    ran_ = false;
    // A call the window has taken is always finished, so the window's own state stays whole.
    done_.wait(lock, [this] { return ran_ || (canceled_ && !taken_); });
    const bool ran = ran_;
    waiting_ = nullptr;
    taken_ = false;
    ran_ = false;
    if (std::exception_ptr error = std::exchange(error_, nullptr))
        std::rethrow_exception(error);
    return ran;
}

bool TWindowHandOver::RunWaiting() {
    const std::function<void()> *call = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (!waiting_ || taken_ || canceled_)
            return false;
        call = waiting_;
        taken_ = true;
    }
    std::exception_ptr error;
    try {
        (*call)();
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard lock(mutex_);
        error_ = error;
        ran_ = true;
    }
    done_.notify_all();
    return true;
}

void TWindowHandOver::Cancel() {
    {
        std::lock_guard lock(mutex_);
        canceled_ = true;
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
