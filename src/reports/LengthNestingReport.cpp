/*
 * Turns a job's length nesting result into a printed report or into piece labels.
 * PrintLengthNestingReport opens the work file, reads the result and the items it refers to, and
 * hands over one material type at a time to PrintType. For a report, that method folds equal
 * consecutive cutting patterns into one, prints them and tallies the stock used per group. The
 * summary is built from these tallies, so patterns must be worked through first, even where they
 * are not shown. The printout's line counter, shared throughout, decides page breaks and repeated
 * headings.
 */
#include "reports/LengthNestingReport.h"

#include "core/Files.h"
#include "core/Jobs.h"
#include "core/MaterialItemHelpers.h"
#include "core/Math2.h"
#include "core/Strings2.h"
#include "core/SystemOptions.h"
#include "core/Version.h"
#include "materials/PlateWeights.h"
#include "nesting/EndPreparation.h"
#include "nesting/LengthNestResultReader.h"
#include "platform/Error.h"
#include "platform/EventPump.h"
#include "platform/Prompt.h"
#include "reports/NestedReportOutput.h"
#include "reports/PrintoutStartFinish.h"

#include <cmath>
#include <map>
#include <vector>

namespace twk {
namespace {

// A length result file far above what the writer makes for the largest job.
constexpr std::int64_t kLengthResultByteLimit = std::int64_t{1} << 28;

// The items of one type, indexed from 1 as the result file counts them, with the length
// each piece is cut to.
struct TTypeItems {
    // Element 0 of both vectors is a filler, so an item number of the result is used as the index
    // as it stands. The two must grow together, as one index reads both.
    std::vector<TMaterialItem> Items{1};
    std::vector<std::int32_t> CutLengths{0};
};

// An end-preparation allowance in sixteenths, brought into a metric job's millimetres.
std::int32_t CutLength(const TMaterialItem &item, const TLengthReportType &type, bool metric) {
    if (!metric) {
        std::int32_t length = item.ItemLength;
        bool added = false;
        AddEndPreparationAllowance(item.Remarks, added, length, type.MillingClearance, type.SquaringClearance);
        return length;
    }
    // Worked out from zero, as only the allowance needs converting; the item's length is in
    // millimetres already. An allowance of 8 sixteenths is 8 * 25.4 / 16 = 12.7, rounded to 13 mm.
    std::int32_t allowance = 0;
    bool added = false;
    AddEndPreparationAllowance(item.Remarks, added, allowance, type.MillingClearance, type.SquaringClearance);
    return item.ItemLength + static_cast<std::int32_t>(std::lround(allowance * 25.4 / 16.0));
}

// Fixed-width texts compare with their blanks.
bool SameField(const std::string &a, const std::string &b, int width) {
    // Both texts are cut and then padded to width, so "A1" equals "A1  " and characters past width
    // do not count.
    return Padded(a.substr(0, std::min<std::size_t>(a.size(), width)), width) ==
           Padded(b.substr(0, std::min<std::size_t>(b.size(), width)), width);
}

bool SameMarks(const TMaterialItem &a, const TMaterialItem &b) {
    return SameField(a.PieceMark, b.PieceMark, 19) && SameField(a.MillMark, b.MillMark, 8) &&
           SameField(a.Remarks, b.Remarks, 30) && SameField(a.Sequence, b.Sequence, 4);
}

// What one group used of one stock length: how many, and the drop of all of them together in
// sixteenths. Source is that of the pattern handled last, since a later one overwrites it.
struct TStockUse {
    std::int32_t Used = 0;
    std::int32_t DropSum = 0;
    std::int32_t Source = 1;
};

// The running tally of one group while its patterns are worked through, read afterwards by
// PrintSummary. Group points into the type given to PrintType and must not outlive it.
struct TGroupState {
    const TLengthReportGroup *Group = nullptr;
    std::vector<TStockUse> Stocks; // 1-based; [0] unused
    // The item whose description stands for the group's stock in the summary; 0 means no stock was
    // used and no stock rows follow.
    std::int32_t RepresentativeItem = 0;
};

// One object serves the whole printout. PrintType sets the current type and items, which the other
// methods rely on, so it has to be the way in.
class TLengthReport {
public:
    TLengthReport(TPrintout &printout, bool labels, bool metric, bool inchesOnly, TEventPump &events)
        : printout_(printout), out_(printout, printout.PrintoutFile), info_(printout.CurrentPrintoutInfo),
          events_(events), labels_(labels), metric_(metric), inchesOnly_(inchesOnly),
          inchStocks_(inchesOnly && printout.SystemOptions.SystemOptionEnabled(kInchStockLengthsForInchJobs)),
          blankAfterSummaryLines_(printout.SystemOptions.SystemOptionEnabled(kBlankLineAfterSummaryLines)) {}

