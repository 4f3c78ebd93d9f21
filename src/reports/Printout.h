#pragma once
// The printout work file and its writers.
//
// Every report and label is first written as a work file of fixed-pitch text lines (CR LF
// ended, Windows-1252) with escape-coded commands embedded (reports/PseudoCodes.h); one
// renderer then turns it into pages, raw label output, a preview, a text file or a PDF.
// A page ends where a NEWPAGE code stands: FinishPage pads the page to LinesPerPage lines
// and writes NEWPAGE without a line end, so it opens the next page's first line; the
// opening codes likewise open the file's first line.
//
// Writers take the output (a TPrintoutSink) first and the canceled flag last. While the
// flag is set they write nothing. A failed write is tried three times (with a pause of
// half the short retry pause after the first and second), then the output asks the user
// whether to cancel printing: Yes sets the flag, No starts three more tries. The work file is
// written through a 64 KB buffer: a failure is seen on the write that fills the buffer (or
// on the close), and the retries deliver what the buffer still holds. Nobody reads the work
// file before its body closes it.
//
// Numbers go through the display formatting of materials/DisplayFormat.h: integers
// right-aligned in their width (a longer number whole), reals rounded half up to their
// decimals with the point always written, money with "$" in the last leading blank, and
// negative values with the sign directly before the digits.
//
// The callers count lines: whoever writes a complete line adds one to the line number.
// One thread at a time (its print run's worker while the body runs); one printout at a time.
#include "core/Files.h"
#include "core/PrintoutSettings.h"
#include "core/SystemOptions.h"
#include "materials/DisplayFormat.h"
#include "platform/Prompt.h"
#include "reports/PseudoCodes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace twk {

// ---- Outputs -------------------------------------------------------------------------

// Where the writers send their text. A write either reaches the output whole or fails;
// after a failure, RetryWrite tries again to deliver the rest of that same text (so a
// retry never doubles what already arrived).
class TPrintoutSink {
public:
    virtual ~TPrintoutSink() = default;
    // Sends the text; false when the output reports an error.
    virtual bool Write(std::string_view text) = 0;
    // Sends what the last failed Write left undelivered; false when that fails again.
    virtual bool RetryWrite() = 0;
    // After the tries of a write failed: asks whether to cancel printing; true on Yes.
    virtual bool CancelAfterWriteError(const std::string &question) = 0;
};

// A file on disk: the work file, or an export file that writes through these routines.
// Writes are buffered; Close flushes them. A write that keeps failing is asked about
// through the prompt.
class TPrintoutFileSink : public TPrintoutSink {
public:
    explicit TPrintoutFileSink(Prompt &prompt) : prompt_(prompt) {}
    ~TPrintoutFileSink() override; // closes quietly
    TPrintoutFileSink(const TPrintoutFileSink &) = delete;
    TPrintoutFileSink &operator=(const TPrintoutFileSink &) = delete;

    // Creates (or empties) the file, or opens it to append; retried as the file layer's
    // Rewrite and Append (the last failure raises).
    void Create(const std::string &fileName);
    void Append(const std::string &fileName);
    // Closes the file (retried; the last failure raises). Nothing when it is not open. A
    // canceled output tries its buffered rest once; otherwise the rest goes under the
    // retry-and-cancel rule, which may set canceled.
    void Close(bool &canceled);
    bool IsOpen() const { return file_.IsOpen(); }
    const std::string &Name() const { return file_.Name(); }

    bool Write(std::string_view text) override;
    bool RetryWrite() override;
    bool CancelAfterWriteError(const std::string &question) override;

private:
    Prompt &prompt_;
    TTextFile file_;
};

// Discards everything (a body run only for its side effects or its counts).
class TNullPrintoutSink : public TPrintoutSink {
public:
    bool Write(std::string_view) override { return true; }
    bool RetryWrite() override { return true; }
    bool CancelAfterWriteError(const std::string &) override { return true; } // never reached
};

// Collects the text in memory; FailuresToCome makes that many writes fail first (tests),
// which are then asked about through the prompt it was given (none: a logic error).
class TMemoryPrintoutSink : public TPrintoutSink {
public:
    TMemoryPrintoutSink() = default;
    explicit TMemoryPrintoutSink(Prompt &prompt) : prompt_(&prompt) {}
    std::string Text;
    int FailuresToCome = 0;
    int WriteAttempts = 0;

