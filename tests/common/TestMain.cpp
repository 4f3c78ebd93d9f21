// The window tests run with a QApplication on the offscreen platform, the US
// number settings, zero retry pauses and a silent prompt (tests install a scripted one).
#include "platform/FormatSettings.h"
#include "platform/RetrySettings.h"

#include "platform/ui/GuardedApplication.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The same last-resort guard as the programs, so a handler's exception reaches the prompt.
    twk::GuardedApplication app(argc, argv);
    twk::SetFormatSettings(twk::FormatSettings::US());
    twk::SetRetryPauses(0, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
