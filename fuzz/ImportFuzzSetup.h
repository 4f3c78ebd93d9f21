#pragma once
// The settings the import fuzzers run with: US number formats and an open job whose types
// default to grade A36, as a new job has them.
#include "materials/JobInMemory.h"
#include "platform/FormatSettings.h"

namespace twk::fuzz {

// The fuzzing process's open job; a fuzzer is a process of its own.
inline TOpenJob &FuzzedJob() {
    static TOpenJob job;
    return job;
}

inline void SetUpImportFuzzing() {
    SetFormatSettings(FormatSettings::US());
    for (int t = 1; t <= 23; ++t) {
        FuzzedJob().JobDefaultGradePrefixes[t] = 'A';
        FuzzedJob().JobDefaultGrades[t] = 36;
    }
}

} // namespace twk::fuzz
