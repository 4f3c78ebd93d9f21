#pragma once
// The renderers that draw a printout work file (reports/Printout.h) on pages, and the one
// that sends label work files raw to a dot-matrix printer.
//
// One page routine serves the printer and the PDF document: a TPageRenderTarget gives it
// the canvas of the current page, new pages and the font fits, and it walks the work file
// line by line, drawing each text piece at the pen position in device pixels and acting on
// the codes between pieces (a code changes the font for the rest of its line; IGNRIFPRINT
// filler is never drawn). The two targets differ only where the outputs differ: a printer
// that is text-only or dot-matrix is paged by its NEWPAGE codes alone, a PDF always also by
// the bottom margin.
//
// Entry points (each opens the work file through the retrying file routines, which raise
// their message when they give up):
//   PrintWorkFilePages       the pages on the printer job of a TPrintoutPrinter, each
//                            collated set from a new page
//   RenderWorkFileToPdf      the pages on a TPdfDocument, saved under the PDF file name
//   SendWorkFileLabelsRaw    the label lines raw to the current printer, one job per copy
// Each is handed a TRenderProgress by whoever shows the rendering: the loops stop between
// lines and between pieces once it answers Aborted, tell it each page they start, and give
// it a moment now and then. They may run on a worker thread; the progress then answers
// from there (an Abort read as an atomic).
#include "platform/EventPump.h"
#include "reports/PrinterFontDefault.h"
#include "reports/PrintoutStartFinish.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QList>
#include <QRawFont>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace twk {

class TPdfDocument;
class TPrinters;

// What a rendering is handed by whoever shows it; its events are let through every few lines.
class TRenderProgress : public TEventPump {
public:
    // True once the user asked the rendering to stop.
    virtual bool Aborted() = 0;
    // The rendering starts its page-th page of about pages (the work file's count).
    virtual void ShowPage(std::int32_t page, std::int32_t pages) {
        (void)page;
        (void)pages;
    }
};

// The pages of the work file as its NEWPAGE codes divide it.
std::int32_t CountWorkFilePages(const std::string &workFile);

// A rendering nobody watches: it runs to its end.
class TUnwatchedRendering : public TRenderProgress {
public:
    bool Aborted() override { return false; }
    void LetEventsThrough() override {}
};

// The font and grid the work file's codes describe; reset once per rendering.
struct TPageDrawingState {
    TReportFont Font;               // "Courier New", colour 0, weight 400, no styles
    std::int32_t LinesPerInch = 5;
    std::int32_t CharsPerInch = 10;
    std::int32_t CharsPerLine = 80;
    bool FitByCharsPerInch = false; // fitting by characters per line
};

// Where the page routine draws.
class TPageRenderTarget {
public:
    virtual ~TPageRenderTarget() = default;
    // The page's margins in its pixels: where the lines start and end, and what the fits
    // leave free.
    TMarginsPixels Margins{};
    // The canvas of the current page (font, colour, cell height, painter).
    virtual TPrintCanvas &Canvas() = 0;
    virtual void NewPage() = 0;
    // False when only NEWPAGE codes start pages (continuous forms on a text-only printer).
    virtual bool PagesAtBottomMargin() = 0;
    virtual void FitToPage(const TReportFont &font, std::int32_t linesPerInch, std::int32_t charsPerLine,
                           std::int32_t maxUsablePageWidthInches) = 0;
    virtual void FitToCharsPerInch(const TReportFont &font, std::int32_t linesPerInch,
                                   std::int32_t charsPerInch) = 0;
    // Draws the text (Windows-1252) with its cell's top-left corner at (x, y) in the canvas
    // font, on the brush colour when one was set; answers its width in pixels.
    virtual std::int32_t DrawText(std::int32_t x, std::int32_t y, const std::string &text);
    // A Windows RGB value; the canvas starts without a brush (transparent text background).
    void SetBrushColor(std::int32_t color);

protected:
    // The brush colour set, or -1 for none.
    std::int32_t BrushColor() const { return brushColor_; }

private:
    // A piece as drawn: its width and its glyphs, laid out once.
    struct TLaidOut {
        double Width = 0;
        QList<QGlyphRun> Glyphs;
    };
    // The metrics of the fonts drawn in and the pieces laid out in each: a report draws the
    // same few fonts and many repeated pieces on every page, and laying each out afresh
    // (shaping it, measuring it) cost more than drawing it.
    struct TMeasured {
        QFont Font;
        const QPaintDevice *Device = nullptr;
        QFontMetricsF Metrics;
        double Ascent = 0;
        std::unordered_map<std::string, TLaidOut> Pieces;
        // A fixed-pitch font's glyph and advance of each of the 256 characters (glyph 0:
        // not in the font), which place a piece without shaping it; empty for others.
        QRawFont Raw;
        std::vector<quint32> GlyphOf;
        std::vector<double> AdvanceOf;
    };
    TMeasured &Measured(const TPrintCanvas &canvas);
    const TLaidOut &LaidOut(TMeasured &measured, const std::string &text, const QString &qtext);
    static bool PlacedByCharacter(const TMeasured &measured, const std::string &text, TLaidOut &laidOut);

