/*
 * Exercises a printout from its preparation to its last output, with a fake printer, fake
 * renderers and a scripted prompt standing in for the windows. The first tests call the begin and
 * finish steps directly: Begin builds a request from the fixture's settings, the test writes a
 * work file and adjusts flags, and Finish turns a status into renderer calls and an ended or
 * aborted job. The later tests drive TPrintoutRun, whose body runs on a worker thread while the
 * test thread polls it and answers the prompts it waits on. The last group draws real PDF and text
 * files in a temporary folder and reads them back. The recorded call lists are the main evidence,
 * so tests that go through several rounds clear them in between.
 */
#include "common/TempDir.h"
#include "core/Globals.h"
#include "platform/Prompt.h"
#include "platform/ScopedEnv.h"
#include "reports/PrintoutRun.h"
#include "reports/PrintoutStartFinish.h"
#include "reports/Printers2.h"
#include "reports/WorkFileRenderers.h"

#include "RunTool.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace twk {
namespace {

// A printer made of plain fields: a test sets what the code under test will read, and the steps
// that touch the job or the paper leave a word in calls, in order. SetLandscape only records, so
// portrait and the page size stay as they were, and a test can be offered landscape again after a
// Yes.
class FakePrintoutPrinter : public TPrintoutPrinter {
public:
    TPrintCanvas canvas;
    bool portrait = true, canTurn = true, canCollate = false, canCopy = false, textOnly = false, color = true;
    std::int32_t copies = 1;
    bool collationOn = false;
    std::string title;
    std::vector<std::string> calls; // "landscape", "end", "abort"
    bool endRaises = false;         // the print system refuses to end the job

    // A page of 5100 x 6600 pixels at 600 per inch is 8.5 x 11 inches, which the expected widths
    // and heights below start from.
    FakePrintoutPrinter() { canvas.Surface = {600, 600, 5100, 6600, nullptr}; }
    TPrintCanvas &Canvas() override { return canvas; }
    bool ColorOn() override { return color; }
    bool Portrait() override { return portrait; }
    bool CanChangeOrientation() override { return canTurn; }
    void SetLandscape() override { calls.push_back("landscape"); }
    std::int32_t Copies() override { return copies; }
    // Writes the same field Copies reads, so a test can see the count lowered by the begin step
    // and put back by the finish.
    void SetCopies(std::int32_t value) override { copies = value; }
    bool CanCollate() override { return canCollate; }
    bool CanCopy() override { return canCopy; }
    void SetCollation(bool on) override { collationOn = on; }
    void SetJobTitle(const std::string &value) override { title = value; }
    bool IsTextOnly() override { return textOnly; }
    // The call is recorded before the throw, so a refused job still shows its "end", and an
    // "abort" added after it would show too.
    void EndJob() override {
        calls.push_back("end");
        if (endRaises)
            throw std::runtime_error("the print system refused the job");
    }
    void AbortJob() override { calls.push_back("abort"); }
};

// Draws nothing: each render call is noted as a short text, and the flags choose what it returns
// or whether it throws. An empty calls list therefore proves that no renderer was reached.
class FakeRenderers : public TPrintoutRenderers {
public:
    bool previewPrints = false;
    bool printerRaises = false;
    bool renderingFails = false; // the renderer reports an error it has shown
    bool userAborts = false;     // the user presses Abort in the printer renderer
    std::vector<std::string> calls;

    bool Preview(const std::string &, bool labels) override {
        calls.push_back(labels ? "preview labels" : "preview");
        return previewPrints;
    }
    // The thread of the last printer rendering, kept so that a test can compare it with the thread
    // its body ran on.
    std::thread::id printerThread;

