/*
 * Turns a work file of text and embedded pseudo codes into printer pages, PDF pages or raw label
 * data. For pages, TPageWalker reads line by line, splits each line at the codes, keeps the pen
 * position and sends text to a TPageRenderTarget, which hides whether a printer or a PDF document
 * is behind it. Font codes change a shared drawing state and refit the target's font, so they last
 * until another code changes them. DrawText caches measured fonts and laid-out pieces. Labels
 * bypass all this: their codes become printer escape sequences written to a raw job.
 */
#include "reports/PageRenderer.h"

#include "core/Files.h"
#include "core/Strings2.h"
#include "platform/Ansi.h"
#include "platform/Error.h"
#include "reports/PdfDocument.h"
#include "reports/Printers2.h"
#include "reports/PseudoCodes.h"

#include <QFontInfo>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

#include <cmath>
#include <string_view>

namespace twk {

namespace {

// Events are let through every this many lines of a rendering.
constexpr int kLinesBetweenEvents = 16;

// Closes the work file on every way out; a failed close of a file only read loses nothing.
class TWorkFileReader {
public:
    // If the reset throws, the object was never constructed and its destructor does not run; only
    // that of file_ does.
    explicit TWorkFileReader(const std::string &name) : file_(name) { SafeResetTextFile(file_); }
    ~TWorkFileReader() { CloseTextFileQuietly(file_); }
    // A copy would close the same file a second time.
    TWorkFileReader(const TWorkFileReader &) = delete;
    TWorkFileReader &operator=(const TWorkFileReader &) = delete;
    bool Eof() { return file_.Eof(); }
    std::string ReadLine() { return file_.ReadLine(); }

private:
    TTextFile file_;
};

// Walks one rendering of the work file over the target.
class TPageWalker {
public:
    // The margins are copied, so a later change to the target's margins has no effect on this
    // walk. The drawing state is a reference and keeps its font after the walk ends.
    TPageWalker(TPageRenderTarget &target, TPageDrawingState &state, std::int32_t maxUsablePageWidthInches,
                TRenderProgress &progress)
        : target_(target), state_(state), maxWidth_(maxUsablePageWidthInches), margins_(target.Margins),
          progress_(progress) {}

    void Render(const std::string &workFile) {
        // Counting reads the whole file with a reader of its own, which is closed again before the
        // second one opens, so the total is known when page 1 is announced.
        pages_ = CountWorkFilePages(workFile);
        TWorkFileReader file(workFile);
        y_ = margins_.Top;
        progress_.ShowPage(page_, pages_);
        int lines = 0;
        while (!progress_.Aborted() && !file.Eof()) {
            RenderLine(file.ReadLine());
            // The height is asked for after the line is drawn: if a code changed the font within
            // the line, the last font decides the step down. Empty lines move down too, without a
            // page check.
            y_ += target_.Canvas().CellHeight + ExtraPixelsBetweenLines;
            if (++lines % kLinesBetweenEvents == 0)
                progress_.LetEventsThrough();
        }
    }

private:
    // Splits the line into plain pieces and codes. Plain text draws in the font set by the codes
    // before it and moves x_ by its drawn width; a code is carried out and removed.
    void RenderLine(const std::string &line) {
        x_ = margins_.Left;
        std::string_view rest = line;
        while (!rest.empty() && !progress_.Aborted()) {
            const std::size_t escape = rest.find(PseudoCodeEscape);
            if (escape == std::string_view::npos) {
                Draw(rest);
                return;
            }
            // Text before the escape is drawn first; the next round then finds the escape at
            // position 0 and handles the code.
            if (escape > 0) {
                x_ += Draw(rest.substr(0, escape));
                rest.remove_prefix(escape);
                continue;
            }
            const TPseudoCodeToken code = ReadPseudoCode(rest);
            Act(code);
            // The code's length must be above zero, or the loop would meet the same escape again
            // without end.
            rest.remove_prefix(code.Length);
        }
    }

