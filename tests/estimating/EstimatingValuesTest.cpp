/*
 * Checks the extended estimating values along both routes they travel: to and from their text
 * file, and to and from the strings a dialog shows. GoldenValues and the golden file's bytes
 * describe the same record, so a failure on either side can be judged against a fixed partner, and
 * a change to one needs the same change in the other. The file tests work in a temporary folder
 * tree, while the parsing tests hand damaged bytes straight to the parser. The transfer tests turn
 * the golden record into texts, alter one or more of them, and look at the error or the record
 * that comes back.
 */
#include "estimating/EstimatingValues.h"

#include "common/TempDir.h"
#include "core/Folders.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace twk {
namespace {

using test::ReadAllBytes;
using test::WriteAllBytes;

// The values of tests/data/estimating/ExtdEst.golden.
extended_estimating_record GoldenValues() {
    extended_estimating_record v;
    v.coats = 2;
    // The braces fill yield per gallon, cost per gallon, percent overspray, square feet per hour
    // and name, in that order. Coats are numbered from 1, and coats 3 to 5 keep the default name
    // "N/A", which marks them as unused.
    v.coat_info[1] = {350, 12.75, 10, 200, "Red Oxide Primer"};
    v.coat_info[2] = {400, 32.25, 5, 250.75, "Gray Enamel"};
    v.prep_cost_per_sq_ft_steel = 0.15;
    v.welding_rod_metal = 1;
    v.lineal_rod_feet[1] = 12.5;
    v.rod_cost[1] = 3.75;
    // Weld sizes run from 1 to 9, so filling the first and the last shows up an index that is off
    // by one at either end.
    v.lineal_rod_feet[9] = 2;
    v.rod_cost[9] = 4.1;
    v.shipping_cost_per_cwt = 8.5;
    v.shop_labor_cost = 1250.5;
    v.field_labor_cost = 65.25;
    v.spraying_labor_cost = 38;
    return v;
}

std::string GoldenBytes() {
    // The bytes are taken as they stand, CR LF line ends included, because the tests compare whole
    // files and search for "\r\n".
    return ReadAllBytes(std::filesystem::path(TWK_TEST_DATA_DIR) / "estimating/ExtdEst.golden");
}

// Comma decimals and point thousands, as in much of Europe; restored afterwards.
class CommaDecimals {
public:
    // The settings in force are saved before the new ones replace them. Starting from the US
    // settings changes the two separators alone, so 1250.5 is shown as "$1.250,50", with the
    // dollar sign still in front.
    CommaDecimals() : saved_(GetFormatSettings()) {
        FormatSettings comma = FormatSettings::US();
        comma.decimalSeparator = ',';
        comma.thousandSeparator = '.';
        SetFormatSettings(comma);
    }
    // The settings are shared by the whole program. Restoring them here also covers a test that
    // leaves early through a failed ASSERT or an exception, which would otherwise pass comma
    // decimals on to the tests after it.
    ~CommaDecimals() { SetFormatSettings(saved_); }

private:
    FormatSettings saved_;
};

class EstimatingValuesFiles : public ::testing::Test {
protected:
    // The tests put job files into this folder directly, so it has to exist before the first
    // write.
    void SetUp() override { std::filesystem::create_directories(DataFolderPath(dir_.str(), 3)); }
    std::string Root() const { return dir_.str(); }
    std::string JobFile() const { return ExtendedEstimatingFilePath(Root(), 3, 12); }
    std::string DefaultFile() const { return DefaultExtendedEstimatingFilePath(Root()); }

