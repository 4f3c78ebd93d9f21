/*
 * Runs the printout writers against sinks and compares the exact bytes that come out. Most tests
 * write into a memory sink, whose text, count of attempts and failures still to come can be read
 * or set; the work file tests use a file sink in a temporary folder and read the file back. One
 * cancel flag is handed from call to call: a write that fails three times asks through the sink's
 * prompt, Yes sets the flag, and a set flag makes the later writers do nothing. The caller also
 * holds the line and page counters, which the page functions move on. The last part prints whole
 * piece mark labels from a filled display buffer and checks them line by line.
 */
#include "PseudoCodeText.h"
#include "common/TempDir.h"
#include "core/Globals.h"
#include "core/SystemOptions.h"
#include "platform/Prompt.h"
#include "platform/ScopedEnv.h"
#include "reports/Printout.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace twk {
namespace {

// Compared as a whole with what the prompt received, so a changed word or line break in the
// question fails the tests that expect it.
const std::string kQuestion = "An error occurred while writing to the printer output file.\r\n\r\n"
                              "Do you want to cancel printing?\r\n\r\n"
                              "Click Yes to cancel or No to try again.";

using test::Code;

// Splits at CR LF and keeps empty lines, since the tests count them: "a\r\n\r\nb" gives "a", ""
// and "b". An empty text gives no lines.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (std::size_t end; (end = text.find("\r\n", pos)) != std::string::npos; pos = end + 2)
        lines.push_back(text.substr(pos, end - pos));
    // After a closing line end pos equals the size, so no empty last line is added; a rest without
    // a line end still counts as a line.
    if (pos < text.size())
        lines.push_back(text.substr(pos));
    return lines;
}

// The writer is held as a function on the base sink, so writers with different arguments fit into
// one table.
struct NumberCase {
    const char *name;
    std::function<void(TPrintoutSink &, bool &)> write;
    const char *expected;
};

// The width is a minimum, never a cut: 12345 in 3 places comes out whole, and 5 in 3 places gets
// two leading spaces. Money gives up its dollar sign before its digits: "$12.50" needs 6 places,
// so in 5 only "12.50" is left. The sign is settled after rounding, which is why -0.001 with two
// decimals prints as 0.00 without a minus.
TEST(PrintoutWriters, NumbersFillTheirWidthsAsTheDisplayRulesSay) {
    const NumberCase cases[] = {
        {"real half up, point kept", [](auto &f, bool &c) { WritePrintoutReal(f, 1234.5, 9, 0, c); }, "    1235."},
        {"real 0.125", [](auto &f, bool &c) { WritePrintoutReal(f, 0.125, 6, 2, c); }, "  0.13"},
        {"real 12.5", [](auto &f, bool &c) { WritePrintoutReal(f, 12.5, 7, 2, c); }, "  12.50"},
        {"money", [](auto &f, bool &c) { WritePrintoutMoney(f, 12.5, 8, 2, c); }, "  $12.50"},
        {"money without room", [](auto &f, bool &c) { WritePrintoutMoney(f, 12.5, 5, 2, c); }, "12.50"},
        {"integer too wide", [](auto &f, bool &c) { WritePrintoutInteger(f, 12345, 3, c); }, "12345"},
        {"integer", [](auto &f, bool &c) { WritePrintoutInteger(f, 5, 3, c); }, "  5"},
        {"integer line", [](auto &f, bool &c) { WritePrintoutIntegerLine(f, 0, 2, c); }, " 0\r\n"},
        {"real line", [](auto &f, bool &c) { WritePrintoutRealLine(f, 2, 5, 1, c); }, "  2.0\r\n"},
        // An over-shipment's remaining quantity: the sign right before the digits.
        {"negative integer", [](auto &f, bool &c) { WritePrintoutInteger(f, -5, 3, c); }, " -5"},
        {"negative real", [](auto &f, bool &c) { WritePrintoutReal(f, -2.5, 7, 2, c); }, "  -2.50"},
        {"negative below one", [](auto &f, bool &c) { WritePrintoutReal(f, -0.5, 6, 2, c); }, " -0.50"},
        {"negative money", [](auto &f, bool &c) { WritePrintoutMoney(f, -12.5, 8, 2, c); }, " $-12.50"},
        {"rounds to zero, no sign", [](auto &f, bool &c) { WritePrintoutReal(f, -0.001, 5, 2, c); }, " 0.00"},
        {"char line and new line",
         [](auto &f, bool &c) {
             // The first call ends its own line and the second adds an empty one, hence two line
             // ends between the star and the x.
             WritePrintoutCharLine(f, '*', c);
             WritePrintoutNewLine(f, c);
             WritePrintoutChar(f, 'x', c);
         },
         "*\r\n\r\nx"},
    };
    // Each case gets its own sink and flag, so neither text nor a cancel can leak into the next
    // one.
    for (const NumberCase &test : cases) {
        TMemoryPrintoutSink sink;
        bool canceled = false;
        test.write(sink, canceled);
        EXPECT_EQ(sink.Text, test.expected) << test.name;
        EXPECT_FALSE(canceled);
    }
}

