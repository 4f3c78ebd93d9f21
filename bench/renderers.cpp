// The printout renderers on the work file of a large estimating report: 30,000 lines of
// 202 characters (a 15,000-line job), in pages of 60 lines with their double-width title
// rows, underlined column headings and a coloured line now and then. Targets: the text
// file under 1 s, the screen preview under 10 s, the PDF under 30 s.
#include "ScratchFolder.h"
#include "platform/FormatSettings.h"
#include "platform/RetrySettings.h"
#include "reports/PageRenderer.h"
#include "reports/PdfDocument.h"
#include "reports/PseudoCodes.h"
#include "reports/RenderDataToTextFile.h"
#include "reports/ui/TfrmPreviewPrintoutText.h"

#include <QApplication>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

using namespace twk;

namespace {

constexpr int kLines = 30000;
constexpr int kWidth = 202;
constexpr int kLinesPerPage = 60;

std::string Value(const std::string &keyword, int value) {
    const std::string field = std::to_string(value);
    return PseudoCode(keyword) + std::string(9 - field.size(), ' ') + field;
}

std::string Text(const std::string &keyword, const std::string &text) {
    return Value(keyword, static_cast<int>(text.size())) + text;
}

std::string BodyLine(int number) {
    std::string line = std::to_string(number);
    line.resize(8, ' ');
    line += "   12  W14X22       20'-0\"     A992      H1    ";
    while (line.size() < static_cast<std::size_t>(kWidth))
        line += "  1,234.56";
    line.resize(kWidth);
    return line;
}

struct WorkFile {
    WorkFile() {
        name = scratch.path + "/PrntData._0001";
        std::ofstream out(name, std::ios::binary);
        const int half = kWidth / 2;
        const std::string stars(half, '*');
        out << Text("FACE", "Courier New") << Value("WEIGHT", 650) << Value("LPI", 6) << Value("CPL", kWidth);
        int line = 0;
        for (int page = 1; line < kLines; ++page) {
            if (page > 1)
                out << PseudoCode("NEWPAGE");
            out << Text("IGNRIFPRINT", stars) << Value("CPL", half) << stars << "\r\n";
            out << "ACME STEEL" << Text("IGNRIFPRINT", std::string(half, ' ')) << "SORTED ESTIMATE PAGE " << page
                << "\r\n";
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

WorkFile &Work() {
    static WorkFile work;
    return work;
}

void BM_TextFile(benchmark::State &state) {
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
        QApplication::processEvents();
        state.counters["blocks"] = form.RichEdit1->document()->blockCount();
    }
}
BENCHMARK(BM_Preview)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Pdf(benchmark::State &state) {
    const std::string pdf = Work().scratch.path + "/TWK.Pdf";
    for (auto _ : state) {
        TPdfDocument document(792, 612);
        MarginsInchesToPdfPixels(document, MarginsInInches, MarginsInPixels);
        FitPdfFontToPage(document, TReportFont{}, 6, kWidth, 0, ExtraPixelsBetweenLines);
        RenderWorkFileToPdf(document, Work().name, pdf, 0);
        state.counters["pages"] = document.PageCount();
    }
}
BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    SetFormatSettings(FormatSettings::US());
    SetRetryPauses(0, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
