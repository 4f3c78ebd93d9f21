// The page, PDF, text-file and raw-label renderers on the fixture work files of
// tests/data/reports/renderers (made by make_fixtures.py there). PDFs are checked with the
// poppler tools; where those are missing the PDF checks are skipped.
#include "common/EventsWhile.h"
#include "common/TempDir.h"
#include "core/Files.h"
#include "FakePrinterSystem.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "platform/ui/QtEventPump.h"
#include "reports/PageRenderer.h"
#include "reports/PdfDocument.h"
#include "reports/Printers2.h"
#include "reports/PseudoCodes.h"
#include "reports/RenderDataToTextFile.h"
#include "reports/ui/TQtPrintoutPrinter.h"

#include "RendererFixtures.h"
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <zlib.h>
#include <string>
#include <thread>
#include <vector>

namespace twk {
namespace {

using test::ReadAllBytes;
using test::WriteAllBytes;

using test::Fixture;

// Work files hold a keyword as its pseudo code rather than as plain text, so the tests build their
// input through this and never spell a code out.
std::string CodeOf(const std::string &keyword) {
    return PseudoCode(keyword);
}
// The number field is nine characters wide and right-aligned: Value("CPL", 40) is the code, seven
// spaces and "40". The number must fit those nine characters, because 9 - field.size() is unsigned
// and would wrap round to a huge count for a longer one.
std::string Value(const std::string &keyword, int value) {
    std::string field = std::to_string(value);
    return CodeOf(keyword) + std::string(9 - field.size(), ' ') + field;
}
// The number after the code is the length of the name that follows it, so "Courier New" is written
// with 11 and then its 11 characters.
std::string Face(const std::string &face) { return Value("FACE", static_cast<int>(face.size())) + face; }

// Splits at line feeds and takes the carriage return off the end, so "A\r\n\r\nB" gives "A", an
// empty line and "B". A line feed at the very end of the text adds no empty line after it. Form
// feeds stay in the lines.
std::vector<std::string> TextLines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // One carriage return at most is removed. Raw label data ends its lines the other way
        // round, with line feed before carriage return, which is why those tests count line ends
        // in the bytes instead.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Counts matches that do not overlap, since the search goes on behind the match: "aa" is found
// twice in "aaaa". The piece must not be empty, or the search would find it at the same place for
// ever.
std::size_t CountApart(const std::string &text, const std::string &piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

// ---- Poppler ----

bool HavePopplerTools() {
    for (const char *tool : {"pdfinfo", "pdftotext", "pdftoppm"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return false;
    return true;
}

// A macro rather than a function because GTEST_SKIP returns from the function it stands in. It has
// to be used in the test body itself; in a helper it would leave the helper and let the test run
// on.
#define REQUIRE_POPPLER()                                                                                    \
    if (!HavePopplerTools())                                                                                 \
    GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext, pdftoppm) is not installed"

// Returns what the tool wrote to standard output. A tool that does not start or does not finish
// within 60 seconds gives an empty string. The exit code and standard error are not looked at, so
// a tool that fails shows up as missing text in the caller's checks.
std::string Run(const QString &tool, const QStringList &arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return process.readAllStandardOutput().toStdString();
}

// The field name must stand at the start of a line with its colon directly behind it, so asking
// for "Pages" is not answered by the "Page size" line. A field that is not listed gives an empty
// string.
std::string PdfInfo(const std::string &pdf, const std::string &field) {
    for (const std::string &line : TextLines(Run("pdfinfo", {QString::fromStdString(pdf)})))
        if (line.rfind(field + ":", 0) == 0) {
            // pdfinfo pads the names with spaces to line the values up; the search starts just
            // behind the colon and skips that padding.
            const std::size_t start = line.find_first_not_of(' ', field.size() + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    return {};
}

// A firstPage of 0 takes the whole document, and lastPage counts only when firstPage is given. The
// layout option keeps the columns and runs of characters as they stand on the page, which the row
// checks depend on.
std::string PdfText(const std::string &pdf, int firstPage = 0, int lastPage = 0) {
    QStringList arguments{"-layout"};
    if (firstPage > 0)
        arguments << "-f" << QString::number(firstPage) << "-l" << QString::number(lastPage);
    // The lone dash makes pdftotext write to standard output, where Run collects it.
    arguments << QString::fromStdString(pdf) << "-";
    return Run("pdftotext", arguments);
}

// The bytes of a zlib stream (windowBits 15) or a gzip file (31); empty when damaged.
std::string Inflate(const std::string &packed, int windowBits) {
    std::string bytes;
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK)
        return {};
    // zlib declares its input pointer without const by default, though inflate only reads from it.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    char out[1 << 14];
    int rc = Z_OK;
    // Unpacks in pieces of 16 KiB for as long as zlib reports progress. Input that breaks off
    // early ends the loop too, since inflate then reports an error instead of Z_OK.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(out);
        z.avail_out = sizeof out;
        rc = inflate(&z, Z_NO_FLUSH);
        // Appended before the result is judged, because the call that reports the end of the
        // stream can also deliver its last bytes.
        bytes.append(out, sizeof out - z.avail_out);
    }
    inflateEnd(&z);
    // Without a proper end of stream the bytes unpacked so far are dropped, so a caller never
    // compares half a stream.
    return rc == Z_STREAM_END ? bytes : std::string();
}

// The drawing operators of every page, inflated, in page order, each page after a line
// "% page N". Everything else in the file (dates, fonts, object offsets) is left out.
std::string PdfPageContents(const std::string &pdf) {
    std::string pages;
    int page = 0;
    for (std::size_t at = pdf.find("/Contents "); at != std::string::npos; at = pdf.find("/Contents ", at + 1)) {
        // Takes the object number out of a reference such as "/Contents 12 0 R": the 10 is the
        // length of "/Contents ", and the number runs up to the next space, here "12".
        const std::string object = pdf.substr(at + 10, pdf.find(' ', at + 10) - (at + 10));
        // The line feed in front keeps object 2 from being found inside "12 0 obj".
        const std::size_t start = pdf.find("\n" + object + " 0 obj");
        const std::size_t stream = pdf.find("stream\n", start);
        const std::size_t end = pdf.find("endstream", stream);
        // A find that starts from npos gives npos again, so a missing object is noticed here as
        // well. The text returned then fails the comparison and names the object.
        if (start == std::string::npos || stream == std::string::npos || end == std::string::npos)
            return "unreadable page " + object;
        // The 7 is the length of "stream\n". Bytes left between the compressed data and
        // "endstream" do not matter, because inflate stops at the end of its own stream. A damaged
        // stream leaves the page line with nothing after it.
        pages += "% page " + std::to_string(++page) + "\n" + Inflate(pdf.substr(stream + 7, end - stream - 7), 15);
    }
    return pages;
}

// The first page as pixels (RGB rows) at the resolution given.
struct TImage {
    int Width = 0, Height = 0;
    std::string Rgb;
    // Three bytes per pixel and no padding between rows: in an image 850 wide, pixel (1, 2) starts
    // at byte 3 * (2 * 850 + 1) = 5103. The position is not checked against the size, and the
    // pointer holds only while Rgb is unchanged.
    const unsigned char *At(int x, int y) const {
        return reinterpret_cast<const unsigned char *>(Rgb.data()) + 3 * (static_cast<std::size_t>(y) * Width + x);
    }
};

// With -singlefile pdftoppm writes prefix.ppm without a page number in the name, so the file can
// be read back under a known name. The header is parsed as text and the rest is kept as raw bytes.
TImage FirstPageImage(const std::string &pdf, const std::string &prefix, int dpi) {
    Run("pdftoppm", {"-r", QString::number(dpi), "-f", "1", "-l", "1", "-singlefile", QString::fromStdString(pdf),
                     QString::fromStdString(prefix)});
    const std::string ppm = ReadAllBytes(prefix + ".ppm");
    TImage image;
    std::istringstream in(ppm);
    std::string magic;
    int maxValue = 0;
    in >> magic >> image.Width >> image.Height >> maxValue;
    // Exactly one whitespace byte parts the header from the pixels. Skipping whitespace in general
    // could swallow the first pixel bytes, which may happen to have the value of a space or line
    // feed.
    in.get();
    image.Rgb = ppm.substr(static_cast<std::size_t>(in.tellg()));
    EXPECT_EQ(magic, "P6");
    // Also confirms one byte per colour channel, which At relies on; two bytes per channel would
    // double the length.
    EXPECT_EQ(image.Rgb.size(), static_cast<std::size_t>(3 * image.Width * image.Height));
    return image;
}

// The longest run of dark pixels in one row between rows top and bottom.
int LongestDarkRun(const TImage &image, int top, int bottom) {
    // The row at top is included and the one at bottom is not; bottom must not go beyond the image
    // height, as At does not check.
    int longest = 0;
    for (int y = top; y < bottom; ++y) {
        int run = 0;
        for (int x = 0; x < image.Width; ++x) {
            const unsigned char *p = image.At(x, y);
            // Dark means that the three channels average below 160 of 255. Grey edge pixels of a
            // thin line therefore still count, and so does pure red, with an average of 85. One
            // lighter pixel starts the run again at 0.
            run = (p[0] + p[1] + p[2]) / 3 < 160 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// Lines of the text that consist of asterisks only, by their lengths.
std::vector<std::size_t> StarRows(const std::string &text) {
    std::vector<std::size_t> rows;
    for (const std::string &line : TextLines(text)) {
        // pdftotext ends a page with a form feed, which lands at the start of the next page's
        // first line; without skipping it, a star row there would be missed.
        const std::size_t first = line.find_first_not_of(" \f");
        if (first == std::string::npos)
            continue;
        const std::size_t last = line.find_last_not_of(" \f");
        const std::string row = line.substr(first, last - first + 1);
        // The blanks around the row are already cut off, so "  ****" counts as 4, while a row with
        // a blank or another character between its stars is left out.
        if (row.find_first_not_of('*') == std::string::npos)
            rows.push_back(row.size());
    }
    return rows;
}

// Stands in for whoever watches a rendering: its Abort, and the events it lets through.
class FormRendering : public TRenderProgress {
public:
    bool aborted = false;
    bool Aborted() override { return aborted; }
    // Runs the Qt events that are waiting, so a timer set up by a test can fire in the middle of a
    // rendering and set aborted.
    void LetEventsThrough() override { ProcessPendingEvents(); }
};

class Renderers : public ::testing::Test {
protected:
    // Drops the fitted fonts kept from earlier tests, so that a test does not depend on which ones
    // ran before it.
    void SetUp() override { ClearFontFitCache(); }
    FormRendering rendering;
    TMarginsPixels margins; // as the print dialog converts them
    std::string Path(const std::string &name) { return (dir / name).string(); }
    // Writes the bytes under one fixed name in the test's directory and returns the path. A second
    // call in the same test overwrites the first file, so a test that needs two contents must
    // finish with one before making the other.
    std::string WorkFile(const std::string &bytes) {
        const std::string name = Path("PrntData._0001");
        WriteAllBytes(name, bytes);
        return name;
    }
    // The document as a print dialog leaves it: margins at 200 pixels per inch and the
    // report font fitted.
    void PrepareForPdf(TPdfDocument &document, int linesPerInch, int charsPerLine) {
        // The margins have to be converted first, because the fit on the next line takes them to
        // work out the room for the text.
        MarginsInchesToPdfPixels(document, MarginsInInches, margins);
        FitPdfFontToPage(document, TReportFont{}, linesPerInch, charsPerLine, 0, ExtraPixelsBetweenLines,
                         margins);
    }

    test::TempDir dir;
    ScopedScriptedPrompt prompt;
};

// ---- Text file ----

TEST_F(Renderers, TextFileIsTheReportWithoutCodesByteForByte) {
    const std::string output = Path("Printout.Txt");
    EXPECT_EQ(RenderWorkFileToTextFile(Fixture("report/work.txt"), output, false),
              "The printout data has been written to " + output + ".");
    const std::string text = ReadAllBytes(output);
    EXPECT_EQ(text, ReadAllBytes(Fixture("report/expected.txt")));
    EXPECT_EQ(text.find('\x1B'), std::string::npos);
    // Both pages padded by the writers, the double-width title lines as wide as the others.
    const std::vector<std::string> lines = TextLines(text);
    // An assertion, not an expectation, because the loop below reads lines up to index 12.
    ASSERT_EQ(lines.size(), 15u);
    for (int index : {0, 1, 3, 12})
        EXPECT_EQ(lines[index].size(), 164u) << index;
}

TEST_F(Renderers, TextFileAppendsOnlyToAnExistingFile) {
    const std::string output = Path("Printout.Txt");
    const std::string expected = ReadAllBytes(Fixture("report/expected.txt"));
    // Append with no file yet: written.
    EXPECT_EQ(RenderWorkFileToTextFile(Fixture("report/work.txt"), output, true),
              "The printout data has been written to " + output + ".");
    // The second call finds the file made by the first, and the message tells the user which of
    // the two happened.
    EXPECT_EQ(RenderWorkFileToTextFile(Fixture("report/work.txt"), output, true),
              "The printout data has been appended to the existing " + output + " file.");
    // The two reports follow each other directly, with nothing put between them.
    EXPECT_EQ(ReadAllBytes(output), expected + expected);
    // Without append the file is replaced.
    RenderWorkFileToTextFile(Fixture("report/work.txt"), output, false);
    EXPECT_EQ(ReadAllBytes(output), expected);
}

TEST_F(Renderers, TextFileOfLabelsHasNoLabelCodes) {
    const std::string output = Path("Labels.Txt");
    RenderWorkFileToTextFile(Fixture("labels/work.txt"), output, false);
    const std::string text = ReadAllBytes(output);
    EXPECT_EQ(text, ReadAllBytes(Fixture("labels/expected.txt")));
    // A code that is not recognised would show up in the text as its keyword.
    for (const char *keyword : {"PERFSKIPOFF", "6LPI", "10CPI", "LQON", "BOLDON", "DOUBLEON", "DOUBLEOFF"})
        EXPECT_EQ(text.find(keyword), std::string::npos) << keyword;
    // In the raw output the mark B12 stands between double-width codes; here they vanish without
    // leaving blanks in their place.
    EXPECT_EQ(TextLines(text)[3], "PIECE MARK: B12");
}

TEST_F(Renderers, TextFileThatCannotBeReadRaisesAndLeavesTheOutput) {
    const std::string output = Path("Printout.Txt");
    WriteAllBytes(output, "earlier");
    // The earlier output survives only if the work file is opened before the output is replaced,
    // an order the renderer has to keep.
    EXPECT_THROW(RenderWorkFileToTextFile(Path("missing"), output, false), TwkError);
    EXPECT_EQ(ReadAllBytes(output), "earlier");
}

// ---- Raw labels ----

class RawLabels : public Renderers {
protected:
    void SetUp() override {
        Renderers::SetUp();
        auto owned = std::make_unique<test::FakeRawSpooler>();
        // The plain pointer is taken before ownership moves to the printers; the tests use it to
        // set failures and to read what was sent.
        spooler = owned.get();
        // The spooler installed until now is kept so that TearDown can put it back.
        previous = printers.InstallRawPrintSpooler(std::move(owned));
    }
    void TearDown() override {
        // From here on the fake is no longer installed, so spooler must not be used after this.
        printers.InstallRawPrintSpooler(std::move(previous));
        Renderers::TearDown();
    }
    test::FakePrinters printers{{test::PrinterNamed("Epson LQ-590")}, "Epson LQ-590"};
    test::FakeRawSpooler *spooler = nullptr;
    std::unique_ptr<TRawPrintSpooler> previous;
};

TEST_F(RawLabels, LabelsGoRawByteForByteOneJobPerCopy) {
    const std::string expected = ReadAllBytes(Fixture("labels/expected.raw"));
    SendWorkFileLabelsRaw(printers, Fixture("labels/work.txt"), "", 1, rendering);
    EXPECT_EQ(spooler->Jobs, 1);
    EXPECT_TRUE(spooler->Closed);
    EXPECT_EQ(spooler->Bytes, expected);
    // PERFSKIPOFF, 6LPI, 10CPI, LQON, BOLDON, then the first (empty) line's end.
    EXPECT_EQ(spooler->Bytes.substr(0, 13), std::string("\x1B\x4F\x1B\x32\x1B\x50\x1B\x78\x01\x1B\x45\x0A\x0D", 13));
    // Line ends are counted as line feed followed by carriage return, the order in which the
    // labels send them.
    EXPECT_EQ(CountApart(spooler->Bytes, "\x0A\x0D"), 36u); // two labels of 18 lines
    // The literal is split because a hex escape takes in all hex digits that follow, and "B12"
    // consists of them. The bytes 0E and 14 switch double width on and off around the mark.
    EXPECT_NE(spooler->Bytes.find("PIECE MARK: \x0E" "B12\x14\x0A\x0D"), std::string::npos);
    // The long mark starts right behind a carriage return, at the beginning of its line and
    // without the "PIECE MARK: " in front. This is why the next check finds those words once in
    // two labels.
    EXPECT_NE(spooler->Bytes.find("\x0D\x0E" "LONGMARK1234\x14\x0A\x0D"), std::string::npos);
    EXPECT_EQ(CountApart(spooler->Bytes, "PIECE MARK"), 1u);

    // Only the bytes are cleared. The job count runs on, so the two copies below bring it from 1
    // to 3.
    spooler->Bytes.clear();
    SendWorkFileLabelsRaw(printers, Fixture("labels/work.txt"), "Labels", 2, rendering);
    EXPECT_EQ(spooler->Jobs, 3);
    EXPECT_EQ(spooler->Document, "Labels");
    EXPECT_EQ(spooler->Bytes, expected + expected);
}

TEST_F(RawLabels, AJobThatDoesNotOpenOrAWriteRefusedStopsTheLabels) {
    spooler->OpenFails = true;
    try {
        SendWorkFileLabelsRaw(printers, Fixture("labels/work.txt"), "", 2, rendering);
        FAIL() << "no error";
    } catch (const TwkError &error) {
        // The message holds the system's error number, an empty line and the system's text for it.
        EXPECT_EQ(error.message(), "Error: 1030\r\n\r\nThe printer or class does not exist.");
    }
    // A job that did not open is not counted, and the second copy is not tried either.
    EXPECT_EQ(spooler->Jobs, 0);

    spooler->OpenFails = false;
    // Now the job opens and the first write fails: the error must still reach the caller, but with
    // the job closed behind it.
    spooler->WriteFails = true;
    EXPECT_THROW(SendWorkFileLabelsRaw(printers, Fixture("labels/work.txt"), "", 2, rendering), TwkError);
    EXPECT_EQ(spooler->Jobs, 1); // the second copy is never started
    EXPECT_TRUE(spooler->Closed);
    EXPECT_FALSE(printers.RawPrinterJobOpen());
}

// An Abort while the first copy is sent (at its first event moment, 16 lines in): that
// copy's job is withdrawn, never ended, and no second copy is started.
TEST_F(RawLabels, AnAbortWithdrawsTheJobUnderWay) {
    class AbortAtFirstEvent : public TRenderProgress {
    public:
        bool aborted = false;
        bool Aborted() override { return aborted; }
        // Sets the flag from inside the event call, as a click on Abort would, so the sender has
        // to ask Aborted again after letting events through.
        void LetEventsThrough() override { aborted = true; }
    } abort;
    SendWorkFileLabelsRaw(printers, Fixture("labels/work.txt"), "", 2, abort);
    EXPECT_EQ(spooler->Jobs, 1);
    EXPECT_EQ(spooler->Aborts, 1);
    EXPECT_FALSE(spooler->Closed);
    EXPECT_FALSE(printers.RawPrinterJobOpen());
    // The two labels have 36 lines; the 20 after the event moment are never sent.
    EXPECT_EQ(CountApart(spooler->Bytes, "\x0A\x0D"), 16u);
    // Withdrawing a job that is no longer open asks nothing of the spooler.
    printers.AbortRawPrinterJob();
    EXPECT_EQ(spooler->Aborts, 1);
}

// ---- The page routine ----

// Records what the routine draws; letter at 200 pixels per inch.
class RecordingTarget : public TPageRenderTarget {
public:
    // One piece of text as it was drawn, with the cell width in force at that moment, since the
    // canvas may be refitted before the test looks.
    struct TDraw {
        std::int32_t X, Y;
        std::string Text;
        std::int32_t CellWidth;
        int Page;
    };
    TPrintCanvas canvas;
    bool bottomPaging = true;
    int page = 1;
    std::vector<TDraw> draws;

    RecordingTarget() {
        // With 105 at the left and 67 at the right, 1700 - 105 - 67 = 1528 pixels of the page
        // width remain for text. The tests expect lines to start at X 105 and the first line at Y
        // 50.
        Margins = {105, 50, 67, 67};
        // 200 pixels per inch both ways, and 8.5 by 11 inches at that resolution: 1700 by 2200.
        canvas.Surface = {200, 200, 1700, 2200, nullptr};
        FitFontToPage(canvas, TReportFont{}, 5, 80, 0, ExtraPixelsBetweenLines, Margins);
    }
    TPrintCanvas &Canvas() override { return canvas; }
    // Only counts; the pieces of all pages stay in one list and are told apart by their page
    // number.
    void NewPage() override { ++page; }
    bool PagesAtBottomMargin() override { return bottomPaging; }
    void FitToPage(const TReportFont &font, std::int32_t lpi, std::int32_t cpl, std::int32_t maxWidth) override {
        FitFontToPage(canvas, font, lpi, cpl, maxWidth, ExtraPixelsBetweenLines, Margins);
    }
    void FitToCharsPerInch(const TReportFont &font, std::int32_t lpi, std::int32_t cpi) override {
        FitFontToCharsPerInch(canvas, font, lpi, cpi, ExtraPixelsBetweenLines, Margins);
    }
    // The width returned is the number of characters times the cell width, and the page routine
    // places the next piece of the line by it. Fixed cells make the positions easy to work out in
    // the tests.
    std::int32_t DrawText(std::int32_t x, std::int32_t y, const std::string &text) override {
        draws.push_back({x, y, text, canvas.CellWidth, page});
        return static_cast<std::int32_t>(text.size()) * canvas.CellWidth;
    }
};

class PageRoutine : public Renderers {
protected:
    void SetUp() override {
        Renderers::SetUp();
        target.FitToPage(TReportFont{}, 5, 80, 0); // as BeginPrintout leaves the canvas
    }
    // Starts from a fresh drawing state on each call, so no colour, underline or position carries
    // over from another work file.
    void Render(const std::string &bytes) {
        TPageDrawingState state;
        RenderWorkFilePages(WorkFile(bytes), target, state, 0, rendering);
    }
    RecordingTarget target;
};

TEST_F(PageRoutine, ACodeInsideALineRefitsTheRestOfTheLine) {
    Render("AB" + Value("CPL", 40) + "CD" + Value("CPI", 5) + "EF\r\nG\r\n");
    ASSERT_EQ(target.draws.size(), 4u);
    // 80 characters in 1,528 pixels are 19 each; 40 take 38; 5 per inch at 200 take 40.
    EXPECT_EQ(target.draws[0].X, 105);
    EXPECT_EQ(target.draws[0].CellWidth, 19);
    // The second piece starts where the first ended: 105 + 2 * 19 = 143. The third follows at 143
    // + 2 * 38 = 219.
    EXPECT_EQ(target.draws[1].X, 105 + 2 * 19);
    EXPECT_EQ(target.draws[1].CellWidth, 38);
    EXPECT_EQ(target.draws[2].X, 105 + 2 * 19 + 2 * 38);
    EXPECT_EQ(target.draws[2].CellWidth, 40);
    EXPECT_EQ(target.draws[3].X, 105);
    EXPECT_EQ(target.draws[3].Y, 50 + target.canvas.CellHeight + ExtraPixelsBetweenLines);
}

TEST_F(PageRoutine, NewPageStartsAPageOnlyBelowTheTopAndFillerIsNeverDrawn) {
    // The first code comes at the top of page 1 and must not make an empty page; the second comes
    // below text and must start page 2. The 10 covers exactly the ten letters of FILLERWORD.
    Render(CodeOf("NEWPAGE") + "TOP\r\n\r\nNEXT\r\n" + CodeOf("NEWPAGE") + Value("IGNRIFPRINT", 10) +
           "FILLERWORD" + "SHOWN\r\n");
    // TOP, NEXT and SHOWN; the empty line moves down but draws nothing.
    ASSERT_EQ(target.draws.size(), 3u);
    EXPECT_EQ(target.draws[0].Page, 1);
    EXPECT_EQ(target.draws[0].Y, 50);
    EXPECT_EQ(target.draws[2].Page, 2);
    EXPECT_EQ(target.draws[2].Text, "SHOWN");
    // At the left margin, so the filler takes up no width either.
    EXPECT_EQ(target.draws[2].X, 105);
    EXPECT_EQ(target.draws[2].Y, 50);
}

TEST_F(PageRoutine, TheBottomMarginPagesUnlessThePrinterIsTextOnly) {
    std::string bytes;
    // At 5 lines per inch a line takes 40 pixels, so 70 lines need 2800, more than the 2200 of one
    // page but less than two pages.
    for (int line = 0; line < 70; ++line)
        bytes += "X\r\n";
    Render(bytes);
    EXPECT_EQ(target.page, 2);
    const auto first = std::find_if(target.draws.begin(), target.draws.end(),
                                    [](const RecordingTarget::TDraw &draw) { return draw.Page == 2; });
    // Must stop the test here if nothing was drawn on page 2, as the iterator is read next.
    ASSERT_NE(first, target.draws.end());
    EXPECT_EQ(first->Y, 50);
    // The position of the first piece on page 2 equals the number of pieces drawn on page 1.
    EXPECT_GT(first - target.draws.begin(), 40); // a page holds dozens of lines at 5 per inch

    // The same lines on a target that does not page at the bottom margin all stay on page 1.
    RecordingTarget continuous;
    continuous.bottomPaging = false;
    TPageDrawingState state;
    RenderWorkFilePages(WorkFile(bytes), continuous, state, 0, rendering);
    EXPECT_EQ(continuous.page, 1);
    EXPECT_EQ(continuous.draws.size(), 70u);
}

TEST_F(PageRoutine, AnAbortStopsAfterThePieceUnderWay) {
    class AbortingTarget : public RecordingTarget {
    public:
        explicit AbortingTarget(FormRendering &rendering) : rendering_(rendering) {}
        std::int32_t DrawText(std::int32_t x, std::int32_t y, const std::string &text) override {
            // The flag is raised before the piece is recorded, so STOP itself still has to appear
            // in the list.
            if (text == "STOP")
                rendering_.aborted = true;
            return RecordingTarget::DrawText(x, y, text);
        }

    private:
        FormRendering &rendering_;
    } aborting(rendering);
    TPageDrawingState state;
    // The underline code splits the second line into two pieces. B therefore shows whether the
    // routine stops within a line and not merely before the next one.
    RenderWorkFilePages(WorkFile("A\r\nSTOP" + CodeOf("UNDON") + "B\r\nC\r\n"), aborting, state, 0,
                        rendering);
    ASSERT_EQ(aborting.draws.size(), 2u);
    EXPECT_EQ(aborting.draws[1].Text, "STOP");
}

// ---- PDF ----

TEST_F(Renderers, PdfOfTheReportShowsNoCodesAndDrawsDoubleWidthRowsOnce) {
    REQUIRE_POPPLER();
    // The page size is in points, 72 to the inch: 612 by 792 is 8.5 by 11 inches.
    TPdfDocument document(612, 792);
    PrepareForPdf(document, 6, 164);
    const std::string pdf = Path("TWK.Pdf");
    RenderWorkFileToPdf(document, Fixture("report/work.txt"), pdf, margins, 0, rendering);
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "2");
    EXPECT_EQ(PdfInfo(pdf, "Page size").substr(0, 16), "612 x 792 pts (l");
    const std::string text = PdfText(pdf);
    // Courier is in the list because the face name follows its code as plain characters and would
    // be printed if the code's length were not honoured.
    for (const char *keyword : {"FACE", "IGNRIFPRINT", "NEWPAGE", "CPL", "COLOR", "WEIGHT", "LPI", "UNDON",
                                "FILLERWORD", "Courier"})
        EXPECT_EQ(text.find(keyword), std::string::npos) << keyword;
    EXPECT_NE(text.find("VISIBLE"), std::string::npos);
    EXPECT_NE(text.find("SECOND PAGE"), std::string::npos);
    // A double-width row holds half as many characters, 164 / 2 = 82. A row drawn twice would add
    // an entry or change a length.
    EXPECT_EQ(StarRows(text), (std::vector<std::size_t>{82, 82, 82}));
}

TEST_F(Renderers, PdfOfAWideReportIsLandscapeLetter) {
    REQUIRE_POPPLER();
    TPdfDocument document(792, 612);
    PrepareForPdf(document, 6, 202);
    const std::string pdf = Path("Wide.Pdf");
    // The line fills all 202 columns, so the checks below show that it is neither wrapped nor cut
    // off.
    RenderWorkFileToPdf(document, WorkFile(Value("CPL", 202) + std::string(202, 'W') + "\r\n"), pdf, margins,
                        0, rendering);
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "1");
    EXPECT_EQ(PdfInfo(pdf, "Page size").substr(0, 13), "792 x 612 pts");
    EXPECT_NE(PdfText(pdf).find(std::string(202, 'W')), std::string::npos);
}

TEST_F(Renderers, PdfStartingWithNewPageHasNoEmptyFirstPage) {
    REQUIRE_POPPLER();
    TPdfDocument document(612, 792);
    PrepareForPdf(document, 6, 80);
    const std::string pdf = Path("TWK.Pdf");
    RenderWorkFileToPdf(document,
                        WorkFile(CodeOf("NEWPAGE") + "FIRST\r\n" + CodeOf("NEWPAGE") + "SECOND\r\n"), pdf,
                        margins, 0, rendering);
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "2");
    EXPECT_NE(PdfText(pdf, 1, 1).find("FIRST"), std::string::npos);
}

TEST_F(Renderers, PdfPixelsShowColourAndUnderline) {
    REQUIRE_POPPLER();
    TPdfDocument document(612, 792);
    PrepareForPdf(document, 5, 80);
    // Colons leave gaps between them, so a long dark run can only come from an underline.
    const std::string colons(20, ':');
    const std::string pdf = Path("TWK.Pdf");
    // Lines of 40 pixels at 200 per inch from the top margin of 50: line 3 spans 130 to 170,
    // line 5 spans 210 to 250, halved at 100 per inch.
    RenderWorkFileToPdf(document,
                        WorkFile(Face("Courier New") + Value("LPI", 5) + Value("CPL", 80) +
                                 Value("COLOR", 255) + "RRRRRRRRRR" + Value("COLOR", 0) + "\r\n\r\n" +
                                 CodeOf("UNDON") + colons + CodeOf("UNDOFF") + "\r\n\r\n" + colons + "\r\n"),
                        pdf, margins, 0, rendering);
    const TImage image = FirstPageImage(pdf, Path("page"), 100);
    ASSERT_EQ(image.Width, 850);
    int red = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const unsigned char *p = image.At(x, y);
            // Counts clearly red pixels; the comparison adds 1 or 0. COLOR 255 must come out red,
            // which means the lowest byte of the number is the red part.
            red += p[0] > 180 && p[1] < 90 && p[2] < 90;
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(LongestDarkRun(image, 65, 85), 120);  // the underline under 20 colons of 9.5 pixels
    EXPECT_LT(LongestDarkRun(image, 105, 125), 10); // colons alone
}

TEST_F(Renderers, AnAbortedPdfKeepsThePagesDrawnSoFar) {
    REQUIRE_POPPLER();
    std::string bytes;
    for (int page = 1; page <= 3; ++page) {
        // Pages 2 and 3 begin with the code; page 1 needs none.
        bytes += page > 1 ? CodeOf("NEWPAGE") : std::string();
        for (int line = 0; line < 20; ++line)
            bytes += "PAGE " + std::to_string(page) + "\r\n";
    }
    TPdfDocument document(612, 792);
    PrepareForPdf(document, 6, 80);
    const std::string pdf = Path("TWK.Pdf");
    // Abort once the second page has begun, as events are let through every 16 lines.
    QTimer abort;
    QObject::connect(&abort, &QTimer::timeout, [&] {
        if (document.PageCount() >= 2)
            rendering.aborted = true;
    });
    abort.start(0);
    RenderWorkFileToPdf(document, WorkFile(bytes), pdf, margins, 0, rendering);
    abort.stop();
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "2");
    const std::string text = PdfText(pdf);
    // All 20 lines of the page finished before the abort must be there.
    EXPECT_EQ(CountApart(text, "PAGE 1"), 20u);
    EXPECT_NE(text.find("PAGE 2"), std::string::npos);
    EXPECT_EQ(text.find("PAGE 3"), std::string::npos);
}

// An Abort at the start of page 2 and 24 lines into it: the PDF is saved with the pages
// begun so far, as Abort always left it.
TEST_F(Renderers, AbortOfThePdfAtAPageBoundaryAndInsideAPage) {
    REQUIRE_POPPLER();
    class AbortedAt : public TRenderProgress {
    public:
        int momentOnPage2 = 0; // 0: as page 2 starts; n: at the n-th event moment on it
        bool aborted = false;
        bool Aborted() override { return aborted; }
        // Told as a page starts, before its lines are drawn, so an abort set here leaves page 2
        // begun but empty.
        void ShowPage(std::int32_t page, std::int32_t) override {
            page_ = page;
            if (page == 2 && momentOnPage2 == 0)
                aborted = true;
        }
        void LetEventsThrough() override {
            // Moments are counted only while page 2 is under way. The count is at least 1 when
            // compared, so a momentOnPage2 of 0 never matches here and is left to ShowPage.
            if (page_ == 2 && ++moments_ == momentOnPage2)
                aborted = true;
        }

    private:
        std::int32_t page_ = 0;
        int moments_ = 0;
    };
    std::string bytes;
    for (int page = 1; page <= 3; ++page) {
        bytes += page > 1 ? CodeOf("NEWPAGE") : std::string();
        for (int line = 1; line <= 40; ++line)
            bytes += "PAGE " + std::to_string(page) + " LINE " + std::to_string(line) + "\r\n";
    }
    const std::string workFile = WorkFile(bytes);
    for (const int moment : {0, 2}) {
        SCOPED_TRACE(moment);
        // A new document for each case, as the pages already drawn belong to the document.
        TPdfDocument document(612, 792);
        PrepareForPdf(document, 6, 80);
        AbortedAt abort;
        abort.momentOnPage2 = moment;
        const std::string pdf = Path("Aborted.Pdf");
        RenderWorkFileToPdf(document, workFile, pdf, margins, 0, abort);
        EXPECT_EQ(PdfInfo(pdf, "Pages"), "2");
        const std::string text = PdfText(pdf);
        EXPECT_EQ(CountApart(text, "PAGE 1 LINE"), 40u);
        // Events are let through every 16 lines: the second moment on page 2 follows its line 24.
        EXPECT_EQ(CountApart(text, "PAGE 2 LINE"), moment == 0 ? 0u : 24u);
        EXPECT_EQ(text.find("PAGE 3"), std::string::npos);
    }
}

// The pages drawn, operator for operator, as they were before the renderer was made faster:
// a nested report with its plate pictures, the fixture report with its colours, underlines
// and double-width rows, and text on a brush colour, turned, struck out and in italics.
TEST_F(Renderers, PdfPagesAreDrawnAsBefore) {
    // Each setting is taken back right after the words it is meant for, so a difference points to
    // one of them; the weight comes last and stays on. 65535 has its two lowest bytes full, red
    // and green, which makes yellow, and 16777215 has all three, white.
    const std::string special = Face("Courier New") + Value("LPI", 6) + Value("CPL", 80) + "PLAIN " +
                                Value("BRUSHCOLOR", 65535) + "ON YELLOW" + Value("BRUSHCOLOR", 16777215) +
                                "\r\n" + Value("ESCPMNT", 900) + "UP" + Value("ESCPMNT", 0) +
                                CodeOf("ITALICSON") + "SLANTED" + CodeOf("ITALICSOFF") + CodeOf("STRKOUTON") +
                                "STRUCK" + CodeOf("STRKOUTOFF") + Value("WEIGHT", 700) + "BOLD\r\n";
    const struct {
        std::string work, golden;
    } cases[] = {
        {std::string(TWK_TEST_DATA_DIR) + "/reports/nested-plate-scales/expected.work",
         "nested-plate-scales/expected-pdf-pages.txt.gz"},
        {Fixture("report/work.txt"), "renderers/report/expected-pdf-pages.txt"},
        {WorkFile(special), "renderers/special/expected-pdf-pages.txt"},
    };
    for (const auto &c : cases) {
        // Each case fits its fonts anew, so the result does not depend on the order of the cases.
        ClearFontFitCache();
        TPdfDocument document(612, 792);
        PrepareForPdf(document, 5, 164);
        const std::string pdf = Path("Pages.Pdf");
        RenderWorkFileToPdf(document, c.work, pdf, margins, 0, rendering);
        std::string expected = ReadAllBytes(std::string(TWK_TEST_DATA_DIR) + "/reports/" + c.golden);
        // The largest expected output is kept packed; 31 makes Inflate read the gzip format.
        if (c.golden.ends_with(".gz"))
            expected = Inflate(expected, 31);
        // Inflate gives an empty string for a damaged file, which must not be reported as a
        // difference in the drawing.
        ASSERT_FALSE(expected.empty()) << c.golden;
        // Told by the first difference: gtest's diff of megabytes of page text takes minutes.
        const std::string contents = PdfPageContents(ReadAllBytes(pdf));
        // Counts the leading bytes that agree. Where one text is the beginning of the other, this
        // is the length of the shorter one, so the excerpt shown below always starts within the
        // contents.
        const std::size_t same = static_cast<std::size_t>(
            std::mismatch(contents.begin(), contents.end(), expected.begin(), expected.end()).first -
            contents.begin());
        EXPECT_TRUE(contents == expected) << c.golden << " differs from byte " << same << ": "
                                          << contents.substr(same > 40 ? same - 40 : 0, 120);
    }
}

TEST_F(Renderers, APdfThatFailsIsNotSavedOverAnEarlierOne) {
    TPdfDocument document(612, 792);
    PrepareForPdf(document, 6, 80);
    const std::string pdf = Path("TWK.Pdf");
    WriteAllBytes(pdf, "earlier");
    try {
        RenderWorkFileToPdf(document, Path("missing"), pdf, margins, 0, rendering);
        FAIL() << "no error";
    } catch (const TwkError &error) {
        // Only the end of the message is fixed; the cause in front of it may be worded
        // differently.
        const std::string tail = "\r\n\r\nThe PDF file " + pdf + " is incomplete and has not been saved.";
        // Makes sure that some cause stands before the closing sentence, and keeps the subtraction
        // in the next line from going below zero.
        ASSERT_GT(error.message().size(), tail.size());
        EXPECT_EQ(error.message().substr(error.message().size() - tail.size()), tail);
    }
    EXPECT_EQ(ReadAllBytes(pdf), "earlier");
}

// ---- Printer pages ----

TEST_F(Renderers, PrinterDrawsEveryCollatedSetFromANewPage) {
    REQUIRE_POPPLER();
    const std::string pdf = Path("Printer.pdf");
    TPrinters none;
    TQtPrintoutPrinter printer(none, false);
    // Qt writes the printer's pages to a PDF file, so they can be checked with the same tools and
    // without a device.
    printer.Printer().setOutputFormat(QPrinter::PdfFormat);
    printer.Printer().setOutputFileName(QString::fromStdString(pdf));
    printer.Printer().setPageSize(QPageSize(QPageSize::Letter));
    // Comes after the page size is set, because the margins are converted with the metrics of the
    // printer as it then stands.
    MarginsInchesToPrinterPixels(MarginsInInches, margins, printer.MarginMetrics());
    FitPrinterFontToPage(printer.Canvas(), TReportFont{}, 6, 164, 0, ExtraPixelsBetweenLines, margins);
    PrintWorkFilePages(printer, Fixture("report/work.txt"), margins, 0, 3, rendering);
    // The job must be ended before the file is examined, as the PDF is completed only then.
    printer.EndJob();
    // Three copies of a report of two pages.
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "6");
    // In collated sets of two pages the report's first page falls on 1, 3 and 5. Copies printed
    // page by page would have its second page at 5.
    for (int page : {1, 3, 5}) {
        const std::vector<std::size_t> rows = StarRows(PdfText(pdf, page, page));
        ASSERT_FALSE(rows.empty()) << page;
        // The same row length in each set shows that the fonts are fitted again for a new copy and
        // not left as the one before ended.
        EXPECT_EQ(rows.front(), 82u) << page;
    }
    const std::string text = PdfText(pdf);
    EXPECT_EQ(text.find("FILLERWORD"), std::string::npos);
    // Once in each of the three sets.
    EXPECT_EQ(CountApart(text, "VISIBLE"), 3u);
}

} // namespace
} // namespace twk
