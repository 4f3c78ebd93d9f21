/*
 * Runs the printer object against a fake printer system: choosing a printer, reading and changing
 * its device mode, saving and loading settings records, spotting text-only printers, listing bins
 * and sending raw jobs. A test builds FakePrinters from a list of printers and an optional default
 * name, drives it, then compares the current printer, the bytes written or the messages a scripted
 * prompt collected. A printer without a device mode plays the one that cannot be reached. Record
 * builds the binary settings files that the load tests read.
 */
#include "common/TempDir.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "reports/FakePrinterSystem.h"
#include "reports/Printers2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace twk {
namespace {

using test::FakePrinter;
using test::FakePrinters;

// Fields is a bit mask of the values that count. A test that expects a further value must also add
// its bit, as the load test does with kDmCollate.
TDeviceMode LaserMode() {
    TDeviceMode mode;
    mode.Fields = kDmOrientation | kDmDefaultSource | kDmPaperSize | kDmDuplex | kDmScale | kDmColor |
                  kDmPrintQuality | kDmYResolution;
    mode.Orientation = 2;
    mode.DefaultSource = 7;
    mode.PaperSize = 1;
    mode.PaperWidth = 2159; // not counted: the width and length bits are not set
    mode.PaperLength = 2794;
    mode.Duplex = 1;
    mode.Scale = 100;
    mode.Color = 2;
    mode.PrintQuality = -4;
    mode.YResolution = 600;
    return mode;
}

FakePrinter InstalledPrinter(const std::string &name, std::optional<TDeviceMode> mode = TDeviceMode{}) {
    FakePrinter printer;
    printer.Name = name;
    printer.Mode = mode;
    return printer;
}

// Builds the bytes of a settings record: the name padded with spaces to 64 characters, two bytes
// to a character with a zero high byte, then the values as 32-bit integers, low byte first. Eleven
// values give 128 + 44 = 172 bytes. The zero high byte means that names must be plain ASCII.
std::string Record(const std::string &name, std::vector<std::int32_t> values) {
    std::string bytes;
    std::string padded = name;
    padded.resize(64, ' ');
    for (char c : padded) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    // The cast to unsigned keeps the shift well defined for negative values: -2 comes out as FE FF
    // FF FF.
    for (std::int32_t v : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> shift) & 0xFF));
    return bytes;
}

TEST(Printers, SavedRecordIsTheGoldenFileInBothFiles) {
    FakePrinters printers({InstalledPrinter("Draft"), InstalledPrinter("Office Laser", LaserMode())},
                          "Draft");
    ScriptedPrompt prompt;
    // The record is taken from the current printer, so "Office Laser" has to be selected before
    // saving; "Draft" is current until then.
    ASSERT_TRUE(printers.ChangePrinterIndex(1, &prompt));
    test::TempDir dir;
    SavePrinterSettingsFiles(printers, dir.str() + "/Unsorted.Rec", dir.str() + "/DefReprt.Rec");
    const std::string golden =
        test::ReadAllBytes(std::string(TWK_TEST_DATA_DIR) + "/reports/PrinterSettingsRecord/expected.Rec");
    // 64 two-byte characters and eleven four-byte values: 128 + 44.
    ASSERT_EQ(golden.size(), 172u);
    EXPECT_EQ(test::ReadAllBytes(dir / "Unsorted.Rec"), golden);
    EXPECT_EQ(test::ReadAllBytes(dir / "DefReprt.Rec"), golden);
}