// A number follows its code right-aligned in nine characters. For a code that carries text the
// field holds the length of the text, and the text comes right after it: "**" gives eight spaces,
// a 2 and the two stars.
TEST(PrintoutWriters, CodesCarryTheirNineCharacterFields) {
    TMemoryPrintoutSink sink;
    bool canceled = false;
    WriteFontFaceCode(sink, "Courier New", canceled); // 11 characters
    EXPECT_EQ(sink.Text, Code("FACE") + "       11" + "Courier New");

    sink.Text.clear();
    WriteIgnoreIfPrintingText(sink, "**", canceled);
    WriteBoldWeightCode(sink, canceled);
    WriteColorCode(sink, 1234567890, canceled); // longer than the field: whole
    WriteCharsPerInchCode(sink, 17, canceled);
    WriteBrushColorCode(sink, 0, canceled);
    EXPECT_EQ(sink.Text, Code("IGNRIFPRINT") + "        2**" + Code("WEIGHT") + "      650" + Code("COLOR") +
                             "1234567890" + Code("CPI") + "       17" + Code("BRUSHCOLOR") + "        0");

    sink.Text.clear();
    // The two widths differ, so the output shows which one each call took: 82 for double width,
    // then 164 for normal.
    TPrintoutInfo widths;
    widths.NormalWidthCharsPerLine = 164;
    widths.DoubleWidthCharsPerLine = 82;
    SelectDoubleWidth(sink, widths, canceled);
    SelectNormalWidth(sink, widths, canceled);
    EXPECT_EQ(sink.Text, Code("CPL") + "       82" + Code("CPL") + "      164");
}

// The first argument chooses between the label codes, a fixed set, and the report codes, which
// take their values from the printout info. The flag before the cancel flag decides whether a
// report begins with PERFSKIPOFF; labels get that code even when it is false.
TEST(PrintoutWriters, OpeningCodesOfReportsAndLabels) {
    TPrintoutInfo info;
    info.FontFace = "Courier New";
    info.LinesPerInch = 6;
    info.NormalWidthCharsPerLine = 137;
    bool canceled = false;

    TMemoryPrintoutSink report;
    WritePrintoutOpeningCodes(false, report, info, true, canceled);
    EXPECT_EQ(report.Text, Code("PERFSKIPOFF") + Code("FACE") + "       11Courier New" + Code("COLOR") +
                               "        0" + Code("WEIGHT") + "      650" + Code("LPI") + "        6" +
                               Code("CPL") + "      137");

    info.UseColor = false;
    TMemoryPrintoutSink plain;
    WritePrintoutOpeningCodes(false, plain, info, false, canceled);
    // The finished FACE code is 12 characters long. Finding it at the very start shows that
    // PERFSKIPOFF was left out.
    EXPECT_EQ(plain.Text.substr(0, 12), Code("FACE"));
    EXPECT_EQ(plain.Text.find(Code("COLOR")), std::string::npos);

    TMemoryPrintoutSink labels;
    WritePrintoutOpeningCodes(true, labels, info, false, canceled);
    EXPECT_EQ(labels.Text, Code("PERFSKIPOFF") + Code("6LPI") + Code("10CPI") + Code("LQON") + Code("BOLDON"));
}

TEST(PrintoutWriters, FinishPagePadsToThePageLengthAndOpensTheNextWithNewPage) {
    TPrintoutInfo info;
    info.LinesPerPage = 60;
    TMemoryPrintoutSink sink;
    bool canceled = false;
    std::int32_t line = 58, page = 3;
    FinishPage(info, sink, line, page, canceled);
    WritePrintoutText(sink, "next", canceled);
    EXPECT_EQ(sink.Text, "\r\n\r\n\r\n" + Code("NEWPAGE") + "next");
    EXPECT_EQ(line, 1);
    EXPECT_EQ(page, 4);

    sink.Text.clear();
    FinishPage(info, sink, line, page, canceled); // at line 1 only the page count moves
    EXPECT_EQ(sink.Text, "");
    EXPECT_EQ(line, 1);
    EXPECT_EQ(page, 5);
}