    // The bottom margin is checked when text is about to be drawn, not when y_ moves, so empty
    // lines at the end of a file do not start a page.
    std::int32_t Draw(std::string_view piece) {
        if (target_.PagesAtBottomMargin()) {
            const TPrintCanvas &canvas = target_.Canvas();
            // With a page height of 3300, a cell height of 50 and a bottom margin of 150, a line
            // at y = 3100 still fits and one at 3101 opens a new page. The rest of the line then
            // goes on from the left margin.
            if (y_ > canvas.Surface.PageHeight - canvas.CellHeight - margins_.Bottom)
                StartPage();
        }
        return target_.DrawText(x_, y_, std::string(piece));
    }

    void StartPage() {
        NewPage();
        x_ = margins_.Left;
        y_ = margins_.Top;
    }

    void NewPage() {
        target_.NewPage();
        progress_.ShowPage(++page_, pages_);
    }

    // Page, filler and brush codes return early because they leave the font alone. The others
    // change the state and fall through to the refit at the end.
    void Act(const TPseudoCodeToken &code) {
        TReportFont &font = state_.Font;
        switch (code.Kind) {
        case TPseudoCodeKind::StartNewPage:
            // y_ is still at the top margin when no line has been finished on this page, so a page
            // code that opens the file adds no blank sheet. The position is reset in either case.
            if (y_ > margins_.Top)
                NewPage();
            x_ = margins_.Left;
            y_ = margins_.Top;
            return;
        case TPseudoCodeKind::IgnoreIfRenderingToPrinter:
            // The filler exists for outputs that cannot print double width. Here x_ stays where it
            // is and the wide line keeps its own width.
            return;
        case TPseudoCodeKind::SetBrushColor:
            target_.SetBrushColor(code.Parameter);
            return;
        case TPseudoCodeKind::SetFontFace: font.Face = std::string(code.Text); break;
        case TPseudoCodeKind::SetColor: font.Color = code.Parameter; break;
        case TPseudoCodeKind::SetLinesPerInch: state_.LinesPerInch = code.Parameter; break;
        // This code and the characters-per-inch code exclude each other: the later one sets the
        // flag that picks the fitting method below.
        case TPseudoCodeKind::SetCharsPerLine:
            state_.FitByCharsPerInch = false;
            state_.CharsPerLine = code.Parameter;
            break;
        case TPseudoCodeKind::SetCharsPerInch:
            state_.FitByCharsPerInch = true;
            state_.CharsPerInch = code.Parameter;
            break;
        case TPseudoCodeKind::SetEscapement: font.Escapement = code.Parameter; break;
        case TPseudoCodeKind::SetFontWeight: font.Weight = code.Parameter; break;
        case TPseudoCodeKind::StartUnderline: font.Underline = true; break;
        case TPseudoCodeKind::StopUnderline: font.Underline = false; break;
        case TPseudoCodeKind::StartItalics: font.Italic = true; break;
        case TPseudoCodeKind::StopItalics: font.Italic = false; break;
        case TPseudoCodeKind::StartStrikeout: font.StrikeOut = true; break;
        case TPseudoCodeKind::StopStrikeout: font.StrikeOut = false; break;
        case TPseudoCodeKind::Other: break;
        }
        // Every font code refits at once, using the whole state, so three codes in a row mean
        // three fits. Text that follows on the same line already has the new font.
        if (state_.FitByCharsPerInch)
            target_.FitToCharsPerInch(font, state_.LinesPerInch, state_.CharsPerInch);
        else
            target_.FitToPage(font, state_.LinesPerInch, state_.CharsPerLine, maxWidth_);
    }