    test::TempDir dir_;
};

TEST_F(EstimatingValuesFiles, NamesOfTheJobsFileAndTheDefault) {
    // The job number is padded with zeros to four digits: job 12 gives "_0012". The default file
    // belongs to no folder number and lies in the root.
    EXPECT_EQ(JobFile(), DataFolderPath(Root(), 3) + "/ExtdEst._0012");
    EXPECT_EQ(DefaultFile(), Root() + "/ExtdEst.Def");
}

TEST_F(EstimatingValuesFiles, GoldenFileWrittenAndReadWithPointsUnderCommaDecimals) {
    CommaDecimals comma;
    // The last argument says whether the default file is written as well. With false it must not
    // appear, which is checked below.
    WriteExtendedEstimatingValues(Root(), 3, 12, GoldenValues(), false);
    EXPECT_EQ(ReadAllBytes(JobFile()), GoldenBytes());
    EXPECT_FALSE(std::filesystem::exists(DefaultFile()));
    extended_estimating_record back;
    ReadExtendedEstimatingValues(Root(), 3, 12, back);
    // Comparing the bytes alone would miss a reader that follows the comma setting, so the file is
    // also read back while that setting is still in force.
    EXPECT_EQ(back, GoldenValues());
}

TEST_F(EstimatingValuesFiles, JobFileElseDefaultElseCleared) {
    // Starting from filled values proves that a read with neither file present clears the record
    // instead of leaving it untouched.
    extended_estimating_record values = GoldenValues();
    ReadExtendedEstimatingValues(Root(), 3, 12, values);
    EXPECT_EQ(values, extended_estimating_record{});
    EXPECT_EQ(values.coat_info[5].name, "N/A");

    WriteAllBytes(DefaultFile(), GoldenBytes());
    ReadExtendedEstimatingValues(Root(), 3, 12, values);
    EXPECT_EQ(values, GoldenValues());

    // A record of its own, different from the default file's, shows which file was read: 51.5 can
    // only come from the job's file, and 1250.5 would mean the default won.
    extended_estimating_record own;
    own.shop_labor_cost = 51.5;
    WriteExtendedEstimatingValues(Root(), 3, 12, own, false);
    ReadExtendedEstimatingValues(Root(), 3, 12, values);
    EXPECT_EQ(values.shop_labor_cost, 51.5);
    EXPECT_EQ(ReadAllBytes(DefaultFile()), GoldenBytes());

    // With true, the same record goes to both files, so their bytes must agree.
    WriteExtendedEstimatingValues(Root(), 3, 12, own, true);
    EXPECT_EQ(ReadAllBytes(DefaultFile()), ReadAllBytes(JobFile()));
}

TEST_F(EstimatingValuesFiles, ReplacingKeepsTheOldFileWhenTheWriteFails) {
    WriteAllBytes(JobFile(), GoldenBytes());
    std::filesystem::create_directory(DefaultFile()); // the default cannot be replaced
    extended_estimating_record changed = GoldenValues();
    changed.coats = 1;
    EXPECT_THROW(WriteExtendedEstimatingValues(Root(), 3, 12, changed, true), TwkError);
    // The two files are not replaced as one step: when the default fails, the job's file already
    // holds the new values. A caller that catches the error cannot assume nothing was written.
    EXPECT_NE(ReadAllBytes(JobFile()), GoldenBytes()); // the job's file goes first
    EXPECT_TRUE(std::filesystem::is_directory(DefaultFile()));
}

TEST(EstimatingValuesParse, DamagedFilesAreRefusedNamingFileAndLine) {
    const std::string golden = GoldenBytes();
    const auto replaceLine = [&](int number, const std::string &text) {
        std::string bytes = golden;
        std::size_t start = 0;
        for (int i = 1; i < number; ++i)
            start = bytes.find("\r\n", start) + 2;
        return bytes.replace(start, bytes.find("\r\n", start) - start, text);
    };
    struct Case {
        std::string bytes;
        std::string message;
    };
    const std::vector<Case> cases = {
        {golden.substr(0, golden.find("8.50\r\n")), "The file ends before line 48 (F)."},
        {"", "The file ends before line 1 (F)."},
        {replaceLine(3, "abc"), "'abc' is not a valid floating point value (F, line 3)."},
        {replaceLine(3, "1250,50"), "'1250,50' is not a valid floating point value (F, line 3)."},
        {replaceLine(1, "6"), "'6' is not a value from 0 to 5 (F, line 1)."},
        {replaceLine(1, "-1"), "'-1' is not a value from 0 to 5 (F, line 1)."},
        {replaceLine(29, "x"), "'x' is not a valid integer value (F, line 29)."},
    };
    for (const Case &c : cases) {
        // Filled values again, so that the check after the catch proves a refused file leaves a
        // cleared record and not a half-read or an old one.
        extended_estimating_record values = GoldenValues();
        try {
            ParseExtendedEstimatingValues(c.bytes, "F", values);
            // Reached only when the parser accepts damaged bytes; without it, a missing exception
            // would pass unnoticed.
            ADD_FAILURE() << c.message;
        } catch (const TwkError &error) {
            EXPECT_EQ(error.message(), c.message);
            EXPECT_EQ(error.kind(), ErrorKind::Conversion);
        }
        EXPECT_EQ(values, extended_estimating_record{}) << c.message;
    }
    // The rest of a number's line is not read; LF line ends do as well.
    extended_estimating_record values;
    ParseExtendedEstimatingValues(replaceLine(49, "1250.50 per hour"), "F", values);
    EXPECT_EQ(values, GoldenValues());
    std::string lf = golden;
    // Each pass searches again from the start and removes one CR, until none is left.
    for (std::size_t at; (at = lf.find('\r')) != std::string::npos;)
        lf.erase(at, 1);
    ParseExtendedEstimatingValues(lf, "F", values);
    EXPECT_EQ(values, GoldenValues());
}

TEST(EstimatingValuesCompare, EveryFieldCountsAndBlankNamesAreUnused) {
    const extended_estimating_record base = GoldenValues();
    EXPECT_FALSE(ExtendedEstimatingValuesDiffer(base, base));
    extended_estimating_record blankName = base;
    // Coat 4 is named "N/A" in the base record, and a name of blanks means the same, so the two
    // records count as equal in either order.
    blankName.coat_info[4].name = "   ";
    EXPECT_FALSE(ExtendedEstimatingValuesDiffer(base, blankName));
    EXPECT_FALSE(ExtendedEstimatingValuesDiffer(blankName, base));

    // One field each.
    std::vector<extended_estimating_record> changes(15, base);
    changes[0].coats = 1;
    // Coat 5 lies beyond the two coats in use, yet a change to its numbers still counts as a
    // difference.
    changes[1].coat_info[5].sq_ft_per_hour = 0.01;
    // Only one letter's case differs here: names are compared exactly.
    changes[2].coat_info[2].name = "Gray enamel";
    changes[3].prep_cost_per_sq_ft_aluminum = 0.01;
    changes[4].welding_rod_metal = 3;
    changes[5].rod_cost[9] = 4.11;
    changes[6].spraying_labor_cost = 38.01;
    changes[7].shipping_cost_per_cwt = std::numeric_limits<double>::quiet_NaN();
    changes[8].coat_info[1].one_gallon_yield = 351;
    changes[9].coat_info[1].one_gallon_cost = 12.76;
    changes[10].coat_info[2].percent_overspray = 6;
    changes[11].prep_cost_per_sq_ft_steel = 0.16;
    changes[12].lineal_rod_feet[1] = 12.25;
    changes[13].shop_labor_cost = 1250;
    changes[14].field_labor_cost = 65;
    // Each change is tried in both orders, so a comparison that looks at only one side's coats or
    // values would be caught. The index in the message tells which field was missed.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EXPECT_TRUE(ExtendedEstimatingValuesDiffer(base, changes[i])) << i;
        EXPECT_TRUE(ExtendedEstimatingValuesDiffer(changes[i], base)) << i;
    }
    EXPECT_TRUE(ExtendedEstimatingValuesDiffer(changes[7], changes[7])); // NaN never equals
}