    bool RenderToPrinter(TPrintRequest &request, const std::string &, const std::string &) override {
        printerThread = std::this_thread::get_id();
        // The number after the x is the count of sets the program must draw itself, so "printer
        // x3" means three sets drawn and "printer x1" means extra copies, if there are any, are
        // left to the printer.
        calls.push_back((request.Labels ? "printer labels x" : "printer x") +
                        std::to_string(request.CollatedSetsToProduce));
        // As the printer renderer: it starts unaborted, and an Abort comes back.
        request.RenderingAborted = userAborts;
        // The abort flag above is already set when this throws, so a raising renderer leaves the
        // request marked as not aborted unless userAborts is on.
        if (printerRaises)
            throw std::runtime_error("spooler gone");
        return !renderingFails;
    }
    bool RenderToTextFile(const std::string &, const std::string &output, bool append) override {
        calls.push_back("text " + output + (append ? " append" : ""));
        return !renderingFails;
    }
    bool RenderToPdf(TPrintRequest &, const std::string &, const std::string &pdf) override {
        calls.push_back("pdf " + pdf);
        return !renderingFails;
    }
};

// The page code of the work file: the escape character and seven letters make 8 characters, padded
// with blanks to a fixed 12. No line end follows, so the first line of the new page starts right
// after the padding.
std::string NewPage() {
    std::string code = "\x1BNEWPAGE";
    code.resize(12, ' ');
    return code;
}

// pages pages of lines lines each, "PAGE p LINE l".
std::string PagedWorkFile(int pages, int lines) {
    std::string bytes;
    for (int page = 1; page <= pages; ++page) {
        // The code separates pages rather than opening each one, so 3 pages of 20 lines hold 60
        // text lines and 2 page codes.
        bytes += page > 1 ? NewPage() : std::string();
        for (int line = 1; line <= lines; ++line)
            bytes += "PAGE " + std::to_string(page) + " LINE " + std::to_string(line) + "\r\n";
    }
    return bytes;
}

// Counts matches by searching again one character after each hit, so overlapping ones count too:
// "aa" is found twice in "aaa". The pieces searched for here cannot overlap themselves, and their
// closing " LINE" keeps page 1 from matching a page 10.
std::size_t CountOf(const std::string &text, const std::string &piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// The PDF renderer that draws on the calling thread; it can hold the drawing as the second
// page starts until the run's Abort has come.
class HeldPdfRenderers : public TWorkFileRenderers {
public:
    using TWorkFileRenderers::TWorkFileRenderers;
    bool holdAtPage2 = false;
    // Raised on the thread that draws and polled on the test's thread, hence atomic.
    std::atomic<bool> held = false;
    std::thread::id pdfThread;

    bool RenderToPdf(TPrintRequest &request, const std::string &work, const std::string &pdf) override {
        pdfThread = std::this_thread::get_id();
        // The request must arrive with a progress object, since it is dereferenced for the watch
        // on the next line.
        TRenderProgress *run = request.Progress;
        Watch watch(*this, *run);
        // The base renderer now reports to the watch, which passes everything on to the run. The
        // watch is local to this call, so the run's own pointer goes back into the request before
        // returning.
        request.Progress = &watch;
        const bool rendered = TWorkFileRenderers::RenderToPdf(request, work, pdf);
        request.Progress = run;
        return rendered;
    }

private:
    // Sits between the renderer and the run's progress. Aborts and events go straight through;
    // only ShowPage adds something, the optional stop at page 2.
    class Watch : public TRenderProgress {
    public:
        Watch(HeldPdfRenderers &owner, TRenderProgress &run) : owner_(owner), run_(run) {}
        bool Aborted() override { return run_.Aborted(); }
        void LetEventsThrough() override { run_.LetEventsThrough(); }
        void ShowPage(std::int32_t page, std::int32_t pages) override {
            // Forwarded before the hold, so that by the time held is seen the run already reports
            // page 2 as its current page.
            run_.ShowPage(page, pages);
            if (page != 2 || !owner_.holdAtPage2)
                return;
            // Tells the test's thread that drawing is parked. From here the renderer waits for the
            // abort, so a progress reading taken meanwhile cannot move on to page 3.
            owner_.held = true;
            // Bounded, so that an Abort that never arrives fails the test rather than hangs it.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!run_.Aborted() && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        }

    private:
        HeldPdfRenderers &owner_;
        TRenderProgress &run_;
    };
};

class PrintoutStartFinish : public ::testing::Test {
protected:
    void SetUp() override {
        slot.Folder.WorkingDirectory = dir.str();
        slot.Job.FilenameSuffix = "_0007";
        CurrentPrintoutInfo.FontFace = "Courier New";
    }
    // A printout of the job at level 1 with the current settings, to the fakes.
    TPrintRequest &NewRequest(bool labels = false) {
        request.emplace(CurrentPrintoutInfo, slot, tag, labels, printing, *prompt);
        // Left, top, right and bottom margins at 600 per inch: 0.525 x 600 = 315, 0.25 x 600 = 150
        // and 0.335 x 600 = 201 for the last two.
        request->MarginsInPixels = {315, 150, 201, 201};
        return *request;
    }
    // Makes a new request each time, so changes to request fields such as RenderingAborted belong
    // after this call, while changes to the settings or the printer belong before it.
    void Begin(bool collate, bool labels) { BeginPrintout(NewRequest(labels), collate); }
    // Works on the request of the latest Begin or NewRequest; without one the optional is empty
    // and must not be dereferenced.
    std::int32_t Finish(std::int32_t status) { return FinishPrintout(*request, status); }
    // Puts a one-line work file where the finish step looks for it. The name comes from the slot
    // and tag, so repeated calls overwrite the same file, and the returned name lets a test check
    // whether it was deleted.
    std::string WorkFile() {
        const std::string name = PrintDataFileName(slot, tag);
        test::WriteAllBytes(name, "line\r\n");
        return name;
    }
    // Runs a report of 80 characters at 6 lines an inch whose body writes the work file,
    // answering the boxes and forms it waits on as the dialog's timer does; onWait is asked
    // at each look-in.
    std::int32_t Print(
        TPrintoutRun &run, const std::string &workFile, const std::function<void()> &onWait = [] {}) {
        CurrentPrintoutInfo.NormalWidthCharsPerLine = 80;
        CurrentPrintoutInfo.LinesPerInch = 6;
        run.SetUpPages(TPrinterMarginMetrics{600, 600, {}});
        run.Begin(false);
        // The text is captured by value because the body runs on the worker thread; the fixture
        // behind this outlives the run.
        run.StartBody([this, workFile](TPrintout &, TEventPump &) {
            test::WriteAllBytes(PrintDataFileName(slot, tag), workFile);
            return PrintoutStatusFinished;
        });
        // The body may be stopped at a question that only this thread can answer, so waiting
        // without AnswerWaiting could go on forever. When nothing was waiting, the thread yields
        // and looks again.
        while (run.BodyRunning()) {
            onWait();
            if (!run.AnswerWaiting())
                std::this_thread::yield();
        }
        return run.Finish();
    }

    // The job printed (job slot 1).
    TFolderAndJobCombo slot;
    // The settings of the printout, as its dialog leaves them.
    TPrintoutInfo CurrentPrintoutInfo;
    std::optional<TPrintRequest> request;
    test::TempDir dir;
    const std::string tag = "4711";
    // Initialised from dir, so it must stay declared after it. The cache folder then lies inside
    // the temporary folder instead of the user's own.
    test::ScopedEnv cache{"XDG_CACHE_HOME", (dir / "cache").string()};
    FakePrintoutPrinter printer;
    FakeRenderers renderers;
    TPrinters printers; // the dialogs' choice; Begin and Finish read only the printout printer
    // Holds pointers to the members above, so a test that changes printer or renderers after setup
    // still affects later requests. The PDF test clears the printer pointer here.
    TPrintServices printing{printers, &printer, &renderers};
    // The renderers that need no window, without a printer.
    HeldPdfRenderers workFileRenderers{printers};
    // Has no printer at all, so a run that uses these services shows that its route gets by
    // without one.
    TPrintServices windowless{printers, nullptr, &workFileRenderers};
    ScopedScriptedPrompt prompt;
};

// Half of 164 is 82 and half of 202 is 101. Half of 90 would be 45, so it is raised to 70, but a
// report that is itself narrower than 70 keeps its width, as 60 does.
TEST(DoubleWidth, IsHalfTheNormalWidthButNotBelowSeventy) {
    EXPECT_EQ(DoubleWidthFor(164), 82);
    EXPECT_EQ(DoubleWidthFor(90), 70);
    EXPECT_EQ(DoubleWidthFor(60), 60);
    EXPECT_EQ(DoubleWidthFor(202), 101);
}

// The printer is given all three copies only when it can both collate and copy. Otherwise the
// program draws three sets and the printer count drops to 1, so the copies are not multiplied to
// nine. Collation is switched on whenever the printer has it, even if the program draws the sets.
TEST(Copies, ThreeCollatedCopies) {
    struct Case {
        bool canCollate, canCopy;
        bool collationOn;
        std::int32_t sets, printerCopies;
    } cases[] = {
        {true, true, true, 1, 3},    // the printer collates and copies
        {true, false, true, 3, 1},   // collates but cannot copy: the program draws every copy
        {false, false, false, 3, 1}, // neither
        {false, true, false, 3, 1},  // copies but cannot collate: the program collates
    };
    for (const Case &c : cases) {
        const TCopiesDecision d = DecideCopies(3, true, c.canCollate, c.canCopy);
        EXPECT_EQ(d.SwitchCollationOn, c.collationOn) << c.canCollate << c.canCopy;
        EXPECT_EQ(d.CollatedSets, c.sets) << c.canCollate << c.canCopy;
        EXPECT_EQ(d.PrinterCopies, c.printerCopies) << c.canCollate << c.canCopy;
    }
    // Without collation a printer that can copy is enough: one set is drawn and the printer
    // repeats it three times.
    const TCopiesDecision uncollated = DecideCopies(3, false, false, true);
    EXPECT_EQ(uncollated.CollatedSets, 1);
    EXPECT_EQ(uncollated.PrinterCopies, 3);
}

TEST_F(PrintoutStartFinish, LandscapeIsOfferedOnlyForWideReportsOnNarrowPortraitPrintersUntilAnswered) {
    CurrentPrintoutInfo.NormalWidthCharsPerLine = 165;
    // Cancel is not taken as an answer: the question comes back, and the Yes that follows turns
    // the page. That makes two questions but a single "landscape".
    prompt->answers = {PromptAnswer::Cancel, PromptAnswer::Yes};
    OfferLandscapeForWideReport(NewRequest());
    ASSERT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), 2u);
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo)[0], LandscapeOfferText());
    EXPECT_EQ(printer.calls, std::vector<std::string>{"landscape"});

    printer.calls.clear();
    prompt->records.clear();
    // A No settles the matter after one question and leaves the printer alone.
    prompt->answers = {PromptAnswer::No};
    OfferLandscapeForWideReport(NewRequest());
    EXPECT_EQ(prompt->records.size(), 1u);
    EXPECT_TRUE(printer.calls.empty());

    prompt->records.clear();
    // From here each case removes one condition and must ask nothing: 164 characters is just below
    // the limit of 165, a PDF has no printer to turn, and a page of 5400 pixels at 600 per inch is
    // too wide to count as narrow.
    CurrentPrintoutInfo.NormalWidthCharsPerLine = 164;
    OfferLandscapeForWideReport(NewRequest());
    CurrentPrintoutInfo.NormalWidthCharsPerLine = 165;
    CurrentPrintoutInfo.ReportRedirectToPDF = true;
    OfferLandscapeForWideReport(NewRequest());
    CurrentPrintoutInfo.ReportRedirectToPDF = false;
    printer.canvas.Surface.PageWidth = 5400; // 9 inches
    OfferLandscapeForWideReport(NewRequest());
    EXPECT_TRUE(prompt->records.empty());
}

