/*
 * Checks how the length nesting values are laid out in their file, how they are read and written,
 * and how stock lengths are sorted with their quantities. The layout cases work on byte strings
 * and compare them with a golden file; the file cases use a temporary data root with a job file in
 * folder 3 and a default file at the root. A read takes the job file if there is one and falls
 * back to the default only when it is missing. Trouble with the job file raises an error, while
 * trouble with the default is reported through the prompt.
 */
#include "nesting/NestMod1.h"
#include "common/TempDir.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/RetryTestSupport.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace twk;
using twk::test::ReadAllBytes;
using twk::test::TempDir;
using twk::test::WriteAllBytes;

namespace {

const std::string kGoldenValues = std::string(TWK_TEST_DATA_DIR) + "/nesting/length-values/Nestvals.Len";

class LengthNestingValuesFiles : public ::testing::Test {
protected:
    // The golden file is not copied here, so each case starts with neither a job file nor a
    // default and writes those it needs.
    void SetUp() override { std::filesystem::create_directories(DataFolderPath(root, 3)); }
    std::string JobFile() const { return LengthNestingValuesFilePath(root, 3, 12); }
    std::string DefaultFile() const { return DefaultLengthNestingValuesFileName(root); }

    TempDir dir;
    std::string root = dir.str();
    ScopedScriptedPrompt prompt;
};

TEST_F(LengthNestingValuesFiles, NamesOfTheJobFileAndTheDefault) {
    EXPECT_EQ(JobFile(), root + "/Data/Data_0003/LenVals._0012");
    EXPECT_EQ(DefaultFile(), root + "/Nestvals.Len");
}

TEST(LengthNestingValuesLayout, NewSystemValuesEncodeToTheGoldenFile) {
    // Comparing whole files also pins the bytes that no single check below looks at.
    EXPECT_EQ(EncodeLengthNestingValues(NewSystemLengthNestingValues()), ReadAllBytes(kGoldenValues));
}

TEST(LengthNestingValuesLayout, DecodesFeetTimes192AndAllowancesAsStored) {
    TLengthNestingValues values;
    DecodeLengthNestingValues(ReadAllBytes(kGoldenValues), "Nestvals.Len", values);
    // Lengths are held in sixteenths of an inch, 192 to the foot, so 60 ft becomes 11520.
    // Allowances such as the 4 below are not scaled.
    EXPECT_EQ(values.AbsoluteLongestStock, 11520);
    EXPECT_EQ(values.StockLengths[1][1], 3840);
    EXPECT_EQ(values.StockLengths[1][9], 11520);
    EXPECT_EQ(values.StockLengths[19][2], 8064); // 42 ft of pipe
    EXPECT_EQ(values.StockLengths[21][4], 0);
    EXPECT_EQ(values.PreferredStock[21], 11520);
    EXPECT_EQ(values.MillingClearance[14], 4);
    EXPECT_EQ(values.SafetyBuffer[13], 4);
    EXPECT_FALSE(values.NestCamber[1]);
    EXPECT_EQ(values, NewSystemLengthNestingValues());
}

TEST(LengthNestingValuesLayout, LengthsKeepWholeFeetAndCamberIsOneOrZero) {
    TLengthNestingValues values;
    // 3936 / 192 is 20.5, and the file keeps one byte of whole feet. The half foot is dropped: 20
    // is written and 3840 is read back.
    values.StockLengths[1][1] = 3936; // 20'-6"
    values.NestCamber[2] = true;
    values.CutWidth[21] = 159;
    const std::string bytes = EncodeLengthNestingValues(values);
    // Two leading bytes, 15 for each of types 1 to 9 and 14 for each of types 13 to 21 make 2 +
    // 135 + 126 = 263. Plate types 10 to 12 have no bytes, and only the first group has a camber
    // byte.
    ASSERT_EQ(bytes.size(), 263u);
    EXPECT_EQ(bytes[2], 20);
    EXPECT_EQ(bytes[2 + 14], '0');      // camber of type 1
    EXPECT_EQ(bytes[2 + 15 + 14], '1'); // camber of type 2
    // Type 21 is the ninth of the second group, which starts at 137, and its cut width is 10 bytes
    // in. 159 does not fit a signed char, hence the cast.
    EXPECT_EQ(static_cast<unsigned char>(bytes[137 + 14 * 8 + 10]), 159);

    std::string stored = bytes;
    // A camber byte other than '1' can also read as true, but it is written back as '1'.
    stored[2 + 14] = 'Y';
    stored[137] = static_cast<char>(255); // an old file's 255 ft bar comes back as it is
    TLengthNestingValues read;
    DecodeLengthNestingValues(stored, "LenVals._0012", read);
    EXPECT_EQ(read.StockLengths[1][1], 3840);
    EXPECT_TRUE(read.NestCamber[1]);
    EXPECT_EQ(read.StockLengths[13][1], 255 * 192);
    EXPECT_EQ(EncodeLengthNestingValues(read)[2 + 14], '1');
}

TEST(LengthNestingValuesLayout, ShortFileIsRefusedNamingTheFile) {
    TLengthNestingValues values;
    // One byte short of the full 263, the closest length that must still be refused.
    const std::string message =
        test::MessageOf([&] { DecodeLengthNestingValues(std::string(262, '\0'), "/d/LenVals._0012", values); });
    EXPECT_NE(message.find("/d/LenVals._0012"), std::string::npos) << message;
    EXPECT_NE(message.find("262"), std::string::npos) << message;
}

TEST_F(LengthNestingValuesFiles, DefaultReadLeavesPlateTypesAloneAndClearsCamberOfBarsToRebar) {
    std::string bytes = ReadAllBytes(kGoldenValues);
    WriteAllBytes(DefaultFile(), bytes);
    TLengthNestingValues values;
    for (int t = 1; t <= 21; ++t) {
        // Marks no read would leave by chance: where 77 and true survive, the read did not touch
        // the type.
        values.CutWidth[t] = 77;
        values.NestCamber[t] = true;
    }
    ASSERT_TRUE(ReadLengthNestingValues(root, 3, 12, values, *prompt));
    for (int t = 10; t <= 12; ++t) {
        EXPECT_EQ(values.CutWidth[t], 77) << t;
        EXPECT_TRUE(values.NestCamber[t]) << t;
    }
    for (int t = 13; t <= 21; ++t)
        EXPECT_FALSE(values.NestCamber[t]) << t;
    // The 2 comes from the file, which shows that the read took place and did not just leave
    // everything alone.
    EXPECT_EQ(values.CutWidth[1], 2);
}

TEST_F(LengthNestingValuesFiles, TheJobsOwnFileWinsOverTheDefault) {
    TLengthNestingValues own;
    own.AbsoluteLongestStock = 80 * 192;
    WriteAllBytes(JobFile(), EncodeLengthNestingValues(own));
    WriteAllBytes(DefaultFile(), ReadAllBytes(kGoldenValues));

    // Starting from -1 makes the 0 expected below a value that was really read.
    int32_t absoluteLongest = -1;
    int32_t preferredLongest = -1;
    TLengthNestingStockLengthList stocks;
    TLengthNestingIntegerParameterList preferred, cut, mill, square, buffer;
    TLengthNestingCamberList camber;
    ReadLengthNestingValues(root, 3, 12, *prompt, stocks, preferred, cut, mill, square, buffer, camber, absoluteLongest,
                            preferredLongest);
    EXPECT_EQ(absoluteLongest, 15360);
    EXPECT_EQ(preferredLongest, 0);
    EXPECT_TRUE(prompt->AllTexts().empty());
}

TEST_F(LengthNestingValuesFiles, JobFileThatCannotBeReadRaisesAndIsNotReplacedByTheDefault) {
    WriteAllBytes(DefaultFile(), ReadAllBytes(kGoldenValues));
    // The file has its full length, so only the exclusive hold below can stop the read.
    WriteAllBytes(JobFile(), std::string(263, '\0'));
    TRecordFile holder(JobFile());
    holder.Reset(1, kOpenReadWriteExclusive);
    TLengthNestingValues values;
    values.CutWidth[1] = 9;
    const std::string message = test::MessageOf([&] { ReadLengthNestingValues(root, 3, 12, values, *prompt); });
    EXPECT_EQ(message.rfind("The file " + JobFile() + " could not be opened for reading.", 0), 0u) << message;
    // A failed read must leave the caller's values as they were, neither cleared nor filled from
    // the default that lies ready.
    EXPECT_EQ(values.CutWidth[1], 9);
    holder.Close();

    // The file now opens but is too short, and this too raises an error naming it instead of
    // falling back.
    WriteAllBytes(JobFile(), std::string(100, '\0'));
    EXPECT_NE(test::MessageOf([&] { ReadLengthNestingValues(root, 3, 12, values, *prompt); }).find(JobFile()),
              std::string::npos);
    EXPECT_EQ(values.CutWidth[1], 9);
}

TEST_F(LengthNestingValuesFiles, MissingDefaultIsTriedThreeTimesThenReported) {
    TLengthNestingValues values;
    values.CutWidth[1] = 9;
    // With neither file there is nothing to read, so the answer is false, with one report and the
    // values untouched.
    EXPECT_FALSE(ReadLengthNestingValues(root, 3, 12, values, *prompt));
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{"The following file could not be opened for reading: \r\n" + DefaultFile()});
    EXPECT_EQ(values.CutWidth[1], 9);
}

