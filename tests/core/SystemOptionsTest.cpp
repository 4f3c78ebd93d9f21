#include "common/TempDir.h"
#include "core/SystemOptions.h"

#include <gtest/gtest.h>

using namespace twk;

TEST(SystemOptions, FileLinesSetOptionsAndMissingMeansOff) {
    test::TempDir dir;
    LoadSystemOptions(dir.path());
    EXPECT_FALSE(MiscTextInDescriptionColumn);
    test::WriteAllBytes(dir / "Options.Ini",
                        "MiscTextInDescriptionColumn=TRUE\r\nCustomAluminumIBeamSizes = 0\r\nBroken\r\n");
    LoadSystemOptions(dir.path());
    EXPECT_TRUE(MiscTextInDescriptionColumn);
    EXPECT_FALSE(CustomAluminumIBeamSizes);
    EXPECT_FALSE(SystemOptionEnabled("Broken"));
    SetSystemOption(kCustomAluminumIBeamSizes, true);
    EXPECT_TRUE(CustomAluminumIBeamSizes);
    LoadSystemOptions(dir.path() / "missing");
    EXPECT_FALSE(MiscTextInDescriptionColumn);
    EXPECT_FALSE(CustomAluminumIBeamSizes);
}
