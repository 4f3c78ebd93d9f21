#pragma once
// The settings the import fuzzers run with: US number formats and an open job whose types
// default to grade A36, as a new job has them.
#include "mainwindow/JobInMemory.h"
#include "platform/FormatSettings.h"

namespace twk::fuzz {

inline void SetUpImportFuzzing() {
    SetFormatSettings(FormatSettings::US());
    for (int t = 1; t <= 23; ++t) {
        JobDefaultGradePrefixes[t] = 'A';
        JobDefaultGrades[t] = 36;
    }
}

} // namespace twk::fuzz