TEST_F(LengthNestingValuesFiles, DefaultsFlagWritesTwoIdenticalFiles) {
    TLengthNestingValues values = NewSystemLengthNestingValues();
    WriteLengthNestingValues(root, 3, 12, values, true, *prompt);
    EXPECT_EQ(ReadAllBytes(JobFile()), ReadAllBytes(kGoldenValues));
    EXPECT_EQ(ReadAllBytes(DefaultFile()), ReadAllBytes(kGoldenValues));

    values.CutWidth[1] = 3;
    // Without the flag only the job file takes the new cut width, and the default keeps its golden
    // bytes.
    WriteLengthNestingValues(root, 3, 12, values, false, *prompt);
    EXPECT_EQ(ReadAllBytes(JobFile())[2 + 10], 3);
    EXPECT_EQ(ReadAllBytes(DefaultFile()), ReadAllBytes(kGoldenValues));
}

TEST_F(LengthNestingValuesFiles, HeldDefaultIsReportedAndKept) {
    WriteAllBytes(DefaultFile(), "old");
    TRecordFile holder(DefaultFile());
    // Others may still read the default but not write it, so replacing it fails while the job file
    // is written as usual.
    holder.Reset(1, kOpenReadDenyWrite);
    WriteLengthNestingValues(root, 3, 12, NewSystemLengthNestingValues(), true, *prompt);
    holder.Close();
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{"The following file could not be opened for writing: \r\n" + DefaultFile()});
    EXPECT_EQ(ReadAllBytes(DefaultFile()), "old");
    EXPECT_EQ(ReadAllBytes(JobFile()).size(), 263u);
}