TEST(LandscapeText, JoinsItsPiecesWithBlankLines) {
    EXPECT_EQ(LandscapeOfferText(),
              "This is a very wide report, and the font size will thus be fairly small in order to fit the "
              "required columns across the page.\r\n\r\nYour printer is currently set for Portrait (normal) "
              "mode.  Switching to Landscape (sideways) mode will allow a bigger font to be used, thus making "
              "this report easier to read.\r\n\r\nWould you like Landscape mode to be used?");
}

TEST_F(PrintoutStartFinish, PrinterPageMetricsLeaveOutTheMargins) {
    printer.color = false;
    SetUpPrinterPageMetrics(NewRequest());
    EXPECT_EQ(CurrentPrintoutInfo.PrinterXRes, 600);
    // 5100 - 315 - 201 leaves 4584 pixels across, and the height below is 6600 - 150 - 201 = 6249.
    EXPECT_EQ(CurrentPrintoutInfo.PrinterPageWidthMinusMargins, 5100 - 315 - 201);
    EXPECT_EQ(CurrentPrintoutInfo.PrinterPageHeightMinusMargins, 6600 - 150 - 201);
    EXPECT_FALSE(CurrentPrintoutInfo.UseColor);

    // A landscape letter page in points. At 72 points and 200 pixels per inch, 792 points become
    // 11 x 200 = 2200 pixels and 612 become 8.5 x 200 = 1700.
    TPdfDocument document(792, 612);
    TMarginsPixels pdfMargins;
    MarginsInchesToPdfPixels(document, MarginsInInches, pdfMargins);
    SetUpPdfPageMetrics(CurrentPrintoutInfo, document, pdfMargins);
    EXPECT_EQ(CurrentPrintoutInfo.PrinterXRes, 200);
    // The inch margins at 200 per inch are 0.525 x 200 = 105 on the left and 0.335 x 200 = 67 on
    // the right, leaving 2028.
    EXPECT_EQ(CurrentPrintoutInfo.PrinterPageWidthMinusMargins, 2200 - 105 - 67);
    EXPECT_EQ(CurrentPrintoutInfo.PrinterPageHeightMinusMargins, 1700 - 50 - 67);
    // The monochrome printer had switched color off above, so this shows that the PDF setup sets
    // it again rather than leaving the old value.
    EXPECT_TRUE(CurrentPrintoutInfo.UseColor);
}