    // False when canceled.
    bool PrintType(const TLengthReportType &type, const TTypeItems &items);

private:
    bool TypeSelected() const { return info_.NestedReportTypesToPrint[type_->MaterialType]; }
    bool TypePrinted() const { return TypeSelected() && !info_.NestedReportSummaryOnly; }
    const TMaterialItem &Item(std::int32_t index) const { return items_->Items[static_cast<std::size_t>(index)]; }
    std::int32_t Cut(std::int32_t index) const { return items_->CutLengths[static_cast<std::size_t>(index)]; }

    bool SamePattern(const TLengthReportPattern &a, const TLengthReportPattern &b) const;
    std::vector<std::pair<std::int32_t, std::int32_t>> PieceRuns(const TLengthReportPattern &pattern) const;
    void PrintPattern(const TLengthReportPattern &pattern, std::int32_t repeats, TGroupState &group);
    void PrintPatternLabels(const TLengthReportPattern &pattern);
    void PrintPieceLabel(std::int32_t item);
    void TypeHeading();
    void PatternHeader(std::int32_t repeats);
    void PatternFooter(const TLengthReportPattern &pattern, const TLengthReportGroup &group, double weight);
    std::string StockLengthText(std::int32_t length, TFieldWidth inchWidth) const;
    void PrintSummary(const std::vector<TGroupState> &groups);
    void SummaryHeading(bool continued, std::int32_t lines);
    void SummaryLine(const TDisplayBuffer &line, const TMaterialItem &item, std::int32_t length, bool nonNested,
                     std::int32_t quantity, std::int32_t dropSum, std::int32_t sourceOrReason, bool last);

