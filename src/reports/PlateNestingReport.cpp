/*
 * Prints the plate part of a nested material report into the printout's work file.
 * PrintNestedReportBodies runs the length report first and goes on to the plates when the returned
 * status asks for it. The nesting result and its item files are read in full before printing, then
 * each nested type passes through TPlateReport::PrintType. Its patterns become a picture with a
 * cut list, or piece labels, while the sheets used and the items left out gather as summary
 * entries that are sorted and totalled at the end of the type. The printout's line counter and
 * canceled flag are shared by all these steps, so the order of output calls decides where pages
 * break.
 */
#include "reports/PlateNestingReport.h"

#include "core/Files.h"
#include "core/Jobs.h"
#include "core/MaterialItemHelpers.h"
#include "core/Math2.h"
#include "core/Strings2.h"
#include "core/SystemOptions.h"
#include "core/Version.h"
#include "materials/ItemLine.h"
#include "materials/PlateWeights.h"
#include "nesting/PlateNestResultReader.h"
#include "platform/Error.h"
#include "platform/EventPump.h"
#include "platform/Prompt.h"
#include "reports/LengthNestingReport.h"
#include "reports/NestedReportOutput.h"
#include "reports/PageHeadings.h"
#include "reports/PlateLayout.h"
#include "reports/PrintoutStartFinish.h"
#include "reports/PseudoCodes.h"

#include <map>
#include <vector>

namespace twk {
namespace {

// One line of the stock summary: either a stock sheet used by patterns or an item that was not
// nested. The descriptive fields and the code together form the key by which AddEntry merges
// sheets and CompareEntries orders lines.
struct stock_summary_record {
    std::int32_t quantity = 0;
    std::int32_t descrip1 = 0;
    std::int32_t width = 0;
    std::int32_t descrip3 = 0;
    std::int32_t length = 0;
    char grade_prefix = ' ';
    std::int32_t grade = 0;
    std::string grade_suffix;
    std::int32_t camber = 0;
    bool non_nestable = false;
    // Read according to non_nestable: a reason for not nesting when that is true, a stock source
    // when it is false.
    std::int32_t source_or_reason_code = 0;
    // Covers the whole quantity, not one sheet, so merged entries can simply add it up.
    double accumulated_drop_weight = 0;
};

// An entry of the item's material, size and grade (width and length the item's own).
stock_summary_record SummaryEntryOf(const TMaterialItem &item, std::int32_t quantity) {
    // The code, the drop weight and non_nestable keep their defaults here. Callers fill them in,
    // and HandlePattern also replaces the width and length with the sheet's.
    stock_summary_record entry;
    entry.quantity = quantity;
    entry.descrip1 = item.Desc1;
    entry.width = item.Desc2;
    entry.descrip3 = item.Desc3;
    entry.length = item.ItemLength;
    entry.grade_prefix = item.GradePrefix;
    entry.grade = item.Grade;
    entry.grade_suffix = item.GradeSuffix;
    entry.camber = item.Camber;
    return entry;
}

// Descending where the sort wants the larger first; the texts in natural order.
int CompareEntries(const stock_summary_record &a, const stock_summary_record &b) {
    // Returns -1 when x is larger, which puts x first: 8 against 4 gives -1. Comparing instead of
    // subtracting avoids overflow for sizes far apart.
    auto descending = [](std::int32_t x, std::int32_t y) { return x > y ? -1 : x < y ? 1 : 0; };
    if (int c = descending(a.descrip1, b.descrip1))
        return c;
    if (int c = descending(a.descrip3, b.descrip3))
        return c;
    if (int c = descending(a.grade, b.grade))
        return c;
    if (a.grade_prefix != b.grade_prefix)
        return a.grade_prefix < b.grade_prefix ? -1 : 1;
    if (int c = CompareAlphaNumeric(a.grade_suffix, b.grade_suffix, false))
        return c;
    if (int c = descending(a.camber, b.camber))
        return c;
    // Nested stock comes ahead of non-nested items of the same material, thickness, grade and
    // camber. Width and length are compared after this, so a large item left out still follows the
    // smaller sheets of its group.
    if (a.non_nestable != b.non_nestable)
        return a.non_nestable ? 1 : -1;
    if (int c = descending(a.width, b.width))
        return c;
    if (int c = descending(a.length, b.length))
        return c;
    return descending(a.source_or_reason_code, b.source_or_reason_code);
}

// Gapped insertion with gaps n - 1, then halved down to 1.
void SortEntries(std::vector<stock_summary_record> &entries) {
    // Ten entries are sorted with gaps 9, 4, 2 and 1. The last pass is a plain insertion sort, so
    // the result is ordered whatever the wider passes did. With no entry or one the gap starts
    // below 1 and nothing runs. Entries that compare equal may change places in the wide passes.
    const int n = static_cast<int>(entries.size());
    for (int gap = n - 1; gap >= 1; gap /= 2)
        for (int i = gap; i < n; ++i) {
            // A copy is needed because the shifting below overwrites slot i.
            stock_summary_record moving = entries[static_cast<std::size_t>(i)];
            int j = i;
            for (; j >= gap && CompareEntries(entries[static_cast<std::size_t>(j - gap)], moving) > 0; j -= gap)
                entries[static_cast<std::size_t>(j)] = entries[static_cast<std::size_t>(j - gap)];
            entries[static_cast<std::size_t>(j)] = moving;
        }
}

// One instance serves all the types of a run: type_, items_ and entries_ are set afresh by
// PrintType, and the totals by PrintSummary. It keeps references to the printout and the event
// pump, which must outlive it.
class TPlateReport {
public:
    // Stock lengths print in inches when the job is in inches and the system option is on as well.
    // That is why inchStocks_ is kept apart from inchesOnly_, which governs the items' own
    // lengths.
    TPlateReport(TPrintout &printout, bool labels, bool metric, bool inchesOnly, TEventPump &events)
        : printout_(printout), out_(printout, printout.PrintoutFile), info_(printout.CurrentPrintoutInfo),
          events_(events), labels_(labels), metric_(metric), inchesOnly_(inchesOnly),
          inchStocks_(inchesOnly && printout.SystemOptions.SystemOptionEnabled(kInchStockLengthsForInchJobs)),
          blankAfterSummaryLines_(printout.SystemOptions.SystemOptionEnabled(kBlankLineAfterSummaryLines)) {}