    TPageRenderTarget &target_;
    TPageDrawingState &state_;
    std::int32_t maxWidth_;
    TMarginsPixels margins_;
    TRenderProgress &progress_;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t page_ = 1;
    std::int32_t pages_ = 0;
};

} // namespace

// Counts page codes and not breaks made at the bottom margin. The count starts at 1 for the page
// before the first code, so a file with two codes gives 3.
std::int32_t CountWorkFilePages(const std::string &workFile) {
    const std::string newPage = PseudoCode("NEWPAGE");
    TWorkFileReader file(workFile);
    std::int32_t pages = 1;
    while (!file.Eof()) {
        const std::string line = file.ReadLine();
        // The search goes on behind each match, so several codes in one line are all counted.
        for (std::size_t at = line.find(newPage); at != std::string::npos;
             at = line.find(newPage, at + newPage.size()))
            ++pages;
    }
    return pages;
}

// Finds or builds the measurements of the canvas font. The reference points into a vector that a
// later call may reorder or extend, so use it before calling again.
TPageRenderTarget::TMeasured &TPageRenderTarget::Measured(const TPrintCanvas &canvas) {
    // Bounds the fonts remembered; a report switches among a handful.
    constexpr std::size_t kMostFonts = 16;
    // Font and device together are the key, since the same font measures differently at another
    // resolution.
    const QPaintDevice *device = canvas.Surface.MetricsDevice;
    const auto known = std::find_if(measured_.begin(), measured_.end(), [&](const TMeasured &measured) {
        return measured.Device == device && measured.Font == canvas.Font;
    });
    if (known != measured_.end()) {
        // The font just used moves to the front by a swap: asking for C in A, B, C leaves C, B, A.
        // The current font is then found at the first comparison.
        if (known != measured_.begin())
            std::iter_swap(known, measured_.begin());
        return measured_.front();
    }
    if (measured_.size() >= kMostFonts)
        measured_.pop_back();
    QFontMetricsF metrics = device ? QFontMetricsF(canvas.Font, device) : QFontMetricsF(canvas.Font);
    // Must be read before metrics is moved into the new entry below.
    const double ascent = metrics.ascent();
    measured_.insert(measured_.begin(),
                     TMeasured{canvas.Font, device, std::move(metrics), ascent, {}, {}, {}, {}});
    TMeasured &measured = measured_.front();
    // The report's fixed-pitch faces place each character by itself: no kerning or joining
    // for shaping to find (a piece that needs it goes the long way).
    const QFont resolved = device ? QFont(canvas.Font, device) : canvas.Font;
    // QFontInfo tells about the face the system really chose, which may differ from the one asked
    // for.
    if (QFontInfo(resolved).fixedPitch()) {
        QRawFont raw = QRawFont::fromFont(resolved);
        if (raw.isValid()) {
            QString all;
            // One character for each byte value, in order, so that a byte of the text can serve
            // directly as the index into both tables.
            for (int c = 0; c < 256; ++c)
                all += AnsiToQString(std::string(1, static_cast<char>(c)));
            const QList<quint32> glyphs = raw.glyphIndexesForString(all);
            // Only with exactly one glyph per byte do the indexes hold. Otherwise GlyphOf stays
            // empty, which PlacedByCharacter takes as the sign to refuse.
            if (glyphs.size() == 256) {
                // The advances the painter's layout gives each character on this device.
                measured.Raw = raw;
                measured.GlyphOf.assign(glyphs.begin(), glyphs.end());
                for (int c = 0; c < 256; ++c)
                    measured.AdvanceOf.push_back(measured.Metrics.horizontalAdvance(QString(all.at(c))));
            }
        }
    }
    return measured;
}

// Places a piece from the two tables without shaping. False means that the caller must shape it;
// laidOut is then untouched, because it is filled only after the whole text has passed.
bool TPageRenderTarget::PlacedByCharacter(const TMeasured &measured, const std::string &text,
                                          TLaidOut &laidOut) {
    if (measured.GlyphOf.empty())
        return false;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(static_cast<qsizetype>(text.size()));
    positions.reserve(static_cast<qsizetype>(text.size()));
    // A blank draws nothing unless a line runs through it; the report's pictures and columns
    // are mostly blanks, and every glyph costs the PDF writer and the printer's spool alike.
    const bool blanksShow =
        measured.Font.underline() || measured.Font.strikeOut() || measured.Font.overline();
    double x = 0;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        // Control characters and characters the face lacks are shaped (a fallback face).
        if (code < 0x20 || measured.GlyphOf[code] == 0)
            return false;
        if (code != ' ' || blanksShow) {
            glyphs.push_back(measured.GlyphOf[code]);
            positions.push_back(QPointF(x, 0));
        }
        // Blanks move x even when they get no glyph: with an advance of 10, "A B" puts glyphs at 0
        // and 20 and has a width of 30.
        x += measured.AdvanceOf[code];
    }
    // The width includes trailing blanks, which the background fill and the start of the next
    // piece depend on. A piece of blanks alone has a width but no glyph run.
    laidOut.Width = x;
    if (!glyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(measured.Raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        // A glyph run made from a raw font carries no decoration, so the lines must be asked for
        // here.
        run.setUnderline(measured.Font.underline());
        run.setStrikeOut(measured.Font.strikeOut());
        run.setOverline(measured.Font.overline());
        laidOut.Glyphs.push_back(run);
    }
    return true;
}

// Looks the piece up by its text among those of this font, trying the tables first and full
// shaping second. The result stays valid until a later call empties the map.
const TPageRenderTarget::TLaidOut &TPageRenderTarget::LaidOut(TMeasured &measured, const std::string &text,
                                                              const QString &qtext) {
    // Bounds the pieces remembered of one font; a report repeats far fewer than this.
    constexpr std::size_t kMostPieces = 4096;
    auto known = measured.Pieces.find(text);
    if (known != measured.Pieces.end())
        return known->second;
    // A full map is emptied as a whole rather than entry by entry; pieces still in use are simply
    // laid out again.
    if (measured.Pieces.size() >= kMostPieces)
        measured.Pieces.clear();
    TLaidOut laidOut;
    if (PlacedByCharacter(measured, text, laidOut))
        return measured.Pieces.emplace(text, std::move(laidOut)).first->second;
    // The glyphs with their places from the baseline's start, as drawText would place them.
    QTextLayout layout(qtext, measured.Font, const_cast<QPaintDevice *>(measured.Device));
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid()) {
        // Raising the line by its ascent puts the baseline at 0, the same origin PlacedByCharacter
        // uses, so DrawText can treat both results alike.
        line.setPosition(QPointF(0, -line.ascent()));
        laidOut.Glyphs = line.glyphRuns();
        laidOut.Width = line.horizontalAdvance();
    }
    return measured.Pieces.emplace(text, std::move(laidOut)).first->second;
}