// With 6 lines to a page and 4 taken by the heading, two body lines fit. The third call finds the
// page full and heads a new one, so the text has 4 + 2 + 4 + 1 = 11 lines.
TEST(PrintoutWriters, CheckPageBreakHeadsEveryPageAndKeepsPagesAtTheirLength) {
    TPrintoutInfo info;
    info.LinesPerPage = 6;
    TMemoryPrintoutSink sink;
    bool canceled = false;
    // The nines are not starting values: the page can only end at 2 if ResetPrintoutCounters has
    // put it back first.
    std::int32_t page = 9, line = 9, first = 9, items = 0;
    ResetPrintoutCounters(page, line, first);
    for (int body = 1; body <= 3; ++body) {
        // Column headings only: an empty line and the three heading lines.
        CheckPageBreak(info, sink, line, page, items, first, 7, 3, TSystemOptions(), "", "", PseudoCodes,
                       canceled);
        WritePrintoutLine(sink, "b" + std::to_string(body), canceled);
        // WritePrintoutLine knows nothing of the counters, so the caller must count its body line
        // itself for the next page check.
        ++line;
    }
    const std::vector<std::string> lines = Lines(sink.Text);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[4], "b1");
    EXPECT_EQ(lines[5], "b2");
    // NEWPAGE stands at the head of the second page's empty first line and takes no line of its
    // own; the first page starts without it.
    EXPECT_EQ(lines[6], Code("NEWPAGE"));
    EXPECT_EQ(lines[7], lines[1]);
    EXPECT_EQ(lines[10], "b3");
    EXPECT_EQ(page, 2);
    EXPECT_EQ(first, 5);
}

TEST(PrintoutWriters, FailingWritesAskAfterThreeTriesAndCancelOrRetryOnTheAnswer) {
    {
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::Yes};
        TMemoryPrintoutSink sink(*prompt);
        // Exactly the number of tries made before the question, so the Yes comes with nothing
        // delivered.
        sink.FailuresToCome = 3;
        bool canceled = false;
        WritePrintoutLine(sink, "abc", canceled);
        EXPECT_TRUE(canceled);
        EXPECT_EQ(sink.Text, "");
        EXPECT_EQ(sink.WriteAttempts, 3); // the line end is not tried once canceled
        EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo), std::vector<std::string>{kQuestion});
    }
    {
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::No};
        TMemoryPrintoutSink sink(*prompt);
        sink.FailuresToCome = 4; // three tries, No, one more failure, then through
        bool canceled = false;
        WritePrintoutText(sink, "abc", canceled);
        EXPECT_FALSE(canceled);
        EXPECT_EQ(sink.Text, "abc"); // delivered once, not once per try
        EXPECT_EQ(sink.WriteAttempts, 5);
        // After a No the tries start afresh: the fourth failure is only the first of the new
        // round, so no second question comes.
        EXPECT_EQ(prompt->AllTexts().size(), 1u);
    }
    {
        ScopedScriptedPrompt prompt;
        TMemoryPrintoutSink sink(*prompt);
        // One failure short of the question: the third try delivers the text and the user never
        // hears of it.
        sink.FailuresToCome = 2;
        bool canceled = false;
        WritePrintoutText(sink, "abc", canceled);
        EXPECT_EQ(sink.Text, "abc");
        EXPECT_TRUE(prompt->AllTexts().empty());
    }
}

TEST(PrintoutWriters, ASetCancelFlagSilencesEveryWriterAndAsksNothing) {
    ScopedScriptedPrompt prompt;
    TMemoryPrintoutSink sink(*prompt);
    // If a writer did try, its write would fail and lead to a question, so a missed check of the
    // flag would show in both the attempts and the prompt.
    sink.FailuresToCome = 100;
    bool canceled = true;
    TPrintoutInfo info;
    info.LinesPerPage = 60;
    std::int32_t line = 10, page = 1;
    TDisplayBuffer buffer;
    WritePrintoutText(sink, "a", canceled);
    WritePrintoutLine(sink, "a", canceled);
    WritePrintoutNewLine(sink, canceled);
    WritePrintoutInteger(sink, 1, 2, canceled);
    WritePrintoutReal(sink, 1, 5, 2, canceled);
    WritePrintoutMoney(sink, 1, 8, 2, canceled);
    WritePrintoutBuffer(sink, buffer, 10, canceled);
    WriteFontFaceCode(sink, "Arial", canceled);
    WritePrintoutOpeningCodes(false, sink, info, true, canceled);
    FinishPage(info, sink, line, page, canceled);
    EXPECT_EQ(sink.WriteAttempts, 0);
    EXPECT_TRUE(prompt->AllTexts().empty());
    EXPECT_TRUE(canceled);
    EXPECT_EQ(page, 2); // the counting still goes on
}