    // False when canceled.
    bool PrintType(const TPlateReportType &type, const std::vector<TMaterialItem> &items);

private:
    bool TypeSelected() const { return info_.NestedReportTypesToPrint[type_]; }
    // Governs the pictures, cut lists and pattern labels. The summary entries are gathered even
    // when this is false.
    bool TypePrinted() const { return TypeSelected() && !info_.NestedReportSummaryOnly; }
    // Item indexes in the nesting result count from 1. There is no range check here, so 0 or an
    // index past the item count must not reach it.
    const TMaterialItem &Item(std::int32_t index) const { return (*items_)[static_cast<std::size_t>(index - 1)]; }
    // Item sizes are in millimetres in a metric job, while sheet sizes and plate corners are in
    // sixteenths already. Item sizes need this conversion before they are combined with a sheet's,
    // and sheet sizes must not go through it.
    std::int32_t Sixteenths(std::int32_t size) const { return metric_ ? MillimetresToSixteenths(size) : size; }

    void HandlePattern(const TPlateReportPattern &pattern, const TPlateReportBlock &block);
    void PlateList(TNestedReportOutput &out, const TPlateReportPattern &pattern, const TPlateReportSheet &sheet,
                   std::int64_t waste) const;
    void Label(const TMaterialItem &item);
    void AddEntry(const stock_summary_record &entry);
    // Weight of one and the total of q plates.
    void PlateWeights(std::int32_t desc1, std::int32_t width, std::int32_t desc3, std::int32_t length,
                      const TMaterialItem &material, std::int32_t quantity, bool metric, double &one,
                      double &total) const;
    void PrintSummary();
    void SummaryHeading(bool continued);
    void SummaryLine(const stock_summary_record &entry, bool last);

