#pragma once
// The frame every print dialog runs around its report body: the page metrics of the output,
// the landscape offer for a wide report, BeginPrintout (copies and collation, the report
// font, the job's settings saved) and FinishPrintout, which hands the work file to one
// renderer by the destination of the request's settings and then removes it. One
// TPrintRequest travels the whole way, from the dialog through both to the renderer.
//
// The printer and the renderers sit behind the interfaces below: the program hands the
// implementations over the printer layer and the renderers (TPrintServices), tests hand
// fakes. The printer job is opened by the page renderer when it draws, never before, so a
// preview, a text file or a PDF never needs a printer. Run by the printout run, the body
// and a printer's or a PDF's drawing on its worker; one printout at a time.
#include "core/PrintoutSettings.h"
#include "platform/Prompt.h"
#include "reports/PdfDocument.h"
#include "reports/PrinterFontDefault.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace twk {

// The document name the printer job is listed under.
inline constexpr const char *PrintJobTitle = "BRK TWK";
// Statuses of the report bodies; any other is an error.
inline constexpr std::int32_t PrintoutStatusFinished = 10;
inline constexpr std::int32_t PrintoutStatusCanceled = 9;

inline constexpr const char *PrintoutErrorStatusMessage = "The printing routine has terminated with an error status.";
inline constexpr const char *LabelAlignmentMessage =
    "Please make sure that the top of the first label is positioned exactly where printing will begin.  "
    "Correctly aligning the first label in relation to the print head guarantees proper printing of "
    "subsequent labels.";
inline constexpr const char *LabelPrinterRefusedMessage =
    "The labels cannot be printed, as a dot-matrix printer must be selected for label printing.  You may try "
    "this operation again if your system has a dot-matrix printer that can be selected.\r\n\r\n"
    "A printer qualifies when its name or its make and model names a Generic / Text Only, 9-pin or 24-pin "
    "printer, when it feeds from a tractor, or when it is a raw queue (a queue without a driver, make and model "
    "\"Local Raw Printer\").  A raw queue for a label printer on the network is added with:\r\n\r\n"
    "lpadmin -p Labels -v socket://HOST:9100 -m raw -E";
inline constexpr const char *ReportAlignmentMessage =
    "Please make sure that the top of the first page of continuous-form paper is positioned exactly where "
    "printing will begin.  Correctly aligning the first sheet in relation to the print head guarantees proper "
    "paging of the entire report.";
// The landscape question.
std::string LandscapeOfferText();

struct TPrintRequest;
class TRenderProgress;

// What the frame needs of the current printer.
class TPrintoutPrinter {
public:
    virtual ~TPrintoutPrinter() = default;
    // The canvas of the printer's page (resolution and page in pixels), which the report
    // font is fitted to.
    virtual TPrintCanvas &Canvas() = 0;
    virtual bool ColorOn() = 0; // the device's colour setting is colour
    virtual bool Portrait() = 0;
    virtual bool CanChangeOrientation() = 0;
    virtual void SetLandscape() = 0;
    virtual std::int32_t Copies() = 0;
    virtual void SetCopies(std::int32_t copies) = 0;
    virtual bool CanCollate() = 0;
    virtual bool CanCopy() = 0;
    virtual void SetCollation(bool on) = 0;
    virtual void SetJobTitle(const std::string &title) = 0;
    virtual bool IsTextOnly() = 0;
    // The canvas of the printer job's current page, the job opened on the first call (the
    // canvas keeps the font the last fit gave it); null when the printer refuses the job.
    virtual TPrintCanvas *JobCanvas() { return nullptr; }
    // Ends the job's current page and starts the next; the canvas keeps its font and colour.
    virtual void NewPage() {}
    // The job the page renderer opened: its pages go to the spooler, or are thrown away.
    // Nothing when no job is open (the page renderer ends its job itself, on the thread that
    // drew it); a job is ended on the thread that opened it.
    virtual void EndJob() = 0;
    virtual void AbortJob() = 0;
    // After the page renderer's drawing: the job ended when the rendering was not aborted,
    // else aborted. A printer that hands its pages over after the drawing withdraws them
    // when the abort comes during the hand-over.
    virtual void FinishJob(TRenderProgress &progress);
};

// The renderers FinishPrintout hands the work file to (reports/ui/TQtPrintoutRenderers.h in
// the program, reports/WorkFileRenderers.h without a window). The three outputs answer false
// when an error stopped them; the error has been shown, and FinishPrintout then answers -1
// so that the print dialog stays open. A rendering the user aborted is not an error; the
// printer and PDF renderers clear the request's RenderingAborted as they start and set it
// again when the user aborts.
//
// In a print run (reports/PrintoutRun.h) FinishPrintout runs on the run's worker: the
// preview, the text file and ShowPdf, which show forms, are run on the window's thread; the
// printer's pages, the raw labels and the PDF are drawn on the worker itself, watched
// through the request's Progress.
class TPrintoutRenderers {
public:
    virtual ~TPrintoutRenderers() = default;
    // After RenderToPdf answered true: the saved PDF shown in the desktop's viewer.
    virtual void ShowPdf(const std::string &pdfFile) { (void)pdfFile; }
    // The screen preview; true when the user chose its Print command.
    virtual bool Preview(const std::string &workFile, bool labels) = 0;
    // Pages on the printer (the request's CollatedSetsToProduce times), or the request's
    // labels raw to it (as many jobs as the printer's copy count).
    virtual bool RenderToPrinter(TPrintRequest &request, const std::string &workFile,
                                 const std::string &documentName) = 0;
    virtual bool RenderToTextFile(const std::string &workFile, const std::string &outputFile, bool append) = 0;
    // Draws on the request's document, saves it under pdfFile and shows it.
    virtual bool RenderToPdf(TPrintRequest &request, const std::string &workFile, const std::string &pdfFile) = 0;
};