TEST_F(PrintoutStartFinish, BeginSavesTheSettingsWithoutTheTicketsTrackingAndCompleteShipment) {
    CurrentPrintoutInfo.ShipmentTrackingNum = "1Z99";
    CurrentPrintoutInfo.CompleteShipment = true;
    printer.copies = 3;
    printer.canCollate = printer.canCopy = true;
    Begin(true, false);
    EXPECT_EQ(CurrentPrintoutInfo.DoubleWidthCharsPerLine, 82);
    EXPECT_TRUE(request->RenderingAborted);
    EXPECT_EQ(printer.title, "BRK TWK");
    EXPECT_TRUE(printer.collationOn);
    // Three collated copies on a printer that collates and copies need only one drawn set; the 3
    // is remembered in SavedNumCopies.
    EXPECT_EQ(request->CollatedSetsToProduce, 1);
    EXPECT_EQ(request->SavedNumCopies, 3);
    EXPECT_GT(CurrentPrintoutInfo.LinesPerPage, 0);
    // The tracking number and the shipment flag are left out of the saved file only. The settings
    // in memory must still hold them afterwards.
    EXPECT_EQ(CurrentPrintoutInfo.ShipmentTrackingNum, "1Z99");
    EXPECT_TRUE(CurrentPrintoutInfo.CompleteShipment);

    std::vector<std::string> lines;
    const std::string bytes = test::ReadAllBytes(PrintInfoFileNameForCombo(slot));
    for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    ASSERT_GE(lines.size(), 17u);
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[16], "0");
}

TEST_F(PrintoutStartFinish, AJobThePrintSystemCannotEndIsAFailureNotASuccess) {
    Begin(false, false);
    WorkFile();
    request->RenderingAborted = false;
    printer.endRaises = true;
    // The exception must reach the caller instead of becoming a status, and the single "end" shows
    // that no abort is sent after the refusal.
    EXPECT_THROW(Finish(10), std::runtime_error);
    EXPECT_EQ(printer.calls, std::vector<std::string>{"end"});
}

TEST_F(PrintoutStartFinish, OnlyAReportToATextOnlyPrinterIsPagedForOne) {
    struct Case {
        bool labels, textOnlyPrinter, paged;
    } cases[] = {{false, false, false}, {false, true, true}, {true, true, false}, {true, false, false}};
    // Labels are not paged for a text-only printer even when the printer is one, so only the
    // second row gives true.
    for (const Case &c : cases) {
        TPrintoutRun run(CurrentPrintoutInfo, slot, tag, c.labels, printing, *prompt);
        run.SetUpPages(TPrinterMarginMetrics{600, 600, {}});
        run.Begin(false, c.textOnlyPrinter);
        EXPECT_EQ(run.Printout.TextOnlyPrinter, c.paged) << c.labels << c.textOnlyPrinter;
    }
}

TEST_F(PrintoutStartFinish, CopiesOfAPrinterThatCannotCopyAreDrawnByTheProgramAndTheCountComesBack) {
    printer.copies = 3;
    printer.canCollate = true;
    Begin(true, false);
    // The printer is set to a single copy while the program draws the three sets, and Finish puts
    // the 3 back for whoever uses the printer next.
    EXPECT_EQ(printer.copies, 1);
    EXPECT_EQ(request->CollatedSetsToProduce, 3);
    WorkFile();
    request->RenderingAborted = false; // the page renderer ran to its end
    EXPECT_EQ(Finish(10), 0);
    EXPECT_EQ(renderers.calls, std::vector<std::string>{"printer x3"});
    EXPECT_EQ(printer.calls, std::vector<std::string>{"end"});
    EXPECT_EQ(printer.copies, 3);
}

