/*
 * Checks how a job's printout settings are written, read, given defaults and converted from the
 * old binary record, along with the default printer font file and the file name rules. Text is
 * parsed into a TPrintoutInfo and then normalised, which fills in what the file does not store,
 * such as the date and the font. Written and converted bytes are compared with golden files. The
 * last tests follow a file through the upgrade and the print dialog's load, including one too
 * damaged to convert, which is renamed and replaced by defaults.
 */
#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/PrintoutSettings.h"
#include "core/Time_Mod.h"
#include "core/UserSettings.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace twk {
namespace {

std::string GoldenSettings(const std::string &caseName) {
    return test::ReadAllBytes(std::filesystem::path(TWK_TEST_DATA_DIR) / "reports" / caseName / "expected.PrntInfo");
}

// The text form stores no date, so this is what a freshly parsed record must show.
std::string Today() {
    TDateRecord today;
    GetTodayDateRecord(today);
    return DateRecordToText(today);
}

// The last line gets its CR LF too, as in a complete settings file.
std::string CrLfLines(const std::vector<std::string> &lines) {
    std::string out;
    for (const std::string &line : lines)
        out += line + "\r\n";
    return out;
}

// Names point into the test's folder: the data root "/data" only names defaults; the
// per-user folder holds DfltFont.Txt.
class PrintoutSettings : public ::testing::Test {
protected:
    std::string File(const std::string &name) { return (dir / name).string(); }