class TPrinters;

// What the print dialogs print with, made once by the program beside its printers and
// outliving every dialog: the printers the user chooses among, the printout printer over the
// one chosen, and the renderers. Without a printout printer (none on the machine) screen,
// text-file and PDF printouts still work: their pages are measured on a letter page at 600
// pixels per inch. Without renderers the work file is made and thrown away.
struct TPrintServices {
    TPrinters &Printers;
    TPrintoutPrinter *Printer = nullptr;
    TPrintoutRenderers *Renderers = nullptr;
};

// One printout, made by the print dialog for the job it prints: the settings it prints with,
// the printer and renderers it goes to (the services' ones) and, for a PDF, the document,
// which the request alone owns (made by the dialog's page set-up, drawn on by the PDF
// renderer, freed by FinishPrintout). BeginPrintout writes the copies decision into it; the
// renderers report an abort back through it.
struct TPrintRequest {
    TPrintRequest(TPrintoutInfo &info, const TFolderAndJobCombo &job, std::string sessionTag, bool labels,
                  const TPrintServices &services, Prompt &prompt)
        : Info(info), Job(job), SessionTag(std::move(sessionTag)), Labels(labels), Printer(services.Printer),
          Renderers(services.Renderers), UserPrompt(prompt) {}
    TPrintRequest(const TPrintRequest &) = delete;
    TPrintRequest &operator=(const TPrintRequest &) = delete;

    TPrintoutInfo &Info;
    TFolderAndJobCombo Job;
    // The run's session tag, which names the work file.
    std::string SessionTag;
    bool Labels;
    TPrintoutPrinter *Printer;
    TPrintoutRenderers *Renderers;
    // Where the landscape offer and the finish's messages go.
    Prompt &UserPrompt;
    std::unique_ptr<TPdfDocument> PdfDocument;
    // The margins of its output in the output's pixels (the dialog's page set-up converts
    // MarginsInInches); the page metrics, the font fits and the page routine read them.
    TMarginsPixels MarginsInPixels{};
    // How many times the printer page renderer draws the whole printout.
    std::int32_t CollatedSetsToProduce = 1;
    // The printer's copy count when BeginPrintout started; FinishPrintout puts it back.
    std::int32_t SavedNumCopies = 1;
    // True from BeginPrintout until a printer or PDF renderer starts, and again when the
    // user aborts it; a printer job is then thrown away rather than printed.
    bool RenderingAborted = false;
    // The printer is text-only or dot-matrix, as the dialog's printers answered on the
    // window's thread (asking may need the user); unset, FinishPrintout asks the printer.
    std::optional<bool> TextOnlyPrinter;
    // Who watches the renderings that draw on the calling thread (Abort, the page); null:
    // nobody, they run to their end.
    TRenderProgress *Progress = nullptr;
};

// NormalWidthCharsPerLine div 2, but not below 70 unless the normal width is: 164 -> 82,
// 90 -> 70, 60 -> 60.
std::uint16_t DoubleWidthFor(std::uint16_t normalWidthCharsPerLine);

// Who makes the copies.
struct TCopiesDecision {
    bool SwitchCollationOn = false;  // the printer is asked to collate
    std::int32_t CollatedSets = 1;   // the request's CollatedSetsToProduce
    std::int32_t PrinterCopies = 1;  // the printer's copy count for the job
};
// With 2 or more copies and a collated request, the printer collates when it can, else
// the program does; the printer makes the copies when it can and the program does not
// collate; otherwise the program draws every copy and the printer makes one.
TCopiesDecision DecideCopies(std::int32_t copies, bool collate, bool canCollate, bool canCopy);

void SetUpPrinterPageMetrics(TPrintRequest &request);
void SetUpPdfPageMetrics(TPrintoutInfo &info, const TPdfDocument &document, const TMarginsPixels &margins);
// Asks, until the answer is Yes or No, whether a report wider than 164 characters should
// go landscape on the request's printer when its portrait page is narrower than 9 inches
// and can turn; never for a PDF.
void OfferLandscapeForWideReport(TPrintRequest &request);

void BeginPrintout(TPrintRequest &request, bool collate);
// 0 for status 9 or 10, -1 for an error status or when the renderer was stopped by an
// error. The printer job, the copy count and the PDF document are dealt with on every path,
// also when a renderer raises.
std::int32_t FinishPrintout(TPrintRequest &request, std::int32_t status);

} // namespace twk