TEST_F(PrintoutStartFinish, ThePrinterJobIsPrintedOnlyWhenItsRenderingWasNotAborted) {
    // Begin marks the request as aborted, so a job whose renderer never starts is not printed. The
    // renderer's own value then decides: false ends the job, true aborts it, and both return 0.
    for (const bool userAborts : {false, true}) {
        printer.calls.clear();
        renderers.userAborts = userAborts;
        Begin(false, false);
        EXPECT_TRUE(request->RenderingAborted); // until a renderer starts
        WorkFile();
        EXPECT_EQ(Finish(10), 0); // an abort is no error
        EXPECT_EQ(printer.calls, std::vector<std::string>{userAborts ? "abort" : "end"}) << userAborts;
    }
}

// Status 9 is a quiet way out: it returns 0 and shows no message, unlike the error status in the
// next test, and nothing reaches a renderer.
TEST_F(PrintoutStartFinish, CanceledStatusRendersNothingAndAbortsTheJob) {
    Begin(false, false);
    const std::string work = WorkFile();
    EXPECT_EQ(Finish(9), 0);
    EXPECT_TRUE(renderers.calls.empty());
    EXPECT_TRUE(std::filesystem::exists(work)); // the body removes its own file
    EXPECT_EQ(printer.calls, std::vector<std::string>{"abort"});
    EXPECT_TRUE(prompt->records.empty());
}

TEST_F(PrintoutStartFinish, ErrorStatusIsReportedAndKeepsTheWorkFile) {
    Begin(false, false);
    const std::string work = WorkFile();
    // A status that is neither finished nor canceled gives -1 and one message. The work file stays
    // on disk, and the job is aborted because nothing was rendered.
    EXPECT_EQ(Finish(3), -1);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{"The printing routine has terminated with an error status."});
    EXPECT_TRUE(renderers.calls.empty());
    EXPECT_TRUE(std::filesystem::exists(work));
    EXPECT_EQ(printer.calls, std::vector<std::string>{"abort"});
}

TEST_F(PrintoutStartFinish, PreviewNotPrintedDeletesTheWorkFileAndATextFileFollowsIt) {
    CurrentPrintoutInfo.ReportScreenOutput = true;
    Begin(false, false);
    std::string work = WorkFile();
    EXPECT_EQ(Finish(10), 0);
    EXPECT_EQ(renderers.calls, std::vector<std::string>{"preview"});
    EXPECT_FALSE(std::filesystem::exists(work));
    // The preview did not print, so the aborted mark from Begin still stands and the job is thrown
    // away.
    EXPECT_EQ(printer.calls, std::vector<std::string>{"abort"});

    renderers.calls.clear();
    CurrentPrintoutInfo.ReportRedirectToTextFile = true;
    CurrentPrintoutInfo.ReportTextFileName = "/out/Printout.Txt";
    Begin(false, false);
    work = WorkFile();
    Finish(10);
    EXPECT_EQ(renderers.calls, (std::vector<std::string>{"preview", "text /out/Printout.Txt"}));

    renderers.calls.clear();
    // The text file setting is still on from the round before, yet once the preview asks to print
    // only the printer renderer follows it.
    renderers.previewPrints = true;
    Begin(false, false);
    WorkFile();
    Finish(10);
    EXPECT_EQ(renderers.calls, (std::vector<std::string>{"preview", "printer x1"}));
}

// On a printer that is not text only the labels are refused with an error, but the result is still
// 0 and the work file is deleted. On a text-only printer the alignment message comes first and
// then the labels are printed.
TEST_F(PrintoutStartFinish, LabelsNeedADotMatrixPrinter) {
    Begin(false, true);
    std::string work = WorkFile();
    EXPECT_EQ(Finish(10), 0);
    EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{LabelPrinterRefusedMessage});
    EXPECT_TRUE(renderers.calls.empty());
    EXPECT_FALSE(std::filesystem::exists(work));

    prompt->records.clear();
    printer.textOnly = true;
    printer.calls.clear();
    Begin(false, true);
    WorkFile();
    request->RenderingAborted = false;
    Finish(10);
    EXPECT_EQ(prompt->Texts(PromptKind::Information), std::vector<std::string>{LabelAlignmentMessage});
    EXPECT_EQ(renderers.calls, std::vector<std::string>{"printer labels x1"});
    EXPECT_EQ(printer.calls, std::vector<std::string>{"abort"}); // labels went raw
}

// With neither collating nor copying available, Begin lowers the printer's count from 2 to 1.
// Finish must restore it and close the job even though the exception passes through; the job is
// ended, not aborted, because the flag was already false when the renderer threw.
TEST_F(PrintoutStartFinish, ARendererThatRaisesStillClosesTheJobAndRestoresTheCopies) {
    printer.copies = 2;
    Begin(true, false);
    WorkFile();
    renderers.printerRaises = true;
    request->RenderingAborted = false;
    EXPECT_THROW(Finish(10), std::runtime_error);
    EXPECT_EQ(printer.calls, std::vector<std::string>{"end"});
    EXPECT_EQ(printer.copies, 2);
}

TEST_F(PrintoutStartFinish, PdfPrintoutNeedsNoPrinterAndFreesTheDocument) {
    // With no printer to call, any step on the PDF route that used one would fail here.
    printing.Printer = nullptr;
    CurrentPrintoutInfo.ReportRedirectToPDF = true;
    CurrentPrintoutInfo.ReportPDFFileName = "/out/TWK.Pdf";
    NewRequest().PdfDocument = std::make_unique<TPdfDocument>(612, 792);
    // The margins NewRequest filled in are for 600 per inch, so they are recomputed for the
    // document before the begin step uses them.
    MarginsInchesToPdfPixels(*request->PdfDocument, MarginsInInches, request->MarginsInPixels);
    BeginPrintout(*request, false);
    EXPECT_EQ(request->CollatedSetsToProduce, 1);
    WorkFile();
    EXPECT_EQ(Finish(10), 0);
    EXPECT_EQ(renderers.calls, std::vector<std::string>{"pdf /out/TWK.Pdf"});
    // Finish gives up the document once it is rendered, though the request itself lives on.
    EXPECT_EQ(request->PdfDocument, nullptr);
}

