#pragma once
// The job a nest test runs on: folder 3 "Shop", job 12 "Bridge" in slot 1 of a temporary
// data tree, sorted already (its item totals exist) and with an old length result; the
// request a nest of it starts from, and modules that start and end at once.
#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Jobs.h"
#include "nesting/NestLaunch.h"
#include "nesting/NestingEngine.h"
#include "platform/EventPump.h"
#include "platform/Prompt.h"

#include <filesystem>
#include <string>

namespace twk::test {

class NestJob {
protected:
    NestJob() {
        jobDirectory = DataFolderPath(root.str(), 3);
        std::filesystem::create_directories(jobDirectory);
        jobSlots[1] = TFolderAndJobCombo{{"Shop", 3, jobDirectory}, {"Bridge", 12, "_0012"}};
        WriteAllBytes(ItemQuantityFileName(jobDirectory, "_0012"), std::string(46, '\0'));
        WriteAllBytes(ResultFile(), "old");
    }

    TNestRequest NewRequest() {
        return MakeNestRequest(TNestLaunchState(1, root.str(), jobSlots, lockFiles, *prompt), root.str(),
                               jobSlots, "4711", NoEventPump());
    }
    std::string ResultFile() const { return LengthNestResultFileName(root.str(), 3, 12); }

    static bool QuietLengthModule(const TNestRequest &, TNestingEngineLink &link) {
        link.RecordNestStart();
        link.FinishModule();
        return false;
    }
    static void QuietPlateModule(const TNestRequest &, TNestingEngineLink &link) {
        link.RecordNestStart();
        link.FinishModule();
    }

    TempDir root;
    ScopedScriptedPrompt prompt;
    TFakeNestClock clock;
    std::string jobDirectory;
    TJobSlots jobSlots;
    TJobLockFiles lockFiles;
    int sorts = 0; // of the job, by the tests' sort
};

} // namespace twk::test