TEST(PrintoutWriters, TheWorkFileIsCreatedInThePrivateTempFolderWithItsOpeningCodes) {
    test::TempDir dir;
    // The work file's folder lies under this variable, so it is set before the name is made, which
    // keeps the test out of the user's own cache.
    test::ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").string());
    TFolderAndJobCombo job;
    job.Job.FilenameSuffix = "_0007";
    const std::string workFile = PrintDataFileName(job, "95307");
    TPrintoutInfo info;
    info.FontFace = "Courier New";
    ScriptedPrompt prompt;
    TPrintoutFileSink file(prompt);
    bool canceled = false;
    OpenPrintoutFile(workFile, true, file, info, false, canceled);
    // The file name joins the number passed in, "_PrntData." and the job's suffix.
    EXPECT_EQ(file.Name(), (dir / "cache" / "Tarnwick" / "Temp" / "95307_PrntData._0007").string());
    WritePrintoutLine(file, "label", canceled);
    // Text may still be waiting in memory until the close, so the file is read only after it.
    file.Close(canceled);
    EXPECT_EQ(test::ReadAllBytes(file.Name()),
              Code("PERFSKIPOFF") + Code("6LPI") + Code("10CPI") + Code("LQON") + Code("BOLDON") + "label\r\n");

    OpenPrintoutFile(workFile, true, file, info, false, canceled); // a file left from before is replaced
    file.Close(canceled);
    // The five opening codes alone make 60 bytes; the "label" line, 7 bytes more, went with the
    // old file.
    EXPECT_EQ(test::ReadAllBytes(file.Name()).size(), 60u);

    const std::string name = file.Name();
    // Append keeps the 60 bytes already there and writes no opening codes again.
    file.Append(name);
    WritePrintoutText(file, "more", canceled);
    file.Close(canceled);
    EXPECT_EQ(test::ReadAllBytes(file.Name()).substr(60), "more");
}

// The work file goes to disk each time 64 KB have gathered and wholly at its close, also
// when the printout was canceled: what was written before the stop stays in the file.
TEST(PrintoutWriters, TheWorkFileIsWrittenInBlocksAndWhollyByItsClose) {
    test::TempDir dir;
    ScopedScriptedPrompt prompt;
    const std::string name = (dir / "PrntData._0007").string();
    const std::string line(100, 'x');
    // Both rounds use the same name, and Create starts the file anew, so the sizes of the second
    // round do not include the first.
    for (const bool cancel : {false, true}) {
        TPrintoutFileSink file(*prompt);
        file.Create(name);
        bool canceled = false;
        for (int i = 0; i < 1000; ++i)
            WritePrintoutLine(file, line, canceled);
        // 642 lines of 102 bytes are 65,484; the 643rd line's text makes 65,584.
        EXPECT_EQ(std::filesystem::file_size(name), 65584u);
        // Set only after the last line, so the close meets 36,416 gathered bytes with the flag
        // already up and must still write them.
        canceled = cancel;
        file.Close(canceled);
        EXPECT_EQ(std::filesystem::file_size(name), 102000u) << cancel;
    }
    EXPECT_TRUE(prompt->AllTexts().empty());
}

// A rest that cannot be written at the close gets the tries and the question of any write.
TEST(PrintoutWriters, ARestThatFailsAtTheCloseAsksWhetherToCancel) {
    test::TempDir dir;
    ScopedScriptedPrompt prompt;
    prompt->answers = {PromptAnswer::Yes};
    const std::string name = (dir / "PrntData._0007").string();
    TPrintoutFileSink file(*prompt);
    file.Create(name);
    bool canceled = false;
    // These 3,002 bytes are far below a block, so the first write to disk happens in Close, after
    // the limit is in place.
    WritePrintoutLine(file, std::string(3000, 'x'), canceled);
    // Past the size limit a write fails (EFBIG) instead of stopping the process.
    struct rlimit kept {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = kept;
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // afterwards.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The failure is reported through the prompt and the cancel flag, not by an exception.
    EXPECT_NO_THROW(file.Close(canceled));
    // The limit and the signal handling hold for the whole process, so both are put back before
    // the checks, ahead of any other file writing.
    setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(canceled);
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo), std::vector<std::string>{kQuestion});
    // The file is closed even though its rest was lost.
    EXPECT_FALSE(file.IsOpen());
}