// ---- The print run, as a dialog drives it, without a window ----

// Waits for the body as a dialog's timer does, asking the boxes it waits on.
void WaitForBody(TPrintoutRun &run) {
    while (run.BodyRunning())
        if (!run.AnswerWaiting())
            std::this_thread::yield();
}

// The printer metrics passed have no unprintable border, so the full margins are taken off. For a
// PDF of 164 characters the portrait page gives 1700 - 105 - 67 = 1528 by 2200 - 50 - 67 = 2083.
// At 165 the document is made landscape without a question, while on paper the user is asked; the
// printer figures stay portrait because the fake does not swap its page.
TEST_F(PrintoutStartFinish, TheRunSetsUpTheDocumentPageOnlyForAReportToPdfAndOffersLandscapeOnlyOnPaper) {
    struct Case {
        const char *what;
        bool labels, reportPdf;
        std::uint16_t width;
        bool document;
        std::uint16_t xRes, widthMinusMargins, heightMinusMargins;
        int questions;
    } cases[] = {
        {"report to the printer", false, false, 164, false, 600, 5100 - 315 - 201, 6600 - 150 - 201, 0},
        {"report to a PDF", false, true, 164, true, 200, 1700 - 105 - 67, 2200 - 50 - 67, 0},
        // The labels' dialog has no PDF: a report's PDF setting does not reach them, nor margins.
        {"labels, the report set to PDF", true, true, 164, false, 600, 5100, 6600, 0},
        {"wide report to the printer", false, false, 165, false, 600, 5100 - 315 - 201, 6600 - 150 - 201, 1},
        {"wide report to a PDF: a landscape document", false, true, 165, true, 200, 2200 - 105 - 67,
         1700 - 50 - 67, 0},
    };
    for (const Case &c : cases) {
        CurrentPrintoutInfo.ReportRedirectToPDF = c.reportPdf;
        CurrentPrintoutInfo.NormalWidthCharsPerLine = c.width;
        prompt->records.clear();
        // Given afresh for each row, since the rows that ask nothing leave their answer unused.
        prompt->answers = {PromptAnswer::Yes};
        printer.calls.clear();
        TPrintoutRun run(CurrentPrintoutInfo, slot, tag, c.labels, printing, *prompt);
        run.SetUpPages(TPrinterMarginMetrics{600, 600, {}});
        EXPECT_EQ(run.Request.PdfDocument != nullptr, c.document) << c.what;
        EXPECT_EQ(CurrentPrintoutInfo.PrinterXRes, c.xRes) << c.what;
        EXPECT_EQ(CurrentPrintoutInfo.PrinterPageWidthMinusMargins, c.widthMinusMargins) << c.what;
        EXPECT_EQ(CurrentPrintoutInfo.PrinterPageHeightMinusMargins, c.heightMinusMargins) << c.what;
        const std::vector<std::string> turned =
            c.questions ? std::vector<std::string>{"landscape"} : std::vector<std::string>{};
        EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo).size(), static_cast<std::size_t>(c.questions))
            << c.what;
        EXPECT_EQ(printer.calls, turned) << c.what;
    }
}

TEST_F(PrintoutStartFinish, TheRunWritesAndPrintsOnItsWorkerAndAsksThroughTheWindow) {
    TPrintoutRun run(CurrentPrintoutInfo, slot, tag, false, printing, *prompt);
    run.SetUpPages(TPrinterMarginMetrics{600, 600, {}});
    run.Begin(false);
    prompt->answers = {PromptAnswer::Yes};
    std::thread::id bodyThread;
    PromptAnswer answer = PromptAnswer::Cancel;
    run.StartBody([&](TPrintout &printout, TEventPump &events) {
        bodyThread = std::this_thread::get_id();
        // Asked on the worker but answered by the test thread inside WaitForBody; the body goes on
        // only when the answer is back.
        answer = printout.UserPrompt.ConfirmYesNo("Go on?");
        WorkFile();
        // The page number the body leaves here is what PagesWritten reports to the window's side
        // afterwards.
        printout.PrintoutPage = 3;
        events.LetEventsThrough();
        return PrintoutStatusFinished;
    });
    WaitForBody(run);
    EXPECT_NE(bodyThread, std::this_thread::get_id());
    EXPECT_EQ(answer, PromptAnswer::Yes);
    EXPECT_EQ(run.PagesWritten(), 3);
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_EQ(renderers.calls, std::vector<std::string>{"printer x1"});
    // The printer's pages are drawn on the body's thread, not the window's nor a third.
    EXPECT_EQ(renderers.printerThread, bodyThread);
    EXPECT_EQ(printer.calls, std::vector<std::string>{"end"});
}