    TPrintout &printout_;
    TNestedReportOutput out_;
    const TPrintoutInfo &info_;
    TEventPump &events_;
    bool labels_, metric_, inchesOnly_, inchStocks_, blankAfterSummaryLines_;
    const TLengthReportType *type_ = nullptr;
    const TTypeItems *items_ = nullptr;
    // Piece lines worked through for the current type when it is printed: 0 means its heading is
    // still to come, more than 1 makes a heading a continuation.
    std::int32_t linesOfType_ = 0;
    std::int32_t summaryLines_ = 0;
    double grossTotal_ = 0, dropTotal_ = 0, netTotal_ = 0;
};

bool TLengthReport::SamePattern(const TLengthReportPattern &a, const TLengthReportPattern &b) const {
    const char mode = info_.NestedReportDupeMode;
    if (mode != 'B' && mode != 'C')
        return false;
    if (a.StockIndex != b.StockIndex || a.Source != b.Source || a.LinealTotal != b.LinealTotal ||
        a.Drop != b.Drop || a.Pieces.size() != b.Pieces.size())
        return false;
    for (std::size_t i = 0; i < a.Pieces.size(); ++i) {
        // Pieces are compared in cutting order, so the same lengths in another order make another
        // pattern. Mode 'B' stops at the lengths, 'C' also wants equal marks, and other modes fold
        // nothing.
        if (Cut(a.Pieces[i]) != Cut(b.Pieces[i]))
            return false;
        if (mode == 'C' && !SameMarks(Item(a.Pieces[i]), Item(b.Pieces[i])))
            return false;
    }
    return true;
}

// Runs of equal consecutive pieces: (first piece's item, count).
std::vector<std::pair<std::int32_t, std::int32_t>> TLengthReport::PieceRuns(const TLengthReportPattern &pattern) const {
    std::vector<std::pair<std::int32_t, std::int32_t>> runs;
    // In mode 'B' a run needs equal lengths, in the others equal marks as well. Cut lengths 960,
    // 960, 480, 960 with equal marks give runs of 2, 1 and 1: a piece joins only the run just
    // before it.
    const bool lengthsOnly = info_.NestedReportDupeMode == 'B';
    for (std::int32_t piece : pattern.Pieces) {
        if (!runs.empty()) {
            const std::int32_t first = runs.back().first;
            if (Cut(piece) == Cut(first) && (lengthsOnly || SameMarks(Item(piece), Item(first)))) {
                ++runs.back().second;
                continue;
            }
        }
        runs.emplace_back(piece, 1);
    }
    return runs;
}

std::string TLengthReport::StockLengthText(std::int32_t length, TFieldWidth inchWidth) const {
    // Stock lengths, lineal totals and drops are in sixteenths even in a metric job, so the metric
    // flag is false here.
    return LengthText(type_->MaterialType, length, inchStocks_, false, 3, inchWidth, 5);
}

void TLengthReport::TypeHeading() {
    out_.Line();
    out_.CheckPage(1);
    out_.UnderlineOn();
    out_.Text(MaterialTypeDescription(type_->MaterialType, true, true, true) + ":");
    if (linesOfType_ > 1)
        out_.Text("  (contd.)");
    out_.UnderlineOff();
    out_.Text("  ");
    out_.Text("  Cut: " + InchesText(type_->CutWidth) + "  Mill Clearance: " + InchesText(type_->MillingClearance) +
              "  Square Clearance: " + InchesText(type_->SquaringClearance) +
              "  Safety Buffer: " + InchesText(type_->SafetyBuffer));
    out_.Line();
    if (printout_.PrintoutLine <= info_.LinesPerPage && printout_.PrintoutLine != printout_.FirstBodyLine)
        out_.Line();
}

void TLengthReport::PatternHeader(std::int32_t repeats) {
    if (repeats <= 1) {
        out_.Line("1 STOCK LENGTH CUTS THE FOLLOWING:");
        return;
    }
    out_.Integer(repeats, 1);
    out_.Text(" STOCK LENGTHS, EACH CUTS THE FOLLOWING: ");
    // From here the font and colour codes and the end of the line go straight to the sink, past
    // out_, so the line is counted by hand at the end.
    WriteFontWeightCode(out_.Sink(), 700, printout_.PrintoutCanceled);
    if (info_.UseColor)
        WriteColorCode(out_.Sink(), 255, printout_.PrintoutCanceled);
    out_.Text("(cut this pattern ");
    out_.UnderlineOn();
    if (repeats == 2) {
        out_.Text("twice");
        out_.UnderlineOff();
        WritePrintoutLine(out_.Sink(), ")", printout_.PrintoutCanceled);
    } else {
        out_.Integer(repeats, 1);
        out_.UnderlineOff();
        WritePrintoutLine(out_.Sink(), " times)", printout_.PrintoutCanceled);
    }
    // Back to the report's colour and weight from the next line on.
    if (info_.UseColor)
        WriteColorCode(out_.Sink(), 0, printout_.PrintoutCanceled);
    WriteBoldWeightCode(out_.Sink(), printout_.PrintoutCanceled);
    ++printout_.PrintoutLine;
}

void TLengthReport::PatternFooter(const TLengthReportPattern &pattern, const TLengthReportGroup &group,
                                  double weight) {
    out_.CheckPage(1);
    out_.Blanks(18);
    out_.UnderlineOn();
    const std::int32_t stock = group.StockLengths[static_cast<std::size_t>(pattern.StockIndex - 1)];
    out_.Text("STOCK LENGTH: " + Padded(StockLengthText(stock, 3), 13));
    out_.Text("  LINEAL TOTAL: " + Padded(StockLengthText(pattern.LinealTotal, 3), 13));
    out_.Text("    DROP: " + Padded(pattern.Drop == 0 ? std::string("NONE.") : StockLengthText(pattern.Drop, 1), 13));
    out_.UnderlineOff();
    out_.Blanks(32);
    out_.UnderlineOn();
    out_.Text("WEIGHT OF NESTED ITEMS: ");
    out_.Real(weight, 11, info_.DecimalPlaces);
    out_.UnderlineOff();
    out_.Line();
}

void TLengthReport::PrintPattern(const TLengthReportPattern &pattern, std::int32_t repeats, TGroupState &group) {
    // The tallies come before any test of what is printed, because the summary needs them for
    // types left out or reduced to a summary. Three repeats of a pattern with a drop of 40 add 3
    // to Used and 120 to DropSum.
    TStockUse &use = group.Stocks[static_cast<std::size_t>(pattern.StockIndex)];
    use.Used += repeats;
    use.DropSum += pattern.Drop * repeats;
    use.Source = pattern.Source;
    if (!pattern.Pieces.empty())
        group.RepresentativeItem = pattern.Pieces.back();

    out_.CheckPage(1);
    const bool printed = TypePrinted();
    const auto runs = PieceRuns(pattern);
    if (printed) {
        const std::int32_t needed = static_cast<std::int32_t>(runs.size()) + 2 + (linesOfType_ == 0 ? 3 : 0);
        // At the top of a page no new one is started, since a pattern longer than a page would not
        // fit there either; it is split by the loop below.
        if (printout_.PrintoutLine != printout_.FirstBodyLine &&
            printout_.PrintoutLine > info_.LinesPerPage - needed + 1) {
            out_.EndPage();
            out_.CheckPage(1);
        }
        if (linesOfType_ == 0 || printout_.PrintoutLine == printout_.FirstBodyLine)
            TypeHeading();
        PatternHeader(repeats);
    }

    double patternWeight = 0;
    // The weight of one piece is shown only with two decimals and no forced rounding up; otherwise
    // blanks of the same width, 9 + 1, keep the next column in place.
    const bool plainWeights = info_.DecimalPlaces == 2 && !info_.ForceRoundUp;
    TDisplayBuffer line;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const TMaterialItem &item = Item(runs[r].first);
        const std::int32_t length = Cut(runs[r].first);
        const std::int32_t quantity = runs[r].second;
        if (printed) {
            out_.CheckPage(1);
            ++linesOfType_;
            if (printout_.PrintoutLine == printout_.FirstBodyLine)
                TypeHeading();
            ++printout_.PageItemCount;
            BuildNestedItemLine(line, inchesOnly_, metric_, printout_.PageItemCount, item, quantity, length);
            events_.LetEventsThrough();
            // In mode 'B' a run can hold pieces with different marks, so the first one's must not
            // stand for them. The blanked columns are 19, 8, 30 and 4 wide, the same widths
            // SameMarks compares.
            if (info_.NestedReportDupeMode == 'B')
                for (auto [first, last] : {std::pair{5, 23}, {71, 78}, {108, 137}, {165, 168}})
                    for (int c = first; c <= last; ++c)
                        line.Put(c, ' ');
            out_.Text(line.Text(1, 137) + " " + line.Text(165, 168) + " ");
        }
        const double perFoot = NestedWeightPerFoot(item, length, metric_);
        const double feet = SizeToFeet(length, metric_);
        const double one = RoundToDecimals(perFoot * feet, 2);
        // Rounded from the unrounded product, so it can differ from the shown single weight times
        // the quantity: 3 pieces of 10.004 show 10.00 and 30.01 at two decimals. The footer's sum
        // is built from these rounded lines and so agrees with the column.
        const double lineWeight = RoundToDecimals(perFoot * feet * quantity, info_.DecimalPlaces, info_.ForceRoundUp);
        patternWeight += lineWeight;
        if (printed) {
            if (plainWeights) {
                out_.Real(one, 9, 2);
                out_.Blanks(1);
            } else {
                out_.Blanks(10);
            }
            if (r + 1 == runs.size())
                out_.UnderlineOn();
            out_.Real(lineWeight, 11, info_.DecimalPlaces);
            out_.UnderlineOff();
            out_.Line();
        }
    }
    if (printed) {
        PatternFooter(pattern, *group.Group, patternWeight);
        if (printout_.PrintoutLine <= info_.LinesPerPage)
            out_.Line();
    }
}

// A label stands for one piece, so the line is built with quantity 1 and the weight is that of a
// single piece.
void TLengthReport::PrintPieceLabel(std::int32_t index) {
    const TMaterialItem &item = Item(index);
    const std::int32_t length = Cut(index);
    TDisplayBuffer line;
    BuildNestedItemLine(line, inchesOnly_, metric_, 1, item, 1, length);
    events_.LetEventsThrough();
    const double weight = RoundToDecimals(NestedWeightPerFoot(item, length, metric_) * SizeToFeet(length, metric_),
                                          info_.DecimalPlaces, info_.ForceRoundUp);
    PrintPieceMarkLabel(out_.Sink(), info_, printout_.SystemOptions.CompanyInformation.CompanyName,
                        type_->MaterialType, line, weight, false, false, printout_.PrintoutCanceled);
}

void TLengthReport::PrintPatternLabels(const TLengthReportPattern &pattern) {
    if (!TypeSelected())
        return;
    for (std::int32_t piece : pattern.Pieces)
        PrintPieceLabel(piece);
}

void TLengthReport::SummaryHeading(bool continued, std::int32_t lines) {
    if (printout_.PrintoutLine > info_.LinesPerPage - 6)
        out_.EndPage();
    out_.CheckPage(2);
    if (!continued && printout_.PrintoutLine > printout_.FirstBodyLine) {
        const std::int32_t needed = 7 + lines;
        if (needed <= info_.LinesPerPage - printout_.FirstBodyLine + 1 &&
            printout_.PrintoutLine + needed - 1 > info_.LinesPerPage) {
            out_.EndPage();
            out_.CheckPage(2);
        }
    }
    out_.Line();
    out_.UnderlineOn();
    out_.Text("SUMMARY OF ALL STOCK " + MaterialTypeDescription(type_->MaterialType, true, true, true) +
              " REQUIRED, INCLUDING NON-NESTABLE ITEMS");
    if (continued)
        out_.Text("  (CONTD.)");
    out_.Text(":");
    out_.UnderlineOff();
    out_.Line();
    out_.Line();
    out_.Line("STOCK ITEM                                                    Camber"
              "         WT. ONE  GROSS WT.            %      NET WT.");
    out_.UnderlineOn();
    out_.Text("DESCRIPTION                 LENGTH       GRADE             "
              "  or M.O.   QTY.  STOCK    WITH DROP  DROP WT.  DROP   W/O DROP  COMMENTS");
    out_.UnderlineOff();
    out_.Line();
    out_.Line();
}

// Prints one row and adds it to the totals. For stock, length is in sixteenths and sourceOrReason
// is the source; for a non-nested item they are the length in the job's own unit and the reason it
// was left out.
void TLengthReport::SummaryLine(const TDisplayBuffer &line, const TMaterialItem &item, std::int32_t length,
                                bool nonNested, std::int32_t quantity, std::int32_t dropSum,
                                std::int32_t sourceOrReason, bool last) {
    out_.CheckPage(1);
    if (printout_.PrintoutLine == printout_.FirstBodyLine)
        SummaryHeading(true, summaryLines_);
    out_.Text(line.Text(31, 55));
    std::string lengthText;
    if (nonNested && (metric_ || inchesOnly_)) {
        lengthText = LengthText(type_->MaterialType, length, inchesOnly_, metric_, 3, 4, 5);
        // Converted after the text was made, which shows millimetres; the weights below work in
        // sixteenths.
        if (metric_)
            length = MillimetresToSixteenths(length);
    } else {
        lengthText = LengthText(type_->MaterialType, length, inchStocks_, false, 3, 9, 5);
    }
    out_.Text(" " + Padded(lengthText, 13));
    out_.Text("  " + line.Text(80, 96) + "  " + line.Text(98, 105) + "   ");
    out_.Integer(quantity, 4);

    const double perFoot = NestedWeightPerFoot(item, length, false);
    // A foot is 192 sixteenths: 7680 is 40 feet, which at 50 a foot weighs 2000.
    const double one = RoundToDecimals(perFoot * length / 192.0, 2);
    const double gross = RoundToDecimals(perFoot * length / 192.0 * quantity, 2);
    // dropSum covers all the stock lengths of this row already, so it is not multiplied by
    // quantity. Net is taken from the rounded figures, which makes the row add up: gross 2000 and
    // drop 100 give net 1900 and 5.0 percent.
    const double drop = RoundToDecimals(perFoot * dropSum / 192.0, 2);
    const double net = gross - drop;
    // A gross of 0 has no share to show: 0.0 percent.
    const double percent = gross > 0.00001 ? drop / gross * 100 : 0.0;
    grossTotal_ += gross;
    dropTotal_ += drop;
    netTotal_ += net;

    out_.Blanks(1);
    out_.Real(one, 8, 2);
    out_.Blanks(1);
    out_.MarkedReal(gross, 10, 2, last, true);
    out_.Blanks(1);
    out_.MarkedReal(drop, 9, 2, last, true);
    out_.Blanks(1);
    out_.MarkedReal(percent, 5, 1, last, true);
    out_.Blanks(2);
    out_.MarkedReal(net, 9, 2, last, true);
    out_.Blanks(2);
    if (!nonNested)
        out_.Text(StockSourceComment(sourceOrReason));
    else if (sourceOrReason == 1)
        out_.Text("NOT NESTED! (" + TrimBlanks(line.Text(98, 105)) + "\" CAMBER)");
    else
        out_.Text("NOT NESTED! (NOT ENOUGH STOCK)");
    out_.Line();
}

void TLengthReport::PrintSummary(const std::vector<TGroupState> &groups) {
    // The rows are counted before anything is written, because the heading decides from their
    // number whether to start a new page. Stock lengths not used get no row.
    summaryLines_ = 0;
    for (const TGroupState &group : groups) {
        for (std::size_t s = 1; s < group.Stocks.size(); ++s)
            summaryLines_ += group.Stocks[s].Used > 0 ? 1 : 0;
        summaryLines_ += static_cast<std::int32_t>(group.Group->NonNested.size());
    }
    grossTotal_ = dropTotal_ = netTotal_ = 0;
    if (!labels_)
        SummaryHeading(false, summaryLines_);
    TDisplayBuffer line;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const TGroupState &group = groups[g];
        const bool lastGroup = g + 1 == groups.size();
        const auto &nonNested = group.Group->NonNested;
        // Unused stock lengths are skipped below, so the group's last stock row has to be found by
        // the highest one used.
        std::size_t highestUsed = 0;
        for (std::size_t s = 1; s < group.Stocks.size(); ++s)
            if (group.Stocks[s].Used > 0)
                highestUsed = s;
        if (group.RepresentativeItem > 0) {
            const TMaterialItem &item = Item(group.RepresentativeItem);
            // One line, built from the representative item, serves all the group's stock rows;
            // they take the description and camber from it and bring their own length and
            // quantity.
            BuildNestedItemLine(line, inchesOnly_, metric_, 1, item, 1, Cut(group.RepresentativeItem));
            events_.LetEventsThrough();
            for (std::size_t s = 1; s < group.Stocks.size() && !labels_; ++s) {
                const TStockUse &use = group.Stocks[s];
                if (use.Used <= 0)
                    continue;
                SummaryLine(line, item, group.Group->StockLengths[s - 1], false, use.Used, use.DropSum, use.Source,
                            lastGroup && nonNested.empty() && s == highestUsed);
                if (blankAfterSummaryLines_ && printout_.PrintoutLine <= info_.LinesPerPage)
                    out_.Line();
            }
        }
        for (std::size_t e = 0; e < nonNested.size(); ++e) {
            const TLengthReportNonNested &entry = nonNested[e];
            const TMaterialItem &item = Item(entry.ItemIndex);
            BuildNestedItemLine(line, inchesOnly_, metric_, 1, item, entry.Quantity, Cut(entry.ItemIndex));
            events_.LetEventsThrough();
            // Labels have no table, but items left out of the nesting still need theirs, one per
            // piece; a cancel ends the loop between two labels.
            if (labels_) {
                for (std::int32_t q = 0; q < entry.Quantity && !printout_.PrintoutCanceled; ++q)
                    PrintPieceLabel(entry.ItemIndex);
                BuildNestedItemLine(line, inchesOnly_, metric_, 1, item, entry.Quantity, Cut(entry.ItemIndex));
            } else {
                SummaryLine(line, item, Cut(entry.ItemIndex), true, entry.Quantity, 0, entry.Reason,
                            lastGroup && e + 1 == nonNested.size());
            }
        }
    }
    if (labels_)
        return;
    out_.CheckPage(2);
    if (printout_.PrintoutLine == printout_.FirstBodyLine)
        SummaryHeading(true, summaryLines_);
    out_.SummaryTotals(grossTotal_, dropTotal_, netTotal_);
}

