/*
 * Builds a printout as a stream of text and control codes and delivers it to a sink, which is
 * either a file or memory. The writers for lines, numbers, codes and labels all end in
 * WritePrintoutText, which makes the first attempt and leaves failures to DeliverOrCancel. One
 * canceled flag travels by reference through the whole printout: once it is true, later writes do
 * nothing, so callers need not test it after each one. Page layout rests on the caller's line and
 * page counters, which the write primitives do not touch. A file printout begins with its opening
 * codes and ends with Close, which delivers what is still buffered.
 */
#include "reports/Printout.h"

#include "core/Files.h"
#include "core/Strings2.h"
#include "core/SystemOptions.h"
#include "materials/ItemLine.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"
#include "reports/PageHeadings.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace twk {

namespace {

// Counts the first attempt too, so a failed write gets two retries before the user is asked.
constexpr int kWriteTries = 3;
constexpr std::int32_t kReportFontWeight = 650;
// Each label must take exactly this many lines, or the following ones drift off their labels. At
// the 6 lines per inch set by the label opening codes, 18 lines are 3 inches.
constexpr int kLabelLines = 18;

const char kWriteErrorQuestion[] = "An error occurred while writing to the printer output file.\r\n\r\n"
                                   "Do you want to cancel printing?\r\n\r\n"
                                   "Click Yes to cancel or No to try again.";

// Half the short retry pause: 500 ms in the program, none in tests.
void PauseBetweenWriteTries() {
    const int pause = GetRetryPauses().shortPauseMs / 2;
    // The halving is an integer division, so a setting of 0 or 1 ms gives no sleep at all.
    if (pause > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
}

// A number right-aligned in the 9-character field after a code (a longer number whole).
std::string ParameterField(std::int32_t value) {
    TDisplayBuffer buffer;
    std::int32_t position = 1;
    FORMAT_LONGINT_ON_DISPLAY(buffer, position, value, true, PseudoCodeParameterLength);
    return buffer.Line(position);
}

// A code followed by its value.
void WriteCodeWithValue(TPrintoutSink &file, const std::string &code, std::int32_t value, bool &canceled) {
    WritePrintoutText(file, code + ParameterField(value), canceled);
}

// A code followed by the text's length and the text.
void WriteCodeWithText(TPrintoutSink &file, const std::string &code, const std::string &text, bool &canceled) {
    // The length counts bytes and stands before the text, so the text itself needs no end mark and
    // may hold blanks.
    WritePrintoutText(file, code + ParameterField(static_cast<std::int32_t>(text.size())) + text, canceled);
}

// Formats into a blank display buffer and writes what the formatting reached.
template <typename Format> void WriteFormatted(TPrintoutSink &file, bool &canceled, Format format) {
    if (canceled)
        return;
    // Columns count from 1 and the formatter leaves position one past its last character. A field
    // that ends in column 9 leaves position at 10, and 9 characters are written.
    TDisplayBuffer buffer;
    std::int32_t position = 1;
    format(buffer, position);
    WritePrintoutBuffer(file, buffer, position - 1, canceled);
}

// An empty text counts as blank too; a tab or another control character does not.
bool IsBlank(const std::string &text) { return text.find_first_not_of(' ') == std::string::npos; }

// The range test relies on the order of the material type constants: a type placed between mtW and
// mtCheckeredPlate gets a camber line without any change here.
bool LabelMayShowCamber(std::int32_t materialType) {
    return (materialType >= mtW && materialType <= mtCheckeredPlate) || materialType == mtMiscItem ||
           materialType == mtMainMember;
}

// After a first attempt: the retries, and the question when they fail too.
void DeliverOrCancel(TPrintoutSink &file, bool delivered, bool &canceled) {
    // With three tries, a failing write is attempted, retried twice after a pause each, and then
    // the question comes. Answering No makes one attempt at once and returns to the two paused
    // ones, so three more failures pass before the next question. The loop ends only by delivery
    // or by canceling.
    for (;;) {
        for (int tried = 1; !delivered && tried < kWriteTries; ++tried) {
            PauseBetweenWriteTries();
            // Retries go through RetryWrite rather than Write, because the sink still holds the
            // undelivered text and a second Write would hand it the same text again.
            delivered = file.RetryWrite();
        }
        if (delivered)
            return;
        if (file.CancelAfterWriteError(kWriteErrorQuestion)) {
            canceled = true;
            return;
        }
        delivered = file.RetryWrite();
    }
}

} // namespace

// ---- Outputs ----

TPrintoutFileSink::~TPrintoutFileSink() { CloseTextFileQuietly(file_); }

// A file left open by an earlier Create or Append is closed before the name changes, so one sink
// can serve several files in turn.
void TPrintoutFileSink::Create(const std::string &fileName) {
    CloseTextFileQuietly(file_);
    file_.Assign(fileName);
    SafeRewriteTextFile(file_);
}

void TPrintoutFileSink::Append(const std::string &fileName) {
    CloseTextFileQuietly(file_);
    file_.Assign(fileName);
    SafeAppendTextFile(file_);
}

void TPrintoutFileSink::Close(bool &canceled) {
    if (!file_.IsOpen())
        return;
    // A canceled printout keeps what was written before the stop, as when every write went
    // out at once, but its rest is tried once, not waited for.
    if (canceled) {
        // SafeCloseTextFile is reached only after a successful flush, here and below; a file whose
        // rest cannot be written is abandoned instead.
        if (RetryWrite())
            SafeCloseTextFile(file_);
        else
            file_.Abandon();
        return;
    }
    // The buffered rest goes under the retry-and-cancel rule, as each write did.
    DeliverOrCancel(*this, RetryWrite(), canceled);
    // The flag is read again because the user may just have canceled in DeliverOrCancel. Callers
    // should therefore look at canceled after Close as well: a printout can still fail at this
    // point.
    if (canceled)
        file_.Abandon();
    else
        SafeCloseTextFile(file_);
}

// True means that the file object took the text, not that it is on disk, so a full disk may show
// up only at a later write or in Close. Only TwkError becomes a false result; other exceptions
// pass through to the caller.
bool TPrintoutFileSink::Write(std::string_view text) {
    try {
        file_.Write(std::string(text)); // reaches the disk each time the buffer fills
        return true;
    } catch (const TwkError &) {
        return false; // the undelivered rest stays in the file's buffer for RetryWrite
    }
}

bool TPrintoutFileSink::CancelAfterWriteError(const std::string &question) {
    return prompt_.ConfirmYesNo(question) == PromptAnswer::Yes;
}

// Flushes the whole buffer, so text from earlier writes goes out along with the one that failed.
// Close also uses it as its first attempt.
bool TPrintoutFileSink::RetryWrite() {
    try {
        file_.Flush();
        return true;
    } catch (const TwkError &) {
        return false;
    }
}

// Fails as often as FailuresToCome says and keeps the pending text meanwhile, so Text receives it
// once. With FailuresToCome at 2, the write and its first retry fail and the second retry
// delivers: WriteAttempts grows by 3 and no question is asked. With 3, the question comes up.
bool TMemoryPrintoutSink::Deliver() {
    ++WriteAttempts;
    if (FailuresToCome > 0) {
        --FailuresToCome;
        return false;
    }
    Text += pending_;
    pending_.clear();
    return true;
}

bool TMemoryPrintoutSink::Write(std::string_view text) {
    // Replaces whatever was pending. Nothing is lost while a printout goes on, since
    // WritePrintoutText returns only after delivery or a cancel.
    pending_ = text;
    return Deliver();
}

bool TMemoryPrintoutSink::RetryWrite() { return Deliver(); }

bool TMemoryPrintoutSink::CancelAfterWriteError(const std::string &question) {
    // The prompt may be null as long as the failures end within the retries; it is needed only
    // once the question is reached.
    if (!prompt_)
        throw std::logic_error("A memory printout output with failing writes needs a prompt.");
    return prompt_->ConfirmYesNo(question) == PromptAnswer::Yes;
}

// ---- Write primitives ----

void WritePrintoutText(TPrintoutSink &file, std::string_view text, bool &canceled) {
    if (canceled)
        return;
    // The argument file.Write runs before the call, so it is the first of the three tries.
    DeliverOrCancel(file, file.Write(text), canceled);
}

// Text and line end are two separate writes; a cancel during the first suppresses the second. The
// caller must advance its own line counter.
void WritePrintoutLine(TPrintoutSink &file, std::string_view text, bool &canceled) {
    WritePrintoutText(file, text, canceled);
    WritePrintoutText(file, "\r\n", canceled);
}

void WritePrintoutChar(TPrintoutSink &file, char c, bool &canceled) {
    WritePrintoutText(file, std::string_view(&c, 1), canceled);
}

void WritePrintoutCharLine(TPrintoutSink &file, char c, bool &canceled) {
    WritePrintoutChar(file, c, canceled);
    WritePrintoutText(file, "\r\n", canceled);
}

void WritePrintoutNewLine(TPrintoutSink &file, bool &canceled) {
    WritePrintoutChar(file, '\r', canceled);
    WritePrintoutChar(file, '\n', canceled);
}

void WritePrintoutInteger(TPrintoutSink &file, std::int32_t value, TFieldWidth width, bool &canceled) {
    WriteFormatted(file, canceled, [&](TDisplayBuffer &buffer, std::int32_t &position) {
        FORMAT_LONGINT_ON_DISPLAY(buffer, position, value, true, width);
    });
}

void WritePrintoutIntegerLine(TPrintoutSink &file, std::int32_t value, TFieldWidth width, bool &canceled) {
    WritePrintoutInteger(file, value, width, canceled);
    WritePrintoutText(file, "\r\n", canceled);
}

void WritePrintoutReal(TPrintoutSink &file, double value, TFieldWidth width, int decimals, bool &canceled) {
    WriteFormatted(file, canceled, [&](TDisplayBuffer &buffer, std::int32_t &position) {
        FormatRealOnDisplay(buffer, position, value, width, decimals);
    });
}

void WritePrintoutRealLine(TPrintoutSink &file, double value, TFieldWidth width, int decimals,
                           bool &canceled) {
    WritePrintoutReal(file, value, width, decimals, canceled);
    WritePrintoutText(file, "\r\n", canceled);
}

void WritePrintoutMoney(TPrintoutSink &file, double value, TFieldWidth width, int decimals, bool &canceled) {
    WriteFormatted(file, canceled, [&](TDisplayBuffer &buffer, std::int32_t &position) {
        FormatMoneyOnDisplay(buffer, position, value, width, decimals);
    });
}

void WritePrintoutBuffer(TPrintoutSink &file, const TDisplayBuffer &buffer, int count, bool &canceled) {
    WritePrintoutText(file, buffer.Text(1, count), canceled);
}

// ---- Code writers ----

void WriteFontFaceCode(TPrintoutSink &file, const std::string &face, bool &canceled) {
    WriteCodeWithText(file, PseudoCodes.SetFontFace, face, canceled);
}

void WriteIgnoreIfPrintingText(TPrintoutSink &file, const std::string &text, bool &canceled) {
    WriteCodeWithText(file, PseudoCodes.IgnoreIfRenderingToPrinter, text, canceled);
}

void WriteFontWeightCode(TPrintoutSink &file, std::int32_t weight, bool &canceled) {
    WriteCodeWithValue(file, PseudoCodes.SetFontWeight, weight, canceled);
}

void WriteBoldWeightCode(TPrintoutSink &file, bool &canceled) {
    WriteFontWeightCode(file, kReportFontWeight, canceled);
}

void WriteCharsPerLineCode(TPrintoutSink &file, std::int32_t charsPerLine, bool &canceled) {
    WriteCodeWithValue(file, PseudoCodes.SetCharsPerLine, charsPerLine, canceled);
}

void SelectNormalWidth(TPrintoutSink &file, const TPrintoutInfo &info, bool &canceled) {
    WriteCharsPerLineCode(file, info.NormalWidthCharsPerLine, canceled);
}

void SelectDoubleWidth(TPrintoutSink &file, const TPrintoutInfo &info, bool &canceled) {
    WriteCharsPerLineCode(file, info.DoubleWidthCharsPerLine, canceled);
}

void WriteLinesPerInchCode(TPrintoutSink &file, std::int32_t linesPerInch, bool &canceled) {
    WriteCodeWithValue(file, PseudoCodes.SetLinesPerInch, linesPerInch, canceled);
}

void WriteCharsPerInchCode(TPrintoutSink &file, std::int32_t charsPerInch, bool &canceled) {
    WriteCodeWithValue(file, PseudoCodes.SetCharsPerInch, charsPerInch, canceled);
}

void WriteColorCode(TPrintoutSink &file, std::int32_t color, bool &canceled) {
    WriteCodeWithValue(file, PseudoCodes.SetColor, color, canceled);
}

void WriteBrushColorCode(TPrintoutSink &file, std::int32_t color, bool &canceled) {
    WriteCodeWithValue(file, PseudoCodes.SetBrushColor, color, canceled);
}

// ---- The file and its pages ----

void WritePrintoutOpeningCodes(bool labels, TPrintoutSink &file, const TPrintoutInfo &info,
                               bool textOnlyPrinter, bool &canceled) {
    // Labels get printer codes only and none of the font, weight or spacing codes of reports;
    // textOnlyPrinter has no effect on them.
    if (labels) {
        for (const std::string *code : {&EpsonPseudoCodes.CancelPerfSkip, &EpsonPseudoCodes.Start6LPI,
                                        &EpsonPseudoCodes.Start10CPI, &EpsonPseudoCodes.StartLetterQuality,
                                        &EpsonPseudoCodes.StartBold})
            WritePrintoutText(file, *code, canceled);
        return;
    }
    if (textOnlyPrinter)
        WritePrintoutText(file, EpsonPseudoCodes.CancelPerfSkip, canceled);
    WriteFontFaceCode(file, info.FontFace, canceled);
    if (info.UseColor)
        WriteColorCode(file, 0, canceled);
    WriteBoldWeightCode(file, canceled);
    WriteLinesPerInchCode(file, info.LinesPerInch, canceled);
    WriteCharsPerLineCode(file, info.NormalWidthCharsPerLine, canceled);
}

void OpenPrintoutFile(const std::string &fileName, bool labels, TPrintoutFileSink &file,
                      const TPrintoutInfo &info, bool textOnlyPrinter, bool &canceled) {
    // The previous file is removed before the new one is created. The opening codes follow at once
    // so that they stand ahead of all page text, and canceled may already be true on return.
    DeleteFileIfPresent(fileName, false);
    file.Create(fileName);
    WritePrintoutOpeningCodes(labels, file, info, !labels && textOnlyPrinter, canceled);
}

void ResetPrintoutCounters(std::int32_t &page, std::int32_t &line, std::int32_t &firstBodyLine) {
    page = line = firstBodyLine = 1;
}

void FinishPage(const TPrintoutInfo &info, TPrintoutSink &file, std::int32_t &line, std::int32_t &page,
                bool &canceled) {
    if (line > 1) {
        // The line counter names the next free line, so filling starts there: with 60 lines per
        // page and line at 58, three empty lines go out. At 61 the page is full and only the page
        // code follows.
        for (std::int32_t empty = line; empty <= info.LinesPerPage; ++empty)
            WritePrintoutLine(file, "", canceled);
        WritePrintoutText(file, PseudoCodes.StartNewPage, canceled);
    }
    line = 1;
    ++page;
}

void CheckPageBreak(const TPrintoutInfo &info, TPrintoutSink &file, std::int32_t &line, std::int32_t &page,
                    std::int32_t &pageItemCount, std::int32_t &firstBodyLine, std::int32_t reportKind,
                    std::int32_t headingMode, const TSystemOptions &options, const std::string &shipTimeText,
                    const std::string &jobName, const TPseudoPrinterControlCodes &codes, bool &canceled) {
    if (info.LinesPerPage < line)
        FinishPage(info, file, line, page, canceled);
    // This test must come after the break, because FinishPage sets line back to 1 and the new page
    // then gets its heading in the same call. It also serves the very first page.
    if (line == 1) {
        StartReportPage(file, line, page, pageItemCount, info, firstBodyLine, reportKind, headingMode,
                        options, shipTimeText, jobName, codes, canceled);
    }
}

// ---- Labels ----

void PrintPieceMarkLabel(TPrintoutSink &file, const TPrintoutInfo &info, const std::string &companyName,
                         std::int32_t materialType, const TDisplayBuffer &displayLine, double weight,
                         bool printSequence, bool assemblyLabel, bool &canceled) {
    // Reports print the compact line.
    const TItemLineLayout layout = ItemLineLayoutFor(true);
    // The columns come from the compact layout, so displayLine must have been formatted with that
    // layout; otherwise the fields are cut in the wrong places.
    auto field = [&](const TItemLineColumn &column) { return displayLine.Text(column.First, column.Last); };
    const std::string &doubleOn = EpsonPseudoCodes.StartDoubleWidth;
    const std::string &doubleOff = EpsonPseudoCodes.StopDoubleWidth;
    // Counts finished lines, even when a cancel keeps them from being written, so the filling loop
    // at the end still terminates.
    int written = 0;
    auto line = [&](const std::string &text) {
        WritePrintoutLine(file, text, canceled);
        ++written;
    };
    // A field line: caption and field, or an empty line when the field is blank or left out.
    auto fieldLine = [&](const std::string &caption, const std::string &text, bool shown) {
        line(shown && !IsBlank(text) ? caption + text : std::string());
    };

    const std::string camber = field(layout.Camber);
    // The camber line takes the place of the empty line after the description, so the label has
    // the same length with and without it.
    const bool camberLine = !assemblyLabel && LabelMayShowCamber(materialType) && !IsBlank(camber);

    line("");
    line(companyName);
    line("");
    const std::string mark = TrimBlanks(displayLine.Text(5, 23));
    // A mark of up to 10 characters keeps the caption: 12 columns plus 10 double-width characters
    // make 32 columns. A longer one stands alone, at most the 19 characters of columns 5 to 23, or
    // 38 columns. An empty mark counts as short and prints the caption with (NO MARK).
    line((mark.size() <= 10 ? "PIECE MARK: " : "") + doubleOn + (mark.empty() ? "(NO MARK)" : mark) + doubleOff);
    line("");
    const std::string length = field(layout.Length);
    line("LENGTH: " + doubleOn + (IsBlank(length) ? "(NO LENGTH)" : length) + doubleOff);
    line("");
    line("DESCRIPTION: " + displayLine.Text(31, layout.DescriptionEnd()));
    if (!camberLine)
        line("");
    // Left-out fields still use up their line, so the lines below keep their place on the label.
    // Assembly labels leave grade, mill mark and remarks empty, while the sequence depends on
    // printSequence alone.
    fieldLine("GRADE: ", field(layout.Grade), !assemblyLabel);
    fieldLine("MILL MARK: ", field(layout.MillMark), !assemblyLabel);
    fieldLine("Rem: ", field(layout.Remarks), !assemblyLabel);
    fieldLine("SEQUENCE: ", field(layout.Sequence), printSequence);
    if (camberLine)
        line("CAMBER: " + camber);
    // Caption and number are written without a line end; the " LBS." line completes them, so the
    // three pieces count as one line.
    WritePrintoutText(file, assemblyLabel ? "ASSEMBLY WEIGHT: " : "WEIGHT: ", canceled);
    WritePrintoutReal(file, weight, 9, info.DecimalPlaces, canceled);
    line(" LBS.");
    line("");
    line("PROJECT: " + info.Project);
    line("CONTRACT: " + info.Contract);
    // Either way 17 lines are written by now, so one empty line completes the 18. A line added
    // above uses up this spare one; a second would make the label too long.
    while (written < kLabelLines)
        line("");
}

} // namespace twk