TEST_F(LengthNestingValuesFiles, JobFileThatCannotBeReplacedRaisesAndStays) {
    // A folder in the file's place: the rename over it fails after the layer's retries.
    std::filesystem::create_directories(JobFile() + "/inside");
    const std::string message =
        test::MessageOf([&] { WriteLengthNestingValues(root, 3, 12, NewSystemLengthNestingValues(), true, *prompt); });
    EXPECT_NE(message.find(JobFile()), std::string::npos) << message;
    EXPECT_TRUE(std::filesystem::is_directory(JobFile() + "/inside"));
    // The job file is written first and its failure ends the call, so the default is not created.
    EXPECT_FALSE(std::filesystem::exists(DefaultFile()));
    for (const auto &entry : std::filesystem::directory_iterator(DataFolderPath(root, 3)))
        EXPECT_EQ(entry.path().filename(), "LenVals._0012"); // no temporary file left
}

TEST(SortStockLengthsWithQuantities, CarriesQuantitiesWithTheirLengths) {
    std::vector<int32_t> lengths{9600, 3840, 7680};
    std::vector<int32_t> quantities{1, 2, 3};
    SortStockLengthsWithQuantities(3, lengths, quantities);
    EXPECT_EQ(lengths, (std::vector<int32_t>{3840, 7680, 9600}));
    EXPECT_EQ(quantities, (std::vector<int32_t>{2, 3, 1}));

    // The two 10s carry tags 2 and 4. Their order is left open, so only tags of lengths that occur
    // once are checked.
    std::vector<int32_t> many{50, 10, 40, 10, 30, 20, 60, 5};
    std::vector<int32_t> tags{1, 2, 3, 4, 5, 6, 7, 8};
    SortStockLengthsWithQuantities(8, many, tags);
    EXPECT_EQ(many, (std::vector<int32_t>{5, 10, 10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(tags[0], 8);
    EXPECT_EQ(tags[3], 6);
    EXPECT_EQ(tags[7], 7);
}

TEST(SortStockLengthsWithQuantities, OnePairOrNoneIsLeftAndOverlongCountRefused) {
    std::vector<int32_t> lengths{9600, 3840};
    std::vector<int32_t> quantities{1, 2};
    SortStockLengthsWithQuantities(1, lengths, quantities);
    SortStockLengthsWithQuantities(0, lengths, quantities);
    EXPECT_EQ(lengths, (std::vector<int32_t>{9600, 3840}));
    // A count of 3 would reach past the two entries, so it is refused with an error before
    // anything is read there.
    EXPECT_THROW(SortStockLengthsWithQuantities(3, lengths, quantities), TwkError);
}

} // namespace