bool TLengthReport::PrintType(const TLengthReportType &type, const TTypeItems &items) {
    type_ = &type;
    items_ = &items;
    // No page is ended while nothing has been printed or the page holds no body line yet, which
    // would give an empty page.
    if (info_.NestedReportStartEachTypeOnNewPage && printout_.PrintoutLine > 1 &&
        printout_.PrintoutLine != printout_.FirstBodyLine)
        out_.EndPage();
    linesOfType_ = 0;
    std::vector<TGroupState> groups;
    for (const TLengthReportGroup &group : type.Groups) {
        TGroupState state;
        state.Group = &group;
        state.Stocks.resize(group.StockLengths.size() + 1);
        const auto &patterns = group.Patterns;
        // previous is the first pattern of the current run and repeats its length. A run is
        // printed when a different pattern follows, so the last one is left for after the loop:
        // patterns A, A, B print A with 2 repeats in the loop, then B with 1.
        std::size_t previous = 0;
        std::int32_t repeats = 1;
        auto printPrevious = [&] {
            if (labels_)
                PrintPatternLabels(patterns[previous]);
            else
                PrintPattern(patterns[previous], repeats, state);
        };
        for (std::size_t current = 1; current < patterns.size(); ++current) {
            if (SamePattern(patterns[previous], patterns[current])) {
                ++repeats;
                continue;
            }
            if (printout_.PrintoutCanceled)
                return false;
            printPrevious();
            previous = current;
            repeats = 1;
        }
        if (printout_.PrintoutCanceled)
            return false;
        if (!patterns.empty())
            printPrevious();
        bool used = false;
        for (const TStockUse &use : state.Stocks)
            used = used || use.Used > 0;
        if (!used)
            state.RepresentativeItem = 0;
        groups.push_back(std::move(state));
    }
    if (printout_.PrintoutCanceled)
        return false;
    // An excluded type gets its summary only if the setting asks for it; this is where its tallies
    // are used.
    if (!groups.empty() && (TypeSelected() || info_.NestedReportPrintSummariesForExcludedTypes))
        PrintSummary(groups);
    return true;
}

