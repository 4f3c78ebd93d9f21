/*
 * Tests handing calls from worker threads to the window's thread. RunOnWindowThread keeps the
 * worker waiting until the window's thread runs the call from RunWaiting, or until Cancel refuses
 * it. THandOverPrompt sends its questions that way to another prompt, here a ScriptedPrompt that
 * answers from lists and records what it was asked. Results written by a worker are read after the
 * join, so they need no lock.
 */
#include "platform/PromptHandOver.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace twk;

namespace {

// The test's own thread plays the window: it looks in until the worker has ended.
void LookInUntilDone(TWindowHandOver &handOver, std::thread &worker, const std::atomic<bool> &done) {
    // Joining first would deadlock, since the worker waits for calls that this loop has to run.
    // The worker sets done after its last call, so none is left waiting when the loop ends.
    while (!done.load())
        if (!handOver.RunWaiting())
            std::this_thread::yield();
    worker.join();
}

} // namespace

TEST(PromptHandOver, WorkerQuestionsAreAskedOnTheWindowThreadInOrder) {
    ScriptedPrompt window;
    // The list serves the yes/no and the OK/cancel questions in the order asked: Yes goes to
    // "second" and Ok to "third". Overwrite questions draw on a list of their own.
    window.answers = {PromptAnswer::Yes, PromptAnswer::Ok};
    window.overwriteAnswers = {OverwriteAnswer::YesToAll};
    TWindowHandOver handOver;
    THandOverPrompt prompt(handOver, window);
    const std::thread::id windowThread = std::this_thread::get_id();
    std::vector<std::thread::id> askedOn;
    std::atomic<bool> done{false};
    PromptAnswer yesNo{}, okCancel{}, yesNoCancel{};
    OverwriteAnswer overwrite{};
    std::thread worker([&] {
        prompt.ShowError("first");
        yesNo = prompt.ConfirmYesNo("second");
        okCancel = prompt.ConfirmOkCancelWarning("third");
        overwrite = prompt.ConfirmOverwrite("fourth");
        yesNoCancel = prompt.ConfirmYesNoCancel("fifth"); // the list is empty: Cancel
        handOver.RunOnWindowThread([&] { askedOn.push_back(std::this_thread::get_id()); });
        prompt.Beep();
        done = true;
    });
    LookInUntilDone(handOver, worker, done);
    EXPECT_EQ(window.AllTexts(), (std::vector<std::string>{"first", "second", "third", "fourth", "fifth"}));
    EXPECT_EQ(window.BeepCount(), 1);
    EXPECT_EQ(yesNo, PromptAnswer::Yes);
    EXPECT_EQ(okCancel, PromptAnswer::Ok);
    EXPECT_EQ(overwrite, OverwriteAnswer::YesToAll);
    EXPECT_EQ(yesNoCancel, PromptAnswer::Cancel);
    EXPECT_EQ(askedOn, std::vector<std::thread::id>{windowThread});
}

TEST(PromptHandOver, ACancelledHandOverAnswersWithoutTheWindow) {
    ScriptedPrompt window;
    // All the scripted answers agree, so a No or Cancel below cannot have come from the window.
    window.answers = {PromptAnswer::Yes, PromptAnswer::Yes};
    window.overwriteAnswers = {OverwriteAnswer::YesToAll};
    TWindowHandOver handOver;
    THandOverPrompt prompt(handOver, window);
    std::atomic<bool> asking{false};
    PromptAnswer waiting{}, later{};
    OverwriteAnswer overwrite{};
    std::thread worker([&] {
        asking = true;
        waiting = prompt.ConfirmYesNo("waiting");
        later = prompt.ConfirmYesNoCancel("later");
        overwrite = prompt.ConfirmOverwrite("overwrite");
        prompt.ShowError("never shown");
    });
    // Nothing here calls RunWaiting, so a waiting question can be ended only by Cancel; joining
    // before it could block for good.
    while (!asking.load())
        std::this_thread::yield();
    handOver.Cancel(); // the first question may or may not be waiting yet: it is refused either way
    worker.join();
    EXPECT_TRUE(window.records.empty());
    // A refused question gets the answer that does nothing: No where there is no Cancel to give,
    // otherwise Cancel.
    EXPECT_EQ(waiting, PromptAnswer::No);
    EXPECT_EQ(later, PromptAnswer::Cancel);
    EXPECT_EQ(overwrite, OverwriteAnswer::No);
    EXPECT_FALSE(handOver.RunWaiting());
}

TEST(PromptHandOver, WhatTheWindowsCallRaisesReachesTheWorker) {
    TWindowHandOver handOver;
    std::atomic<bool> done{false};
    std::string caught;
    std::thread worker([&] {
        try {
            // Thrown on the window's thread, the exception has to be carried over and raised again
            // from this call. If it left RunWaiting instead, the worker would stay unjoined and
            // std::terminate would end the program.
            handOver.RunOnWindowThread([] { throw std::runtime_error("form failed"); });
        } catch (const std::runtime_error &error) {
            caught = error.what();
        }
        done = true;
    });
    LookInUntilDone(handOver, worker, done);
    EXPECT_EQ(caught, "form failed");
}

TEST(PromptHandOver, SeveralWorkersAreServedOneCallAtATime) {
    TWindowHandOver handOver;
    const std::thread::id windowThread = std::this_thread::get_id();
    // Touched only inside the handed-over calls, which run on the window's thread, so two workers
    // need no lock for it.
    std::vector<std::string> ran;
    // Starts as true, so the false expected later shows that the nested look-in really took place.
    bool nestedLookInRan = true;
    std::atomic<int> done{0};
    // Capturing by reference works because RunOnWindowThread does not return before its call is
    // over.
    auto work = [&](const std::string &name) {
        for (int i = 0; i < 3; ++i)
            handOver.RunOnWindowThread([&] {
                EXPECT_EQ(std::this_thread::get_id(), windowThread);
                // A look-in from inside a call (a form of it showing) runs no other.
                nestedLookInRan = handOver.RunWaiting();
                ran.push_back(name);
            });
        ++done;
    };
    std::thread first(work, "first"), second(work, "second");
    while (done.load() < 2)
        if (!handOver.RunWaiting())
            std::this_thread::yield();
    first.join();
    second.join();
    EXPECT_FALSE(nestedLookInRan);
    // Only the counts are checked, as the order between the two workers depends on scheduling.
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "first"), 3);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "second"), 3);

    // Asked from the window's own thread, the call runs at once, also once cancelled.
    handOver.Cancel();
    bool atOnce = false;
    // Waiting for itself would block this thread forever, so the call skips the queue; true means
    // that it ran.
    EXPECT_TRUE(handOver.RunOnWindowThread([&] { atOnce = true; }));
    EXPECT_TRUE(atOnce);
}