TEST_F(PrintoutStartFinish, ThePreparationAsksThePrinterAndWritesTheRecordsOnTheWorkerBeforeTheBody) {
    // A wide report on a portrait letter printer that cannot copy: landscape is offered, and
    // the program draws the three copies, collated by the printer.
    CurrentPrintoutInfo.NormalWidthCharsPerLine = 165;
    printer.copies = 3;
    printer.canCollate = true;
    prompt->answers = {PromptAnswer::Yes};
    TPrintoutRun run(CurrentPrintoutInfo, slot, tag, false, printing, *prompt);
    std::thread::id askedOn;
    // A copy of the printer's calls taken at the moment of saving. Finding "landscape" in it
    // proves that the offer was settled before the settings were written.
    std::vector<std::string> turnedBeforeSaving;
    TPrintoutPreparation preparation;
    preparation.Collate = true;
    preparation.PrinterMetrics = [&] {
        askedOn = std::this_thread::get_id();
        // 1/4" unprintable on each side at 600 per inch.
        return TPrinterMarginMetrics{600, 600, {0.25, 0.25, 0.25, 0.25}};
    };
    preparation.SaveSettings = [&] { turnedBeforeSaving = printer.calls; };
    // The question is put through the prompt handed in, which passes it to the window's thread, so
    // this may run on the worker. The true it returns must reach the body and later bring up the
    // alignment message.
    preparation.TextOnlyPrinter = [](Prompt &asked) {
        asked.ShowInformation("bins");
        return true;
    };
    bool textOnly = false;
    std::int32_t width = 0;
    run.StartBody(std::move(preparation), [&](TPrintout &printout, TEventPump &) {
        textOnly = printout.TextOnlyPrinter;
        width = CurrentPrintoutInfo.PrinterPageWidthMinusMargins;
        WorkFile();
        return PrintoutStatusFinished;
    });
    while (run.BodyRunning())
        if (!run.AnswerWaiting())
            std::this_thread::yield();
    EXPECT_EQ(run.Finish(), 0);
    // A default id stands for no thread, so this shows that the callback ran at all. Without it
    // the next check would pass even if the metrics were never asked for.
    EXPECT_NE(askedOn, std::thread::id());
    EXPECT_NE(askedOn, std::this_thread::get_id());
    EXPECT_EQ(turnedBeforeSaving, std::vector<std::string>{"landscape"});
    // Asked through the window, and the text-only answer reached the finish too.
    EXPECT_EQ(prompt->Texts(PromptKind::Information),
              (std::vector<std::string>{"bins", ReportAlignmentMessage}));
    EXPECT_TRUE(textOnly);
    // Margins of (0.525 - 0.25) x 600 = 165 left and (0.335 - 0.25) x 600 = 51 right.
    EXPECT_EQ(width, 5100 - 165 - 51);
    EXPECT_TRUE(printer.collationOn);
    // The printer collates but cannot copy, so the three copies are still drawn by the program.
    EXPECT_EQ(run.Request.CollatedSetsToProduce, 3);
    EXPECT_TRUE(std::filesystem::exists(PrintInfoFileNameForCombo(slot)));
    EXPECT_EQ(renderers.calls, std::vector<std::string>{"printer x3"});

    // A PDF's page needs nothing of the printer; nothing else is asked when nothing is handed.
    CurrentPrintoutInfo.ReportRedirectToPDF = true;
    TPrintoutRun pdf(CurrentPrintoutInfo, slot, tag, false, windowless, *prompt);
    bool metricsAsked = false;
    TPrintoutPreparation pdfPreparation;
    pdfPreparation.PrinterMetrics = [&] {
        metricsAsked = true;
        return TPrinterMarginMetrics{600, 600, {}};
    };
    pdf.StartBody(std::move(pdfPreparation), [&](TPrintout &printout, TEventPump &) {
        // textOnly is still true from the first run, so the false expected below can only come
        // from this body having run with no text-only callback set.
        textOnly = printout.TextOnlyPrinter;
        return PrintoutStatusCanceled;
    });
    while (pdf.BodyRunning())
        if (!pdf.AnswerWaiting())
            std::this_thread::yield();
    EXPECT_EQ(pdf.Finish(), 0);
    EXPECT_FALSE(metricsAsked);
    EXPECT_FALSE(textOnly);
}

TEST_F(PrintoutStartFinish, CancelStopsTheBodyAtItsNextEventMomentAndNothingIsRendered) {
    TPrintoutRun run(CurrentPrintoutInfo, slot, tag, false, printing, *prompt);
    run.SetUpPages(TPrinterMarginMetrics{600, 600, {}});
    run.Begin(false);
    std::atomic<bool> started = false;
    run.StartBody([&](TPrintout &printout, TEventPump &events) {
        started = true;
        // Ends only when the cancel has reached the printout through the event pump. A body that
        // never let events through would not notice it.
        while (!printout.PrintoutCanceled)
            events.LetEventsThrough();
        return PrintoutStatusCanceled;
    });
    // Cancel must find a body already running, or the test would not show that it stops at an
    // event moment.
    while (!started)
        std::this_thread::yield();
    run.Cancel();
    WaitForBody(run);
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_TRUE(renderers.calls.empty());
    EXPECT_EQ(printer.calls, std::vector<std::string>{"abort"});
}

TEST_F(PrintoutStartFinish, ABodyThatRaisesRaisesFromFinishAndRendersNothing) {
    TPrintoutRun run(CurrentPrintoutInfo, slot, tag, false, printing, *prompt);
    run.SetUpPages(TPrinterMarginMetrics{600, 600, {}});
    run.Begin(false);
    // The return type is spelled out because a body that only throws would otherwise be deduced to
    // return void, which is not a status.
    run.StartBody([](TPrintout &, TEventPump &) -> std::int32_t { throw std::runtime_error("disk gone"); });
    WaitForBody(run);
    // The exception was raised on the worker; the run keeps it and raises it again here on the
    // caller's thread, where it can be handled.
    EXPECT_THROW(run.Finish(), std::runtime_error);
    EXPECT_TRUE(renderers.calls.empty());
}