std::vector<TMaterialItem> ReadJobItemsOfType(const std::string &dataRoot, const TFolderAndJobCombo &job,
                                              std::int32_t materialType) {
    return ReadItemFile(MaterialTypeFileName(materialType, dataRoot, job.Folder.Index, job.Job.Index),
                        materialType, nullptr);
}

TTypeItems WithCutLengths(const std::vector<TMaterialItem> &read, const TLengthReportType &type, bool metric) {
    // The order of the file is kept, since the result names items by their position in it. Leaving
    // out or sorting items here would point patterns at the wrong pieces.
    TTypeItems items;
    for (const TMaterialItem &item : read) {
        items.Items.push_back(item);
        items.CutLengths.push_back(CutLength(item, type, metric));
    }
    return items;
}

} // namespace

// Leaves the finished printout in the job's work file and returns how it ended. Metric and
// InchesOnly are results, set from the types file before the report that needs them is built. A
// plate result of the same job changes only the status returned after success.
std::int32_t PrintLengthNestingReport(TPrintout &printout, bool Labels, bool &Metric, bool &InchesOnly,
                                      TEventPump &events) {
    const TFolderAndJobCombo &job = printout.Job;
    const std::string &dataRoot = printout.DataRoot;
    const int folder = job.Folder.Index;
    const int jobNumber = job.Job.Index;
    const bool plateResult =
        !FindExistingFileIgnoringCase(PlateNestResultFileName(dataRoot, folder, jobNumber)).empty();
    OpenPrintoutFile(PrintDataFileName(job, printout.SessionTag), Labels, printout.PrintoutFile,
                     printout.CurrentPrintoutInfo, printout.TextOnlyPrinter, printout.PrintoutCanceled);
    ResetPrintoutCounters(printout.PrintoutPage, printout.PrintoutLine, printout.FirstBodyLine);
    char dimension = 'E';
    TTypesPresent present{};
    ReadTypesFile(dataRoot, folder, jobNumber, dimension, present);
    Metric = dimension == 'M';
    InchesOnly = dimension == 'I';

    bool completed = true;
    const std::string resultName =
        FindExistingFileIgnoringCase(LengthNestResultFileName(dataRoot, folder, jobNumber));
    if (!resultName.empty()) {
        std::map<std::int32_t, std::vector<TMaterialItem>> items;
        std::vector<TLengthReportType> types;
        // Reading and parsing are done before the first line is printed, so a damaged result does
        // not leave half a report.
        try {
            const std::string bytes = ReadWholeFileWithRetry(resultName, kLengthResultByteLimit);
            // Each type's items are read once, when the reader first needs their count.
            types = ParseLengthNestResult(bytes, resultName, [&](std::int32_t materialType) {
                auto found = items.find(materialType);
                if (found == items.end())
                    found =
                        items.emplace(materialType, ReadJobItemsOfType(dataRoot, job, materialType)).first;
                return static_cast<std::int32_t>(found->second.size());
            });
        } catch (const TwkError &error) {
            // The work file is closed before it is deleted, and both happen before the message is
            // shown.
            ClosePrintoutFileQuietly(printout);
            DeleteFileIfPresent(PrintDataFileName(job, printout.SessionTag), true);
            printout.UserPrompt.ShowError(error.what());
            return PrintoutStatusDamagedResult;
        }
        TLengthReport report(printout, Labels, Metric, InchesOnly, events);
        // The list from WithCutLengths is a temporary that lasts until PrintType returns, so the
        // report must not use items_ after that. A false answer ends the loop and is kept in
        // completed.
        for (const TLengthReportType &type : types)
            if (!(completed = report.PrintType(type, WithCutLengths(items[type.MaterialType], type, Metric))))
                break;
    }
    ClosePrintoutFileQuietly(printout);
    // A cancel during a type's summary still lets PrintType answer true, so the flag is tested as
    // well. A canceled printout has its work file deleted.
    if (!completed || printout.PrintoutCanceled) {
        DeleteFileIfPresent(PrintDataFileName(job, printout.SessionTag), true);
        return PrintoutStatusCanceled;
    }
    return plateResult ? PrintoutStatusPlateReportFollows : PrintoutStatusFinished;
}

} // namespace twk