TEST(EstimatingValuesArithmetic, GallonsOfCoating) {
    // 1000 / 350 is about 2.86, which would round up to 3; the 10 percent overspray lifts it above
    // 3, so 4 gallons are needed.
    EXPECT_EQ(GallonsOfCoatingNeeded(1000, 350, 1, 10), 4);
    EXPECT_EQ(GallonsOfCoatingNeeded(350, 350, 1, 0), 1);
    EXPECT_EQ(GallonsOfCoatingNeeded(2.008, 1, 1, 0), 2); // an excess of 0.01 or less is dropped
    EXPECT_EQ(GallonsOfCoatingNeeded(2.02, 1, 1, 0), 3);
    EXPECT_EQ(GallonsOfCoatingNeeded(0.01, 1, 1, 0), 0); // an excess of exactly 0.01 too
    // Two coats are multiplied in before rounding: the total lies between 6 and 7 and gives 7,
    // where rounding each coat by itself would give 4 + 4 = 8.
    EXPECT_EQ(GallonsOfCoatingNeeded(1000, 350, 2, 10), 7);
    EXPECT_EQ(GallonsOfCoatingNeeded(0, 350, 1, 10), 0);
    EXPECT_EQ(GallonsOfCoatingNeeded(1000, 0, 1, 10), 0); // a zero yield is never divided by
}

