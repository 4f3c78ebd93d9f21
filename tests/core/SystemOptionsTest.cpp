/*
 * Loads Options.Ini from a temporary folder and checks the switches and texts read from it. An
 * option can be reached as a field or by its name, and both views must agree after a load as well
 * as after a set call. Loading from a folder that does not exist replaces the whole object, so
 * values set before it must be gone.
 */
#include "core/SystemOptions.h"
#include "common/TempDir.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

using namespace twk;

TEST(SystemOptions, FileLinesSetOptionsAndMissingMeansOff) {
    test::TempDir dir;
    // Loaded before the file is written, so a missing file has to give switches that are off.
    EXPECT_FALSE(LoadSystemOptions(dir.path(), CurrentPrompt()).MiscTextInDescriptionColumn);
    test::WriteAllBytes(dir / "Options.Ini",
                        "MiscTextInDescriptionColumn=TRUE\r\nCustomAluminumIBeamSizes = 0\r\nBroken\r\n");
    // The value may be in capitals, blanks around the equals sign are ignored, and a line without
    // an equals sign sets nothing.
    TSystemOptions options = LoadSystemOptions(dir.path(), CurrentPrompt());
    EXPECT_TRUE(options.MiscTextInDescriptionColumn);
    EXPECT_FALSE(options.CustomAluminumIBeamSizes);
    EXPECT_FALSE(options.SystemOptionEnabled("Broken"));
    // Setting by name must also refresh the field of that option.
    options.SetSystemOption(kCustomAluminumIBeamSizes, true);
    EXPECT_TRUE(options.CustomAluminumIBeamSizes);
    options = LoadSystemOptions(dir.path() / "missing", CurrentPrompt());
    EXPECT_FALSE(options.MiscTextInDescriptionColumn);
    EXPECT_FALSE(options.CustomAluminumIBeamSizes);
}

TEST(SystemOptions, TextOptionsGiveTheCompanyBlockAndSwitchesReadTheSameLines) {
    test::TempDir dir;
    test::WriteAllBytes(dir / "Options.Ini", "CompanyName =  Brennick Steel, Inc. \r\n"
                                             "CompanyFax=555-0199\r\n"
                                             "ShowVTAcceptableNotice=yes\r\n"
                                             "CompanyPhone=\r\n");
    TSystemOptions options = LoadSystemOptions(dir.path(), CurrentPrompt());
    // Outer blanks go, while the inner blanks and the comma belong to the value.
    EXPECT_EQ(options.CompanyInformation.CompanyName, "Brennick Steel, Inc.");
    EXPECT_EQ(options.CompanyInformation.CompanyFax, "555-0199");
    EXPECT_EQ(options.CompanyInformation.CompanyAddress, "");
    EXPECT_EQ(options.CompanyInformation.CompanyPhone, "");
    EXPECT_TRUE(options.SystemOptionEnabled(kShowVTAcceptableNotice));
    EXPECT_FALSE(options.SystemOptionEnabled(kBlankLineAfterSummaryLines));
    EXPECT_FALSE(options.SystemOptionEnabled(kCompanyName)); // a text is not a switch that is on
    EXPECT_EQ(options.SystemOptionText(kShowVTAcceptableNotice), "yes");
    options.SetSystemOptionText(kCompanyCityStateZip, "Springfield, IL 62701");
    EXPECT_EQ(options.CompanyInformation.CompanyCityStateZip, "Springfield, IL 62701");
    options = LoadSystemOptions(dir.path() / "missing", CurrentPrompt());
    EXPECT_EQ(options.CompanyInformation.CompanyName, "");
    EXPECT_EQ(options.CompanyInformation.CompanyCityStateZip, "");
}
