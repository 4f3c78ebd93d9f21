#pragma once
// Work on a worker thread asks the user through the window that started it. A question
// (or anything else that needs the window, a form shown modally) waits here until the
// window's own thread looks in, asks it and hands the answer back: the worker waits, the
// window never does, and no box is ever shown from a worker.
#include "platform/Prompt.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace twk {

class TWindowHandOver {
public:
    // Made on the window's thread.
    TWindowHandOver() : windowThread_(std::this_thread::get_id()) {}
    TWindowHandOver(const TWindowHandOver &) = delete;
    TWindowHandOver &operator=(const TWindowHandOver &) = delete;

    // From a worker: waits until the window's thread has run call; calls of several workers
    // are run one at a time, in the order they came. What call raised is raised here. False,
    // with call not run, once Cancel was called. On the window's own thread call runs at once.
    bool RunOnWindowThread(const std::function<void()> &call);
    // From the window's thread: runs the first call waiting, if any (none while another is
    // being run, by an outer look-in while a form of it is showing). True when one ran.
    bool RunWaiting();
    // From the window's thread: no later call is run; those waiting are refused.
    void Cancel();

private:
    struct TWaiting {
        const std::function<void()> *Call = nullptr;
        bool Ended = false; // run, or refused
        bool Ran = false;
        std::exception_ptr Error;
    };

    const std::thread::id windowThread_;
    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<TWaiting *> waiting_;
    bool running_ = false;
    bool canceled_ = false;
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
