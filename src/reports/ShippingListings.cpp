/*
 * Turns the major marks of the shipping state into fixed-column report lines or piece labels.
 * PrintShippingListing walks the ticket lines, prorates each mark's weight and area to the
 * quantity on the line, and ends with a total line or the signature footer.
 * PrintShippingStatusReport first reads the shipment history, then prints a row per mark while it
 * gathers the totals for a closing summary page. Both reset the page counters before their first
 * line and share the line writer's page and cancel state, so a page check must come before the
 * lines it protects. Marks, ticket lines and row columns count from 1, shipment slots from 0.
 */
#include "reports/ShippingListings.h"

#include "core/Math2.h"
#include "core/Strings2.h"
#include "core/Time_Mod.h"
#include "estimating/Shipping.h"
#include "materials/ItemLine.h"
#include "platform/FormatSettings.h"

#include <string>

namespace twk {

namespace {

constexpr std::int32_t ColumnHeadingMode = 1;
constexpr std::int32_t TitleOnlyHeadingMode = 2;
constexpr std::int32_t TicketReportKind = 7;

std::string MarkText(const shipping_ticket_record &entry) {
    return FixedTextToString(entry.major_mark);
}

// The mark's item line as the reports and labels show it: no mill mark, grade or sequence.
void BuildTicketLine(TDisplayBuffer &line, const TListReportJob &job, const TShippingState &shipping,
                     std::int32_t lineNumber, const shipping_ticket_record &entry, std::int32_t quantity,
                     bool miscTextInDescriptionColumn) {
    // Index 0 means the mark has no remark, so the table is read only from entry 1 up.
    const std::string remarks =
        entry.index_of_misc_or_main_desc > 0
            ? FixedTextToString(shipping.misc_or_main_desc[entry.index_of_misc_or_main_desc])
            : std::string();
    TItemLineFields fields;
    fields.Compact = true;
    fields.InchesOnly = job.InchesOnly;
    fields.Metric = job.Metric;
    fields.LineNumber = lineNumber;
    fields.MaterialType = entry.main_member_type;
    fields.PieceMark = MarkText(entry);
    fields.Quantity = quantity;
    fields.Desc1 = entry.descrip1;
    fields.Desc2 = entry.descrip2;
    fields.Desc3 = entry.descrip3;
    fields.Length = entry.length;
    fields.Remarks = remarks;
    fields.PriceUnits = job.PriceUnits;
    fields.MiscTextInDescriptionColumn = miscTextInDescriptionColumn;
    BuildMaterialDescription(line, fields);
}

// Writes 16 lines, blank ones included, without a page check of its own. The caller must make room
// first, and its limit has to change with the number of lines here.
void WriteTicketFooter(TReportLineWriter &out, std::int32_t members, double weight, double area) {
    const int decimals = out.Info.DecimalPlaces;
    // Underlined blanks make the rules to write on, so the same helper serves both the stressed
    // words and the signature fields.
    auto underlined = [&](const std::string &text) {
        out.UnderlineOn();
        out.Text(text);
        out.UnderlineOff();
    };
    out.Text("NUMBER OF MAIN MEMBERS SHIPPED: ");
    out.Integer(members, 1);
    out.Text("     TOTAL WEIGHT SHIPPED: ");
    out.Real(weight, 11, decimals);
    out.Text(" LBS.");
    out.EndLine();
    out.BlankLine();
    out.Text("TOTAL SURFACE AREA OF ALL ITEMS SHIPPED: ");
    out.Real(area, 11, decimals);
    out.Text(" SQ. FT.");
    out.EndLine();
    out.BlankLine();
    out.Text("YOUR SIGNATURE BELOW INDICATES THAT YOU HAVE CHECKED THAT ALL MATERIALS LISTED ON ");
    underlined("ALL");
    out.EndLine();
    out.Text("PAGES OF THIS SHIPPING TICKET HAVE BEEN RECEIVED IN THE PROPER QUANTITIES AND ARE IN");
    out.EndLine();
    out.Text("GOOD CONDITION.");
    out.EndLine();
    out.BlankLine();
    out.Text("SHORTAGES OR DAMAGES MUST BE FULLY DOCUMENTED.  TO BE CONSIDERED AS VALID PROOF FOR A");
    out.EndLine();
    out.Text("CLAIM, ANY SUCH NOTATIONS MUST BE SIGNED BY BOTH THE RECEIVER ");
    underlined("AND");
    out.Text(" DRIVER.");
    out.EndLine();
    out.BlankLine();
    out.Text("RECEIVED BY (SIGNATURE): ");
    underlined(std::string(30, ' '));
    out.Text("  DATE: ");
    underlined(std::string(27, ' '));
    out.EndLine();
    out.BlankLine();
    out.Text("PRINT NAME NEATLY: ");
    underlined(std::string(36, ' '));
    out.Text("  COMPANY: ");
    underlined(std::string(24, ' '));
    out.EndLine();
    out.BlankLine();
    out.Text("DRIVER TIME IN: ");
    underlined(std::string(39, ' '));
    out.Text("  DRIVER TIME OUT: ");
    underlined(std::string(16, ' '));
    out.EndLine();
}

// The number right-aligned so that it ends in column last of a field of width columns; a
// longer number is written whole from the field's first column.
void PutRight(std::string &row, int last, int width, std::int64_t value) {
    const std::string digits = std::to_string(value);
    const int length = static_cast<int>(digits.size());
    const int first = length <= width ? last - length + 1 : last - width + 1;
    row.replace(static_cast<std::size_t>(first - 1), digits.size(), digits);
}

void PutText(std::string &row, int first, const std::string &text) {
    row.replace(static_cast<std::size_t>(first - 1), text.size(), text);
}

// Shipment column c starts at 28 + 16 * (c - 1), so the eighth starts at 140. That is also
// ContinuedColumn: the continuation note takes the place of an eighth shipment, and a line never
// holds both.
constexpr int StatusRowWidth = 164;
constexpr int ShipmentColumns = 8;
constexpr int ContinuedColumn = 140;

// The caller works out defined from whole, which keeps a zero total from being divided by.
void WritePercentage(TReportLineWriter &out, double part, double whole, bool defined,
                     const char *undefinedText) {
    if (defined) {
        out.Real(part / whole * 100, 1, 2);
        out.Text("%");
    } else {
        out.Text(undefinedText);
    }
}

} // namespace

std::string ShipmentDateText(std::uint8_t month, std::uint8_t day, std::uint8_t yearOfCentury) {
    const FormatSettings dateFormat = MakeFormatRecords(GetFormatSettings()).DateFormatSettings;
    // The remainder keeps a stored byte above 99 inside the two-digit window: 103 is taken as 3.
    const auto year = static_cast<std::uint16_t>(dateFormat.ExpandTwoDigitYear(yearOfCentury % 100));
    const TDateRecord date{year, month, day};
    return ShortDateText(date, GetFormatSettings());
}

void SortTicketLinesByMark(TShippingState &shipping) {
    const int n = shipping.num_marks_to_print;
    ticket_line_array &mark_index = shipping.mark_index;
    ticket_line_array &ticket_quantity = shipping.ticket_quantity;
    // Looks the mark up through mark_index on each call, so a comparison after a swap sees the
    // moved lines. The mark records themselves stay where they are.
    auto markOf = [&](int line) { return MarkText(shipping.shipping_ticket_info[mark_index[line]]); };
    for (int gap = n / 2; gap >= 1; gap /= 2)
        for (int i = gap + 1; i <= n; ++i)
            for (int j = i - gap; j >= 1 && CompareAlphaNumeric(markOf(j), markOf(j + gap), true) > 0;
                 j -= gap) {
                std::swap(mark_index[j], mark_index[j + gap]);
                std::swap(ticket_quantity[j], ticket_quantity[j + gap]);
            }
}

void PrintShippingListing(TReportLineWriter &out, const TListReportJob &job, bool labels,
                          TShippingState &shipping) {
    const TPrintoutInfo &info = out.Info;
    TPrintout &printout = out.Printout;
    // The ticket keeps its given line order unless sorting is asked for; the other kinds are
    // sorted regardless. The sort changes the shipping state itself, so the new order remains
    // after printing.
    if (info.AlphaSortPieceMarks || out.ReportKind != TicketReportKind)
        SortTicketLinesByMark(shipping);
    ResetPrintoutCounters(printout.PrintoutPage, printout.PrintoutLine, printout.FirstBodyLine);
    std::int32_t members = 0;
    double weight = 0, area = 0;
    TDisplayBuffer line;
    for (int i = 1; i <= shipping.num_marks_to_print && !printout.PrintoutCanceled; ++i) {
        const shipping_ticket_record &entry = shipping.shipping_ticket_info[shipping.mark_index[i]];
        const std::int32_t quantity = shipping.ticket_quantity[i];
        members += quantity;
        // The record holds the weight of the mark's full quantity, and the line may ship only part
        // of it, so weight and area are scaled to the line's quantity before they are summed.
        const double lineWeight =
            ProrateWeightToQuantity(entry.weight_of_all, entry.main_member_quantity, quantity);
        weight += lineWeight;
        area += ProrateAreaToQuantity(entry.area_of_all, entry.main_member_quantity, quantity);
        if (labels) {
            BuildTicketLine(line, job, shipping, ++printout.PageItemCount, entry, quantity,
                            printout.SystemOptions.MiscTextInDescriptionColumn);
            // The label shows the weight of one piece, rounded by the user's settings, whereas the
            // report's piece column below has a fixed two decimals.
            const double onePiece = RoundedQuotient(entry.weight_of_all, entry.main_member_quantity,
                                                    info.DecimalPlaces, info.ForceRoundUp);
            // A line with quantity 0 still gives one label, and a quantity of 3 gives three. The
            // cancel flag is tested before each label, so a long run stops between two of them.
            for (std::int32_t label = 1; label <= std::max(quantity, 1) && !printout.PrintoutCanceled;
                 ++label)
                PrintPieceMarkLabel(
                    printout.PrintoutFile, info, printout.SystemOptions.CompanyInformation.CompanyName,
                    entry.main_member_type, line, onePiece, true, true, printout.PrintoutCanceled);
            out.Events.LetEventsThrough();
            continue;
        }
        out.CheckPageBreak(ColumnHeadingMode);
        ++printout.PageItemCount;
        BuildTicketLine(line, job, shipping, printout.PageItemCount, entry, quantity,
                        printout.SystemOptions.MiscTextInDescriptionColumn);
        // The description is held to 69 characters so that what follows starts in the same column
        // on each line. The error text is 21 characters long, as wide as the two weight fields of
        // 10 and 11 it stands in for.
        out.Text(line.Text(1, 69));
        if (entry.detail_item_error) {
            if (info.UseColor)
                out.Color(255);
            // The colour is set back right after the text, since the code would otherwise hold for
            // the lines that follow. The line's weight is already in the total at this point,
            // error or not.
            out.Text(DetailItemErrorText);
            if (info.UseColor)
                out.Color(0);
        } else {
            out.Real(RoundedQuotient(entry.weight_of_all, entry.main_member_quantity, 2, false), 10, 2);
            out.Real(lineWeight, 11, info.DecimalPlaces);
        }
        out.EndLine();
        // The check comes before the spacer line, so that a page break here is noticed and the new
        // page does not open with a blank line.
        out.CheckPageBreak(ColumnHeadingMode);
        if (!out.AtFirstBodyLine())
            out.BlankLine();
        out.Events.LetEventsThrough();
    }
    // Labels carry no totals, and a canceled printout gets none because its sums would cover only
    // part of the lines.
    if (labels || printout.PrintoutCanceled)
        return;
    out.CheckPageBreak(TitleOnlyHeadingMode);
    out.BlankLine();
    out.CheckPageBreak(TitleOnlyHeadingMode);
    if (out.ReportKind != TicketReportKind) {
        out.Text("NUMBER OF MAIN MEMBERS: ");
        out.Integer(members, 1);
        out.Text("     TOTAL JOB WEIGHT: ");
        out.Real(weight, 11, info.DecimalPlaces);
        out.Text(" LBS.");
        out.EndLine();
        return;
    }
    if (printout.PrintoutLine > info.LinesPerPage - 15) {
        out.FinishPage();
        out.CheckPageBreak(TitleOnlyHeadingMode);
    }
    WriteTicketFooter(out, members, weight, area);
}

namespace {

// Sums over every mark the status loop reaches, including those the shortage report leaves out, so
// both reports end with figures for the whole job.
struct TShippingStatusTotals {
    double JobWeight = 0;
    double WeightShipped = 0;
    std::int64_t PiecesInJob = 0;
    std::int64_t PiecesShipped = 0;
};

// The mark's row: its quantity, each shipment's quantity and date, seven to a line, and what
// is left to ship.
void WriteShippingStatusRow(TReportLineWriter &out, const TShippingState &shipping, int k, int shipments,
                            std::int64_t remaining) {
    const shipping_ticket_record &entry = shipping.shipping_ticket_info[k];
    const auto &slots = shipping.quantity_history[k];
    std::string row(StatusRowWidth, ' ');
    PutText(row, 1, MarkText(entry));
    PutRight(row, 24, 4, entry.main_member_quantity);
    int column = 1;
    for (int slot = 1; slot <= shipments; ++slot) {
        const std::size_t s = static_cast<std::size_t>(slot - 1);
        // The first shipment puts its quantity in columns 28 to 30 and its date from column 33;
        // each further one is 16 columns to the right.
        const int start = 28 + 16 * (column - 1);
        PutRight(row, start + 2, 3, slots[s]);
        PutText(row, start + 5,
                ShipmentDateText(shipping.shipment_month[k][s], shipping.shipment_day[k][s],
                                 shipping.shipment_year[k][s]));
        // A line breaks after its seventh shipment only if at least two more follow, since a
        // single one still fits in column eight. Eight shipments take one line; nine take two,
        // with seven and two; fifteen take two, with seven and eight; sixteen take three. The line
        // estimate in PrintShippingStatusReport relies on this rule.
        if (column == 7 && slot + 2 <= shipments) {
            PutText(row, ContinuedColumn, ContinuedOnNextLineText);
            out.Text(row);
            out.EndLine();
            row.assign(StatusRowWidth, ' ');
            column = 1;
        } else if (column < ShipmentColumns) {
            ++column;
        }
    }
    // Written after the loop, so it lands on whichever line is the last. More pieces shipped than
    // the mark has give a negative number here.
    PutRight(row, StatusRowWidth, 4, remaining);
    out.Text(row);
    out.EndLine();
}

// Starts on a page of its own. The amounts still to ship are plain differences, so a job shipped
// beyond its quantities shows them as negative.
void PrintShippingStatusSummary(TReportLineWriter &out, const TShippingStatusTotals &totals) {
    const TPrintoutInfo &info = out.Info;
    const double jobWeight = totals.JobWeight;
    const double weightShipped = totals.WeightShipped;
    const std::int64_t piecesInJob = totals.PiecesInJob;
    const std::int64_t piecesShipped = totals.PiecesShipped;
    const int decimals = info.DecimalPlaces;
    // These two flags guard the divisions below. Weight is a floating-point sum, so it is compared
    // with a small limit instead of zero; the piece count is whole and can be tested exactly.
    const bool hasWeight = jobWeight > 0.0001;
    const bool hasPieces = piecesInJob != 0;
    out.FinishPage();
    out.CheckPageBreak(TitleOnlyHeadingMode);
    out.UnderlineOn();
    out.Text("SHIPPING STATUS SUMMARY:");
    out.UnderlineOff();
    out.EndLine();
    out.BlankLine();
    auto weightLine = [&](const char *caption, double value) {
        out.Text(caption);
        out.Real(value, 11, decimals);
        out.Text(" LBS.");
        out.EndLine();
    };
    auto percentageLine = [&](const char *caption, double part, double whole, bool defined,
                              const char *undefinedText) {
        out.Text(caption);
        WritePercentage(out, part, whole, defined, undefinedText);
        out.EndLine();
    };
    auto countLine = [&](const char *caption, std::int64_t value) {
        out.Text(caption);
        out.Text(std::to_string(value));
        out.EndLine();
    };
    weightLine("TOTAL JOB WEIGHT:  ", jobWeight);
    out.BlankLine();
    weightLine("WEIGHT ALREADY SHIPPED:  ", weightShipped);
    // Shipped and remaining shares are both taken from the same whole, so they add up to 100
    // before rounding: 30 of 40 gives 75 and 25.
    percentageLine("PERCENTAGE OF JOB WEIGHT ALREADY SHIPPED:  ", weightShipped, jobWeight, hasWeight,
                   JobHasNoWeightText);
    out.BlankLine();
    weightLine("WEIGHT TO SHIP:  ", jobWeight - weightShipped);
    percentageLine("PERCENTAGE OF JOB WEIGHT TO SHIP:  ", jobWeight - weightShipped, jobWeight, hasWeight,
                   JobHasNoWeightText);
    out.BlankLine();
    out.BlankLine();
    countLine("TOTAL NUMBER OF MAJOR PIECES IN JOB:  ", piecesInJob);
    out.BlankLine();
    countLine("NUMBER OF MAJOR PIECES ALREADY SHIPPED:  ", piecesShipped);
    percentageLine("PERCENTAGE OF MAJOR PIECES ALREADY SHIPPED:  ", static_cast<double>(piecesShipped),
                   static_cast<double>(piecesInJob), hasPieces, JobHasNoPiecesText);
    out.BlankLine();
    countLine("NUMBER OF MAJOR TO SHIP:  ", piecesInJob - piecesShipped);
    percentageLine("PERCENTAGE OF MAJOR PIECES TO SHIP:  ", static_cast<double>(piecesInJob - piecesShipped),
                   static_cast<double>(piecesInJob), hasPieces, JobHasNoPiecesText);
}

} // namespace

void PrintShippingStatusReport(TReportLineWriter &out, bool PreventGrayBackground, TShippingState &shipping) {
    const TPrintoutInfo &info = out.Info;
    TPrintout &printout = out.Printout;
    const bool shortage = out.ReportKind == 12;
    // The loop below uses one index k for both the mark record and its history, so after the
    // optional sort the two must still belong together.
    ReadProductionControlHistory(shipping, printout.UserPrompt);
    if (info.AlphaSortPieceMarks)
        SortMarksShell(shipping);
    ResetPrintoutCounters(printout.PrintoutPage, printout.PrintoutLine, printout.FirstBodyLine);
    // Rows are counted per page, not per report, because the shading pattern starts again on each
    // page.
    std::int32_t rememberedPage = 1, rowOfPage = 1;
    bool shaded = false;
    TShippingStatusTotals totals;

    // Ends the shading of a row. The flag is set for every even row, even when no grey was
    // written, so the reset code follows those rows in both cases.
    auto unshade = [&] {
        if (shaded)
            WriteBrushColorCode(printout.PrintoutFile, UnshadedRowColor, printout.PrintoutCanceled);
        shaded = false;
    };

    for (int k = 1; k <= shipping.num_main_marks && !printout.PrintoutCanceled; ++k) {
        const shipping_ticket_record &entry = shipping.shipping_ticket_info[k];
        const auto &slots = shipping.quantity_history[k];
        totals.JobWeight += entry.weight_of_all;
        totals.PiecesInJob += entry.main_member_quantity;
        // What is left to ship is counted once, over every shipment: more shipped than the
        // mark's quantity leaves a negative rest, which the shortage report lists.
        std::int64_t remaining = entry.main_member_quantity;
        int shipments = 0;
        // Slots are read from the first until one holds less than 1, so a mark's shipments must be
        // stored without gaps: anything after an empty slot is neither counted nor printed.
        while (shipments < ShipmentSlotsPerMark && slots[static_cast<std::size_t>(shipments)] >= 1) {
            const std::int32_t quantity = slots[static_cast<std::size_t>(shipments)];
            ++shipments;
            totals.PiecesShipped += quantity;
            remaining -= quantity;
            totals.WeightShipped +=
                ProrateWeightToQuantity(entry.weight_of_all, entry.main_member_quantity, quantity);
        }
        // The test follows the sums so that skipped marks still count in the summary. With a
        // quantity of 10, shipments of 6 and 4 leave 0 and skip the row, while 6 and 5 leave -1
        // and list it.
        if (shortage && remaining == 0)
            continue;

        // Only a mark with more than eight shipments needs several lines. When its row would be
        // the first on the page, moving it gains no room, so the test is left out.
        if (rowOfPage > 1 && shipments > 8) {
            const int linesNeeded = shipments / 7 + (shipments % 7 > 1 ? 1 : 0);
            if (info.LinesPerPage - printout.PrintoutLine + 1 < linesNeeded) {
                unshade();
                out.FinishPage();
            }
        }
        out.CheckPageBreak(ColumnHeadingMode);
        // Compared after the page check, which may just have begun a page. The first row of a new
        // page is then row 1 and stays unshaded.
        if (printout.PrintoutPage > rememberedPage) {
            rowOfPage = 1;
            rememberedPage = printout.PrintoutPage;
        }
        if (rowOfPage % 2 == 0) {
            shaded = true;
            if (!PreventGrayBackground)
                WriteBrushColorCode(printout.PrintoutFile, ShadedRowColor, printout.PrintoutCanceled);
        }
        WriteShippingStatusRow(out, shipping, k, shipments, remaining);
        ++rowOfPage;
        // The background is reset before the spacer line, so the blank line between two rows stays
        // plain. No spacer is written once the page has been passed.
        unshade();
        if (!out.PagePassed())
            out.BlankLine();
        out.Events.LetEventsThrough();
    }
    if (printout.PrintoutCanceled)
        return;
    // Reached with an empty mark list too; the totals are then zero and the percentages show their
    // N / A texts.
    PrintShippingStatusSummary(out, totals);
}

} // namespace twk
