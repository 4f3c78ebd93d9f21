// The nested report of a large plate nest: 15,000 plates of 24" x 48" in 750 patterns of 20
// on one stock sheet (4' x 40', two across and ten along, or 8' x 20', four across and five
// along), with their pictures, plate lists and the stock summary, written as the print
// dialog's body writes it, then rendered as a text file, a PDF and a screen preview.
// Targets on 4' x 40' sheets: text under 2 s, PDF under 5 s, preview under 5 s (the body's
// time included in each); no hold of the window's thread over 0.1 s while a preview opens,
// goes to its end and back (Ctrl+End, Ctrl+Home) or saves; Save As with memory flat; and the
// body, written with the page set-up the dialogs give, growing with the plates (60,000 in at
// most 4.5 times the 15,000 time). The preview is measured beside the whole document in one
// view and the save beside the whole text gathered in memory first, as they were. Exits 1
// when a target of the stalls or of the body's growth is missed.
//
// The reference beside them is the scale search as it was: every one of the 127 scales
// drawn in full and compared, kept here, timed on the same 750 patterns with the same plate
// list. Its choices must equal the report's.
#include "NestedPlateJob.h"
#include "ScratchFolder.h"
#include "UiStall.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Jobs.h"
#include "core/PrintoutSettings.h"
#include "core/SafeSave.h"
#include "core/Version.h"
#include "platform/Ansi.h"
#include "platform/FormatSettings.h"
#include "platform/RetrySettings.h"
#include "platform/ui/QtEventPump.h"
#include "reports/PageRenderer.h"
#include "reports/PdfDocument.h"
#include "reports/PlateLayout.h"
#include "reports/PlateNestingReport.h"
#include "reports/PreviewPrintoutText.h"
#include "reports/Printers2.h"
#include "reports/Printout.h"
#include "reports/PrintoutRun.h"
#include "reports/PrintoutStartFinish.h"
#include "reports/PseudoCodes.h"
#include "reports/RenderDataToTextFile.h"
#include "reports/ui/TfrmPreviewPrintoutText.h"
#include "reports/ui/TfrmRenderDataToTextFile.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

using namespace twk;

