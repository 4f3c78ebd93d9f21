#pragma once
// Work on a worker thread asks the user through the window that started it. A question
// (or anything else that needs the window, a form shown modally) waits here until the
// window's own thread looks in, asks it and hands the answer back: the worker waits, the
// window never does, and no box is ever shown from a worker.
#include "platform/Prompt.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

namespace twk {

class TWindowHandOver {
public:
    // From the worker: waits until the window's thread has run call. What call raised is
    // raised here. False, with call not run, once Cancel was called.
    bool RunOnWindowThread(const std::function<void()> &call);
    // From the window's thread: runs the call waiting, if any (a call already being run,
    // by an outer look-in while a form of it is showing, is not run again). True when one ran.
    bool RunWaiting();
    // From the window's thread: no later call is run; one waiting is refused.
    void Cancel();

private:
    std::mutex mutex_;
    std::condition_variable done_;
    const std::function<void()> *waiting_ = nullptr;
    bool taken_ = false;
    bool ran_ = false;
    bool canceled_ = false;
    std::exception_ptr error_;
};

// The worker's prompt: every box and beep goes to windowPrompt on the window's thread.
// Once the hand-over is cancelled it answers as a prompt that cannot ask (No, Cancel).
class THandOverPrompt : public Prompt {
public:
    THandOverPrompt(TWindowHandOver &handOver, Prompt &windowPrompt)
        : handOver_(handOver), windowPrompt_(windowPrompt) {}

    void ShowError(const std::string &text) override;
    void ShowInformation(const std::string &text) override;
    void ShowWarning(const std::string &text) override;
    PromptAnswer ConfirmYesNo(const std::string &text) override;
    PromptAnswer ConfirmYesNoCancel(const std::string &text) override;
    PromptAnswer ConfirmOkCancelWarning(const std::string &text) override;
    void Beep() override;
    OverwriteAnswer ConfirmOverwrite(const std::string &text) override;

private:
    TWindowHandOver &handOver_;
    Prompt &windowPrompt_;
};

} // namespace twk