TEST(EstimatingValuesArithmetic, FilletWeldSizes) {
    // The size numbers are not evenly spaced: size 5 is 6 sixteenths (3/8"), but size 6 is already
    // 8 (1/2"). Arithmetic on the size number therefore cannot replace the lookup.
    const int sixteenths[] = {2, 3, 4, 5, 6, 8, 10, 12, 16};
    const char *keys[] = {"1/8\"", "3/16\"", "1/4\"", "5/16\"", "3/8\"", "1/2\"", "5/8\"", "3/4\"", "1\""};
    for (int size = 1; size <= 9; ++size) {
        EXPECT_EQ(FilletWeldSizeSixteenths(size), sixteenths[size - 1]);
        EXPECT_EQ(FilletWeldSizeKey(size), keys[size - 1]);
    }
    // Numbers just outside 1 to 9 give 0 instead of an error, so callers have to allow for a zero
    // size.
    EXPECT_EQ(FilletWeldSizeSixteenths(0), 0);
    EXPECT_EQ(FilletWeldSizeSixteenths(10), 0);
    // For a size outside the range the text is left as it was, so a caller must set it beforehand.
    // A valid size gives the fraction with a blank after it, where the key has an inch mark.
    std::string text = "kept";
    FilletWeldSizeText(10, text);
    EXPECT_EQ(text, "kept");
    FilletWeldSizeText(2, text);
    EXPECT_EQ(text, "3/16 ");
    // Metal 1 is steel and 3 is aluminum, the same numbers the electrode buttons store. The
    // figures are compared exactly, with no tolerance.
    EXPECT_EQ(FilletWeldMetalPoundsPerFoot(1, 4), 0.296);
    EXPECT_EQ(FilletWeldMetalPoundsPerFoot(3, 4), 0.10198);
    EXPECT_EQ(FilletWeldMetalPoundsPerFoot(0, 4), 0.10198); // never saved: aluminium
    EXPECT_EQ(FilletWeldMetalPoundsPerFoot(1, 9), 3.03);
}

TEST(EstimatingValuesErrors, TextsOfTheCodes) {
    const std::pair<int, const char *> messages[] = {
        {150, "Error: Invalid price specified."},
        {151, "Error: Whole-number portion of price exceeds maximum allowable value."},
        {152, "Error: Price contains more than 2 digits after decimal point."},
        {160, "Error: Invalid decimal number specified."},
        {161, "Error: Whole-number portion of decimal number exceeds maximum allowable value."},
        {162, "Error: Decimal number contains more than 2 digits after decimal point."},
        {163, "Error: The yield cannot be 0.00 unless the coat name is N/A."},
        {164, "Error: The coverage cannot be 0.00 unless the coat name is N/A."},
    };
    for (const auto &[code, message] : messages)
        EXPECT_EQ(EstimatingValuesErrorMessage(code), message) << code;
    EXPECT_EQ(EstimatingValuesErrorText(300), "Paint / Primer coat name exceeds 30 characters.");
    // The first sentence has 39 characters and the two line breaks 4, which makes 43; the
    // explanation that follows is left unchecked.
    EXPECT_EQ(EstimatingValuesErrorText(301).substr(0, 43),
              "An unused coat precedes an active coat.\r\n\r\n");
    EXPECT_EQ(EstimatingValuesErrorMessage(999),
              "Error 999 occurred.  No description of this error is available.");
}

