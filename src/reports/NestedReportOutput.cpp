/*
 * Writes the text lines that the nested report's bodies have in common to whichever sink the
 * object was given, while the lines are counted on the printout itself. Because the counters
 * belong to the printout and not to the sink, a trial run moves the same line counter as a real
 * one. The free functions supply what goes into those lines: lengths, item descriptions, weights
 * and source comments.
 */
#include "reports/NestedReportOutput.h"

#include "core/Strings2.h"
#include "platform/Error.h"
#include "materials/ItemLine.h"
#include "materials/ItemWeights.h"
#include "reports/PageHeadings.h"
#include "reports/PseudoCodes.h"

namespace twk {

void TNestedReportOutput::Blanks(int count) {
    if (count > 0)
        Text(std::string(static_cast<std::size_t>(count), ' '));
}

void TNestedReportOutput::Line(std::string_view text) {
    WritePrintoutLine(*sink_, text, printout_.PrintoutCanceled);
    ++printout_.PrintoutLine;
}

void TNestedReportOutput::UnderlineOn() {
    Text(PseudoCodes.StartUnderline);
}

void TNestedReportOutput::UnderlineOff() {
    Text(PseudoCodes.StopUnderline);
}

// Two separate flags let one underline run over several columns: on with the first value, off with
// the last.
void TNestedReportOutput::MarkedReal(double value, TFieldWidth width, int decimals, bool underlineOn,
                                     bool underlineOff) {
    if (underlineOn)
        UnderlineOn();
    Real(value, width, decimals);
    if (underlineOff)
        UnderlineOff();
}

void TNestedReportOutput::CheckPage(std::int32_t headingMode) {
    CheckPageBreak(info_, *sink_, printout_.PrintoutLine, printout_.PrintoutPage, printout_.PageItemCount,
                   printout_.FirstBodyLine, NestedReportKind, headingMode, printout_.SystemOptions,
                   printout_.ShipTimeText, printout_.Job.Job.Name, PseudoCodes, printout_.PrintoutCanceled);
}

void TNestedReportOutput::SummaryTotals(double gross, double drop, double net) {
    Blanks(65);
    UnderlineOn();
    Text("TOTALS:            ");
    Real(gross, 11, 2);
    Blanks(1);
    Real(drop, 9, 2);
    Blanks(1);
    // Percent of the gross that is drop: 30 of 200 gives 15.0. The threshold keeps a gross of zero
    // or nearly zero from being the divisor.
    Real(gross > 0.00001 ? drop / gross * 100 : 0.0, 5, 1);
    Blanks(1);
    Real(net, 10, 2);
    UnderlineOff();
    Line();
}

// Any source other than 1 is shown as in-house inventory.
std::string StockSourceComment(std::int32_t source) {
    return std::string("SOURCE: ") + (source == 1 ? "SUPPLIER STOCK" : "IN-HOUSE INVENTORY");
}

void ClosePrintoutFileQuietly(TPrintout &printout) {
    try {
        printout.PrintoutFile.Close(printout.PrintoutCanceled);
    } catch (const TwkError &) {
    }
}

std::string Padded(std::string text, int width) {
    PadRight(text, width);
    return text;
}

std::string LengthText(std::int32_t materialType, std::int32_t length, bool inchesOnly, bool metric,
                       TFieldWidth feetWidth, TFieldWidth inchWidth, TFieldWidth mmWidth) {
    TDisplayBuffer buffer;
    std::int32_t position = 1;
    FormatLengthOnDisplay(buffer, position, materialType, length, inchesOnly, metric, feetWidth, inchWidth, mmWidth);
    return buffer.Line(position);
}

// The value counts sixteenths: 20 is 1 4/16, shown as 1 1/4".
std::string InchesText(std::int32_t sixteenths) {
    return InchesSixteenthsToText(sixteenths, true, true);
}

void BuildNestedItemLine(TDisplayBuffer &buffer, bool inchesOnly, bool metric, std::int32_t lineNumber,
                         const TMaterialItem &item, std::int32_t quantity, std::int32_t length) {
    // Nested items are never misc items nor main members, and show no price or hours.
    TItemLineFields fields = ItemLineFieldsOf(item);
    // These settings must follow ItemLineFieldsOf, which fills the fields from the item; quantity
    // and length are then the caller's, not the item's.
    fields.WholePrice = fields.DecimalPrice = 0;
    fields.WholeShop = fields.DecimalShop = 0;
    fields.WholeField = fields.DecimalField = 0;
    fields.Compact = true;
    fields.InchesOnly = inchesOnly;
    fields.Metric = metric;
    fields.LineNumber = lineNumber;
    fields.Quantity = quantity;
    fields.Length = length;
    BuildMaterialDescription(buffer, fields);
}

double NestedWeightPerFoot(const TMaterialItem &item, std::int32_t length, bool metric) {
    // Works on a copy, so the caller's item keeps its own length.
    TMaterialItem sized = item;
    sized.ItemLength = length;
    return ItemWeightPerFoot(sized, metric);
}

} // namespace twk
