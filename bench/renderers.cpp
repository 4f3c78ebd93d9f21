// The printout renderers on the work file of a large estimating report: 30,000 lines of
// 202 characters (a 15,000-line job), in pages of 60 lines with their double-width title
// rows, underlined column headings and a coloured line now and then. Targets: the text
// file under 1 s, the screen preview under 10 s, the PDF under 30 s.
//
// And the screen preview of the sorted report of a 15,000-line job, written by its body:
// target under 2 s. Its reference is the load as it was (each piece of text inserted on
// its own, window messages every 10 lines), kept here and run in the same program.
#include "BenchMain.h"
#include "ScratchFolder.h"
#include "UiStall.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Jobs.h"
#include "core/PrintoutSettings.h"
#include "core/SystemOptions.h"
#include "core/UserSettings.h"
#include "core/ui/GUI.h"
#include "estimating/Shipping.h"
#include "materials/PriceUnits.h"
#include "platform/EventPump.h"
#include "platform/Prompt.h"
#include "reports/PageRenderer.h"
#include "reports/PdfDocument.h"
#include "reports/PreviewPrintoutText.h"
#include "reports/Printout.h"
#include "reports/PseudoCodes.h"
#include "reports/RenderDataToTextFile.h"
#include "reports/SortedFamilyReport.h"
#include "reports/ui/TfrmPreviewPrintoutText.h"

#include <QApplication>
#include <QProgressBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace twk;

namespace {

// The count takes in the title rows: 30,000 lines at 60 to a page make 500 full pages, each with 4
// title rows and 56 body lines.
constexpr int kLines = 30000;
constexpr int kWidth = 202;
constexpr int kLinesPerPage = 60;

// The number is set right-aligned in a field of nine characters after the code: 650 becomes six
// blanks and "650". The number may have at most nine characters, since the subtraction is unsigned
// and would wrap round for a longer one.
std::string Value(const std::string &keyword, int value) {
    const std::string field = std::to_string(value);
    return PseudoCode(keyword) + std::string(9 - field.size(), ' ') + field;
}

// The field holds the length of the text that follows it: "Courier New" is written as the code,
// the field with 11, then the 11 characters. The length is taken from the text itself, so the two
// cannot disagree.
std::string Text(const std::string &keyword, const std::string &text) {
    return Value(keyword, static_cast<int>(text.size())) + text;
}

// Prices are added ten characters at a time, so the loop may run past the width; the last resize
// cuts the line back to exactly 202 characters.
std::string BodyLine(int number) {
    std::string line = std::to_string(number);
    line.resize(8, ' ');
    line += "   12  W14X22       20'-0\"     A992      H1    ";
    while (line.size() < static_cast<std::size_t>(kWidth))
        line += "  1,234.56";
    line.resize(kWidth);
    return line;
}

// The stream is local to the constructor, so the file is flushed and closed before a renderer
// opens it. The scratch folder belongs to the object and also takes the renderers' output.
struct WorkFile {
    WorkFile() {
        name = scratch.path + "/PrntData._0001";
        std::ofstream out(name, std::ios::binary);
        const int half = kWidth / 2;
        const std::string stars(half, '*');
        out << Text("FACE", "Courier New") << Value("WEIGHT", 650) << Value("LPI", 6) << Value("CPL", kWidth);
        int line = 0;
        // The line count moves on by 4 for the title rows and by 1 for each body line, so the last
        // page ends at exactly 30,000.
        for (int page = 1; line < kLines; ++page) {
            if (page > 1)
                out << PseudoCode("NEWPAGE");
            // The row carries 101 stars marked to be ignored when printing and 101 plain ones. A
            // rendering that shows the marked text gets the full 202 characters; one that skips it
            // gets 101 characters on a line set to 101, which fill the same width.
            out << Text("IGNRIFPRINT", stars) << Value("CPL", half) << stars << "\r\n";
            out << "ACME STEEL" << Text("IGNRIFPRINT", std::string(half, ' ')) << "SORTED ESTIMATE PAGE " << page
                << "\r\n";
            // The width goes back to 202 before the headings and body; otherwise they would be
            // laid out at 101 characters per line. This otherwise empty row is the third of the
            // four title rows.
            out << Value("CPL", kWidth) << "\r\n";
            out << PseudoCode("UNDON") << std::string(kWidth, '-') << PseudoCode("UNDOFF") << "\r\n";
            line += 4;
            for (int row = 4; row < kLinesPerPage && line < kLines; ++row, ++line) {
                if (line % 50 == 0)
                    out << Value("COLOR", 255) << BodyLine(line) << Value("COLOR", 0) << "\r\n";
                else
                    out << BodyLine(line) << "\r\n";
            }
        }
    }
    bench::ScratchFolder scratch;
    std::string name;
};

// The file is written on the first call and shared by the benchmarks after that, which must only
// read it.
WorkFile &Work() {
    static WorkFile work;
    return work;
}

void BM_TextFile(benchmark::State &state) {
    // Calling Work() ahead of the loop keeps the writing of the work file out of the measured
    // time.
    const std::string output = Work().scratch.path + "/Printout.Txt";
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderWorkFileToTextFile(Work().name, output, false));
}
BENCHMARK(BM_TextFile)->Unit(benchmark::kMillisecond);