// ---- The print run to its outputs, with the renderers that need no window ----

TEST_F(PrintoutStartFinish, AReportGoesToItsPdfOnTheWorkerAndToItsTextFile) {
    if (!test::HaveTool("pdfinfo") || !test::HaveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils is not installed";
    const std::string pdf = (dir / "TWK.Pdf").string();
    CurrentPrintoutInfo.ReportRedirectToPDF = true;
    CurrentPrintoutInfo.ReportPDFFileName = pdf;
    {
        TPrintoutRun run(CurrentPrintoutInfo, slot, tag, false, windowless, *prompt);
        EXPECT_EQ(Print(run, PagedWorkFile(3, 20)), 0);
        // The drawing happened away from the test's thread, so a window would stay responsive
        // during it.
        EXPECT_NE(workFileRenderers.pdfThread, std::this_thread::get_id());
        EXPECT_FALSE(run.Request.RenderingAborted);
        EXPECT_EQ(run.Request.PdfDocument, nullptr);
    }
    const std::string info = test::RunTool("pdfinfo", {QString::fromStdString(pdf)});
    // pdfinfo lines its values up in a column, so the blanks are part of the text searched for,
    // and the line end keeps 3 from matching a longer number.
    EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
    const std::string text = test::RunTool("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    EXPECT_EQ(CountOf(text, "PAGE 1 LINE"), 20u);
    EXPECT_EQ(CountOf(text, "PAGE 3 LINE"), 20u);
    EXPECT_NE(text.find("PAGE 3 LINE 20"), std::string::npos);
    // Once the PDF is written the work file is no longer needed and must be gone.
    EXPECT_FALSE(std::filesystem::exists(PrintDataFileName(slot, tag)));

    CurrentPrintoutInfo.ReportRedirectToPDF = false;
    CurrentPrintoutInfo.ReportRedirectToTextFile = true;
    CurrentPrintoutInfo.ReportTextFileName = (dir / "Printout.Txt").string();
    {
        TPrintoutRun run(CurrentPrintoutInfo, slot, tag, false, windowless, *prompt);
        EXPECT_EQ(Print(run, "FIRST\r\n" + NewPage() + "SECOND\r\n"), 0);
    }
    // The page code leaves no mark.
    EXPECT_EQ(test::ReadAllBytes(CurrentPrintoutInfo.ReportTextFileName), "FIRST\r\nSECOND\r\n");
    EXPECT_TRUE(prompt->records.empty());
}

TEST_F(PrintoutStartFinish, CancelWhileThePdfIsDrawnSavesThePagesBegunAndIsNoError) {
    if (!test::HaveTool("pdfinfo") || !test::HaveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils is not installed";
    const std::string pdf = (dir / "TWK.Pdf").string();
    CurrentPrintoutInfo.ReportRedirectToPDF = true;
    CurrentPrintoutInfo.ReportPDFFileName = pdf;
    workFileRenderers.holdAtPage2 = true;
    TPrintoutRun run(CurrentPrintoutInfo, slot, tag, false, windowless, *prompt);
    TPrintoutProgress seen;
    bool cancelled = false;
    EXPECT_EQ(Print(run, PagedWorkFile(3, 20),
                    [&] {
                        // Called at each look-in of the waiting loop, so it does nothing until the
                        // drawing is held and acts only once.
                        if (!workFileRenderers.held || cancelled)
                            return;
                        // Read before the cancel, while the renderer is parked on page 2;
                        // afterwards the drawing moves on and the values could change.
                        seen = run.Progress();
                        run.Cancel();
                        cancelled = true;
                    }),
              0);
    EXPECT_TRUE(seen.RenderingPdf);
    EXPECT_EQ(seen.Page, 2);
    EXPECT_EQ(seen.Pages, 3);
    EXPECT_TRUE(run.Request.RenderingAborted);
    // Once the run is over the progress must no longer claim that a PDF is being drawn.
    EXPECT_FALSE(run.Progress().RenderingPdf);
    const std::string info = test::RunTool("pdfinfo", {QString::fromStdString(pdf)});
    // Page 2 had been started when the abort came, so the saved file has two pages: all 20 lines
    // on the first, none on the second, and no third page.
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    const std::string text = test::RunTool("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    EXPECT_EQ(CountOf(text, "PAGE 1 LINE"), 20u);
    EXPECT_EQ(CountOf(text, "PAGE 2 LINE"), 0u);
    EXPECT_EQ(text.find("PAGE 3"), std::string::npos);
    EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty());
}

TEST_F(PrintoutStartFinish, APdfThatCannotBeSavedIsShownAsAnErrorAndKeepsTheDialogOpen) {
    CurrentPrintoutInfo.ReportRedirectToPDF = true;
    // The folder "missing" is never created, so the document can be drawn but not saved.
    CurrentPrintoutInfo.ReportPDFFileName = (dir / "missing" / "TWK.Pdf").string();
    TPrintoutRun run(CurrentPrintoutInfo, slot, tag, false, windowless, *prompt);
    // Unlike a cancel, a failed save returns -1, and the one error message names the path so the
    // user can correct it.
    EXPECT_EQ(Print(run, PagedWorkFile(1, 3)), -1);
    ASSERT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_NE(prompt->Texts(PromptKind::Error)[0].find("/missing/TWK.Pdf"), std::string::npos)
        << prompt->Texts(PromptKind::Error)[0];
    EXPECT_FALSE(std::filesystem::exists(CurrentPrintoutInfo.ReportPDFFileName));
}

} // namespace
} // namespace twk