    test::TempDir dir;
    // Must be declared after dir, because members are initialised in order of declaration and this
    // one reads dir. It is not const, since the font test empties it.
    std::string userFolder = dir.str();
    const std::string dataRoot = "/data";
};

// Sets fields that the text form stores. Those it drops, such as FontFace and DecimalPlaces, keep
// their initial values, so the record can be compared after a round trip once it has been
// normalised.
TPrintoutInfo KnownRecord() {
    TPrintoutInfo info;
    info.Contract = "C-17";
    info.Project = "BRIDGE 1";
    info.RegularReportRemarks = "FIRST SHIPMENT";
    info.CustomerPo = "PO 4411";
    info.ShipVia = "TRUCK";
    info.ShipmentTrackingNum = "1Z99";
    info.ShipToLine1 = "ACME ERECTORS";
    info.ShipToLine2 = "12 MAIN ST";
    info.ShipToLine3 = "SPRINGFIELD IL";
    info.AttentionName = "J. DOE";
    info.JobPhone = "555-0100";
    info.BillToLine1 = "ACME";
    info.BillToLine2 = "PO BOX 9";
    info.BillToLine3 = "SPRINGFIELD IL";
    info.CompleteShipment = true;
    info.WantExtraSummaryInfo = true;
    info.TitleOnlyOnPage1 = true;
    info.ReportRedirectToTextFile = true;
    info.ReportTextFileName = "/data/Printout.Txt";
    info.ReportRedirectToPDF = true;
    info.ReportPDFFileName = "/data/TWK.Pdf";
    info.LabelsScreenOutput = true;
    info.LabelsAppendExistingTextFile = true;
    info.LabelsTextFileName = "/data/Labels.Txt";
    info.LabelsPDFFileName = "/data/Labels.Pdf";
    info.SortedReportSummaryOnly = true;
    info.SortedReportSeparateSequenceSummaries = true;
    info.NestedReportStartEachTypeOnNewPage = true;
    info.NestedReportDupeMode = 'A';
    return info;
}

TEST_F(PrintoutSettings, TheWrittenFileMatchesItsGoldenBytesAndReadsBack) {
    const std::string name = File("PrntInfo._0001");
    WritePrintoutInfo(KnownRecord(), name);
    WritePrintoutInfo(KnownRecord(), name); // replaces the file in place
    EXPECT_EQ(test::ReadAllBytes(name), GoldenSettings("PrntInfoWritten"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1); // no temporary left

    TPrintoutInfo read;
    ReadPrintoutInfo(name, read, false, userFolder, dataRoot);
    // Reading also fills in the fields that the file lacks, so the expected record needs the same
    // normalising before the two can be equal.
    TPrintoutInfo expected = KnownRecord();
    NormalisePrintoutInfo(expected, false, false, userFolder, dataRoot);
    EXPECT_EQ(read, expected);
}

TEST_F(PrintoutSettings, AVersionTwoOneFileHasNoCompleteShipmentAndDefaultLabelDestinations) {
    // A 2.1 file has 31 lines: the version, fifteen texts, and fifteen lines of flags, file names
    // and the mode letter. Line n of the texts holds "text n", so a reader that slips by one line
    // shows up at once.
    std::vector<std::string> lines = {"2.1"};
    for (int i = 2; i <= 16; ++i)
        lines.push_back("text " + std::to_string(i));
    for (const char *line : {"1", "1", "1", "1", "1", "1", "/jobs/Report.Txt", "1", "/jobs/Report.Pdf", "1", "1",
                             "1", "1", "1", "B"})
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 31u);
    TPrintoutInfo info;
    // Both flags start as true, so the false values expected below show that parsing resets what
    // this version does not store.
    info.CompleteShipment = true;
    info.LabelsScreenOutput = true;
    ParsePrintoutInfo(CrLfLines(lines), "PrntInfo._0002", info, false, userFolder, dataRoot);
    EXPECT_EQ(info.BillToLine3, "text 16");
    EXPECT_FALSE(info.CompleteShipment);
    EXPECT_TRUE(info.AlphaSortPieceMarks);
    EXPECT_EQ(info.ReportTextFileName, "/jobs/Report.Txt");
    EXPECT_TRUE(info.ReportRedirectToPDF);
    EXPECT_EQ(info.ReportPDFFileName, "/jobs/Report.Pdf");
    EXPECT_FALSE(info.LabelsScreenOutput);
    EXPECT_FALSE(info.LabelsRedirectToPDF);
    // The label files fall back to the defaults under the data root, not to the report's own names
    // in /jobs.
    EXPECT_EQ(info.LabelsTextFileName, "/data/Printout.Txt");
    EXPECT_EQ(info.LabelsPDFFileName, "/data/TWK.Pdf");
    EXPECT_TRUE(info.NestedReportStartEachTypeOnNewPage);
    EXPECT_EQ(info.NestedReportDupeMode, 'B');

    // "2.0": no PDF pair either.
    lines[0] = "2.0";
    // Indexes 23 and 24 are the PDF flag and the PDF file name, which leaves 29 lines. The same
    // info is parsed into again, so the PDF flag that was true must be cleared.
    lines.erase(lines.begin() + 23, lines.begin() + 25);
    ParsePrintoutInfo(CrLfLines(lines), "PrntInfo._0002", info, false, userFolder, dataRoot);
    EXPECT_FALSE(info.ReportRedirectToPDF);
    EXPECT_EQ(info.ReportPDFFileName, "/data/TWK.Pdf");
    EXPECT_EQ(info.NestedReportDupeMode, 'B');
}

TEST_F(PrintoutSettings, OnlyOneIsTrueAndEveryLoadSetsTheFieldsItDoesNotStore) {
    std::string bytes = GoldenSettings("PrntInfoWritten");
    // "SPRINGFIELD IL" also ends the ship-to address, so the search starts at "PO BOX 9" in the
    // bill-to lines. Adding 16 skips its 14 characters and the CR LF to reach the complete
    // shipment flag, whose "1" becomes "true" and must then read as false.
    bytes.replace(bytes.find("SPRINGFIELD IL\r\n1\r\n", bytes.find("PO BOX 9")) + 16, 1, "true");
    TPrintoutInfo info;
    // These fields are not in the file. They are given values unlike the ones that a load sets, so
    // a field left untouched would fail its check.
    info.Date = "01/01/2000";
    info.DecimalPlaces = 0;
    info.ForceRoundUp = true;
    info.UseColor = false;
    info.NormalWidthCharsPerLine = 80;
    info.SortedReportTypesToPrint.Fill(false);
    info.NestedReportPrintSummariesForExcludedTypes = true;
    ParsePrintoutInfo(bytes, "PrntInfo._0001", info, true, userFolder, dataRoot);
    EXPECT_FALSE(info.CompleteShipment);
    EXPECT_TRUE(info.WantExtraSummaryInfo);
    EXPECT_EQ(info.Date, Today());
    EXPECT_EQ(info.DecimalPlaces, 2);
    EXPECT_FALSE(info.ForceRoundUp);
    EXPECT_TRUE(info.UseColor);
    EXPECT_EQ(info.NormalWidthCharsPerLine, 164);
    EXPECT_EQ(info.FontFace, "Courier New");
    EXPECT_EQ(info.LinesPerInch, 5);
    EXPECT_FALSE(info.NestedReportPrintSummariesForExcludedTypes);
    // The type arrays are indexed from 1. With the flag passed as true, types 22 and 23 are off;
    // the parse after the loop passes false and turns them on.
    for (int type = 1; type <= 23; ++type) {
        const bool printed = type <= 21; // bolts and misc excluded
        EXPECT_EQ(info.SortedReportTypesToPrint[type], printed) << type;
        EXPECT_EQ(info.NestedReportTypesToPrint[type], printed) << type;
    }
    ParsePrintoutInfo(bytes, "PrntInfo._0001", info, false, userFolder, dataRoot);
    EXPECT_TRUE(info.SortedReportTypesToPrint[22] && info.NestedReportTypesToPrint[23]);
}

TEST_F(PrintoutSettings, AMissingFileGivesTheDefaultsAndABadVersionRaisesAfterNormalising) {
    TPrintoutInfo info = KnownRecord();
    // A missing file is not an error, and the values already in info are replaced by defaults
    // rather than kept.
    ReadPrintoutInfo(File("PrntInfo._0009"), info, false, userFolder, dataRoot);
    EXPECT_EQ(info.Contract, "");
    EXPECT_FALSE(info.CompleteShipment);
    EXPECT_EQ(info.ReportTextFileName, "/data/Printout.Txt");
    EXPECT_EQ(info.LabelsPDFFileName, "/data/TWK.Pdf");
    EXPECT_EQ(info.NestedReportDupeMode, 'C');

    // Emptied so that today's date after the exception proves that normalising ran before the
    // error was raised. A caller that catches it holds a usable record.
    info.Date.clear();
    try {
        ParsePrintoutInfo("two\r\n", "/jobs/PrntInfo._0003", info, false, userFolder, dataRoot);
        FAIL() << "no error";
    } catch (const TwkError &error) {
        EXPECT_EQ(error.kind(), ErrorKind::Conversion);
        // The message quotes the bad text and gives the file name and line, so the name passed to
        // the parser matters even though no file is read.
        EXPECT_EQ(error.message(), "'two' is not a valid floating point value (/jobs/PrntInfo._0003, line 1).");
    }
    EXPECT_EQ(info.Date, Today());

    // A file cut short reads its missing lines as empty and keeps mode 'C'.
    ParsePrintoutInfo("2.3\r\nC-1\r\n", "PrntInfo._0003", info, false, userFolder, dataRoot);
    EXPECT_EQ(info.Contract, "C-1");
    EXPECT_EQ(info.NestedReportDupeMode, 'C');
}

TEST_F(PrintoutSettings, TheDefaultPrinterFontFileTrimsTheFaceAndAcceptsFiveOrSixLinesPerInch) {
    std::string face;
    std::uint16_t lpi = 0;
    // No font file exists yet, which gives the default face and 5 lines per inch.
    ReadDefaultPrinterFont(userFolder, face, lpi);
    EXPECT_EQ(face, "Courier New");
    EXPECT_EQ(lpi, 5);

    // The face is trimmed, and a second line other than 5 or 6 becomes 5, whether it is out of
    // range, not a number or absent. The face is kept even then.
    const struct {
        const char *bytes, *face;
        std::uint16_t lpi;
    } cases[] = {
        {"  Lucida Console  \r\n6\r\n", "Lucida Console", 6},
        {"Consolas\r\n0\r\n", "Consolas", 5}, // 0 would divide by zero later
        {"Consolas\r\n8\r\n", "Consolas", 5},
        {"Consolas\r\nsix\r\n", "Consolas", 5},
        {"Consolas", "Consolas", 5},
    };
    for (const auto &test : cases) {
        ParseDefaultPrinterFont(test.bytes, face, lpi);
        EXPECT_EQ(face, test.face) << test.bytes;
        EXPECT_EQ(lpi, test.lpi) << test.bytes;
    }

    WriteDefaultPrinterFont(userFolder, "Liberation Mono", 6);
    WriteDefaultPrinterFont(userFolder, "Liberation Mono", 6);
    EXPECT_EQ(test::ReadAllBytes(dir / "DfltFont.Txt"), "Liberation Mono\r\n6\r\n");
    ReadDefaultPrinterFont(userFolder, face, lpi);
    EXPECT_EQ(face, "Liberation Mono");
    EXPECT_EQ(lpi, 6);
    // Normalising takes the font from the user's file, so a stored choice reaches each record
    // loaded later.
    TPrintoutInfo info;
    NormalisePrintoutInfo(info, true, false, userFolder, dataRoot);
    EXPECT_EQ(info.FontFace, "Liberation Mono");
    EXPECT_EQ(info.LinesPerInch, 6);

    // Without a folder, reading still gives the default font, but writing has nowhere to go and
    // raises.
    userFolder.clear(); // the setup program has no per-user folder
    ReadDefaultPrinterFont(userFolder, face, lpi);
    EXPECT_EQ(face, "Courier New");
    EXPECT_THROW(WriteDefaultPrinterFont(userFolder, "Arial", 5), TwkError);
}

TEST_F(PrintoutSettings, FileNamesFollowTheirRules) {
    TFolderAndJobCombo combo;
    combo.Folder.WorkingDirectory = "/data/Data/Data_0003";
    combo.Job.FilenameSuffix = "_0012";
    // The combo supplies its folder path and suffix ready made, while the two calls below build
    // them from numbers padded to four digits: 3 gives Data_0003 and 12 gives _0012.
    EXPECT_EQ(PrintInfoFileNameForCombo(combo), "/data/Data/Data_0003/PrntInfo._0012");
    EXPECT_EQ(PrintInfoFileName("/data", 3, 12), "/data/Data/Data_0003/PrntInfo._0012");
    EXPECT_EQ(PrintInfoFileNameForJob("/jobs", 12), "/jobs/PrntInfo._0012");
    EXPECT_EQ(PrintoutTextFileName(dataRoot), "/data/Printout.Txt");
    EXPECT_EQ(DefaultPdfFileName("/other"), "/other/TWK.Pdf");
    EXPECT_EQ(DefaultPrinterFontFileName(userFolder), File("DfltFont.Txt"));
}

// ---- The old binary form ----

void PutText(std::string &record, int offset, const std::string &text) {
    // A text in the old record is a length byte followed by its characters: "C-9" at 767 stores 3
    // there and the text at 768 to 770. Nothing here checks the field's size, so the caller must
    // keep to it.
    record[offset] = static_cast<char>(text.size());
    record.replace(offset + 1, text.size(), text);
}

// A record of the old form laid out by its offset table; the bytes that are not carried
// over hold junk.
std::string OldRecord() {
    // Offsets run from 0 to 1324, the last one holding the mode letter. The junk would surface in
    // the golden comparison if a converter read from those ranges.
    std::string record(1325, '\0');
    std::fill(record.begin(), record.begin() + 256, '\xAA');
    std::fill(record.begin() + 600, record.begin() + 767, '\xAA');
    record[256] = 1; // report to screen
    record[258] = 1; // append
    PutText(record, 259, "C:\\TWK\\Printout.Txt");
    record[515] = 1; // title only on page 1
    PutText(record, 516, "Courier New");
    record[581] = 0; // no colour
    // Nine two-byte numbers, low byte first, fill offsets 582 to 599. The first is 10 01, or 272,
    // and the last 18 01, or 280.
    for (int i = 0; i < 9; ++i) {
        record[582 + 2 * i] = static_cast<char>(0x10 + i); // 0x0110 + i: 272 + i
        record[583 + 2 * i] = 1;
    }
    // The distance to the next offset gives a field's size, length byte included: 782 - 767 = 15,
    // so that text holds up to 14 characters.
    const std::pair<int, const char *> texts[] = {
        {767, "C-9"},  {782, "OLD MILL"}, {856, "01/02/1999"}, {867, "REM A"},  {925, "REM B"}, {983, "PO-1"},
        {1009, "RAIL"}, {1035, "T-7"},    {1061, "S1"},        {1087, "S2"},    {1113, "S3"},   {1139, "ATTN"},
        {1165, "PHONE"}, {1191, "B1"},    {1217, "B2"},        {1243, "B3"},
    };
    for (const auto &[offset, text] : texts)
        PutText(record, offset, text);
    record[1269] = 1; // complete shipment
    record[1270] = 1; // not carried over
    record[1271] = 1; // alpha sort
    record[1273] = 1; // one decimal, low byte first
    record[1275] = 1; // force round up
    record[1276] = 1; // sorted: each type on a new page
    // These 21 zero bytes would switch the types off if they were carried over; the conversion
    // test expects type 21 to be on.
    std::fill(record.begin() + 1278, record.begin() + 1299, '\0');
    record[1299] = 1; // separate sequence summaries
    record[1301] = 1; // nested summary only
    record[1323] = 1; // summaries of excluded types
    record[1324] = 'B';
    return record;
}

TEST_F(PrintoutSettings, AnOldRecordConvertsToItsTextForm) {
    const TPrintoutInfo info = ConvertOldPrintoutInfoRecord(OldRecord(), "PrntInfo._0001", dataRoot);
    EXPECT_EQ(PrintoutInfoFileBytes(info), GoldenSettings("PrntInfoFromOldRecord"));
    // Carried over in memory, though the text form drops them.
    EXPECT_EQ(info.FontFace, "Courier New");
    EXPECT_FALSE(info.UseColor);
    EXPECT_EQ(info.PrinterPageWidthMinusMargins, 272);
    EXPECT_EQ(info.MaxUsablePageWidthInches, 280);
    EXPECT_EQ(info.Date, "01/02/1999");
    EXPECT_EQ(info.DecimalPlaces, 1);
    EXPECT_TRUE(info.ForceRoundUp);
    EXPECT_TRUE(info.NestedReportPrintSummariesForExcludedTypes);
    EXPECT_TRUE(info.SortedReportTypesToPrint[21]); // the old type lists are not carried over

    std::string damaged = OldRecord();
    // Overwrites just the length byte. A length beyond the field must be refused, or the text
    // would run into the field that follows.
    damaged[767] = 15; // more than the field's 14 characters
    EXPECT_THROW(ConvertOldPrintoutInfoRecord(damaged, "PrntInfo._0001", dataRoot), TwkError);
    // One byte short of the 1325 of a full record is enough to be refused.
    EXPECT_THROW(ConvertOldPrintoutInfoRecord(OldRecord().substr(0, 1324), "PrntInfo._0001", dataRoot),
                 TwkError);
}

TEST_F(PrintoutSettings, TheUpgradeReplacesTheOldFileOnlyWhenTheTextFormIsComplete) {
    ScopedScriptedPrompt prompt;
    const std::string root = dir.str();
    // The folder has to exist before the file can be written; the numbers 1 and 2 below are the
    // data folder and the job.
    std::filesystem::create_directories(dir / "Data" / "Data_0001");
    const std::string name = PrintInfoFileName(root, 1, 2);
    test::WriteAllBytes(name, OldRecord());
    UpgradePrintInfoFile(root, 1, 2, dataRoot, *prompt);
    EXPECT_EQ(test::ReadAllBytes(name), GoldenSettings("PrntInfoFromOldRecord"));

    // Already the text form (shorter than a record): left as it is.
    UpgradePrintInfoFile(root, 1, 2, dataRoot, *prompt);
    EXPECT_EQ(test::ReadAllBytes(name), GoldenSettings("PrntInfoFromOldRecord"));

    // Longer than a record, but of the text form all the same: left as it is.
    const std::string longText = "2.3\r\n" + std::string(1400, 'R') + "\r\n";
    test::WriteAllBytes(name, longText);
    UpgradePrintInfoFile(root, 1, 2, dataRoot, *prompt);
    EXPECT_EQ(test::ReadAllBytes(name), longText);
    UpgradePrintInfoFile(root, 1, 3, dataRoot, *prompt); // no file: nothing
    EXPECT_FALSE(std::filesystem::exists(PrintInfoFileName(root, 1, 3)));
    EXPECT_TRUE(prompt->AllTexts().empty());
}

// An old file that cannot be converted, whether the upgrade meets it or a print dialog
// meets one an earlier upgrade kept: set aside under a new name with its bytes, one
// warning naming both, and the job prints with the defaults from then on.
TEST_F(PrintoutSettings, ADamagedOldFileIsSetAsideAndTheJobPrintsWithTheDefaults) {
    const std::string root = dir.str();
    std::filesystem::create_directories(dir / "Data" / "Data_0001");
    const std::string name = PrintInfoFileName(root, 1, 2);
    // Names the same file as PrintInfoFileName(root, 1, 2), so the upgrade and the dialog's load
    // work on one path.
    const TFolderAndJobCombo job{{"Shop", 1, DataFolderPath(root, 1)}, {"Bridge", 2, "_0002"}};
    // A fresh record after normalising is what a job without a settings file prints with.
    TPrintoutInfo defaults;
    NormalisePrintoutInfo(defaults, true, true, userFolder, dataRoot);
    std::string pastItsField = OldRecord();
    pastItsField[1139] = 30; // the attention text claims 30 characters of a 25-character field
    struct Case {
        const char *what;
        std::string bytes;
        bool upgradeFirst;
        // The renamed files of earlier cases stay in the folder and each case takes the next free
        // name, so the cases depend on their order.
        std::string asideName; // beside the file
    };
    const Case cases[] = {
        {"1,000 bytes, met by a print dialog", OldRecord().substr(0, 1000), false, "PrntInfo._0002.Damaged"},
        {"a text past its field, met by a print dialog", pastItsField, false, "PrntInfo._0002.Damaged2"},
        {"1,000 bytes, met by the upgrade", OldRecord().substr(0, 1000), true, "PrntInfo._0002.Damaged3"},
        {"a text past its field, met by the upgrade", pastItsField, true, "PrntInfo._0002.Damaged4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteAllBytes(name, c.bytes);
        const std::string aside = (dir / "Data" / "Data_0001" / c.asideName).string();
        // A new prompt for each case, so that exactly one warning is counted per damaged file.
        ScopedScriptedPrompt prompt;
        if (c.upgradeFirst)
            UpgradePrintInfoFile(root, 1, 2, dataRoot, *prompt);
        // The first dialog may meet the damaged file; the second finds none, and must give the
        // same defaults without another warning.
        for (int dialog = 1; dialog <= 2; ++dialog) {
            // Starts from a filled record, so values left over from it would show up against the
            // defaults.
            TPrintoutInfo info = KnownRecord();
            EXPECT_NO_THROW(LoadPrintoutInfoForJob(info, job, true, userFolder, dataRoot, *prompt));
            EXPECT_EQ(info, defaults);
        }
        EXPECT_FALSE(std::filesystem::exists(name));
        EXPECT_EQ(test::ReadAllBytes(aside), c.bytes);
        EXPECT_EQ(prompt->AllTexts(),
                  std::vector<std::string>{"The printout settings file " + name +
                                           " is damaged, so it has been renamed " + aside +
                                           ".  The job's printouts start from the default settings."});
        EXPECT_EQ(prompt->Texts(PromptKind::Warning).size(), 1u);
    }
    // A readable file is read as ever, and nothing is said.
    ScopedScriptedPrompt prompt;
    // The last case left this name free, so a new settings file can be written and read in the
    // normal way.
    WritePrintoutInfo(KnownRecord(), name);
    TPrintoutInfo info;
    LoadPrintoutInfoForJob(info, job, false, userFolder, dataRoot, *prompt);
    EXPECT_EQ(info.Contract, "C-17");
    EXPECT_TRUE(prompt->AllTexts().empty());
}

} // namespace
} // namespace twk