    std::int32_t brushColor_ = -1;
    // The fonts of the rendering, the last one drawn in first.
    std::vector<TMeasured> measured_;
};

// Draws the whole work file once from the top margin of the current page. Text pieces of a
// line follow each other; after a line the pen moves down by the canvas's cell height and
// ExtraPixelsBetweenLines. NEWPAGE starts a page unless the pen is still at the top margin.
void RenderWorkFilePages(const std::string &workFile, TPageRenderTarget &target, TPageDrawingState &state,
                         std::int32_t maxUsablePageWidthInches, TRenderProgress &progress);

// The printer's target: the job's canvas, which keeps the report font that BeginPrintout
// fitted until the first font code.
class TPrinterPageTarget : public TPageRenderTarget {
public:
    // textOnly: the printer is text-only or dot-matrix (asked of it on the window's thread).
    TPrinterPageTarget(TPrintoutPrinter &printer, TPrintCanvas &jobCanvas, const TMarginsPixels &margins,
                       bool textOnly);
    TPrintCanvas &Canvas() override { return canvas_; }
    void NewPage() override;
    bool PagesAtBottomMargin() override;
    void FitToPage(const TReportFont &font, std::int32_t linesPerInch, std::int32_t charsPerLine,
                   std::int32_t maxUsablePageWidthInches) override;
    void FitToCharsPerInch(const TReportFont &font, std::int32_t linesPerInch, std::int32_t charsPerInch) override;

private:
    TPrintoutPrinter &printer_;
    TPrintCanvas &canvas_;
    bool textOnly_;
};

// The document's target: its current page's canvas, pages added with PdfNewPageKeepFont.
class TPdfPageTarget : public TPageRenderTarget {
public:
    TPdfPageTarget(TPdfDocument &document, const TMarginsPixels &margins) : document_(document) {
        Margins = margins;
    }
    TPrintCanvas &Canvas() override;
    void NewPage() override;
    bool PagesAtBottomMargin() override { return true; }
    void FitToPage(const TReportFont &font, std::int32_t linesPerInch, std::int32_t charsPerLine,
                   std::int32_t maxUsablePageWidthInches) override;
    void FitToCharsPerInch(const TReportFont &font, std::int32_t linesPerInch, std::int32_t charsPerInch) override;

private:
    TPdfDocument &document_;
};

inline constexpr const char *PrinterJobRefusedMessage = "The printer did not accept the printout.";

// The whole work file collatedSets times on the printer's job, each set after the first from
// a new page; the state is reset once, not per set. The job is opened, drawn and ended (or
// thrown away after an abort or an error) here, on the calling thread. Raises the message
// above when the printer refuses the job.
// textOnly is the printer's IsTextOnly, asked on the window's thread before the rendering
// (it may ask the user); the overload without it asks the printer itself.
void PrintWorkFilePages(TPrintoutPrinter &printer, const std::string &workFile, const TMarginsPixels &margins,
                        std::int32_t maxUsablePageWidthInches, std::int32_t collatedSets,
                        TRenderProgress &progress, bool textOnly);
void PrintWorkFilePages(TPrintoutPrinter &printer, const std::string &workFile, const TMarginsPixels &margins,
                        std::int32_t maxUsablePageWidthInches, std::int32_t collatedSets,
                        TRenderProgress &progress);

// Draws the work file on the document and saves it under pdfFile, after the last line and
// after an abort alike (the pages drawn so far). When drawing fails, nothing is saved (an
// earlier file of that name stays as it was) and the failure is raised with the sentence of
// PdfIncompleteText added. The document's drawing starts and ends on the calling thread.
void RenderWorkFileToPdf(TPdfDocument &document, const std::string &workFile, const std::string &pdfFile,
                         const TMarginsPixels &margins, std::int32_t maxUsablePageWidthInches,
                         TRenderProgress &progress);
std::string PdfIncompleteText(const std::string &pdfFile);

// Label lines raw to the current printer: one raw job under documentName per copy; text
// pieces go as they are, label codes as their ESC/P bytes (other codes as nothing), and every
// line ends with LF CR. A job that does not open, or a write or end the spooler refuses,
// raises and stops the labels (the open job is ended first). An aborted copy's job is
// withdrawn: none of its labels are printed.
void SendWorkFileLabelsRaw(TPrinters &printers, const std::string &workFile, const std::string &documentName,
                           std::int32_t copies, TRenderProgress &progress);

} // namespace twk