// Takes the top left corner of the piece and returns its width rounded to whole pixels, which the
// walker adds to x_. The width is returned even when the canvas has no painter.
std::int32_t TPageRenderTarget::DrawText(std::int32_t x, std::int32_t y, const std::string &text) {
    const TPrintCanvas &canvas = Canvas();
    const QString qtext = AnsiToQString(text);
    TMeasured &measured = Measured(canvas);
    const TLaidOut &piece = LaidOut(measured, text, qtext);
    if (QPainter *painter = canvas.Painter) {
        // A negative color means no background. The fill comes first, or it would cover the
        // glyphs.
        if (brushColor_ >= 0)
            painter->fillRect(QRectF(x, y, piece.Width, canvas.CellHeight), ColorFromWindowsRgb(brushColor_));
        // Turned text rotates about its top left corner: an escapement of 900 becomes rotate(-90),
        // upwards on the page. It goes through drawText instead of the stored glyph runs, and save
        // and restore keep the rotation from the pieces that follow.
        if (canvas.Escapement != 0) {
            painter->save();
            painter->translate(x, y);
            painter->rotate(-canvas.Escapement / 10.0); // tenths of a degree, counter-clockwise
            painter->drawText(QPointF(0, measured.Ascent), qtext);
            painter->restore();
        } else {
            const QPointF baseline(x, y + measured.Ascent);
            for (const QGlyphRun &glyphs : piece.Glyphs)
                painter->drawGlyphRun(baseline, glyphs);
        }
    }
    return static_cast<std::int32_t>(std::lround(piece.Width));
}

void TPageRenderTarget::SetBrushColor(std::int32_t color) {
    brushColor_ = color;
}

// Each call has a new walker, so position and page number start over, while the caller's state
// carries the font settings from one rendering to the next.
void RenderWorkFilePages(const std::string &workFile, TPageRenderTarget &target, TPageDrawingState &state,
                         std::int32_t maxUsablePageWidthInches, TRenderProgress &progress) {
    TPageWalker(target, state, maxUsablePageWidthInches, progress).Render(workFile);
}

// ---- Printer ----

