#pragma once
// The body of the window-side benchmark programs' main: an offscreen application, the US
// formats the sample files are written in, and no retry pauses (a pause would be timed).
#include "platform/FormatSettings.h"
#include "platform/RetrySettings.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

namespace twk::bench {

inline int RunBenchmarks(int argc, char **argv, const std::function<void()> &setUp = {}) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    SetFormatSettings(FormatSettings::US());
    SetRetryPauses(0, 0);
    if (setUp)
        setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace twk::bench
