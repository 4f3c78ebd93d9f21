#pragma once
// What the two nested-report bodies share: writing to one printout output while counting
// lines on the shared printout counters, the page tests of the nested list, the padded
// texts and the item facts they both need (cut length, weight per foot, feet).
#include "core/Globals.h"
#include "core/PrintoutSettings.h"
#include "materials/DisplayFormat.h"
#include "reports/Printout.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace twk {

// The report kind of every page heading of the nested report.
inline constexpr std::int32_t NestedReportKind = 3;
// Status of the length body when the plate body must follow on the same printout.
inline constexpr std::int32_t PrintoutStatusPlateReportFollows = 11;
// Status of a body that met a damaged result file (after showing the file's error).
inline constexpr std::int32_t PrintoutStatusDamagedResult = 12;

// One output of a nested-report body, counting on the printout's counters. Line adds one
// to PrintoutLine; the rest of the writers leave counting to the caller, as the printout
// writers do.
class TNestedReportOutput {
public:
    TNestedReportOutput(TPrintout &printout, TPrintoutSink &sink, bool trial = false)
        : printout_(printout), sink_(&sink), info_(printout.CurrentPrintoutInfo), trial_(trial) {}

    TPrintout &Printout() const { return printout_; }
    TPrintoutSink &Sink() const { return *sink_; }
    const TPrintoutInfo &Info() const { return info_; }
    bool Canceled() const { return printout_.PrintoutCanceled; }
    // A trial run into the null output: only the counters it leaves matter, so the texts
    // need not be built and no window messages run.
    bool Trial() const { return trial_; }

    void Text(std::string_view text) { WritePrintoutText(*sink_, text, printout_.PrintoutCanceled); }
    void Blanks(int count);
    // The text and the line end; the line counter moves on.
    void Line(std::string_view text = {});
    void Integer(std::int32_t value, TFieldWidth width) {
        WritePrintoutInteger(*sink_, value, width, printout_.PrintoutCanceled);
    }
    void Real(double value, TFieldWidth width, int decimals) {
        WritePrintoutReal(*sink_, value, width, decimals, printout_.PrintoutCanceled);
    }
    void UnderlineOn();
    void UnderlineOff();
    // The real preceded by UNDON and followed by UNDOFF as asked.
    void MarkedReal(double value, TFieldWidth width, int decimals, bool underlineOn, bool underlineOff);
    // CheckPageBreak of the nested list with the heading mode.
    void CheckPage(std::int32_t headingMode);
    void EndPage() {
        FinishPage(info_, *sink_, printout_.PrintoutLine, printout_.PrintoutPage, printout_.PrintoutCanceled);
    }
    // The totals line of a stock summary (a gross of 0 shows 0.0 percent).
    void SummaryTotals(double gross, double drop, double net);

private:
    TPrintout &printout_;
    TPrintoutSink *sink_;
    const TPrintoutInfo &info_;
    bool trial_;
};

// The comment of a stock line of a summary by the stock's source.
std::string StockSourceComment(std::int32_t source);

// Closes the printout's work file, ignoring a failure: the body's status tells what happened.
void ClosePrintoutFileQuietly(TPrintout &printout);

// The text padded with blanks to width characters (a longer text whole).
std::string Padded(std::string text, int width);

// A length or inch value written by the display routines.
std::string LengthText(std::int32_t materialType, std::int32_t length, bool inchesOnly, bool metric,
                       TFieldWidth feetWidth, TFieldWidth inchWidth, TFieldWidth mmWidth);
// Whole inches (also 0), the reduced fraction and a double quote: 0", 1/8 as 0 1/8".
std::string InchesText(std::int32_t sixteenths);

// The item line of a nested report (compact layout, no prices or hours).
void BuildNestedItemLine(TDisplayBuffer &buffer, bool inchesOnly, bool metric, std::int32_t lineNumber,
                         const TMaterialItem &item, std::int32_t quantity, std::int32_t length);

// Pounds per foot of the item at the length (the length matters to grating only).
double NestedWeightPerFoot(const TMaterialItem &item, std::int32_t length, bool metric);

} // namespace twk