// ---- Labels ----

class PieceMarkLabel : public ::testing::Test {
protected:
    void SetUp() override {
        info.Project = "BRIDGE";
        info.Contract = "C-17";
        info.DecimalPlaces = 2;
    }

    // Puts text into a column from its first position.
    void Put(int first, const std::string &text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            line.Put(first + static_cast<int>(i), text[i]);
    }
    // Prints one label from the fixture's columns into a fresh sink and returns its lines. The two
    // flags ask for the sequence line and for the assembly form.
    std::vector<std::string> Label(std::int32_t type, double weight, bool sequence, bool assembly) {
        TMemoryPrintoutSink sink;
        bool canceled = false;
        PrintPieceMarkLabel(sink, info, "BRENNICK STEEL", type, line, weight, sequence, assembly, canceled);
        // Checked here because Lines returns the same result whether or not the last line is
        // ended.
        EXPECT_EQ(sink.Text.substr(sink.Text.size() - 2), "\r\n");
        return Lines(sink.Text);
    }

    // Google Test builds a new fixture for each test, so columns filled by one test are not seen
    // by another.
    TDisplayBuffer line;
    TPrintoutInfo info;
    const std::string on = Code("DOUBLEON"), off = Code("DOUBLEOFF");
};

// The mark is trimmed, while the other fields keep the full width of their columns: the 14
// characters of the description are filled up to 25, the grade's 3 to 17 and the remark's 10 to
// 30. The weight stands in 10 characters with the decimals set in the info.
TEST_F(PieceMarkLabel, ACamberedPlateLabelTakesTheFieldsFromTheirColumns) {
    Put(5, "B12");
    Put(31, "PL    1/2 x 48");
    Put(57, "  5'- 4 1/2");
    Put(71, "H1234");
    Put(80, "A36");
    Put(98, "1/2");
    Put(108, "SHOP PRIME");
    Put(165, "S1");
    const std::vector<std::string> lines = Label(mtPlate, 125.5, true, false);
    const std::vector<std::string> expected = {
        "",
        "BRENNICK STEEL",
        "",
        "PIECE MARK: " + on + "B12" + off,
        "",
        "LENGTH: " + on + "  5'- 4 1/2  " + off,
        "",
        "DESCRIPTION: PL    1/2 x 48" + std::string(11, ' '),
        "GRADE: A36" + std::string(14, ' '),
        "MILL MARK: H1234   ",
        "Rem: SHOP PRIME" + std::string(20, ' '),
        "SEQUENCE: S1  ",
        "CAMBER: 1/2     ",
        "WEIGHT:    125.50 LBS.",
        "",
        "PROJECT: BRIDGE",
        "CONTRACT: C-17",
        "",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(PieceMarkLabel, LongMarksLoseTheCaptionAssembliesTheirDetailsAndBarsTheirCamber) {
    Put(5, "ABCDEFGHIJK"); // 11 characters
    Put(80, "A36");
    Put(98, "1/2"); // a bar never shows camber
    Put(165, "S1");
    const std::vector<std::string> lines = Label(mtBar, 7, false, true);
    // A label has 18 lines, the same as the full plate label, whatever is left out of it.
    ASSERT_EQ(lines.size(), 18u);
    // The 11-character mark stands without "PIECE MARK: ", but still in double width.
    EXPECT_EQ(lines[3], on + "ABCDEFGHIJK" + off);
    EXPECT_EQ(lines[5], "LENGTH: " + on + "(NO LENGTH)" + off);
    EXPECT_EQ(lines[8], "");  // no camber line, so line 9 stays empty
    EXPECT_EQ(lines[9], "");  // grade left out of an assembly label
    EXPECT_EQ(lines[12], ""); // sequence not asked
    EXPECT_EQ(lines[13], "ASSEMBLY WEIGHT:      7.00 LBS.");
    EXPECT_EQ(lines[15], "PROJECT: BRIDGE");
}

TEST_F(PieceMarkLabel, AMissingMarkShowsNoMarkInDoubleWidth) {
    Put(98, "1/2");
    const std::vector<std::string> lines = Label(mtBar, 1, false, false);
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[3], "PIECE MARK: " + on + "(NO MARK)" + off);
    // Seven of the 18 lines carry text. A camber line printed for this bar would bring the count
    // of empty ones down.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string()), 11);
}

} // namespace
} // namespace twk