    bool Write(std::string_view text) override;
    bool RetryWrite() override;
    bool CancelAfterWriteError(const std::string &question) override;

private:
    bool Deliver();
    Prompt *prompt_ = nullptr;
    std::string pending_;
};

// ---- The printout under way ----------------------------------------------------------

// One printout, made where the print starts and handed to its body, the page routine and
// the writers; it lives only as long as that run. The body's messages and the work file's
// write-error question go to its prompt.
struct TPrintout {
    TPrintout(TPrintoutInfo &info, Prompt &prompt)
        : CurrentPrintoutInfo(info), UserPrompt(prompt), PrintoutFile(prompt) {}
    TPrintout(const TPrintout &) = delete;
    TPrintout &operator=(const TPrintout &) = delete;

    // The settings it prints with (a body may adjust them for its run, as the labels do).
    TPrintoutInfo &CurrentPrintoutInfo;
    Prompt &UserPrompt;
    // The work file.
    TPrintoutFileSink PrintoutFile;
    // Set when the user cancels after a write error (or presses Cancel); every writer is
    // silent while it is set and the body stops.
    bool PrintoutCanceled = false;
    // The line about to be written on the current page (1 is the top line), the page, the
    // line where the page's body starts (set by the heading) and the items on the page.
    std::int32_t PrintoutLine = 1;
    std::int32_t PrintoutPage = 1;
    std::int32_t FirstBodyLine = 1;
    std::int32_t PageItemCount = 0;
    // The open job's piece-mark scheme (false: alternate), for the bodies that group the
    // items under their major marks.
    bool NormalMarkScheme = true;
    // The installation's options: the company block and the printout switches.
    TSystemOptions SystemOptions;
    // The time of day given in the shipping-ticket dialog, for the ticket's heading.
    std::string ShipTimeText;
    // The report goes to a text-only or dot-matrix printer (the dialog asks its printers).
    bool TextOnlyPrinter = false;
    // The run's session tag, which names the work file.
    std::string SessionTag;
    // The data root and the job printed (job slot 1), whose files the bodies read.
    std::string DataRoot;
    TFolderAndJobCombo Job;
};

// ---- Write primitives ----------------------------------------------------------------

// The text unchanged, with the retry-and-cancel rule above.
void WritePrintoutText(TPrintoutSink &file, std::string_view text, bool &canceled);
// The text, then (unless canceled by now) CR LF.
void WritePrintoutLine(TPrintoutSink &file, std::string_view text, bool &canceled);
void WritePrintoutChar(TPrintoutSink &file, char c, bool &canceled);
void WritePrintoutCharLine(TPrintoutSink &file, char c, bool &canceled);
// CR, then (unless canceled by now) LF, as two characters.
void WritePrintoutNewLine(TPrintoutSink &file, bool &canceled);
// 5 in width 3 gives "  5"; 12345 in width 3 "12345". Page numbers use width 1.
void WritePrintoutInteger(TPrintoutSink &file, std::int32_t value, TFieldWidth width, bool &canceled);
void WritePrintoutIntegerLine(TPrintoutSink &file, std::int32_t value, TFieldWidth width, bool &canceled);
// 12.5 in width 7 with 2 decimals gives "  12.50"; 1234.5 in width 9 with 0 "    1235.".
void WritePrintoutReal(TPrintoutSink &file, double value, TFieldWidth width, int decimals, bool &canceled);
void WritePrintoutRealLine(TPrintoutSink &file, double value, TFieldWidth width, int decimals,
                           bool &canceled);
// 12.5 in width 8 with 2 decimals gives "  $12.50"; in width 5 "12.50" (no room for "$").
void WritePrintoutMoney(TPrintoutSink &file, double value, TFieldWidth width, int decimals, bool &canceled);
// Positions 1 to count of the buffer, as one WritePrintoutText.
void WritePrintoutBuffer(TPrintoutSink &file, const TDisplayBuffer &buffer, int count, bool &canceled);

// ---- Code writers (no line end) --------------------------------------------------------