// ---- The dialog's checks ----

class EstimatingValuesTransfer : public ::testing::Test {
protected:
    // The texts are formatted under the settings in force when the fixture is built, before the
    // test body runs. A test that changes the settings has to build them again.
    EstimatingValuesTransfer() : texts(EstimatingValuesToTexts(GoldenValues())) {}

    // Resets the result on every call, so nothing from an earlier transfer can hide a field that
    // was not stored. The texts are not reset: changes to them add up until the test rebuilds
    // them.
    TEstimatingValuesError Transfer() {
        result = GoldenValues();
        return TransferEstimatingValuesTexts(texts, GoldenValues(), result);
    }

    TEstimatingValuesTexts texts;
    extended_estimating_record result;
};

TEST_F(EstimatingValuesTransfer, ShownTextsParseBackUnderBothSettings) {
    EXPECT_EQ(texts.ShopLabor, "$1,250.50");
    EXPECT_EQ(texts.Coats[1][crCostPerGallon], "$12.75");
    EXPECT_EQ(texts.Coats[1][crCoverage], "350.00");
    EXPECT_EQ(texts.Coats[3][crName], "N/A");
    EXPECT_EQ(texts.FilletWelds[1], "12.50");
    EXPECT_TRUE(texts.SteelElectrodes);
    EXPECT_EQ(Transfer().Code, 0);
    EXPECT_FALSE(ExtendedEstimatingValuesDiffer(result, GoldenValues()));

    // The last coat and the last weld size are shown too.
    extended_estimating_record five = GoldenValues();
    // This record is only shown, never transferred: coats 3 and 4 are still "N/A", so a transfer
    // would refuse it with 301 for the gap before coat 5.
    five.coats = 5;
    five.coat_info[5] = {300, 9.5, 2, 150, "Top Coat"};
    const TEstimatingValuesTexts last = EstimatingValuesToTexts(five);
    const char *coat5[] = {"Top Coat", "$9.50", "300.00", "150.00", "2.00"};
    for (int row = crName; row <= crOverspray; ++row)
        EXPECT_EQ(last.Coats[5][row], coat5[row - 1]) << row;
    EXPECT_EQ(last.FilletWelds[9], "2.00");
    EXPECT_EQ(last.ElectrodeCosts[9], "$4.10");

    CommaDecimals comma;
    // The texts made by the constructor use US separators, so they are rebuilt now that a comma is
    // the decimal sign. Showing and reading must both happen under the same settings.
    texts = EstimatingValuesToTexts(GoldenValues());
    EXPECT_EQ(texts.ShopLabor, "$1.250,50");
    EXPECT_EQ(Transfer().Code, 0);
    EXPECT_FALSE(ExtendedEstimatingValuesDiffer(result, GoldenValues()));
}