void BM_Preview(benchmark::State &state) {
    for (auto _ : state) {
        TfrmPreviewPrintoutText form;
        form.PreviewFile = Work().name;
        form.show();
        form.LoadPrintoutPreview();
        // The load can go on after LoadPrintoutPreview returns, so the benchmark waits here until
        // the form reports that it has ended. The stall figure is not used; the measured time is
        // that of the whole load.
        bench::LongestStallWhile([&] { return form.Loading(); });
        QApplication::processEvents();
        state.counters["blocks"] = form.RichEdit1->document()->blockCount();
    }
}
BENCHMARK(BM_Preview)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Pdf(benchmark::State &state) {
    const std::string pdf = Work().scratch.path + "/TWK.Pdf";
    for (auto _ : state) {
        // The page is letter landscape in points (11" x 8.5" at 72 per inch). The document is made
        // anew in each pass, so the page count is that of one rendering.
        TPdfDocument document(792, 612);
        TMarginsPixels margins;
        MarginsInchesToPdfPixels(document, MarginsInInches, margins);
        // The margins must already be in pixels here, as the font is fitted with them. The 6 lines
        // per inch and 202 characters are the same values as the LPI and CPL codes at the head of
        // the work file.
        FitPdfFontToPage(document, TReportFont{}, 6, kWidth, 0, ExtraPixelsBetweenLines, margins);
        TUnwatchedRendering unwatched;
        RenderWorkFileToPdf(document, Work().name, pdf, margins, 0, unwatched);
        state.counters["pages"] = document.PageCount();
    }
}
BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// A job of 15,000 lines (shapes, plates and angles) and the work file of its sorted report.
struct SortedReport {
    // Only the job's input files are written here; the report itself is produced by Write.
    SortedReport() {
        std::filesystem::create_directories(DataFolderPath(scratch.path, 1));
        std::filesystem::create_directories(scratch.path + "/user");
        job.Folder.Index = 1;
        job.Folder.WorkingDirectory = DataFolderPath(scratch.path, 1);
        job.Job.Index = 7;
        job.Job.FilenameSuffix = JobNumberSuffix(7);
        job.Job.Name = "Job 7";
        TPriceUnitArray units;
        units.Fill(puEach);
        WriteEstimatingDefaults(scratch.path, units, CurrentPrompt());
        NormalisePrintoutInfo(info, true, false, scratch.path + "/user", scratch.path);
        info.FontFace = "Courier New";
        info.LinesPerPage = 60;
        info.NormalWidthCharsPerLine = 164;
        info.DoubleWidthCharsPerLine = 82;
        info.Date = "06/21/2018";

        std::map<int, std::vector<TMaterialItem>> byType;
        std::string sequence;
        TTypesPresent present;
        present.Fill(false);
        for (int line = 0; line < kJobLines; ++line) {
            TMaterialItem item;
            const int kind = line % 3;
            item.MaterialType = kind == 0 ? 1 : kind == 1 ? 10 : 14;
            item.PieceMark = (kind == 0 ? "w" : kind == 1 ? "p" : "L") + std::to_string(line + 1);
            item.Quantity = 1 + line % 7;
            item.Desc1 = kind == 0 ? 1200 : kind == 1 ? 8 : 64;
            item.Desc2 = kind == 0 ? 260 : kind == 1 ? 192 : 48;
            item.Desc3 = kind == 2 ? 4 : 0;
            item.ItemLength = 960 + (line % 40) * 48;
            item.GradePrefix = 'A';
            item.Grade = kind == 0 ? 992 : 36;
            item.MillMark = "H1";
            item.Sequence = "A" + std::to_string(1 + line % 12);
            byType[item.MaterialType].push_back(item);
            // One byte per line records the type in job order, because the items themselves are
            // split into a list for each type and lose their order across types.
            sequence += static_cast<char>(item.MaterialType);
            present[item.MaterialType] = true;
        }
        for (auto &[type, items] : byType) {
            WriteItemFile(MaterialTypeFileName(type, scratch.path, 1, 7), type, items);
            // The sort order is simply 1, 2, 3 and so on, counted from 1, so the items stay in the
            // order in which they were made.
            std::string order;
            for (std::size_t i = 1; i <= items.size(); ++i)
                AppendSmallIntWord(order, static_cast<int32_t>(i));
            std::ofstream(SortedTypeFileName(type, scratch.path, 1, 7), std::ios::binary) << order;
        }
        WriteTypesFile(scratch.path, 1, 7, 'E', present);
        WriteUnsortFile(scratch.path, 1, 7, sequence);
        // The tag must be the same as the SessionTag set in Write, or this name would not be that
        // of the file the report writes.
        name = PrintDataFileName(job, "4711");
    }
    // Writes the work file afresh; its time.
    double Write() {
        ScriptedPrompt prompt;
        TPrintout printout(info, prompt);
        printout.SessionTag = "4711";
        printout.DataRoot = scratch.path;
        printout.Job = job;
        printout.SystemOptions.SetSystemOptionText(kCompanyName, "Brennick S");
        // The clock starts once the printout is set up, so only the report's body is timed.
        const auto start = std::chrono::steady_clock::now();
        // A result of 10 means the report ran to its end. Anything else is only reported on
        // stderr, and the time is still returned.
        if (PrintSortedFamilyReport(printout, 0, false, NoEventPump()) != 10)
            std::fprintf(stderr, "the sorted report did not finish\n");
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    static constexpr int kJobLines = 15000;
    bench::ScratchFolder scratch;
    TFolderAndJobCombo job; // the open job
    std::string name;
    TPrintoutInfo info;
};

SortedReport &Sorted() {
    static SortedReport report;
    // The second static runs Write once, after the report object exists, so a preview benchmark
    // run on its own still finds the work file.
    static const bool written = (report.Write(), true);
    (void)written;
    return report;
}

// The load as it was: the whole percent of the bytes, each piece inserted on its own and
// window messages every 10 lines.
void OldLoadPreviewLines(const std::vector<std::string> &lines, std::int64_t fileSize, QTextCursor &cursor,
                         QProgressBar *bar) {
    QTextCharFormat format = PreviewStartFormat();
    // Line breaks wait here and go in with the next piece of text. A new page adds a second break
    // to that of its line, which shows as a blank line; breaks after the last text are not
    // inserted.
    QString pending;
    std::int64_t bytesRead = 0;
    int percent = 0;
    auto insert = [&](std::string_view text) {
        cursor.insertText(pending + QString::fromLatin1(text.data(), static_cast<int>(text.size())), format);
        pending.clear();
    };
    for (std::size_t number = 0; number < lines.size(); ++number) {
        // The 2 stands for the CR and LF that end each line in the file but are not part of the
        // line's text.
        bytesRead += static_cast<std::int64_t>(lines[number].size()) + 2;
        if (number > 0)
            pending += QLatin1Char('\n');
        std::string_view rest = lines[number];
        // Each pass takes one thing off the front: the plain text up to the next escape, or one
        // code. The format outlives the line, so a colour or underline holds until another code
        // changes it.
        while (!rest.empty()) {
            const std::size_t escape = rest.find(PseudoCodeEscape);
            if (escape == std::string_view::npos) {
                insert(rest);
                break;
            }
            if (escape > 0) {
                insert(rest.substr(0, escape));
                rest.remove_prefix(escape);
                continue;
            }
            const TPseudoCodeToken code = ReadPseudoCode(rest);
            if (code.Kind == TPseudoCodeKind::IgnoreIfRenderingToPrinter) {
                // Only the code and its length field are dropped. The text after them stays and is
                // inserted as plain text on the next pass, since the preview is not a printer.
                rest.remove_prefix(code.CodeAndFieldLength);
                continue;
            }
            if (code.Kind == TPseudoCodeKind::StartNewPage)
                pending += QLatin1Char('\n');
            else if (code.Kind == TPseudoCodeKind::SetColor)
                format.setForeground(ColorFromWindowsRgb(code.Parameter));
            else if (code.Kind == TPseudoCodeKind::StartUnderline || code.Kind == TPseudoCodeKind::StopUnderline)
                format.setFontUnderline(code.Kind == TPseudoCodeKind::StartUnderline);
            rest.remove_prefix(code.Length);
        }
        // An empty file counts as 100 percent, which avoids a division by zero. The bar is set
        // only when the whole percent changes, not for every line.
        const int now = fileSize > 0 ? static_cast<int>(bytesRead * 100 / fileSize) : 100;
        if (now != percent)
            bar->setValue(percent = now);
        if (number % 10 == 0)
            QApplication::processEvents();
    }
}

void BM_PreviewSortedReport(benchmark::State &state) {
    for (auto _ : state) {
        TfrmPreviewPrintoutText form;
        form.PreviewFile = Sorted().name;
        form.show();
        form.LoadPrintoutPreview();
        bench::LongestStallWhile([&] { return form.Loading(); });
        QApplication::processEvents();
        state.counters["blocks"] = form.RichEdit1->document()->blockCount();
    }
}
BENCHMARK(BM_PreviewSortedReport)->Unit(benchmark::kMillisecond)->Iterations(1);

// The reference: the same form, loaded as it was.
void BM_PreviewSortedReportLoadedAsBefore(benchmark::State &state) {
    for (auto _ : state) {
        TfrmPreviewPrintoutText form;
        form.show();
        QApplication::processEvents();
        const std::vector<std::string> lines = ReadPreviewLines(Sorted().name);
        QTextCursor cursor(form.RichEdit1->document());
        // LoadPrintoutPreview is not called here, so the steps around the load, from showing the
        // bar to enabling the form and showing the text, are done by hand.
        form.RzProgressStatus1->show();
        OldLoadPreviewLines(lines, static_cast<std::int64_t>(std::filesystem::file_size(Sorted().name)), cursor,
                            form.RzProgressStatus1);
        EnableFormAfterBusy(&form, crDefault, nullptr);
        form.RichEdit1->show();
        QApplication::processEvents();
        state.counters["blocks"] = form.RichEdit1->document()->blockCount();
    }
}
BENCHMARK(BM_PreviewSortedReportLoadedAsBefore)->Unit(benchmark::kMillisecond)->Iterations(1);

// The sorted report's body writing its work file through the buffered writer.
void BM_SortedReportWorkFile(benchmark::State &state) {
    for (auto _ : state)
        state.SetIterationTime(Sorted().Write());
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(Sorted().name));
}
// With manual time the result is what Write returns, so setting up the printout and building the
// job on first use are left out.
BENCHMARK(BM_SortedReportWorkFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char **argv) { return twk::bench::RunBenchmarks(argc, argv); }
