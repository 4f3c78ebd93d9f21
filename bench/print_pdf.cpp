// The nested report of a large plate nest printed to a PDF the way the user prints it: the
// Nested Report dialog with its own page set-up (the job's printout settings, the PDF page
// the dialog chooses, the report font fitted to it), Print, the save dialog answered, the
// body and the PDF's drawing on the print run's worker. 15,000 plates of
// 24" x 48" on 4' x 40' sheets (750 patterns of 20; 60,000 with the argument 60000).
// Targets: under 5 s (60,000: under 20 s) from Print to the saved PDF.
//
// The reference beside it, in the same run: the same work file drawn on a page set-up made
// by hand (letter portrait, 5 lines per inch, 164 characters), as the report benchmarks
// drew it before.
#include "NestedPlateJob.h"
#include "ScratchFolder.h"
#include "UiStall.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Jobs.h"
#include "core/PrintoutSettings.h"
#include "core/UserSettings.h"
#include "platform/FormatSettings.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"
#include "platform/ui/ModalRunner.h"
#include "reports/PageRenderer.h"
#include "reports/PdfDocument.h"
#include "reports/PlateLayout.h"
#include "reports/PrintDialogDestination.h"
#include "reports/Printers2.h"
#include "reports/PrintoutStartFinish.h"
#include "reports/ui/TNestedReportForm.h"
#include "reports/ui/TQtPrintoutRenderers.h"

#include <QApplication>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace twk;

namespace {

int kPatterns = 750;
constexpr int kItems = bench::kNestedPlateItems;
constexpr int kSheetWidth = 768;   // 4'
constexpr int kSheetLength = 7680; // 40'
constexpr int kAcross = 2;

void WriteJob(const std::string &dataRoot) {
    bench::WriteNestedPlateJob(dataRoot, kPatterns, kSheetWidth, kSheetLength, kAcross);
}

// The dialog with the save dialog answered; the work file kept for the reference.
class BenchNestedReportForm : public TNestedReportForm {
public:
    using TNestedReportForm::TNestedReportForm;
    std::string pdfFile;

protected:
    bool ExecuteSaveDialog(std::string &fileName, const char *, const QStringList &) override {
        fileName = pdfFile;
        return true;
    }
};

// The renderers of the program, with the work file copied aside before it goes.
class KeepingRenderers : public TQtPrintoutRenderers {
public:
    using TQtPrintoutRenderers::TQtPrintoutRenderers;
    std::string keptWorkFile;
    TMarginsPixels margins{};
    std::int32_t pixelsPerInch = 0, pageWidth = 0, pageHeight = 0;
    double renderSeconds = 0;
    bool RenderToPdf(TPrintRequest &request, const std::string &workFile,
                     const std::string &pdfFile) override {
        std::filesystem::copy_file(workFile, keptWorkFile, std::filesystem::copy_options::overwrite_existing);
        margins = request.MarginsInPixels;
        pixelsPerInch = request.PdfDocument->ScreenLogPixels();
        pageWidth = request.PdfDocument->PageWidthPixels();
        pageHeight = request.PdfDocument->PageHeightPixels();
        const auto start = bench::Clock::now();
        const bool done = TQtPrintoutRenderers::RenderToPdf(request, workFile, pdfFile);
        renderSeconds = bench::SecondsBetween(start, bench::Clock::now());
        return done;
    }
};

int PdfPages(const std::string &file) {
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(file)});
    if (!info.waitForFinished(60000))
        return 0;
    const std::string text = info.readAllStandardOutput().toStdString();
    const std::size_t at = text.find("Pages:");
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 6);
}

} // namespace