TEST(Printers, LoadingARecordSelectsThePrinterWhateverTheCaseAndAppliesItsValues) {
    FakePrinters printers({InstalledPrinter("Draft"), InstalledPrinter("Office Laser", LaserMode())},
                          "Draft");
    ASSERT_EQ(printers.PrinterIndex(), 0);
    test::TempDir dir;
    // orientation -1, source 2, size/width/length 0, duplex 3, collate 1, scale -1, colour -1,
    // quality -2, resolution -1.
    test::WriteAllBytes(dir / "Labels.Rec", Record("OFFICE LASER", {-1, 2, 0, 0, 0, 3, 1, -1, -1, -2, -1}));
    // With an empty second name there is no file to fall back on, so the result depends on
    // Labels.Rec alone.
    ASSERT_TRUE(LoadPrinterSettingsFiles(printers, dir.str() + "/Labels.Rec", ""));
    EXPECT_EQ(printers.CurrentPrinterName(), "Office Laser");
    // Built from the printer's own mode plus the values that the record really sets. Orientation,
    // scale, colour and resolution are -1 in the record and stay as they were, and the zero paper
    // size, width and length leave the paper alone.
    TDeviceMode expected = LaserMode();
    expected.DefaultSource = 2; // only the source of the paper fields
    expected.Fields |= kDmCollate;
    expected.Duplex = 3;
    expected.Collate = 1;
    expected.PrintQuality = -2;
    EXPECT_EQ(printers.CurrentDeviceMode(), expected);
    EXPECT_EQ(printers.CurrentOrientation(), 2); // -1 leaves it alone

    // Quality 0 keeps the printer's; paper with a source sets all four.
    test::WriteAllBytes(dir / "Sorted.Rec", Record("Office Laser", {1, 4, 9, 2100, 2970, -1, -1, 90, 1, 0, -1}));
    ASSERT_TRUE(LoadPrinterSettingsFiles(printers, dir.str() + "/Sorted.Rec", ""));
    // This load works on the mode left by the first one. The last value expected below is
    // therefore -2, the quality set by Labels.Rec, and not the -4 the printer began with.
    std::int32_t size = 0, width = 0, length = 0;
    printers.GetPaperSize(size, width, length);
    EXPECT_EQ((std::vector<std::int32_t>{printers.CurrentOrientation(), printers.CurrentBinNum(), size, width,
                                         length, printers.CurrentScale(), printers.CurrentColorSetting(),
                                         printers.CurrentPrintQuality()}),
              (std::vector<std::int32_t>{1, 4, 9, 2100, 2970, 90, 1, -2}));
}

TEST(Printers, UnsetValuesAreSavedAsNotSetAndANameNotInstalledFallsToTheSecondFile) {
    FakePrinters printers({InstalledPrinter("Draft"), InstalledPrinter("Office Laser", LaserMode())},
                          "Draft");
    test::TempDir dir;
    SavePrinterSettingsFiles(printers, dir.str() + "/DefLabel.Rec", "");
    // "Draft" has an empty device mode, which shows how unset values are stored: -1 for most, but
    // 0 for paper size, width, length and print quality.
    EXPECT_EQ(test::ReadAllBytes(dir / "DefLabel.Rec"), Record("Draft", {-1, -1, 0, 0, 0, -1, -1, -1, -1, 0, -1}));

    test::WriteAllBytes(dir / "Gone.Rec", Record("Removed Printer", {1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1}));
    // Moves away from "Draft" first, so that finding it current afterwards proves that the second
    // file was applied.
    printers.ChangePrinterIndex(1, nullptr);
    EXPECT_TRUE(LoadPrinterSettingsFiles(printers, dir.str() + "/Gone.Rec", dir.str() + "/DefLabel.Rec"));
    EXPECT_EQ(printers.CurrentPrinterName(), "Draft");
    EXPECT_EQ(printers.CurrentDeviceMode(), TDeviceMode{});
    // Neither an uninstalled printer nor a missing file raises; when both names fail, the result
    // is just false.
    EXPECT_FALSE(LoadPrinterSettingsFiles(printers, dir.str() + "/Gone.Rec", dir.str() + "/Missing.Rec"));

    // 100 bytes are fewer than the 172 of a record. Such a file raises an error, unlike one that
    // is missing.
    test::WriteAllBytes(dir / "Short.Rec", std::string(100, ' '));
    EXPECT_THROW(LoadPrinterSettingsFiles(printers, dir.str() + "/Short.Rec", ""), TwkError);
}

TEST(Printers, AnUnreachablePrinterReportsAndFallsBackToTheDefault) {
    FakePrinters printers({InstalledPrinter("Draft"), InstalledPrinter("Far Away", std::nullopt)}, "Draft");
    ScopedScriptedPrompt prompt;
    // The failed switch returns false and leaves the default printer current, so a caller that
    // ignores the result goes on with another printer than it asked for.
    EXPECT_FALSE(printers.ChangePrinterIndex(1, &*prompt));
    EXPECT_EQ(printers.PrinterIndex(), 0);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{"A handle to the requested printer, Far Away, could not be obtained.\r\n\r\n"
                                       "If the printer is located on the network, perhaps a connection to the "
                                       "server cannot be obtained.\r\n\r\n"
                                       "The default printer will be used instead.\r\n\r\n"});
    // A null prompt silences the message but not the failure, so the count of errors stays at one.
    EXPECT_FALSE(printers.ChangePrinterIndex(1, nullptr));
    EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    try {
        // Two printers are installed, so index 2 is one past the end. That is a caller's mistake
        // and raises, where an unreachable printer only returns false.
        printers.ChangePrinterIndex(2, &*prompt);
        FAIL();
    } catch (const TwkError &e) {
        EXPECT_EQ(e.message(), "ChangePrinterIndex called with invalid printer index.");
    }
    // A record naming it counts as not applied, without a box.
    test::TempDir dir;
    test::WriteAllBytes(dir / "Far.Rec", Record("Far Away", {1, -1, 0, 0, 0, -1, -1, -1, -1, 0, -1}));
    EXPECT_FALSE(LoadPrinterSettingsFiles(printers, dir.str() + "/Far.Rec", ""));
    EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
}