TEST_F(EstimatingValuesTransfer, CoatNames) {
    using C = TEstimatingValuesControl;
    // An unused coat 2 followed by an active coat 3 is refused, and the error points to the active
    // coat, not to the gap.
    texts.Coats[2][crName] = "N/A";
    texts.Coats[3][crName] = "Primer";
    TEstimatingValuesError error = Transfer();
    EXPECT_EQ(error.Code, 301);
    EXPECT_EQ(error.Control, C::Coat);
    EXPECT_EQ(error.Coat, 3);
    EXPECT_EQ(error.Row, crName);

    texts = EstimatingValuesToTexts(GoldenValues());
    // Blanks inside the name do not stop it from meaning unused, so coat 2 becomes the active coat
    // after a gap.
    texts.Coats[1][crName] = "n / a";
    texts.Coats[2][crName] = "Primer";
    EXPECT_EQ(Transfer().Coat, 2);

    // Blank names and "n / a" are stored as "N/A" and lower the count to 1. "n/a" in small letters
    // without blanks is an ordinary name, so the count stays 2. Blanks around a name are trimmed,
    // and 30 characters is the longest name allowed.
    struct Case {
        std::string typed;
        std::string stored;
        int coats;
    } cases[] = {{"", "N/A", 1},
                 {"   ", "N/A", 1},
                 {"n / a", "N/A", 1},
                 {"n/a", "n/a", 2},
                 {"  Top Coat ", "Top Coat", 2},
                 {std::string(30, 'x'), std::string(30, 'x'), 2}};
    for (const Case &c : cases) {
        texts = EstimatingValuesToTexts(GoldenValues());
        texts.Coats[2][crName] = c.typed;
        if (c.stored == "N/A")
            texts.Coats[2][crCostPerGallon] = "not read when unused";
        ASSERT_EQ(Transfer().Code, 0) << c.typed;
        EXPECT_EQ(result.coat_info[2].name, c.stored);
        EXPECT_EQ(result.coats, c.coats);
    }
    // An unused coat keeps the numbers read, whatever its texts say.
    EXPECT_EQ(result.coat_info[3], GoldenValues().coat_info[3]);

    // Every coat in use, the last one too.
    texts = EstimatingValuesToTexts(GoldenValues());
    // Coats 3 to 5 are filled without a gap, each with coat 1's numbers, so neither the order
    // check nor the zero checks can refuse them.
    for (int coat = 3; coat <= MaxCoats; ++coat) {
        texts.Coats[coat] = texts.Coats[1];
        texts.Coats[coat][crName] = "Coat " + std::to_string(coat);
    }
    ASSERT_EQ(Transfer().Code, 0);
    EXPECT_EQ(result.coats, 5);
    EXPECT_EQ(result.coat_info[5].name, "Coat 5");

    // One character beyond the limit of 30.
    texts.Coats[2][crName] = std::string(31, 'x');
    error = Transfer();
    EXPECT_EQ(error.Code, 300);
    EXPECT_EQ(error.Coat, 2);
}

