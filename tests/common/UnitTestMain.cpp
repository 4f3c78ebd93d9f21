// The unit tests run on twk alone, without an application object: the US number settings,
// zero retry pauses and a silent prompt (tests install a scripted one).
#include "platform/FormatSettings.h"
#include "platform/RetrySettings.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    twk::SetFormatSettings(twk::FormatSettings::US());
    twk::SetRetryPauses(0, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