// Having no printer is a valid state, marked by index -1 and an empty name. The searches return
// false, but routines that need a device mode or a job raise an error, with SetColorMode as the
// silent exception.
TEST(Printers, WithoutPrintersTheRoutinesSaySo) {
    FakePrinters printers({});
    EXPECT_TRUE(printers.Printers().empty());
    EXPECT_EQ(printers.PrinterIndex(), -1);
    EXPECT_EQ(printers.CurrentPrinterName(), "");
    ScriptedPrompt prompt;
    EXPECT_FALSE(printers.PrinterIsTextOnly(prompt));
    EXPECT_FALSE(printers.SelectUsablePrinter(prompt));
    try {
        printers.CurrentOrientation();
        FAIL();
    } catch (const TwkError &e) {
        EXPECT_EQ(e.message(), "CurrentOrientation could not get a handle to the printer.");
    }
    try {
        printers.SetPrintQuality(300);
        FAIL();
    } catch (const TwkError &e) {
        EXPECT_EQ(e.message(), "SetPrintQuality could not get a handle to printer.");
    }
    printers.SetColorMode(-1); // nothing at all, not even the message
    test::TempDir dir;
    EXPECT_THROW(SavePrinterSettingsFiles(printers, dir.str() + "/Unsorted.Rec", ""), TwkError);
    EXPECT_THROW(printers.OpenRawPrinterJob("Labels"), TwkError);
}

struct TextOnlyCase {
    const char *name;
    const char *model;
    std::vector<std::string> bins;
    bool textOnly;
};

// The words may stand in the name or the model, in either case, and with hyphens or spaces between
// them. A tractor bin is not enough by itself: it counts for the "Epson LQ-590" but not for the
// two Stylus entries.
TEST(Printers, TextOnlyPrintersAreKnownByTheirWordsOrATractorBin) {
    const TextOnlyCase cases[] = {
        {"generic-text-ONLY", "", {}, true},
        {"Labels", "Generic Text Only", {}, true},
        {"Epson LX 9 pin", "", {}, true},
        {"Okidata-24-PIN", "", {}, true},
        {"Dot", "Epson FX (9-Pin)", {}, true},
        {"Office Laser", "HP LaserJet", {"Auto", "Tray 1"}, false},
        {"Epson Stylus", "", {"Tractor"}, false},
        {"Warehouse", "Epson Stylus C88", {"Sheet", "Tractor Feed"}, false},
        {"Warehouse", "Epson LQ-590", {"Sheet", "tractor feed"}, true},
        {"Text Only", "", {}, false}, // no Generic
    };
    for (const TextOnlyCase &c : cases) {
        FakePrinter printer = InstalledPrinter(c.name);
        printer.MakeAndModel = c.model;
        printer.BinNames = c.bins;
        // Gives as many bin numbers as names, counted from 1, because GetPrinterBins warns when
        // the two counts differ.
        for (std::size_t i = 0; i < c.bins.size(); ++i)
            printer.BinNumbers.push_back(static_cast<std::int16_t>(i + 1));
        FakePrinters printers({printer});
        ScriptedPrompt prompt;
        EXPECT_EQ(printers.PrinterIsTextOnly(prompt), c.textOnly) << c.name << " / " << c.model;
    }
}

TEST(Printers, SelectUsablePrinterTriesTheDefaultThenTheOthersInOrder) {
    // The word match is on the model here; the name "Shop Labels" has none of the words.
    FakePrinter dotMatrix = InstalledPrinter("Shop Labels");
    dotMatrix.MakeAndModel = "Generic Text-Only";
    FakePrinters printers({InstalledPrinter("Office"), InstalledPrinter("Broken", std::nullopt), dotMatrix,
                           InstalledPrinter("Last")},
                          "Last");
    ScriptedPrompt prompt;
    // The search passes "Last", the default, then "Office", neither of which is text-only, and
    // "Broken", which cannot be reached, before it stops at "Shop Labels".
    EXPECT_TRUE(printers.SelectUsablePrinter(prompt));
    EXPECT_EQ(printers.CurrentPrinterName(), "Shop Labels");

    // With no text-only printer to find, the search returns false after trying both.
    FakePrinters none({InstalledPrinter("Office"), InstalledPrinter("Broken", std::nullopt)}, "Office");
    EXPECT_FALSE(none.SelectUsablePrinter(prompt));
    EXPECT_EQ(none.CurrentPrinterName(), "Office"); // the failed switch fell back to the default
}