    TPrintout &printout_;
    TNestedReportOutput out_;
    const TPrintoutInfo &info_;
    TEventPump &events_;
    bool labels_, metric_, inchesOnly_, inchStocks_, blankAfterSummaryLines_;
    std::int32_t type_ = 0;
    // Points at the vector handed to PrintType and is not owned, so that vector must stay in place
    // while the type prints.
    const std::vector<TMaterialItem> *items_ = nullptr;
    std::vector<stock_summary_record> entries_;
    double grossTotal_ = 0, dropTotal_ = 0, netTotal_ = 0;
};

void TPlateReport::PlateWeights(std::int32_t desc1, std::int32_t width, std::int32_t desc3, std::int32_t length,
                                const TMaterialItem &material, std::int32_t quantity, bool metric, double &one,
                                double &total) const {
    // The copy lets the size and type be replaced while the grade and other fields stay, so a
    // stock sheet can be weighed with a plate's material.
    TMaterialItem plate = material;
    plate.MaterialType = type_;
    plate.Desc1 = desc1;
    plate.Desc2 = width;
    plate.Desc3 = desc3;
    const double perFoot = NestedWeightPerFoot(plate, length, metric);
    const double feet = SizeToFeet(length, metric);
    // The total is worked out from the unrounded product, not from the rounded single weight. At
    // 10.004 each, 100 plates show 10.00 for one and 1000.40 in total with two decimals.
    one = RoundToDecimals(perFoot * feet, 2);
    total = RoundToDecimals(perFoot * feet * quantity, info_.DecimalPlaces, info_.ForceRoundUp);
}

// Equal sheets from different patterns share one line: patterns cut 3 and 2 times from the same
// size give quantity 5, with their drop weights added. Non-nested items are appended without
// merging, even when they look alike.
void TPlateReport::AddEntry(const stock_summary_record &entry) {
    if (!entry.non_nestable)
        for (stock_summary_record &e : entries_)
            if (!e.non_nestable && e.descrip1 == entry.descrip1 && e.width == entry.width &&
                e.descrip3 == entry.descrip3 && e.length == entry.length && e.grade_prefix == entry.grade_prefix &&
                e.grade == entry.grade && e.grade_suffix == entry.grade_suffix && e.camber == entry.camber &&
                e.source_or_reason_code == entry.source_or_reason_code) {
                e.quantity += entry.quantity;
                e.accumulated_drop_weight += entry.accumulated_drop_weight;
                return;
            }
    entries_.push_back(entry);
}

// Prints the label of a single piece. The total for a quantity of 1 is used as its weight because
// it follows the report's decimal places and rounding setting, where the single weight is fixed at
// two decimals.
void TPlateReport::Label(const TMaterialItem &item) {
    TDisplayBuffer line;
    BuildNestedItemLine(line, inchesOnly_, metric_, 1, item, 1, item.ItemLength);
    events_.LetEventsThrough();
    double one = 0, total = 0;
    PlateWeights(item.Desc1, item.Desc2, item.Desc3, item.ItemLength, item, 1, metric_, one, total);
    PrintPieceMarkLabel(out_.Sink(), info_, printout_.SystemOptions.CompanyInformation.CompanyName, type_,
                        line, total, false, false, printout_.PrintoutCanceled);
}

// Runs both for the page trials of PrintPlateLayout and for the real output, so both passes must
// use the same number of lines. A change that adds or drops a line in one of them would make the
// chosen picture scale rest on a wrong page count. The pattern must hold at least one plate.
void TPlateReport::PlateList(TNestedReportOutput &out, const TPlateReportPattern &pattern,
                             const TPlateReportSheet &sheet, std::int64_t waste) const {
    // Six lines surround the plates, five before and one blank after, and the 8 leaves two to
    // spare.
    const std::int32_t needed = static_cast<std::int32_t>(pattern.Plates.size()) + 8;
    const std::int32_t left = info_.LinesPerPage - printout_.PrintoutLine + 1;
    if ((left < needed && needed <= info_.LinesPerPage - printout_.FirstBodyLine + 1) || left <= 8) {
        out.EndPage();
        out.CheckPage(1);
    } else {
        StartReportPage(out.Sink(), printout_.PrintoutLine, printout_.PrintoutPage, printout_.PageItemCount,
                        info_, printout_.FirstBodyLine, 0, 3, printout_.SystemOptions, printout_.ShipTimeText,
                        printout_.Job.Job.Name, PseudoCodes, printout_.PrintoutCanceled);
    }
    out.Line("THE FOLLOWING ITEMS ARE TO BE CUT FROM THE STOCK SHOWN ABOVE.");
    out.Text("   NUMBER OF TIMES TO CUT THIS PATTERN: ");
    out.Integer(pattern.TimesToCut, 1);
    out.Line();

    // Material, thickness, grade and camber of the stock are taken from the pattern's first plate;
    // the width and length come from the sheet.
    const TMaterialItem &first = Item(pattern.Plates.front().ItemIndex);
    TDisplayBuffer line;
    TMaterialItem stockItem = first;
    stockItem.Desc2 = sheet.Width;
    // Built with the inches-only and metric flags off, because the width put in above is in
    // sixteenths even in a metric job.
    BuildNestedItemLine(line, false, false, 1, stockItem, 1, 1);
    std::string stock = "STOCK SIZE: " + TrimTrailingBlanks(line.Text(31, 55)) + " x" +
                        LengthText(type_, sheet.Length, inchStocks_, false, 3, 3, 5);
    if (first.Camber > 0)
        stock += "  CAMBER/M.O.: " + TrimBlanks(InchesSixteenthsToText(first.Camber, false, true));
    out.Text(Padded(stock, 64));
    // The cast makes the multiplication floating, so the area cannot overflow 32 bits. For a sheet
    // of 1536 by 3840 the area is 5,898,240, and a waste of 1,474,560 prints as 75.0% used and
    // 25.0% waste.
    const double area = static_cast<double>(sheet.Width) * sheet.Length;
    const double wastePercent = static_cast<double>(waste) / area * 100;
    out.Text("UTILIZATION: ");
    out.Real(100 - wastePercent, 1, 2);
    out.Text("%  (");
    out.Real(wastePercent, 1, 2);
    out.Line("% WASTE)");
    out.Text("CUT WIDTH BETWEEN ADJACENT PLATES: " + Padded(InchesSixteenthsToText(sheet.CutWidth, false, true), 10));
    out.Blanks(19);
    out.Line(std::string("FLIPPING OF RECTANGULAR PLATES WITHIN STOCK WAS ") +
             (sheet.FlipsAllowed ? "PERMITTED." : "NOT PERMITTED."));
    out.Line();
    for (std::size_t i = 0; i < pattern.Plates.size() && !printout_.PrintoutCanceled; ++i) {
        const TPlateReportPlate &plate = pattern.Plates[i];
        const TMaterialItem &item = Item(plate.ItemIndex);
        out.CheckPage(1);
        // Standing on the first body line after the page check means that a new page has begun, so
        // the list gets a continuation heading.
        if (printout_.PrintoutLine == printout_.FirstBodyLine)
            out.Line("SUMMARY OF PLATES IN STOCK (CONTINUED)");
        // A trial needs the line count alone. One empty line stands for the plate, which saves
        // building its text and weight for every scale tried.
        if (out.Trial()) {
            out.Line();
            continue;
        }
        // The line number i + 1 is also the number drawn inside the plate's rectangle in the
        // picture, so the order of the plates must not change between the two.
        BuildNestedItemLine(line, inchesOnly_, metric_, static_cast<std::int32_t>(i + 1), item, 1, item.ItemLength);
        events_.LetEventsThrough();
        double one = 0, total = 0;
        PlateWeights(item.Desc1, item.Desc2, item.Desc3, item.ItemLength, item, 1, metric_, one, total);
        // Both orientation texts are 14 characters wide, which keeps the columns after them
        // aligned.
        out.Text(line.Text(1, 69) + (plate.Flipped ? " FLIPPED      " : " NORMAL       ") + line.Text(71, 96) +
                 "  " + line.Text(108, 137) + " " + line.Text(165, 168) + " " + "    ");
        out.Real(total, 11, info_.DecimalPlaces);
        out.Line();
    }
    // The closing blank line is left out when the page is full, so that it does not open a new
    // page by itself.
    if (printout_.PrintoutLine <= info_.LinesPerPage)
        out.Line();
}

// Records the pattern's sheet for the summary first, then prints the pattern if its type is
// printed. Keeping that order lets the summary count sheets of types whose pictures and lists are
// left out.
void TPlateReport::HandlePattern(const TPlateReportPattern &pattern, const TPlateReportBlock &block) {
    const TPlateReportSheet &sheet = block.Sheets[static_cast<std::size_t>(pattern.SheetIndex - 1)];
    // Starts as the sheet's area and loses each plate's area below, in 64 bits so that large
    // sheets do not overflow. Flipping a plate does not change its area, so it plays no part here.
    std::int64_t waste = static_cast<std::int64_t>(sheet.Width) * sheet.Length;
    for (const TPlateReportPlate &plate : pattern.Plates) {
        const TMaterialItem &item = Item(plate.ItemIndex);
        waste -= static_cast<std::int64_t>(Sixteenths(item.Desc2)) * Sixteenths(item.ItemLength);
    }
    const TMaterialItem &first = Item(pattern.Plates.front().ItemIndex);
    stock_summary_record entry = SummaryEntryOf(first, pattern.TimesToCut);
    entry.width = sheet.Width;
    entry.length = sheet.Length;
    // Every sheet gets the same source code, so the code does not keep two sheets apart in
    // AddEntry.
    entry.source_or_reason_code = 1;
    if (waste > 0) {
        TMaterialItem strip = first;
        strip.MaterialType = type_;
        // 192 sixteenths are 12 inches, so the weight per foot of this strip is the weight of one
        // square foot. The divisor 36864 is 192 times 192, the square sixteenths in a square foot.
        // A waste of 73,728 is thus 2 square feet, and at 20.42 per square foot one sheet drops
        // 40.84. That rounded figure is then multiplied by the number of cuts: 3 cuts give 122.52.
        strip.Desc2 = 192;
        const double perFoot = NestedWeightPerFoot(strip, 1000, false);
        const double dropOne = RoundToDecimals(perFoot * static_cast<double>(waste) / 36864.0, 2);
        entry.accumulated_drop_weight =
            RoundToDecimals(dropOne * pattern.TimesToCut, info_.DecimalPlaces, info_.ForceRoundUp);
    }
    AddEntry(entry);
    if (!TypePrinted() || printout_.PrintoutCanceled)
        return;

    TPlateLayoutPattern layout;
    layout.SheetWidth = sheet.Width;
    layout.SheetLength = sheet.Length;
    for (const TPlateReportPlate &plate : pattern.Plates) {
        const TMaterialItem &item = Item(plate.ItemIndex);
        const std::int32_t width = Sixteenths(item.Desc2), length = Sixteenths(item.ItemLength);
        // A flipped plate swaps its extents: 160 wide by 320 long is drawn 320 across and 160
        // along. The corner is passed on unconverted.
        layout.Plates.push_back({plate.Flipped ? length : width, plate.Flipped ? width : length, plate.X, plate.Y,
                                 item.PieceMark});
    }
    // The callback lets the layout count the pages that the list after the picture will take. In
    // labels mode no list follows, so it writes nothing.
    PrintPlateLayout(out_, layout, labels_, [&](TNestedReportOutput &out) {
        if (!labels_)
            PlateList(out, pattern, sheet, waste);
    });
    if (printout_.PrintoutCanceled)
        return;
    if (!labels_) {
        // Must come directly after the picture, since the scale was chosen for a list starting at
        // that line.
        PlateList(out_, pattern, sheet, waste);
        return;
    }
    // Goes through the whole pattern once per cut: 4 plates cut 3 times give 12 labels, grouped by
    // sheet in the order of the plate numbers.
    for (std::int32_t t = 0; t < pattern.TimesToCut && !printout_.PrintoutCanceled; ++t)
        for (std::size_t i = 0; i < pattern.Plates.size() && !printout_.PrintoutCanceled; ++i)
            Label(Item(pattern.Plates[i].ItemIndex));
}

void TPlateReport::SummaryHeading(bool continued) {
    // Avoids leaving a heading at the foot of a page with little room for entries under it.
    if (printout_.PrintoutLine >= info_.LinesPerPage - 8)
        out_.EndPage();
    out_.CheckPage(2);
    if (!continued && printout_.PrintoutLine > printout_.FirstBodyLine) {
        const std::int32_t needed = static_cast<std::int32_t>(entries_.size()) + 7;
        if (needed <= info_.LinesPerPage - printout_.FirstBodyLine + 1 &&
            printout_.PrintoutLine + needed - 1 > info_.LinesPerPage) {
            out_.EndPage();
            out_.CheckPage(2);
        }
    }
    out_.Line();
    out_.UnderlineOn();
    out_.Text("SUMMARY OF ALL STOCK " + MaterialTypeDescription(type_, true, true, true) +
              " REQUIRED, INCLUDING NON-NESTABLE ITEMS");
    if (continued)
        out_.Text("  (CONTD.)");
    out_.Text(":");
    out_.UnderlineOff();
    out_.Line();
    out_.Line();
    out_.Line("STOCK ITEM                                                     CAMBER        WT. ONE  GROSS WT."
              "            %      NET WT.");
    out_.UnderlineOn();
    out_.Text("DESCRIPTION                 LENGTH       GRADE                or M.O."
              "  QTY.  STOCK    WITH DROP  DROP WT.  DROP   W/O DROP  COMMENTS");
    out_.UnderlineOff();
    out_.Line();
    out_.Line();
}

// Prints one entry and adds its weights to the running totals, so it must be called once per entry
// after PrintSummary has cleared them.
void TPlateReport::SummaryLine(const stock_summary_record &entry, bool last) {
    // Non-nested items keep the job's own units, while sheets are in sixteenths even in a metric
    // job. Using the job's flag for both would misread the sheet sizes.
    const bool metric = entry.non_nestable && metric_;
    const bool inchesOnly = entry.non_nestable ? inchesOnly_ : inchStocks_;
    double one = 0, gross = 0;
    // The plate's weight routines read only the size fields and the grade.
    TMaterialItem material;
    material.Grade = entry.grade;
    PlateWeights(entry.descrip1, entry.width, entry.descrip3, entry.length, material, entry.quantity, metric, one,
                 gross);
    // The drop already covers the whole quantity, as the gross does. A gross of 1000 with a drop
    // of 250 gives 25.0 percent and a net of 750; for non-nested items the drop is 0 and the net
    // equals the gross.
    const double drop = entry.accumulated_drop_weight;
    // A gross of 0 has no share to show: 0.0 percent.
    const double percent = gross > 0.00001 ? drop / gross * 100 : 0.0;
    const double net = gross - drop;
    grossTotal_ += gross;
    dropTotal_ += drop;
    netTotal_ += net;

    TDisplayBuffer line;
    // A plate type, never a misc item; the price columns are not printed.
    TItemLineFields fields;
    fields.Compact = true;
    fields.InchesOnly = inchesOnly;
    fields.Metric = metric;
    fields.LineNumber = 1;
    fields.MaterialType = type_;
    fields.Quantity = entry.quantity;
    fields.Desc1 = entry.descrip1;
    fields.Desc2 = entry.width;
    fields.Desc3 = entry.descrip3;
    fields.Length = entry.length;
    fields.GradePrefix = entry.grade_prefix;
    fields.Grade = entry.grade;
    fields.GradeSuffix = entry.grade_suffix;
    fields.Camber = entry.camber;
    BuildMaterialDescription(line, fields);
    events_.LetEventsThrough();
    out_.Text(line.Text(31, 69) + "  " + line.Text(80, 96) + "  " + line.Text(98, 105) + " ");
    out_.Integer(entry.quantity, 6);
    out_.Real(one, 9, 2);
    out_.Blanks(1);
    out_.MarkedReal(gross, 10, 2, last, last);
    out_.Blanks(1);
    out_.MarkedReal(drop, 9, 2, last, last);
    out_.Blanks(1);
    out_.MarkedReal(percent, 5, 1, last, last);
    out_.Blanks(1);
    out_.MarkedReal(net, 10, 2, last, last);
    out_.Blanks(2);
    if (entry.non_nestable) {
        // The texts stand in the order of the reason codes, which count from 1. The clamp below
        // keeps an unexpected code from indexing outside this array and gives it the nearest text
        // instead, so a new reason needs both a text here and a wider clamp.
        const char *reasons[] = {"FITS IN NO STOCKS)", "TOO SMALL TO NEST)", "NOT ENOUGH STOCK)"};
        out_.Text(std::string("NOT NESTED! (") +
                  reasons[std::clamp(entry.source_or_reason_code, PlateReasonFitsNoStock, PlateReasonNotEnoughStock) -
                          1]);
    } else {
        out_.Text(StockSourceComment(entry.source_or_reason_code));
    }
    out_.Line();
}

void TPlateReport::PrintSummary() {
    SortEntries(entries_);
    // The new page is skipped when the printout already stands at the top of one, which would
    // otherwise leave an empty page.
    if (info_.NestedReportStartEachTypeOnNewPage && printout_.PrintoutLine > 1 &&
        printout_.PrintoutLine != printout_.FirstBodyLine)
        out_.EndPage();
    // Cleared here because the same report object prints the summaries of several types.
    grossTotal_ = dropTotal_ = netTotal_ = 0;
    out_.CheckPage(2);
    SummaryHeading(false);
    for (std::size_t j = 0; j < entries_.size(); ++j) {
        out_.CheckPage(2);
        // The heading above has moved the line past the top of the body, so being there again
        // means that the check opened a new page.
        if (printout_.PrintoutLine == printout_.FirstBodyLine)
            SummaryHeading(true);
        SummaryLine(entries_[j], j + 1 == entries_.size());
        if (blankAfterSummaryLines_ && printout_.PrintoutLine <= info_.LinesPerPage)
            out_.Line();
    }
    // The totals get the same treatment as an entry, so they do not stand on a new page without
    // column headings.
    out_.CheckPage(2);
    if (printout_.PrintoutLine == printout_.FirstBodyLine)
        SummaryHeading(true);
    out_.SummaryTotals(grossTotal_, dropTotal_, netTotal_);
}

// The entries of all blocks gather into one summary for the type, printed after the last block. A
// cancel returns at once or after the current block, and no summary is printed then.
bool TPlateReport::PrintType(const TPlateReportType &type, const std::vector<TMaterialItem> &items) {
    type_ = type.MaterialType;
    items_ = &items;
    entries_.clear();
    for (const TPlateReportBlock &block : type.Blocks) {
        for (const TPlateReportPattern &pattern : block.Patterns) {
            HandlePattern(pattern, block);
            if (printout_.PrintoutCanceled)
                return false;
        }
        for (const auto &list : block.NonNested)
            for (const TPlateReportNonNested &entry : list) {
                const TMaterialItem &item = Item(entry.ItemIndex);
                // One label for each piece, following the labels of the block's patterns.
                if (labels_)
                    for (std::int32_t q = 0; q < entry.Quantity && !printout_.PrintoutCanceled; ++q)
                        Label(item);
                stock_summary_record record = SummaryEntryOf(item, entry.Quantity);
                record.non_nestable = true;
                record.source_or_reason_code = entry.Reason;
                AddEntry(record);
            }
    }
    if (printout_.PrintoutCanceled)
        return false;
    // Labels runs have no summary. A type that was not selected still gets one when the option for
    // excluded types is on, although its patterns were not printed.
    if (!entries_.empty() && !labels_ && (TypeSelected() || info_.NestedReportPrintSummariesForExcludedTypes))
        PrintSummary();
    return true;
}

} // namespace

std::int32_t PrintPlateNestingReport(TPrintout &printout, bool Labels, bool Metric, bool InchesOnly,
                                     TEventPump &events) {
    const TFolderAndJobCombo &job = printout.Job;
    const std::string workFile = PrintDataFileName(job, printout.SessionTag);
    // A printout canceled beforehand skips all reading and printing and goes straight to the
    // cleanup at the end.
    bool completed = !printout.PrintoutCanceled;
    if (completed) {
        printout.PrintoutFile.Append(workFile);
        std::map<std::int32_t, std::vector<TMaterialItem>> items;
        TPlateNestResult result;
        const std::string resultName = FindExistingFileIgnoringCase(
            PlateNestResultFileName(printout.DataRoot, job.Folder.Index, job.Job.Index));
        try {
            // A missing file is raised as a damaged one, so both cases share the handler below.
            if (resultName.empty())
                RaiseDamagedFileError(
                    PlateNestResultFileName(printout.DataRoot, job.Folder.Index, job.Job.Index),
                    "The file no longer exists.");
            // The reader calls back with a material type; the type's items are loaded then, kept
            // for printing, and their number is returned to the reader.
            result = ReadPlateNestResult(resultName, [&](std::int32_t materialType) {
                auto found = items.emplace(materialType,
                                           ReadItemFile(MaterialTypeFileName(materialType, printout.DataRoot,
                                                                             job.Folder.Index, job.Job.Index),
                                                        materialType, nullptr));
                return static_cast<std::int32_t>(found.first->second.size());
            });
        } catch (const TwkError &error) {
            // The file is closed before it is deleted, as Windows normally refuses to delete a
            // file that is still open.
            ClosePrintoutFileQuietly(printout);
            DeleteFileIfPresent(workFile, true);
            printout.UserPrompt.ShowError(error.what());
            return PrintoutStatusDamagedResult;
        }
        TPlateReport report(printout, Labels, Metric, InchesOnly, events);
        // The assignment inside the condition is intended: completed keeps the last PrintType
        // result, and the first false ends the loop. Types that were not nested leave it
        // unchanged.
        for (const TPlateReportType &type : result.Types)
            if (type.Nested && !(completed = report.PrintType(type, items[type.MaterialType])))
                break;
    }
    ClosePrintoutFileQuietly(printout);
    // The flag is tested as well as the result, so a cancel noticed after the last type also
    // discards the partly written work file.
    if (!completed || printout.PrintoutCanceled) {
        DeleteFileIfPresent(workFile, true);
        return PrintoutStatusCanceled;
    }
    return PrintoutStatusFinished;
}

// Any status of the length report other than the one announcing plates is returned unchanged. The
// metric and inchesOnly variables handed to that report are the ones the plate report then uses,
// so the two calls must stay in this order.
std::int32_t PrintNestedReportBodies(TPrintout &printout, bool labels, TEventPump &events) {
    bool metric = false, inchesOnly = false;
    std::int32_t status = PrintLengthNestingReport(printout, labels, metric, inchesOnly, events);
    events.LetEventsThrough();
    if (status == PrintoutStatusPlateReportFollows) {
        status = PrintPlateNestingReport(printout, labels, metric, inchesOnly, events);
        events.LetEventsThrough();
    }
    return status;
}

} // namespace twk