TEST_F(EstimatingValuesTransfer, NumbersAndTheirLimits) {
    using C = TEstimatingValuesControl;
    struct Case {
        // Points into the fixture's own texts, which are assigned to again in the loop below. This
        // holds only while the strings are stored inside that object; a container that moved them
        // on assignment would leave these pointers dangling.
        std::string *text;
        std::string typed;
        int code;
        C control;
        // For a coat this is the row of the grid, for welds and electrodes the size number, and 0
        // for a single field or when there is no error.
        int row;
    };
    // Prices answer with codes 150 to 152 and may carry one dollar sign; other numbers answer with
    // 160 to 162 and refuse it. The whole part may reach 999 for gallon, electrode, spraying and
    // cleaning costs, 9999 for shop, field and shipping, 99999 for coverage, rate and rod feet,
    // and 99 for overspray. Most limits are tried as a pair, such as 9999.99 accepted and 10000
    // refused.
    const std::vector<Case> cases = {
        {&texts.Coats[1][crCoverage], "0.00", 163, C::Coat, crCoverage},
        {&texts.Coats[2][crApplicationRate], "0", 164, C::Coat, crApplicationRate},
        {&texts.Coats[1][crOverspray], "100", 161, C::Coat, crOverspray},
        {&texts.Coats[1][crOverspray], "99.999", 162, C::Coat, crOverspray},
        {&texts.Coats[1][crCoverage], "$350", 160, C::Coat, crCoverage},
        {&texts.Coats[1][crCoverage], "99,999.00", 0, C::None, 0},
        {&texts.Coats[1][crCoverage], "100000", 161, C::Coat, crCoverage},
        {&texts.Coats[2][crApplicationRate], "99999.99", 0, C::None, 0},
        {&texts.Coats[2][crApplicationRate], "100000", 161, C::Coat, crApplicationRate},
        {&texts.Coats[1][crOverspray], "99.99", 0, C::None, 0},
        {&texts.Coats[1][crCostPerGallon], "$999.99", 0, C::None, 0},
        {&texts.SprayLabor, "1000", 151, C::SprayLabor, 0},
        {&texts.FilletWelds[9], "99999", 0, C::None, 0},
        {&texts.FilletWelds[1], "100000", 161, C::FilletWelds, 1},
        {&texts.ElectrodeCosts[1], "999.99", 0, C::None, 0},
        {&texts.ElectrodeCosts[1], "1000", 151, C::ElectrodeCosts, 1},
        {&texts.SteelCleaningPrepCost, "1000", 151, C::SteelCleaningPrepCost, 0},
        {&texts.FieldLabor, "9999.99", 0, C::None, 0},
        {&texts.FieldLabor, "10000", 151, C::FieldLabor, 0},
        {&texts.ShippingCost, "10000", 151, C::ShippingCost, 0},
        {&texts.Coats[1][crCostPerGallon], "$", 150, C::Coat, crCostPerGallon},
        {&texts.Coats[1][crCostPerGallon], "1000", 151, C::Coat, crCostPerGallon},
        {&texts.SprayLabor, "$$5", 150, C::SprayLabor, 0},
        {&texts.SprayLabor, " $999.99 ", 0, C::None, 0},
        {&texts.FilletWelds[4], "1.234", 162, C::FilletWelds, 4},
        {&texts.ElectrodeCosts[9], "-1", 150, C::ElectrodeCosts, 9},
        {&texts.SteelCleaningPrepCost, "x", 150, C::SteelCleaningPrepCost, 0},
        {&texts.AluminumCleaningPrepCost, "1000", 151, C::AluminumCleaningPrepCost, 0},
        {&texts.ShopLabor, "$1,250.00", 0, C::None, 0},
        {&texts.ShopLabor, "10000", 151, C::ShopLabor, 0},
        {&texts.FieldLabor, "", 150, C::FieldLabor, 0},
        {&texts.ShippingCost, "1.005", 152, C::ShippingCost, 0},
    };
    for (const Case &c : cases) {
        // Rebuilding the texts undoes the previous case, so each error comes from the one text
        // changed here.
        texts = EstimatingValuesToTexts(GoldenValues());
        *c.text = c.typed;
        const TEstimatingValuesError error = Transfer();
        EXPECT_EQ(error.Code, c.code) << c.typed;
        EXPECT_EQ(error.Control, c.control) << c.typed;
        EXPECT_EQ(error.Row, c.row) << c.typed;
    }
    texts = EstimatingValuesToTexts(GoldenValues());
    texts.ShopLabor = "$1,250.00";
    ASSERT_EQ(Transfer().Code, 0);
    // The loop checks codes only; this shows that the dollar sign and the thousands comma are
    // dropped and the number is stored.
    EXPECT_EQ(result.shop_labor_cost, 1250);

    // An unused coat with zero values is accepted; the electrode buttons give the metal.
    texts = EstimatingValuesToTexts(extended_estimating_record{});
    EXPECT_EQ(Transfer().Code, 0);
    EXPECT_EQ(result.coats, 0);
    EXPECT_EQ(result.welding_rod_metal, 1);
    texts.AluminumElectrodes = true;
    texts.SteelElectrodes = false;
    Transfer();
    EXPECT_EQ(result.welding_rod_metal, 3);
    // With neither button set the metal is stored as 0, a value the weld weight lookup treats like
    // aluminum.
    texts.AluminumElectrodes = false;
    Transfer();
    EXPECT_EQ(result.welding_rod_metal, 0);
}

} // namespace
} // namespace twk