TPrinterPageTarget::TPrinterPageTarget(TPrintoutPrinter &printer, TPrintCanvas &jobCanvas,
                                       const TMarginsPixels &margins, bool textOnly)
    : printer_(printer), canvas_(jobCanvas), textOnly_(textOnly) {
    // Margins belongs to the base class and so cannot be set in the initializer list.
    Margins = margins;
}

void TPrinterPageTarget::NewPage() {
    printer_.NewPage();
}

bool TPrinterPageTarget::PagesAtBottomMargin() {
    // Text-only output starts pages only where the work file has a page code.
    return !textOnly_;
}

void TPrinterPageTarget::FitToPage(const TReportFont &font, std::int32_t linesPerInch, std::int32_t charsPerLine,
                                   std::int32_t maxUsablePageWidthInches) {
    // Passes the same extra line spacing that the walker adds after each line, so the fit and the
    // walk agree on the line height.
    FitPrinterFontToPage(canvas_, font, linesPerInch, charsPerLine, maxUsablePageWidthInches,
                         ExtraPixelsBetweenLines, Margins);
}

void TPrinterPageTarget::FitToCharsPerInch(const TReportFont &font, std::int32_t linesPerInch,
                                           std::int32_t charsPerInch) {
    FitPrinterFontToCharsPerInch(canvas_, font, linesPerInch, charsPerInch, ExtraPixelsBetweenLines, Margins);
}

void PrintWorkFilePages(TPrintoutPrinter &printer, const std::string &workFile, const TMarginsPixels &margins,
                        std::int32_t maxUsablePageWidthInches, std::int32_t collatedSets,
                        TRenderProgress &progress) {
    PrintWorkFilePages(printer, workFile, margins, maxUsablePageWidthInches, collatedSets, progress,
                       printer.IsTextOnly());
}

void PrintWorkFilePages(TPrintoutPrinter &printer, const std::string &workFile, const TMarginsPixels &margins,
                        std::int32_t maxUsablePageWidthInches, std::int32_t collatedSets,
                        TRenderProgress &progress, bool textOnly) {
    // A refused job throws before the try block, so there is no AbortJob for a job that gave no
    // canvas.
    TPrintCanvas *canvas = printer.JobCanvas();
    if (!canvas)
        throw TwkError(PrinterJobRefusedMessage);
    // The job ends on the thread that drew it: its painter and the font engines its pages
    // were drawn with belong to this thread, and a worker's engines go when the worker ends.
    try {
        TPrinterPageTarget target(printer, *canvas, margins, textOnly);
        TPageDrawingState state;
        // Sets follow each other inside one job, with a page break between them but none after the
        // last: three sets get two breaks.
        for (std::int32_t set = 1; set <= collatedSets && !progress.Aborted(); ++set) {
            RenderWorkFilePages(workFile, target, state, maxUsablePageWidthInches, progress);
            if (set < collatedSets && !progress.Aborted())
                target.NewPage();
        }
    } catch (...) {
        // The job is dropped before the error goes on to the caller, so that it is not left open.
        printer.AbortJob();
        throw;
    }
    // Stands outside the try block: an error raised while the job ends is passed on without a
    // further AbortJob from here.
    printer.FinishJob(progress);
}

void TPrintoutPrinter::FinishJob(TRenderProgress &progress) {
    if (progress.Aborted())
        AbortJob();
    else
        EndJob();
}

// ---- PDF ----

TPrintCanvas &TPdfPageTarget::Canvas() {
    return document_.Canvas();
}

void TPdfPageTarget::NewPage() {
    PdfNewPageKeepFont(document_);
}

void TPdfPageTarget::FitToPage(const TReportFont &font, std::int32_t linesPerInch, std::int32_t charsPerLine,
                               std::int32_t maxUsablePageWidthInches) {
    FitPdfFontToPage(document_, font, linesPerInch, charsPerLine, maxUsablePageWidthInches,
                     ExtraPixelsBetweenLines, Margins);
}

void TPdfPageTarget::FitToCharsPerInch(const TReportFont &font, std::int32_t linesPerInch,
                                       std::int32_t charsPerInch) {
    FitPdfFontToCharsPerInch(document_, font, linesPerInch, charsPerInch, ExtraPixelsBetweenLines, Margins);
}