namespace {

int kPatterns = 750; // 3,000 with the argument 60000
constexpr int kItems = bench::kNestedPlateItems;
constexpr int kPlateWidth = bench::kNestedPlateWidth;
constexpr int kPlateLength = bench::kNestedPlateLength;

struct Sheet {
    const char *name;
    int width, length; // sixteenths
    int across;        // plates across the width
};

double Seconds(const std::function<void()> &work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TPlateLayoutPattern Pattern(const Sheet &sheet) {
    TPlateLayoutPattern pattern;
    pattern.SheetWidth = sheet.width;
    pattern.SheetLength = sheet.length;
    for (int plate = 0; plate < kItems; ++plate)
        pattern.Plates.push_back({kPlateWidth, kPlateLength, 1 + (plate % sheet.across) * kPlateWidth,
                                  1 + (plate / sheet.across) * kPlateLength, "P" + std::to_string(plate + 1)});
    return pattern;
}

void WriteJob(const Sheet &sheet, const std::string &dataRoot) {
    bench::WriteNestedPlateJob(dataRoot, kPatterns, sheet.width, sheet.length, sheet.across);
}

// The scale search as it was before it counted pages first: every scale drawn in full.
int ExhaustiveScaleSearch(TNestedReportOutput &out, const TPlateLayoutPattern &pattern,
                          const TPlateListWriter &plateList) {
    static TPlateLayoutGrid grid;
    int bestK = 0, bestPoor = 0;
    TPlateLayoutPageUse best;
    for (int k = 1; k <= PlateLayoutMaxColumns; ++k) {
        if (!grid.Draw(pattern, k))
            continue;
        const TPlateLayoutPageUse use = PlateLayoutPageUse(out, grid.Columns(), grid.Rows(), plateList);
        const int poor = grid.PoorLabels();
        if (bestK == 0 || poor < bestPoor || (poor == bestPoor && use.Pages == best.Pages && use.Breaks <= best.Breaks)) {
            bestK = k;
            bestPoor = poor;
            best = use;
        }
    }
    return bestK;
}

// The two searches over the report's patterns, with a plate list as long as the report's.
void CompareSearches(const Sheet &sheet, TPrintoutInfo &info) {
    const TPlateLayoutPattern pattern = Pattern(sheet);
    ScriptedPrompt prompt;
    TPrintout printout(info, prompt);
    TNullPrintoutSink nul;
    TNestedReportOutput out(printout, nul, true);
    const TPlateListWriter plateList = [](TNestedReportOutput &list) {
        list.CheckPage(1);
        for (int line = 0; line < kItems + 8; ++line) {
            list.CheckPage(1);
            list.Line();
        }
    };
    std::vector<int> before, after;
    printout.PrintoutLine = 12;
    printout.FirstBodyLine = 10;
    printout.PrintoutPage = 1;
    const double old = Seconds([&] {
        for (int p = 0; p < kPatterns; ++p)
            before.push_back(ExhaustiveScaleSearch(out, pattern, plateList));
    });
    const double now = Seconds([&] {
        for (int p = 0; p < kPatterns; ++p)
            after.push_back(ChoosePlateLayoutScale(out, pattern, plateList));
    });
    std::printf("  scale search of %d patterns: %.3f s; every scale drawn in full (the old search): %.3f s; "
                "same scale chosen: %s (%d columns)\n",
                kPatterns, now, old, before == after ? "yes" : "NO", after.empty() ? 0 : after.front());
}

const std::string kSessionTag = "1";

// The text renderer as it was: the whole text gathered in memory, then saved.
void OldRenderWorkFileToTextFile(const std::string &inputFile, const std::string &outputFile) {
    TTextFile input(inputFile);
    SafeResetTextFile(input);
    std::string text;
    while (!input.Eof()) {
        std::string line = input.ReadLine();
        StripPseudoCodes(line);
        text += line;
        text += "\r\n";
    }
    CloseTextFileQuietly(input);
    SafeSaveBytes(outputFile, text);
}

// The resident memory of the process, in MiB.
double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib / 1024;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

std::string ReadBytes(const std::string &name);

// The PDF page target as it drew before: each piece drawn as text, laid out afresh by the
// painter, its width measured once per font.
class PdfTargetAsBefore : public TPdfPageTarget {
public:
    using TPdfPageTarget::TPdfPageTarget;
    std::int32_t DrawText(std::int32_t x, std::int32_t y, const std::string &text) override {
        const TPrintCanvas &canvas = Canvas();
        const QString qtext = AnsiToQString(text);
        if (!metrics_ || font_ != canvas.Font) {
            font_ = canvas.Font;
            metrics_.emplace(canvas.Font, canvas.Surface.MetricsDevice);
            widths_.clear();
        }
        auto known = widths_.find(text);
        if (known == widths_.end())
            known = widths_.emplace(text, metrics_->horizontalAdvance(qtext)).first;
        QPainter *painter = canvas.Painter;
        if (BrushColor() >= 0)
            painter->fillRect(QRectF(x, y, known->second, canvas.CellHeight),
                              ColorFromWindowsRgb(BrushColor()));
        painter->drawText(QPointF(x, y + metrics_->ascent()), qtext);
        return static_cast<std::int32_t>(std::lround(known->second));
    }

private:
    QFont font_;
    std::optional<QFontMetricsF> metrics_;
    std::unordered_map<std::string, double> widths_;
};

// The text without the line that names the moment the PDF was made.
std::string WithoutCreationDate(std::string text) {
    const std::size_t at = text.find("CreationDate");
    if (at != std::string::npos) {
        const std::size_t start = text.rfind('\n', at);
        const std::size_t end = text.find('\n', at);
        text.erase(start == std::string::npos ? 0 : start,
                   end == std::string::npos ? std::string::npos : end - start);
    }
    return text;
}

// Whether two PDFs have the same text laid out alike (pdftotext -layout: word boxes would
// tell apart positions a millionth of a point off, which no page shows) and the same pixels
// on their first, middle and last pages (pdftoppm at 100 pixels per inch).
bool SamePdfTextAndPixels(const std::string &a, const std::string &b, int pages, const std::string &scratch) {
    auto run = [](const std::string &command) { return std::system(command.c_str()) == 0; };
    if (!run("pdftotext -layout '" + a + "' '" + scratch + "/a.txt'") ||
        !run("pdftotext -layout '" + b + "' '" + scratch + "/b.txt'") ||
        WithoutCreationDate(ReadBytes(scratch + "/a.txt")) !=
            WithoutCreationDate(ReadBytes(scratch + "/b.txt"))) {
        std::system(("cp '" + a + "' /tmp/a.pdf; cp '" + b + "' /tmp/b.pdf").c_str());
        std::printf("  the PDFs' texts differ\n");
        return false;
    }
    for (const int page : {1, pages / 2, pages}) {
        const std::string number = std::to_string(page);
        if (!run("pdftoppm -r 100 -f " + number + " -l " + number + " -singlefile '" + a + "' '" + scratch +
                 "/a'") ||
            !run("pdftoppm -r 100 -f " + number + " -l " + number + " -singlefile '" + b + "' '" + scratch +
                 "/b'") ||
            ReadBytes(scratch + "/a.ppm") != ReadBytes(scratch + "/b.ppm")) {
            std::system(("cp '" + a + "' /tmp/a.pdf; cp '" + b + "' /tmp/b.pdf").c_str());
            std::printf("  the PDFs' pixels differ on page %d\n", page);
            return false;
        }
    }
    return true;
}

// Seconds of work, and the longest the user-interface thread went without its events.
struct Timed {
    double seconds = 0, stall = 0;
};

struct Figures {
    Timed bodyOld, body, textOld, text, pdfOld, pdf, previewOld, preview;
    double firstPage = 0, firstPageOld = 0;
    double previewGrowth = 0, previewGrowthOld = 0; // the resident memory the preview added, MiB
    // The longest hold of the window's thread while the preview opens, goes to its end and
    // back to its start (Ctrl+End, Ctrl+Home) and saves as plain text.
    double openStall = 0, endStall = 0, homeStall = 0, saveStall = 0;
    double openStallOld = 0, endStallOld = 0, homeStallOld = 0;
    // Save As plain text and rich text: seconds, and the resident memory the plain save added.
    double saveSeconds = 0, saveRichSeconds = 0, saveGrowth = 0;
    double saveSecondsOld = 0, saveRichSecondsOld = 0, saveGrowthOld = 0;
    bool sameSave = false, sameRichSave = false, lastPageShown = false;
    std::uintmax_t workBytes = 0;
    int pdfPages = 0, previewBlocks = 0;
    bool sameText = false, samePdf = false, samePreview = false;
};

Timed TimeOnWindowThread(const std::function<void(bench::TGapWatch &)> &work) {
    bench::TGapWatch gaps;
    const auto start = bench::Clock::now();
    gaps.Start();
    work(gaps);
    gaps.End();
    return {bench::SecondsBetween(start, bench::Clock::now()), gaps.Longest};
}

// The longest the window's thread was held: the action itself, then the turns of its events
// while running answers true, for 0.2 s at least (the work it left to later turns counts).
double StallOf(
    const std::function<void()> &act, const std::function<bool()> &running = [] { return false; }) {
    const auto start = bench::Clock::now();
    act();
    const auto acted = bench::Clock::now();
    const auto settled = acted + std::chrono::milliseconds(200);
    const double rest = bench::LongestStallWhile([&] { return running() || bench::Clock::now() < settled; });
    return std::max(bench::SecondsBetween(start, acted), rest);
}

void SendControlKey(QWidget *to, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
    QApplication::sendEvent(to, &press);
}

Timed TimeWhileWindowRuns(const std::function<void()> &start, const std::function<bool()> &running) {
    const auto begin = bench::Clock::now();
    start();
    const double stall = bench::LongestStallWhile(running);
    return {bench::SecondsBetween(begin, bench::Clock::now()), stall};
}

std::string ReadBytes(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Figures RunReport(const Sheet &sheet, const std::string &scratch, const TFolderAndJobCombo &job,
                  TPrintoutInfo &info) {
    WriteJob(sheet, scratch);
    Figures f;
    const std::string work = PrintDataFileName(job, kSessionTag);
    auto body = [&](TEventPump &events) {
        ScriptedPrompt prompt;
        TPrintout printout(info, prompt);
        printout.SessionTag = kSessionTag;
        printout.DataRoot = scratch;
        printout.Job = job;
        if (PrintNestedReportBodies(printout, false, events) != 10)
            std::printf("  the body did not finish\n");
    };
    f.bodyOld = TimeOnWindowThread([&](bench::TGapWatch &gaps) { body(gaps); });
    std::thread worker;
    std::atomic<bool> bodyDone = false;
    f.body = TimeWhileWindowRuns(
        [&] {
            worker = std::thread([&] {
                body(NoEventPump());
                bodyDone = true;
            });
        },
        [&] { return !bodyDone; });
    worker.join();
    f.workBytes = std::filesystem::file_size(work);

    const std::string savedText = scratch + "/Saved.Txt", savedRich = scratch + "/Saved.Rtf";
    std::string lastShown;
    {
        // The paged preview first, while the heap is small: the memory it adds is its own.
        std::optional<TfrmPreviewPrintoutText> form;
        const double before = ResidentMiB();
        double peak = before;
        f.openStall = StallOf([&] {
            form.emplace();
            form->PreviewFile = work;
            form->show();
        });
        const auto start = bench::Clock::now();
        f.preview = TimeWhileWindowRuns([&] { form->LoadPrintoutPreview(); },
                                        [&] {
                                            if (f.firstPage == 0 && form->LastPageHeld() > 0)
                                                f.firstPage =
                                                    bench::SecondsBetween(start, bench::Clock::now());
                                            peak = std::max(peak, ResidentMiB());
                                            return form->Loading();
                                        });
        f.openStall = std::max(f.openStall, f.preview.stall);
        f.previewGrowth = peak - before;
        QApplication::processEvents();
        f.previewBlocks = static_cast<int>(form->PagesKnown());

        f.endStall =
            StallOf([&] { SendControlKey(form->RichEdit1, Qt::Key_End); }, [&] { return form->Loading(); });
        const QTextDocument &shown = *form->RichEdit1->document();
        lastShown = QStringToAnsi(shown.lastBlock().text());
        f.lastPageShown = form->LastPageHeld() == form->PagesKnown() && form->RichEdit1->textCursor().atEnd();
        f.homeStall =
            StallOf([&] { SendControlKey(form->RichEdit1, Qt::Key_Home); }, [&] { return form->Loading(); });

        const double beforeSave = ResidentMiB();
        double savePeak = beforeSave;
        const auto saveStart = bench::Clock::now();
        f.saveStall = StallOf([&] { form->SavePlainText(savedText); },
                              [&] {
                                  savePeak = std::max(savePeak, ResidentMiB());
                                  if (!form->Saving() && f.saveSeconds == 0)
                                      f.saveSeconds = bench::SecondsBetween(saveStart, bench::Clock::now());
                                  return form->Saving();
                              });
        f.saveGrowth = savePeak - beforeSave;
        const auto richStart = bench::Clock::now();
        f.saveStall = std::max(f.saveStall, StallOf([&] { form->SaveRichText(savedRich); },
                                                    [&] {
                                                        if (!form->Saving() && f.saveRichSeconds == 0)
                                                            f.saveRichSeconds = bench::SecondsBetween(
                                                                richStart, bench::Clock::now());
                                                        return form->Saving();
                                                    }));
    }
    {
        // The save as it was: the whole text gathered in memory, then written.
        const double before = ResidentMiB();
        double grown = 0;
        f.saveSecondsOld = Seconds([&] {
            const std::string text = PreviewFilePlainText(work, false);
            grown = ResidentMiB() - before;
            SafeSaveBytes(scratch + "/Old.Txt", text);
        });
        f.saveGrowthOld = grown;
        f.saveRichSecondsOld =
            Seconds([&] { SafeSaveBytes(scratch + "/Old.Rtf", PreviewFileRichText(work, false)); });
        f.sameSave = ReadBytes(savedText) == ReadBytes(scratch + "/Old.Txt");
        f.sameRichSave = ReadBytes(savedRich) == ReadBytes(scratch + "/Old.Rtf");
    }
    std::string oldPreview;
    {
        const double before = ResidentMiB();
        QTextEdit edit;
        f.previewOld = TimeOnWindowThread([&](bench::TGapWatch &gaps) {
            const auto start = bench::Clock::now();
            edit.setLineWrapMode(QTextEdit::NoWrap);
            edit.document()->setUndoRedoEnabled(false);
            edit.hide();
            QTextCursor cursor(edit.document());
            LoadPreviewLines(ReadPreviewLines(work), false, cursor, gaps);
            edit.showMaximized();
            QApplication::processEvents();
            f.firstPageOld = bench::SecondsBetween(start, bench::Clock::now());
            f.previewGrowthOld = ResidentMiB() - before;
            oldPreview = PreviewPlainText(*edit.document());
        });
        f.openStallOld = f.previewOld.stall;
        f.endStallOld = StallOf([&] { SendControlKey(&edit, Qt::Key_End); });
        f.homeStallOld = StallOf([&] { SendControlKey(&edit, Qt::Key_Home); });
    }
    f.samePreview = oldPreview == PreviewFilePlainText(work, false);
    // The document's last line is the last before the final line end.
    const std::size_t lastLine = oldPreview.rfind("\r\n", oldPreview.size() - 3);
    f.lastPageShown = f.lastPageShown && lastLine != std::string::npos &&
                      oldPreview.substr(lastLine + 2, oldPreview.size() - lastLine - 4) == lastShown;

    f.textOld = TimeOnWindowThread(
        [&](bench::TGapWatch &) { OldRenderWorkFileToTextFile(work, scratch + "/Old.Txt"); });
    {
        TfrmRenderDataToTextFile form;
        form.InputFile = work;
        form.OutputFile = scratch + "/Printout.Txt";
        form.show();
        f.text = TimeWhileWindowRuns([&] { form.Timer1Timer(); }, [&] { return form.Running(); });
        f.sameText = ReadBytes(scratch + "/Old.Txt") == ReadBytes(form.OutputFile);
    }

    auto newDocument = [](TMarginsPixels &margins) {
        auto document = std::make_unique<TPdfDocument>(612, 792);
        MarginsInchesToPdfPixels(*document, MarginsInInches, margins);
        FitPdfFontToPage(*document, TReportFont{}, 5, 164, 0, ExtraPixelsBetweenLines, margins);
        return document;
    };
    f.pdfOld = TimeOnWindowThread([&](bench::TGapWatch &gaps) {
        TMarginsPixels margins;
        auto document = newDocument(margins);
        PdfTargetAsBefore target(*document, margins);
        TPageDrawingState state;
        RenderWorkFilePages(work, target, state, 0, gaps);
        document->SaveToFile(scratch + "/Old.Pdf");
    });
    {
        // Drawn on a worker while the window runs, as a print run's worker draws it.
        TMarginsPixels margins;
        auto document = newDocument(margins);
        const std::string pdf = scratch + "/TWK.Pdf";
        std::atomic<bool> drawn = false;
        std::thread worker;
        f.pdf = TimeWhileWindowRuns(
            [&] {
                worker = std::thread([&] {
                    TUnwatchedRendering unwatched;
                    RenderWorkFileToPdf(*document, work, pdf, margins, 0, unwatched);
                    drawn = true;
                });
            },
            [&] { return !drawn; });
        worker.join();
        f.pdfPages = document->PageCount();
        f.samePdf = SamePdfTextAndPixels(scratch + "/Old.Pdf", pdf, f.pdfPages, scratch);
    }

    return f;
}

// The body alone, written with the page set-up a print dialog gives the destination (the
// page measured as when no printer is chosen, which the text file and the preview share, or
// the PDF document's).
enum class Destination { TextFile, Preview, Pdf };

double BodySeconds(Destination destination, const std::string &scratch, const TFolderAndJobCombo &job,
                   const TPrintoutInfo &base) {
    TPrintoutInfo info = base;
    info.ReportRedirectToTextFile = destination == Destination::TextFile;
    info.ReportScreenOutput = destination == Destination::Preview;
    info.ReportRedirectToPDF = destination == Destination::Pdf;
    TPrinters printers;
    ScriptedPrompt prompt;
    TPrintoutRun run(info, job, kSessionTag, false, TPrintServices{printers, nullptr, nullptr}, prompt);
    run.SetUpPages(TPrinterMarginMetrics{600, 600, {}});
    run.Begin(false);
    run.Printout.SessionTag = kSessionTag;
    run.Printout.DataRoot = scratch;
    run.Printout.Job = job;
    return Seconds([&] {
        if (PrintNestedReportBodies(run.Printout, false, NoEventPump()) != 10)
            std::printf("  the body did not finish\n");
    });
}

void Print(const char *what, const Timed &old, const Timed &now) {
    std::printf("  %-8s %7.2f s, longest stall of the window %6.3f s   (on the window's thread, as before: "
                "%7.2f s, stall %6.3f s)\n",
                what, now.seconds, now.stall, old.seconds, old.stall);
}

} // namespace

int main(int argc, char **argv) {
    bench::ScratchFolder scratch;
    setenv("XDG_CACHE_HOME", (scratch.path + "/cache").c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    SetFormatSettings(FormatSettings::US());
    SetRetryPauses(0, 0);
    std::filesystem::create_directories(DataFolderPath(scratch.path, 1));
    TFolderAndJobCombo job;
    job.Folder.Index = 1;
    job.Folder.WorkingDirectory = DataFolderPath(scratch.path, 1);
    job.Job.Index = 1;
    job.Job.FilenameSuffix = "_0001";
    job.Job.Name = "BENCH";

    TPrintoutInfo info;
    info.FontFace = "Courier New";
    info.LinesPerPage = 60;
    info.DoubleWidthCharsPerLine = 82;
    info.PrinterPageWidthMinusMargins = 3000;
    info.PrinterXRes = 300;
    for (int type = 1; type <= 23; ++type)
        info.NestedReportTypesToPrint[type] = true;

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool small = argc > 1 && std::string(argv[1]) == "small";
    bool met = true;
    // The body through the dialogs' page set-ups at 15,000 and 60,000 plates (the better of
    // two runs): it must grow with the plates, 60,000 in at most 4.5 times the 15,000 time.
    if (!small) {
        const Sheet sheet{"4' x 40'", 768, 7680, 2};
        double textBody[2] = {}, pdfBody[2] = {};
        for (const int size : {0, 1}) {
            kPatterns = size == 0 ? 750 : 3000;
            WriteJob(sheet, scratch.path);
            textBody[size] = pdfBody[size] = 1e9;
            for (int run = 0; run < 2; ++run) {
                textBody[size] =
                    std::min(textBody[size], BodySeconds(Destination::TextFile, scratch.path, job, info));
                pdfBody[size] =
                    std::min(pdfBody[size], BodySeconds(Destination::Pdf, scratch.path, job, info));
            }
        }
        kPatterns = 750;
        const double ratio = textBody[1] / textBody[0];
        std::printf(
            "report body through the dialogs' page set-ups on 4' x 40' sheets: text file and preview "
            "%.2f s at 15,000 plates, %.2f s at 60,000 (x%.2f, target x4.5 at most); PDF %.2f s, %.2f s "
            "(x%.2f)\n",
            textBody[0], textBody[1], ratio, pdfBody[0], pdfBody[1], pdfBody[1] / pdfBody[0]);
        met = ratio <= 4.5;
    }
    if (argc > 1 && std::string(argv[1]) == "60000")
        kPatterns = 3000;
    if (small)
        kPatterns = 20;
    for (const Sheet &sheet : {Sheet{"4' x 40'", 768, 7680, 2}, Sheet{"8' x 20'", 1536, 3840, 4}}) {
        if (kPatterns > 750 && sheet.width != 768)
            continue;
        std::printf("nested report of %d plates in %d patterns on %s sheets:\n", kPatterns * kItems,
                    kPatterns, sheet.name);
        CompareSearches(sheet, info);
        const Figures f = RunReport(sheet, scratch.path, job, info);
        std::printf(
            "  work file %ju bytes, PDF %d pages, preview %d pages; the same text file: %s, PDF of the "
            "same text and pixels: %s, the same preview text: %s\n",
            static_cast<std::uintmax_t>(f.workBytes), f.pdfPages, f.previewBlocks, f.sameText ? "yes" : "NO",
            f.samePdf ? "yes" : "NO", f.samePreview ? "yes" : "NO");
        Print("body", f.bodyOld, f.body);
        Print("text", f.textOld, f.text);
        Print("PDF", f.pdfOld, f.pdf);
        Print("preview", f.previewOld, f.preview);
        std::printf(
            "  preview: first page shown after %.3f s (the whole document, as before: %.2f s); memory "
            "added %.0f MiB (as before: %.0f MiB)\n",
            f.firstPage, f.firstPageOld, f.previewGrowth, f.previewGrowthOld);
        std::printf(
            "  preview stalls of the window: opening %.3f s, Ctrl+End %.3f s (the last page shown: %s), "
            "Ctrl+Home %.3f s, saving %.3f s   (the whole document, as before: %.3f s, %.3f s, "
            "%.3f s)\n",
            f.openStall, f.endStall, f.lastPageShown ? "yes" : "NO", f.homeStall, f.saveStall, f.openStallOld,
            f.endStallOld, f.homeStallOld);
        std::printf(
            "  Save As: plain text %.2f s, memory added %.0f MiB; rich text %.2f s   (the whole text in "
            "memory first, as before: %.2f s, %.0f MiB; %.2f s); the same files: %s, %s\n",
            f.saveSeconds, f.saveGrowth, f.saveRichSeconds, f.saveSecondsOld, f.saveGrowthOld,
            f.saveRichSecondsOld, f.sameSave ? "yes" : "NO", f.sameRichSave ? "yes" : "NO");
        const double stall = std::max(
            {f.body.stall, f.text.stall, f.pdf.stall, f.openStall, f.endStall, f.homeStall, f.saveStall});
        std::printf("  longest stall of the window in any of them: %.3f s (target 0.1 s)\n", stall);
        if (sheet.width == 768)
            met = met && stall < 0.1;
    }
    return met ? 0 : 1;
}
