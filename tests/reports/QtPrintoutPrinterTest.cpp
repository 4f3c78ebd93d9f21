/*
 * Drives the Qt printer object against a fake printer system, so no real printer or queue is
 * needed. The first two tests let Qt write a PDF directly and check page measures, settings and
 * the opening and ending of a job. The SpooledJob tests pass a recording spooler instead: a job is
 * drawn into a file in a private folder, handed to the spooler when it ends, and the file is then
 * deleted. They follow that path through success, abort and refusal.
 */
#include "common/TempDir.h"
#include "platform/Error.h"
#include "platform/ScopedEnv.h"
#include "reports/FakePrinterSystem.h"
#include "reports/PageRenderer.h"
#include "reports/RunTool.h"
#include "reports/ui/TQtPrintoutPrinter.h"

#include <QPageLayout>
#include <QPageSize>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace twk {
namespace {

// A letter page at 600 pixels per inch with a quarter inch the printer cannot reach on
// every side, written to a PDF file.
void SetUpLetterPdf(TQtPrintoutPrinter &printer, const std::string &file) {
    QPrinter &qt = printer.Printer();
    qt.setOutputFormat(QPrinter::PdfFormat);
    qt.setOutputFileName(QString::fromStdString(file));
    // The resolution turns inches into the pixel counts the tests expect, so changing it or the
    // margins changes those numbers.
    qt.setResolution(600);
    qt.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                 QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
}

TEST(QtPrintoutPrinter, MeasuresTheLetterPageTurnsItAndKeepsTheJobSettings) {
    TDeviceMode mode;
    // The mode carries a value for each of the two settings flagged here.
    mode.Fields = kDmOrientation | kDmColor;
    mode.Orientation = kOrientationPortrait;
    mode.Color = kColorColor;
    test::FakePrinters printers({test::FakePrinter{"Office", mode, "", {}, {}, -2}}, "Office");
    test::TempDir dir;
    TQtPrintoutPrinter printer(printers, false);
    SetUpLetterPdf(printer, (dir / "page.pdf").string());

    const TPrinterMarginMetrics metrics = printer.MarginMetrics();
    EXPECT_EQ(metrics.XRes, 600);
    EXPECT_EQ(metrics.YRes, 600);
    EXPECT_EQ(metrics.Unprintable, (TMarginsInches{0.25, 0.25, 0.25, 0.25}));
    TPageSurface page = printer.Canvas().Surface;
    EXPECT_EQ(page.XRes, 600);
    // Letter is 8.5 by 11 inches. Less a quarter inch on each side, 8 by 10.5 inches remain, and
    // at 600 pixels per inch that is 4800 by 6300.
    EXPECT_EQ(page.PageWidth, 4800);
    EXPECT_EQ(page.PageHeight, 6300);
    EXPECT_TRUE(printer.ColorOn());

    EXPECT_TRUE(printer.Portrait());
    printer.SetLandscape();
    EXPECT_FALSE(printer.Portrait());
    EXPECT_EQ(printers.CurrentOrientation(), kOrientationLandscape);
    // The surface was copied into page, so it has to be fetched again after the turn; the old copy
    // would still hold the portrait size.
    page = printer.Canvas().Surface;
    EXPECT_EQ(page.PageWidth, 6300);
    EXPECT_EQ(page.PageHeight, 4800);

    printer.SetCopies(3);
    EXPECT_EQ(printer.Copies(), 3);
    printer.SetCollation(true);
    // Collation has to reach both the printer's device mode and Qt's own setting.
    EXPECT_EQ(printers.CurrentCollation(), 1);
    EXPECT_TRUE(printer.Printer().collateCopies());
    printer.SetJobTitle(PrintJobTitle);
    EXPECT_EQ(printer.Printer().docName().toStdString(), "BRK TWK");
}

TEST(QtPrintoutPrinter, EndsOnlyTheJobThatWasOpened) {
    test::FakePrinters printers({}); // no printer: no device mode to read or change
    test::TempDir dir;
    const std::filesystem::path file = dir / "job.pdf";
    TQtPrintoutPrinter printer(printers, false);
    SetUpLetterPdf(printer, file.string());
    EXPECT_FALSE(printer.ColorOn());
    EXPECT_TRUE(printer.Portrait());
    EXPECT_FALSE(printer.IsTextOnly());
    printer.SetCollation(true);
    // Ending or aborting with no job open does nothing: neither call may fail or leave a file
    // behind.
    printer.EndJob();
    printer.AbortJob();
    EXPECT_FALSE(std::filesystem::exists(file));

    QPainter *painter = printer.OpenJob();
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(printer.Canvas().Painter, painter);
    painter->drawText(100, 100, "page");
    printer.EndJob();
    EXPECT_EQ(printer.Canvas().Painter, nullptr);
    // file_size throws when the file is missing, so this also proves that the job wrote one.
    EXPECT_GT(std::filesystem::file_size(file), 0u);
}

// What a spooler was handed: each job, its file's bytes at that moment, and whether its
// stop answered true then.
struct Handed {
    std::vector<TSpooledPrintJob> jobs;
    std::vector<std::string> bytes;
    std::vector<bool> stopped;
    std::string refusal; // answered when not empty
};

// Stands in for the print queue. Its records live outside it, because the printer object owns the
// spooler and may be destroyed before the test looks at what was handed over.
class RecordingSpooler : public TPrintFileSpooler {
public:
    explicit RecordingSpooler(Handed &handed) : handed_(handed) {}
    bool Submit(const TSpooledPrintJob &job, const std::function<bool()> &stop,
                std::string &errorText) override {
        handed_.jobs.push_back(job);
        // The bytes are read during the call, since the spool file is deleted by the time the
        // job's end returns.
        handed_.bytes.push_back(test::ReadAllBytes(job.File));
        // The stop is asked once for each submitted job, which AbortedDuringHandOver relies on for
        // its count.
        handed_.stopped.push_back(stop());
        errorText = handed_.refusal;
        // An empty refusal means the job was accepted. A refused job is still recorded above, so
        // the job count includes it.
        return handed_.refusal.empty();
    }

private:
    Handed &handed_;
};

// Aborted from its second question on: an Abort that comes while the pages are handed over.
class AbortedDuringHandOver : public TRenderProgress {
public:
    int asked = 0;
    // Question 1 answers false and question 2 true. FinishJob has to ask once before the
    // hand-over, so that the spooler's stop is the one that hears true.
    bool Aborted() override { return ++asked > 1; }
    void LetEventsThrough() override {}
};

class SpooledJob : public ::testing::Test {
protected:
    std::vector<std::string> SpoolFiles() const {
        std::vector<std::string> names;
        // With the error code, a folder that does not exist yet gives an empty list instead of an
        // exception.
        std::error_code ignored;
        for (const auto &entry : std::filesystem::directory_iterator(spoolFolder, ignored))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // The printer over a queue the fake system lists (Qt knows no such queue).
    std::unique_ptr<TQtPrintoutPrinter> MakePrinter() {
        return std::make_unique<TQtPrintoutPrinter>(printers, true,
                                                    std::make_unique<RecordingSpooler>(handed));
    }

    // Declared first because the cache setting and the spool folder are both built from its path.
    test::TempDir dir;
    // Points the cache at the temporary folder, so the spool files land where SpoolFiles looks and
    // not in the user's own cache.
    test::ScopedEnv cache{"XDG_CACHE_HOME", (dir / "cache").string()};
    const std::filesystem::path spoolFolder = dir / "cache" / "Tarnwick" / "Temp";
    test::FakePrinters printers{{test::PrinterNamed("Office")}, "Office"};
    Handed handed;
};

TEST_F(SpooledJob, IsDrawnPrivatelyAndHandedOverWholeWithItsSettingsOnlyAtItsEnd) {
    std::unique_ptr<TQtPrintoutPrinter> printer = MakePrinter();
    printer->SetCopies(3);
    printer->SetCollation(true);
    printer->SetJobTitle(PrintJobTitle);
    QPainter *painter = printer->OpenJob();
    ASSERT_NE(painter, nullptr);
    // The spool's page measures as the printer's, which the report font is fitted to.
    const TPageSurface page = printer->Canvas().Surface;
    // The painter's device is the spool file, not the printer. If the two differed in size or
    // resolution, text laid out for the printer's page would not fit the spooled one.
    EXPECT_EQ(painter->device()->width(), page.PageWidth);
    EXPECT_EQ(painter->device()->height(), page.PageHeight);
    EXPECT_EQ(painter->device()->logicalDpiX(), page.XRes);
    ASSERT_EQ(SpoolFiles().size(), 1u);
    EXPECT_EQ(SpoolFiles()[0].rfind("print-", 0), 0u);
    struct stat folder {};
    ASSERT_EQ(::stat(spoolFolder.c_str(), &folder), 0);
    // The mask keeps the permission bits alone; 0700 lets only the owner list or open what is
    // being printed.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    painter->drawText(600, 600, "FIRST PAGE");
    printer->NewPage();
    painter->drawText(600, 600, "SECOND PAGE");
    // Two pages are drawn by now, but nothing may reach the spooler until the job ends.
    EXPECT_TRUE(handed.jobs.empty());

    printer->EndJob();
    ASSERT_EQ(handed.jobs.size(), 1u);
    EXPECT_EQ(handed.jobs[0].Printer, "Office");
    EXPECT_EQ(handed.jobs[0].Title, "BRK TWK");
    using TOption = std::pair<std::string, std::string>;
    const auto &options = handed.jobs[0].Options;
    // The two options are searched for one by one, so further options or another order do not
    // matter here. The next test compares whole lists.
    EXPECT_NE(std::find(options.begin(), options.end(), TOption("copies", "3")), options.end());
    EXPECT_NE(std::find(options.begin(), options.end(),
                        TOption("multiple-document-handling", "separate-documents-collated-copies")),
              options.end());
    EXPECT_FALSE(handed.stopped[0]);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // bytes begin with the PDF mark.
    EXPECT_EQ(handed.bytes[0].rfind("%PDF-", 0), 0u);
    EXPECT_TRUE(SpoolFiles().empty());
    EXPECT_EQ(printer->Canvas().Painter, nullptr);
    if (test::HaveTool("pdftotext")) {
        const std::string file = (dir / "handed.pdf").string();
        // The spool file is already gone, so the recorded bytes are written out again for the tool
        // to read.
        test::WriteAllBytes(file, handed.bytes[0]);
        const std::string text = test::RunTool("pdftotext", {QString::fromStdString(file), "-"});
        // pdftotext ends each page with a form feed, so two of them show that both pages are in
        // the file, in order.
        EXPECT_EQ(text, "FIRST PAGE\n\n\fSECOND PAGE\n\n\f");
    }

    // An Abort that comes while the pages are handed over reaches the spooler's stop.
    ASSERT_NE(printer->OpenJob(), nullptr);
    AbortedDuringHandOver abort;
    printer->FinishJob(abort);
    ASSERT_EQ(handed.jobs.size(), 2u);
    EXPECT_TRUE(handed.stopped[1]);
    EXPECT_TRUE(SpoolFiles().empty());
}

// The queue gets the paper and colour the printer's settings give (copies 1: no copies
// option). Qt keeps no duplex for a printer it does not know: one-sided.
TEST_F(SpooledJob, CarriesThePaperAndColourOfThePrinterToTheQueue) {
    using TOptions = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        // The values stand in member order: flags, orientation, paper size, length, width, and
        // colour as the ninth. Lengths are in tenths of a millimetre and the media name puts width
        // first, so length 2000 and width 1234 become 123.4x200.0mm.
        TDeviceMode mode;
        // The whole list in its order. Leaving an entry out is a check too: a colour job carries
        // no colour option, and landscape adds none.
        TOptions options;
    } cases[] = {
        {{kDmPaperSize | kDmColor, 0, kPaperLetter, 0, 0, 0, 0, 0, kColorColor},
         {{"media", "Letter"}, {"sides", "one-sided"}}},
        {{kDmPaperSize | kDmColor | kDmOrientation, kOrientationLandscape, kPaperA4, 0, 0, 0, 0, 0,
          kColorMonochrome},
         {{"media", "A4"}, {"sides", "one-sided"}, {"print-color-mode", "monochrome"}}},
        {{kDmPaperLength | kDmPaperWidth, 0, 0, 2000, 1234},
         {{"media", "Custom.123.4x200.0mm"}, {"sides", "one-sided"}}},
    };
    for (const Case &c : cases) {
        test::FakePrinter office = test::PrinterNamed("Office");
        office.Mode = c.mode;
        test::FakePrinters withMode({office}, "Office");
        TQtPrintoutPrinter printer(withMode, true, std::make_unique<RecordingSpooler>(handed));
        ASSERT_NE(printer.OpenJob(), nullptr);
        printer.EndJob();
        // All three printers record into the same handed, so the newest job is the last one. The
        // media value names the case on a mismatch.
        EXPECT_EQ(handed.jobs.back().Options, c.options) << c.options.front().second;
    }
    EXPECT_EQ(handed.jobs.size(), 3u);
}

TEST_F(SpooledJob, AnAbortedJobIsDeletedUnsent) {
    std::unique_ptr<TQtPrintoutPrinter> printer = MakePrinter();
    class AlreadyAborted : public TRenderProgress {
    public:
        bool Aborted() override { return true; }
        void LetEventsThrough() override {}
    } aborted;
    // Way 2 has to come last, because it destroys the printer that the other ways open their jobs
    // on.
    for (int way = 0; way < 3; ++way) {
        QPainter *painter = printer->OpenJob();
        ASSERT_NE(painter, nullptr);
        painter->drawText(600, 600, "DRAWN");
        if (way == 0)
            printer->AbortJob();
        else if (way == 1)
            printer->FinishJob(aborted);
        else
            printer.reset(); // the program ends with the job open
        EXPECT_TRUE(SpoolFiles().empty()) << way;
    }
    EXPECT_TRUE(handed.jobs.empty());
}

TEST_F(SpooledJob, ARefusedJobRaisesWithTheSchedulersText) {
    handed.refusal = "The printer is not accepting jobs.";
    std::unique_ptr<TQtPrintoutPrinter> printer = MakePrinter();
    ASSERT_NE(printer->OpenJob(), nullptr);
    try {
        printer->EndJob();
        // Reached only when EndJob returns normally; without it the test would pass though no
        // error was raised.
        ADD_FAILURE() << "no error";
    } catch (const TwkError &error) {
        EXPECT_EQ(error.message(), "The printer Office did not accept the printout.\r\n\r\n"
                                   "The printer is not accepting jobs.");
    }
    // A refused job is cleaned up like an accepted one: the file is deleted and the painter let
    // go, even though EndJob left by an exception.
    EXPECT_TRUE(SpoolFiles().empty());
    EXPECT_EQ(printer->Canvas().Painter, nullptr);
    // Nothing is open any more.
    printer->EndJob();
    // Still the one refused job: the second EndJob neither raises nor submits it again.
    EXPECT_EQ(handed.jobs.size(), 1u);
}

} // namespace
} // namespace twk
