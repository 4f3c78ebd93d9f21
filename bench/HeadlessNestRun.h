#pragma once
// A nesting module run by a benchmark program: through the engine's one-thread link, with
// a display that shows nothing.
#include "nesting/NestingEngine.h"
#include "platform/Prompt.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>

namespace twk::bench {

class HeadlessNestDisplay : public TNestingEngineDisplay {
public:
    void SwitchToNestingInProgressGUI(bool) override {}
    void SwitchToNestingCompleteGUI(TTypeOfNestCompleted) override {}
    void ActivateTypeSpecificGUIItems(int32_t, int32_t) override {}
    void DeactivateTypeSpecificGUIItems(int32_t) override {}
    void UpdateNestingGroupStatusLabel(int32_t, int32_t) override {}
    void UpdateProgressGauge(int32_t, int32_t, int32_t) override {}
    void DisplayClosingMessage(TTypeOfNestCompleted) override {}
    void SetOptimizationCountText(TNestModule, const std::string &) override {}
    int ProgressTimerInterval() const override { return 50; }
    void SetProgressTimerInterval(int) override {}
    void tmrUpdateProgresGUITimer() override {}
    void RunOnUserInterfaceThread(const std::function<void()> &step) override { step(); }
    void ShowNestingError(const std::string &text) override { ShowErrorBox(text); }
    Prompt &UserPrompt() override { return CurrentPrompt(); }
};

struct HeadlessNestRun {
    double Seconds = 0;
    uint64_t Passes = 0; // the module's total
};

// Runs the module and returns its wall time and passes. The messages it showed go to
// stderr; a failure or an abort ends the program.
inline HeadlessNestRun RunModuleHeadless(const char *program, TNestModule module, TNestClock &clock,
                                         ScopedScriptedPrompt &prompt,
                                         const std::function<void(TNestingEngineLink &)> &run) {
    TNestingEngineFields fields;
    HeadlessNestDisplay display;
    TDirectNestingEngineLink link(fields, display, NoEventPump(), clock, module, clock.Milliseconds());
    const auto start = std::chrono::steady_clock::now();
    try {
        run(link);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: the nest failed: %s\n", program, error.what());
        std::exit(2);
    }
    HeadlessNestRun result;
    result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::string &text : prompt->AllTexts())
        std::fprintf(stderr, "message: %s\n", text.c_str());
    if (fields.AbortedNest.load()) {
        std::fprintf(stderr, "%s: the nest was aborted\n", program);
        std::exit(2);
    }
    result.Passes = module == TNestModule::Length
                        ? fields.TimesThroughLengthNestingOptimizationEngineForAllMaterialTypes.load()
                        : fields.TimesThroughPlateNestingOptimizationEngineForAllMaterialTypes.load();
    return result;
}

} // namespace twk::bench