// Without a default printer, the first queue that is not raw is current (the report
// dialogs' choice); the label dialogs' search still finds the raw one.
TEST(Printers, WithoutADefaultAPagePrinterIsCurrentAndLabelsStillFindTheRawQueue) {
    FakePrinter labels = InstalledPrinter("labels-a");
    labels.Raw = true;
    FakePrinter moreLabels = InstalledPrinter("labels-b");
    moreLabels.Raw = true;
    // Each case gives the printer current after construction and the one current after the label
    // search. When all queues are raw, the first is current from the start.
    const struct {
        std::vector<FakePrinter> installed;
        const char *current;
        const char *forLabels;
    } cases[] = {
        {{labels, InstalledPrinter("office"), moreLabels}, "office", "labels-a"},
        {{labels, moreLabels}, "labels-a", "labels-a"},
        {{InstalledPrinter("office"), InstalledPrinter("plotter")}, "office", "office"},
    };
    for (const auto &c : cases) {
        FakePrinters printers(c.installed);
        EXPECT_EQ(printers.CurrentPrinterName(), c.current);
        ScriptedPrompt prompt;
        // The third case has no raw queue, so the search ends on "office", where it began.
        printers.SelectUsablePrinter(prompt);
        EXPECT_EQ(printers.CurrentPrinterName(), c.forLabels);
    }
    // A default printer is current even when it is raw.
    FakePrinters withDefault({InstalledPrinter("office"), labels}, "labels-a");
    EXPECT_EQ(withDefault.CurrentPrinterName(), "labels-a");
}

TEST(Printers, BinsWarnWhenTheCountsDiffer) {
    FakePrinter printer = InstalledPrinter("Odd");
    // Three names against two numbers. The result is cut to the shorter list, so the third name is
    // dropped and the first two keep their numbers.
    printer.BinNames = {"Upper", "Lower", "A name longer than twenty-four"};
    printer.BinNumbers = {1, 2};
    FakePrinters printers({printer});
    ScopedScriptedPrompt prompt;
    const std::vector<TPrinterBin> bins = printers.GetPrinterBins(*prompt);
    EXPECT_EQ(prompt->Texts(PromptKind::Warning),
              std::vector<std::string>{"CUPS reports different number of paper input bins and bin names!\r\n\r\n"
                                       "For printer Odd, the number of bins was reported as 2 whereas the number "
                                       "of bin names was reported as 3.\r\n\r\n"
                                       "Tarnwick can still print despite this error."});
    ASSERT_EQ(bins.size(), 2u);
    EXPECT_EQ(bins[1].Name, "Lower");
    EXPECT_EQ(bins[1].Number, 2);
}

TEST(Printers, RawLinesEndWithLineFeedAndCarriageReturnAndRefusalsStopTheJob) {
    FakePrinters printers({InstalledPrinter("Labels")});
    auto owned = std::make_unique<test::FakeRawSpooler>();
    // Ownership moves to printers in the next line, so this plain pointer is the test's way to
    // inspect the fake. It must not be used once the previous spooler is installed again.
    test::FakeRawSpooler *spooler = owned.get();
    auto previous = printers.InstallRawPrintSpooler(std::move(owned));
    printers.OpenRawPrinterJob("Piece mark labels");
    printers.WriteRawLine("ABC");
    printers.CloseRawPrinterJob();
    // The line feed comes before the carriage return, the reverse of the usual text file order, so
    // "ABC" is sent as 41 42 43 0A 0D.
    EXPECT_EQ(spooler->Bytes, "\x41\x42\x43\x0A\x0D");
    EXPECT_EQ(spooler->Printer, "Labels");
    EXPECT_TRUE(spooler->Closed);
    EXPECT_FALSE(printers.RawPrinterJobOpen());

    // Raw text needs an open job; after CloseRawPrinterJob a write raises.
    EXPECT_THROW(printers.WriteRawText("no job"), TwkError);
    printers.OpenRawPrinterJob("Piece mark labels");
    spooler->WriteFails = true;
    EXPECT_THROW(printers.WriteRawLine("lost?"), TwkError);
    // No CloseRawPrinterJob follows the failed write, yet the next open gets as far as the spooler
    // and reports the spooler's own refusal: the failed write has already ended the job.
    spooler->OpenFails = true;
    try {
        printers.OpenRawPrinterJob("Piece mark labels");
        FAIL();
    } catch (const TwkError &e) {
        EXPECT_EQ(e.message(), "Error: 1030\r\n\r\nThe printer or class does not exist.");
    }
    printers.InstallRawPrintSpooler(std::move(previous));
}

} // namespace
} // namespace twk