std::string PdfIncompleteText(const std::string &pdfFile) {
    return "The PDF file " + pdfFile + " is incomplete and has not been saved.";
}

void RenderWorkFileToPdf(TPdfDocument &document, const std::string &workFile, const std::string &pdfFile,
                         const TMarginsPixels &margins, std::int32_t maxUsablePageWidthInches,
                         TRenderProgress &progress) {
    try {
        TPdfPageTarget target(document, margins);
        TPageDrawingState state;
        RenderWorkFilePages(workFile, target, state, maxUsablePageWidthInches, progress);
    } catch (TwkError &error) {
        // The document is discarded before the error leaves. The error is caught by reference, so
        // the bare throw passes on the same object with the longer message.
        document.Discard();
        error.setMessage(error.message() + DoubleLineBreak + PdfIncompleteText(pdfFile));
        throw;
    } catch (const std::exception &error) {
        document.Discard();
        // Other standard exceptions are turned into a TwkError, so the caller sees the same kind
        // of message for them.
        throw TwkError(std::string(error.what()) + DoubleLineBreak + PdfIncompleteText(pdfFile));
    }
    // Reached only when rendering raised no error; a failure to save keeps its own message.
    document.SaveToFile(pdfFile);
}

// ---- Raw labels ----

namespace {

// Ends the open raw job on the way out of an error, which is what the caller hears of.
class TRawJobCloser {
public:
    explicit TRawJobCloser(TPrinters &printers) : printers_(printers) {}
    ~TRawJobCloser() {
        // Acts only while an exception is unwinding the stack, since the normal way out has
        // already closed or aborted the job. The second test covers a job that never opened.
        if (std::uncaught_exceptions() > 0 && printers_.RawPrinterJobOpen()) {
            try {
                printers_.CloseRawPrinterJob();
            } catch (...) {
            }
        }
    }

private:
    TPrinters &printers_;
};

// Splits the line much as RenderLine does, but writes bytes instead of drawing. The codes here
// have one fixed length.
void SendLabelLine(TPrinters &printers, std::string_view rest) {
    while (!rest.empty()) {
        const std::size_t escape = rest.find(PseudoCodeEscape);
        if (escape == std::string_view::npos) {
            printers.WriteRawText(std::string(rest));
            break;
        }
        if (escape > 0) {
            printers.WriteRawText(std::string(rest.substr(0, escape)));
            rest.remove_prefix(escape);
            continue;
        }
        const std::string code(rest.substr(0, PseudoCodeLength));
        // A code without an escape sequence is dropped from the output.
        if (const std::string bytes = PseudoCodeToEscapeSequence(code); !bytes.empty())
            printers.WriteRawText(bytes);
        // Uses the length really taken: substr stops at the end of a cut-off line, while removing
        // PseudoCodeLength characters from a shorter view would be undefined.
        rest.remove_prefix(code.size());
    }
    // Ends the line even if it was empty, so blank lines in the work file still reach the printer.
    printers.WriteRawLine(std::string());
}

} // namespace

void SendWorkFileLabelsRaw(TPrinters &printers, const std::string &workFile, const std::string &documentName,
                           std::int32_t copies, TRenderProgress &progress) {
    // Each copy is a raw job of its own and reads the file from the start; zero copies send
    // nothing.
    for (std::int32_t copy = 1; copy <= copies && !progress.Aborted(); ++copy) {
        TWorkFileReader file(workFile);
        // Declared before the job is opened so that it covers every later error, and after the
        // reader, so the job is closed before the file.
        TRawJobCloser closer(printers);
        printers.OpenRawPrinterJob(documentName);
        int lines = 0;
        while (!progress.Aborted() && !file.Eof()) {
            SendLabelLine(printers, file.ReadLine());
            if (++lines % kLinesBetweenEvents == 0)
                progress.LetEventsThrough();
        }
        // Half a set of labels is of no use and would spoil the alignment of the next run.
        if (progress.Aborted())
            printers.AbortRawPrinterJob();
        else
            printers.CloseRawPrinterJob();
    }
}

} // namespace twk
