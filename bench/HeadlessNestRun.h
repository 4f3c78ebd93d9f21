#pragma once
// A nesting module run by a benchmark program through the engine's link, on the calling
// thread, with nobody looking at its state.
#include "nesting/NestingEngine.h"
#include "platform/Prompt.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>

namespace twk::bench {

struct HeadlessNestRun {
    double Seconds = 0;
    uint64_t Passes = 0; // the module's total
};

// Runs the module and returns its wall time and passes. The messages it showed go to
// stderr; a failure or an abort ends the program.
inline HeadlessNestRun RunModuleHeadless(const char *program, TNestModule module, TNestClock &clock,
                                         ScopedScriptedPrompt &prompt,
                                         const std::function<void(TNestingEngineLink &)> &run) {
    TNestState state;
    TNestRunLink link(state, *prompt, clock, module);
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
    if (state.AbortedNest.load()) {
        std::fprintf(stderr, "%s: the nest was aborted\n", program);
        std::exit(2);
    }
    result.Passes = state.Module(module).TimesThroughOptimizationEngineForAllMaterialTypes.load();
    return result;
}

} // namespace twk::bench