// FACE, the name's length in 9 characters, the name.
void WriteFontFaceCode(TPrintoutSink &file, const std::string &face, bool &canceled);
// IGNRIFPRINT, the text's length in 9 characters, the text.
void WriteIgnoreIfPrintingText(TPrintoutSink &file, const std::string &text, bool &canceled);
void WriteFontWeightCode(TPrintoutSink &file, std::int32_t weight, bool &canceled);
// WEIGHT 650, the report font.
void WriteBoldWeightCode(TPrintoutSink &file, bool &canceled);
void WriteCharsPerLineCode(TPrintoutSink &file, std::int32_t charsPerLine, bool &canceled);
// CPL with NormalWidthCharsPerLine / DoubleWidthCharsPerLine of the info.
void SelectNormalWidth(TPrintoutSink &file, const TPrintoutInfo &info, bool &canceled);
void SelectDoubleWidth(TPrintoutSink &file, const TPrintoutInfo &info, bool &canceled);
void WriteLinesPerInchCode(TPrintoutSink &file, std::int32_t linesPerInch, bool &canceled);
void WriteCharsPerInchCode(TPrintoutSink &file, std::int32_t charsPerInch, bool &canceled);
void WriteColorCode(TPrintoutSink &file, std::int32_t color, bool &canceled);
void WriteBrushColorCode(TPrintoutSink &file, std::int32_t color, bool &canceled);

// ---- The file and its pages --------------------------------------------------------------

// The codes that open a work file. Labels: PERFSKIPOFF, 6LPI, 10CPI, LQON, BOLDON. Reports:
// PERFSKIPOFF when the printer is text-only or dot-matrix, then the face, black when
// UseColor, weight 650, the lines per inch and the normal width's characters per line.
void WritePrintoutOpeningCodes(bool labels, TPrintoutSink &file, const TPrintoutInfo &info,
                               bool textOnlyPrinter, bool &canceled);
// Creates the work file (PrintDataFileName of the open job), replacing any left from
// before, and writes its opening codes (a report's for a text-only printer when
// textOnlyPrinter). Creation failures raise.
void OpenPrintoutFile(const std::string &fileName, bool labels, TPrintoutFileSink &file,
                      const TPrintoutInfo &info, bool textOnlyPrinter, bool &canceled);
// Page, line and first body line to 1; every body calls it right after OpenPrintoutFile.
void ResetPrintoutCounters(std::int32_t &page, std::int32_t &line, std::int32_t &firstBodyLine);
// Above line 1: empty lines from the line up to LinesPerPage inclusive, then NEWPAGE. In
// every case the line goes back to 1 and the page moves on by one.
void FinishPage(const TPrintoutInfo &info, TPrintoutSink &file, std::int32_t &line, std::int32_t &page,
                bool &canceled);

// Called by the bodies before each line: a line past LinesPerPage finishes the page, and
// at line 1 the page heading is written (StartReportPage of reports/PageHeadings.h) with the
// printout's options, ship time and job name.
void CheckPageBreak(const TPrintoutInfo &info, TPrintoutSink &file, std::int32_t &line, std::int32_t &page,
                    std::int32_t &pageItemCount, std::int32_t &firstBodyLine, std::int32_t reportKind,
                    std::int32_t headingMode, const TSystemOptions &options, const std::string &shipTimeText,
                    const std::string &jobName, const TPseudoPrinterControlCodes &codes, bool &canceled);

// ---- Labels ------------------------------------------------------------------------------

// One label of exactly 18 lines for a dot-matrix printer at 6 lines per inch, from a
// compact item line of BuildMaterialDescription (its published compact column layout gives
// every field but the piece mark, 5 to 23, and the description's start, 31): company
// name, piece mark (with "PIECE MARK: " when it has at most 10 characters; "(NO MARK)"
// when empty) and length in double width, description, grade, mill mark, remarks,
// sequence when asked, camber (types 1 to 11, 23 and 24, not on assembly labels, when
// not blank), the weight in pounds with the info's decimals, project and contract. An
// assembly label (a major mark's) shows "ASSEMBLY WEIGHT: " and leaves out grade, mill
// mark and remarks.
void PrintPieceMarkLabel(TPrintoutSink &file, const TPrintoutInfo &info, const std::string &companyName,
                         std::int32_t materialType, const TDisplayBuffer &displayLine, double weight,
                         bool printSequence, bool assemblyLabel, bool &canceled);

} // namespace twk
