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

TEST(SystemOptions, TextOptionsGiveTheCompanyBlockAndSwitchesReadTheSameLines) {
    test::TempDir dir;
    test::WriteAllBytes(dir / "Options.Ini", "CompanyName =  Brennick Steel, Inc. \r\n"
                                             "CompanyFax=555-0199\r\n"
                                             "ShowVTAcceptableNotice=yes\r\n"
                                             "CompanyPhone=\r\n");
    LoadSystemOptions(dir.path());
    EXPECT_EQ(CompanyInformation.CompanyName, "Brennick Steel, Inc.");
    EXPECT_EQ(CompanyInformation.CompanyFax, "555-0199");
    EXPECT_EQ(CompanyInformation.CompanyAddress, "");
    EXPECT_EQ(CompanyInformation.CompanyPhone, "");
    EXPECT_TRUE(SystemOptionEnabled(kShowVTAcceptableNotice));
    EXPECT_FALSE(SystemOptionEnabled(kBlankLineAfterSummaryLines));
    EXPECT_FALSE(SystemOptionEnabled(kCompanyName)); // a text is not a switch that is on
    EXPECT_EQ(SystemOptionText(kShowVTAcceptableNotice), "yes");
    SetSystemOptionText(kCompanyCityStateZip, "Springfield, IL 62701");
    EXPECT_EQ(CompanyInformation.CompanyCityStateZip, "Springfield, IL 62701");
    LoadSystemOptions(dir.path() / "missing");
    EXPECT_EQ(CompanyInformation.CompanyName, "");
    EXPECT_EQ(CompanyInformation.CompanyCityStateZip, "");
}