int main(int argc, char **argv) {
    bench::ScratchFolder scratch;
    // No desktop viewer is started for the PDF.
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        setenv(name, scratch.path.c_str(), 1);
    setenv("XDG_DATA_DIRS", scratch.path.c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    SetFormatSettings(FormatSettings::US());
    SetRetryPauses(0, 0);
    ScopedScriptedPrompt prompt;
    if (argc > 1 && std::string(argv[1]) == "60000")
        kPatterns = 3000;
    if (argc > 1 && std::string(argv[1]) == "small")
        kPatterns = 20;
    const double target = kPatterns > 750 ? 20.0 : 5.0;

    std::filesystem::create_directories(DataFolderPath(scratch.path, 1));
    std::filesystem::create_directories(scratch.path + "/user");
    WriteJob(scratch.path);
    TFolderAndJobCombo job;
    job.Folder.Index = 1;
    job.Folder.WorkingDirectory = DataFolderPath(scratch.path, 1);
    job.Job.Index = 1;
    job.Job.FilenameSuffix = "_0001";
    job.Job.Name = "BENCH";
    TUserSettings user;
    user.UserSettingsFolder = scratch.path + "/user";
    user.DefaultReportPrinterSettingsFileName = scratch.path + "/user/DefReprt.Rec";
    user.DefaultLabelPrinterSettingsFileName = scratch.path + "/user/DefLabel.Rec";

    TPrinters printers;
    KeepingRenderers renderers(printers);
    renderers.keptWorkFile = scratch.path + "/Work.Prn";
    TPrintServices printing{printers, nullptr, &renderers};

    std::printf("nested report of %d plates in %d patterns on 4' x 40' sheets, to a PDF:\n",
                kPatterns * kItems, kPatterns);
    BenchNestedReportForm form(printing, user, scratch.path, job);
    form.SessionTag = "1";
    form.pdfFile = scratch.path + "/Dialog.Pdf";
    form.show();
    form.SetDestinationIndex(kDestinationPdf);
    const auto start = bench::Clock::now();
    form.btnPrintClick();
    const double stall = bench::LongestStallWhile([&] { return form.PrintoutRunning(); });
    const double dialog = bench::SecondsBetween(start, bench::Clock::now());
    const int dialogPages = PdfPages(form.pdfFile);

    // The reference: the same work file on the page set-up made by hand.
    const auto refStart = bench::Clock::now();
    TMarginsPixels margins;
    {
        TPdfDocument document(612, 792);
        MarginsInchesToPdfPixels(document, MarginsInInches, margins);
        FitPdfFontToPage(document, TReportFont{}, 5, 164, 0, ExtraPixelsBetweenLines, margins);
        TUnwatchedRendering unwatched;
        RenderWorkFileToPdf(document, renderers.keptWorkFile, scratch.path + "/ByHand.Pdf", margins, 0,
                            unwatched);
    }
    const double byHand = bench::SecondsBetween(refStart, bench::Clock::now());

    std::printf(
        "  the dialog's page: %d x %d pixels at %d per inch, margins %d %d %d %d; work file %ju bytes\n",
        renderers.pageWidth, renderers.pageHeight, renderers.pixelsPerInch, renderers.margins.Left,
        renderers.margins.Top, renderers.margins.Right, renderers.margins.Bottom,
        static_cast<std::uintmax_t>(std::filesystem::file_size(renderers.keptWorkFile)));
    std::printf("  through the dialog: %6.2f s from Print to the saved PDF (body %5.2f s, render %5.2f s), "
                "%d pages, longest stall of the window %5.3f s; target under %.0f s: %s\n",
                dialog, dialog - renderers.renderSeconds, renderers.renderSeconds, dialogPages, stall, target,
                dialog < target ? "met" : "NOT MET");
    std::printf("  reference, the same work file on a page set-up made by hand: render %5.2f s, %d pages\n",
                byHand, PdfPages(scratch.path + "/ByHand.Pdf"));
    // A second argument keeps the work file there, for a closer look.
    if (argc > 2)
        std::filesystem::copy_file(renderers.keptWorkFile, argv[2],
                                   std::filesystem::copy_options::overwrite_existing);
    return dialog < target && dialogPages > 0 ? 0 : 1;
}
