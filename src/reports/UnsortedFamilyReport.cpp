/*
 * Prints a job's lines in their own order, either as plain items or grouped under major marks. Run
 * follows the job's type sequence and gives each line to HandleItem, which lets CountInGroup close
 * the old group and open the new one before it adds weight, cost and hours to the group and job
 * sums. Closed groups leave their totals in the caller's shipping state. Kinds flagged Deferred
 * write nothing during that pass and are printed from the shipping state afterwards, so the pass
 * has to be complete first.
 */
#include "reports/UnsortedFamilyReport.h"

#include "core/Files.h"
#include "core/Jobs.h"
#include "core/Math2.h"
#include "core/Strings2.h"
#include "estimating/Shipping.h"
#include "materials/ItemCost.h"
#include "materials/ItemLine.h"
#include "materials/ItemWeights.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "reports/ListReportBodies.h"
#include "reports/ShippingListings.h"

#include <array>
#include <memory>
#include <vector>

namespace twk {

// Built when needed so that the number in the text follows MaxMajorMarks, the limit CountInGroup
// tests.
std::string TooManyMajorMarksMessage() {
    return "Tarnwick cannot process jobs containing more than " + std::to_string(MaxMajorMarks) +
           " major piece marks, and this job exeeds that limit.\r\nThe printout must be canceled.";
}

namespace {

constexpr std::int32_t ColumnHeadingMode = 1;

struct TKindFlags {
    bool Estimating = false; // kinds 1, 2, 3
    bool Shipping = false;   // kinds 2 to 8: items grouped under major marks
    bool Master = false;     // kinds 3, 5, 6: major marks only
    bool Deferred = false;   // printed from the major-mark list after the pass
    std::int32_t ReportKind = 1;
};

// Derives the flags and the line writer's report kind from the printout kind. Kind 5 is the one
// that depends on the sort: in job order it is printed during the pass with report kind 8,
// alphabetically it is deferred with report kind 10. A kind outside the table gets report kind 1.
TKindFlags FlagsOfKind(std::int32_t kind, bool alphabetical) {
    static const std::int32_t reportKinds[] = {1, 6, 6, 9, 4, 8, 7, 11, 12};
    TKindFlags flags;
    flags.Estimating = kind >= 1 && kind <= 3;
    flags.Shipping = kind >= 2 && kind <= 8;
    flags.Master = kind == 3 || kind == 5 || kind == 6;
    flags.Deferred = kind >= 6 || (kind == 5 && alphabetical);
    flags.ReportKind = kind >= 0 && kind <= 8 ? reportKinds[kind] : 1;
    if (kind == 5 && alphabetical)
        flags.ReportKind = 10;
    return flags;
}

// One printout of the family.
class TUnsortedRun {
public:
    TUnsortedRun(TPrintout &printout, std::int32_t kind, bool unitPricing, bool labels,
                 bool preventGrayBackground, TListReportJob &job, TShippingState &shipping, TEventPump &events)
        : kind_(kind), unitPricing_(unitPricing), labels_(labels),
          preventGrayBackground_(preventGrayBackground), printout_(printout),
          info_(printout.CurrentPrintoutInfo), job_(job), shipping_(shipping),
          flags_(FlagsOfKind(kind, info_.AlphaSortPieceMarks)), out_(printout, flags_.ReportKind, events) {}

    void Run() {
        // The state belongs to the caller and may hold marks from earlier use; the counts start at
        // 0 so that this pass builds its list from the first entry.
        shipping_.num_main_marks = 0;
        shipping_.num_misc_or_main_desc = 0;
        ClearMaterialTotals(steel_, aluminum_, stainless_);
        // One byte for each line of the job, giving its type. The bytes 1, 5, 1 fetch the first
        // line of type 1, the first of type 5 and then the second of type 1.
        const std::string &sequence = job_.Items.TypeSequence;
        for (std::size_t i = 0; i < sequence.size() && !printout_.PrintoutCanceled; ++i) {
            // Through unsigned char, since a plain char may be signed and a negative value can't
            // serve as an index.
            const int type = static_cast<unsigned char>(sequence[i]);
            HandleItem(NextItemOfType(type));
        }
        if (printout_.PrintoutCanceled)
            return;
        if (flags_.Shipping) {
            // A group is otherwise closed by the next major mark, and the last group has none
            // after it.
            if (shipping_.num_main_marks > 0)
                CloseGroup();
        } else if (!flags_.Deferred && !out_.PagePassed()) {
            out_.BlankLine();
        }
        double jobWeight = 0;
        for (int type = 1; type <= MaterialTypeCount; ++type)
            jobWeight += totals_.Weight[type];
        if (jobWeight > 0 || flags_.Estimating)
            PrintSummary(jobWeight);
        if (!flags_.Deferred)
            return;
        // Every mark is selected in list order with its full quantity: with 3 marks, mark_index
        // becomes 1, 2, 3. These lists are counted from 1.
        if (kind_ == MasterShipperKind) {
            shipping_.num_marks_to_print = shipping_.num_main_marks;
            for (int line = 1; line <= shipping_.num_main_marks; ++line) {
                shipping_.mark_index[line] = line;
                shipping_.ticket_quantity[line] = shipping_.shipping_ticket_info[line].main_member_quantity;
            }
        }
        if (kind_ == ShippingStatusKind || kind_ == ShortageReportKind)
            PrintShippingStatusReport(out_, preventGrayBackground_, shipping_);
        else
            PrintShippingListing(out_, job_, labels_, shipping_);
    }

private:
    // The next line of the type in job order.
    const TMaterialItem &NextItemOfType(int type) {
        // Each type has its own cursor, moved on by every call. The type sequence must not name a
        // type more often than that type has lines, because the index is not tested.
        return job_.Items.Types[std::size_t(type)].Items[next_[std::size_t(type)]++];
    }

    void HandleItem(const TMaterialItem &item) {
        // Must come before the sums below: a major mark closes the previous group and sets the
        // group sums to zero, and only then may its own weight be added.
        if (flags_.Shipping && !CountInGroup(item))
            return;
        const int type = item.MaterialType;
        // Master kinds write only the lines that carry the open group's major mark. The other
        // lines still count in all sums, so the totals cover the details that are not shown.
        const bool printed =
            !flags_.Deferred && (!flags_.Master || ToPieceMarkType(item.PieceMark) == currentMark_);
        const TItemLineWeight weight =
            ItemLineWeight(item, item.Quantity, job_.Metric, info_.DecimalPlaces, info_.ForceRoundUp);
        totals_.Weight[type] += weight.Line;
        groupWeight_ += weight.Line;

        double price = item.WholePrice + item.DecimalPrice / 100.0;
        TPriceUnitInteger unit = ItemPriceUnit(item, job_.PriceUnits);
        double cost = 0, shop = 0, field = 0;
        if (flags_.Estimating) {
            // A detail line without a price takes the price and unit of its major mark: with the
            // mark at 1.25, a detail priced 0 is costed at 1.25. position_ is 1 on the major mark
            // itself and stays 0 in kinds without groups, so neither is affected.
            if (unitPricing_ && position_ >= 2 && price == 0) {
                price = markPrice_;
                unit = markUnit_;
            }
            cost = ItemLineCost(unit, job_.Metric, item, item.Quantity, weight.Line, price);
            shop = item.WholeShop + item.DecimalShop / 100.0;
            field = item.WholeField + item.DecimalField / 100.0;
            totals_.Cost[type] += cost;
            // Hours are entered per piece: 4 pieces at 1.5 hours add 6.
            totals_.ShopHours[type] += shop * item.Quantity;
            totals_.FieldHours[type] += field * item.Quantity;
            groupCost_ += cost;
            groupShop_ += shop * item.Quantity;
            groupField_ += field * item.Quantity;
        }
        if (printed)
            WriteItemLine(item, weight, price, unit, cost, shop, field);

        totals_.Pieces[type] += item.Quantity;
        // The area goes to the open group, while the three material totals run on over the whole
        // job.
        if (type >= mtW && type <= mtRebar)
            AddItemToMaterialTotals(type, item.Quantity, item.Desc1, item.Desc2, item.Desc3, item.ItemLength,
                                    item.Grade, job_.Metric, groupArea_, steel_, aluminum_, stainless_,
                                    printout_.SystemOptions.CustomAluminumIBeamSizes);
    }

    // Opens a group at a major mark; false when the printout had to be canceled.
    bool CountInGroup(const TMaterialItem &item) {
        // A blank mark is never major; such a line belongs to the group that is open.
        const bool major = !TrimBlanks(item.PieceMark).empty() &&
                           IsMajorPieceMark(item.PieceMark, printout_.NormalMarkScheme);
        if (major) {
            // Tested before OpenGroup adds an entry, so the list can't grow past MaxMajorMarks.
            if (shipping_.num_main_marks >= MaxMajorMarks) {
                printout_.UserPrompt.ShowError(TooManyMajorMarksMessage());
                printout_.PrintoutCanceled = true;
                return false;
            }
            // The old group's sums are printed and stored here, before OpenGroup clears them.
            if (shipping_.num_main_marks > 0)
                CloseGroup();
            OpenGroup(item);
        } else {
            // A detail line needs an open group to be counted in, so a job that begins with one is
            // canceled.
            if (shipping_.num_main_marks == 0) {
                printout_.PrintoutCanceled = true;
                printout_.UserPrompt.ShowError(FirstItemNotMajorMarkMessage);
                return false;
            }
            ++position_;
        }
        // A mark of quantity 0 has no whole multiples: its group is bad, never divided by.
        shipping_ticket_record &entry = shipping_.shipping_ticket_info[shipping_.num_main_marks];
        // With a main quantity of 4, a detail quantity of 8 is two for each piece and passes,
        // while 6 marks the whole group as bad. The test for 0 comes first because the remainder
        // of a division by 0 is undefined. One bad line is enough, as nothing in the group resets
        // the mark.
        if (entry.main_member_quantity == 0 || item.Quantity % entry.main_member_quantity != 0)
            entry.detail_item_error = true;
        return true;
    }

    // Adds the mark to the list and keeps its text, price and unit for the lines that follow until
    // the next major mark.
    void OpenGroup(const TMaterialItem &item) {
        const shipping_ticket_record &entry = AddMajorMarkEntry(shipping_, item);
        currentMark_ = entry.major_mark;
        markText_ = TrimTrailingBlanks(FixedTextToString(currentMark_));
        markPrice_ = item.WholePrice + item.DecimalPrice / 100.0;
        markUnit_ = ItemPriceUnit(item, job_.PriceUnits);
        groupWeight_ = groupArea_ = groupCost_ = groupShop_ = groupField_ = 0;
        // Counts lines within the group: 1 is the major mark, 2 and above are its details.
        position_ = 1;
    }

    // Prints the group's totals for the kinds that show them, then stores weight and area in the
    // list entry. Deferred kinds only store, since their listing is printed after the pass.
    void CloseGroup() {
        shipping_ticket_record &entry = shipping_.shipping_ticket_info[shipping_.num_main_marks];
        if (!flags_.Deferred) {
            if (kind_ == ShippingEstimatingKind || kind_ == MasterShipperEstimatingKind)
                PrintEstimatingGroupTotals(entry);
            else if (kind_ == ShippingListKind || kind_ == MasterShipperKind)
                PrintGroupWeightLines(entry);
        }
        entry.weight_of_all = groupWeight_;
        entry.area_of_all = groupArea_;
    }

    void WriteItemLine(const TMaterialItem &item, const TItemLineWeight &weight, double price,
                       TPriceUnitInteger unit, double cost, double shop, double field) {
        out_.CheckPageBreak(ColumnHeadingMode);
        // Counted after the page check, directly before the number goes into the built line.
        ++printout_.PageItemCount;
        BuildMaterialDescription(line_, true, job_.InchesOnly, job_.Metric, printout_.PageItemCount, item,
                                 job_.PriceUnits, false, printout_.SystemOptions.MiscTextInDescriptionColumn);
        out_.Text(line_.Text(1, 137));
        out_.Blanks(1);
        out_.Text(line_.Text(165, 168));
        out_.Blanks(1);
        const bool mainMember = item.MaterialType == mtMainMember;
        if (!flags_.Master) {
            if (mainMember) {
                out_.Blanks(20);
            } else {
                if (info_.DecimalPlaces == 2 && !info_.ForceRoundUp)
                    out_.Real(weight.OnePiece, 9, 2);
                else
                    out_.Blanks(9);
                out_.Blanks(1);
                out_.Real(weight.Line, 11, info_.DecimalPlaces);
            }
        }
        if (flags_.Estimating) {
            out_.Real(price, 8, 2);
            out_.Blanks(2);
            out_.Text(PriceUnitName(unit, false, true));
            // The master estimating kind shows price and unit only, because cost and hours appear
            // in the totals printed when the group closes. Main members show none of them either.
            if (!mainMember && kind_ != MasterShipperEstimatingKind) {
                out_.Real(cost, 9, 2);
                out_.Real(shop, 7, 2);
                out_.Real(field, 7, 2);
            }
        }
        out_.EndLine();
        if (!flags_.Shipping && !out_.PagePassed())
            out_.BlankLine();
        // A cancel that arrives here takes effect in Run's loop, before the next item is fetched.
        out_.Events.LetEventsThrough();
    }

    void WriteBadQuantityWarning() {
        // The colour is set back to 0 after the text, so the rest of the line is not printed in
        // the warning's colour.
        if (info_.UseColor)
            out_.Color(255);
        out_.Text(BadDetailItemQuantityText);
        if (info_.UseColor)
            out_.Color(0);
    }

    // Pads the mark to 20 columns so that what follows lines up: a mark of 3 characters gets 17
    // blanks. The text must not be longer than 20, or the count turns negative.
    int MarkBlanks() const { return 20 - static_cast<int>(markText_.size()); }

    void PrintGroupWeightLines(const shipping_ticket_record &entry) {
        if (printout_.PrintoutLine > info_.LinesPerPage - 1)
            out_.FinishPage();
        out_.CheckPageBreak(ColumnHeadingMode);
        out_.UnderlineOn();
        out_.Text("WEIGHT OF ALL PIECES ");
        out_.Text(markText_);
        out_.Text(":");
        out_.UnderlineOff();
        out_.Blanks(1);
        out_.Real(groupWeight_, 10, info_.DecimalPlaces);
        out_.Text(" LBS.");
        out_.Blanks(MarkBlanks());
        out_.Blanks(19);
        out_.UnderlineOn();
        out_.Text("WEIGHT OF 1 PIECE:");
        out_.UnderlineOff();
        out_.Blanks(1);
        // CountInGroup sets this error for a main quantity of 0 too, so the division below is
        // reached only with a divisor other than 0.
        if (entry.detail_item_error) {
            WriteBadQuantityWarning();
        } else {
            out_.Real(RoundToDecimals(groupWeight_ / entry.main_member_quantity, 2), 10, info_.DecimalPlaces);
            out_.Text(" LBS.");
        }
        out_.EndLine();
        out_.BlankLine();
    }

    // Writes one row with the value for all items and, to its right, the value for one: 1000 for 3
    // items gives 333.33. A group with a bad quantity gets the warning in place of the second
    // value, since the total can't be shared out evenly.
    void PrintGroupTotalRow(const shipping_ticket_record &entry, const std::string &label, double value,
                            const std::string &unit, bool money) {
        std::string padded = label;
        PadRight(padded, 25);
        out_.Text(padded);
        auto writeValue = [&](double v) {
            if (money)
                out_.Money(v, 10, info_.DecimalPlaces);
            else
                out_.Real(v, 10, info_.DecimalPlaces);
        };
        writeValue(value);
        std::string paddedUnit = unit;
        PadRight(paddedUnit, 10);
        out_.Text(paddedUnit);
        out_.Blanks(21);
        if (entry.detail_item_error) {
            WriteBadQuantityWarning();
        } else {
            writeValue(RoundToDecimals(value / entry.main_member_quantity, 2));
            out_.Text(unit);
        }
        out_.EndLine();
    }

    void PrintEstimatingGroupTotals(const shipping_ticket_record &entry) {
        const extended_estimating_record &values = job_.EstimatingValues;
        const bool shopCost = info_.WantExtraSummaryInfo && values.shop_labor_cost > 0;
        const bool fieldCost = info_.WantExtraSummaryInfo && values.field_labor_cost > 0;
        int needed = 6;
        if (groupCost_ > 0)
            ++needed;
        if (groupShop_ > 0)
            needed += shopCost ? 2 : 1;
        if (groupField_ > 0)
            needed += fieldCost ? 2 : 1;
        if (printout_.PrintoutLine > info_.LinesPerPage - needed + 1)
            out_.FinishPage();
        out_.CheckPageBreak(ColumnHeadingMode);
        out_.BlankLine();
        out_.UnderlineOn();
        out_.Text("TOTAL                      FOR ALL ITEMS ");
        out_.Text(markText_);
        out_.Blanks(MarkBlanks());
        out_.Text("       FOR ONE ITEM ");
        out_.Text(markText_);
        out_.Blanks(MarkBlanks());
        out_.Blanks(1);
        out_.UnderlineOff();
        out_.EndLine();
        PrintGroupTotalRow(entry, "WEIGHT", groupWeight_, " LBS.", false);
        PrintGroupTotalRow(entry, "SURFACE AREA", groupArea_, " SQ. FT.", false);
        if (groupCost_ > 0)
            PrintGroupTotalRow(entry, "MATERIAL COST", groupCost_, "", true);
        if (groupShop_ > 0) {
            PrintGroupTotalRow(entry, "SHOP LABOR", groupShop_, " HOURS", false);
            // Labour cost is the group's hours times the hourly rate: 12 hours at 45 make 540.
            if (shopCost)
                PrintGroupTotalRow(entry, "SHOP LABOR COST", groupShop_ * values.shop_labor_cost, "", true);
        }
        if (groupField_ > 0) {
            PrintGroupTotalRow(entry, "FIELD LABOR", groupField_, " HOURS", false);
            if (fieldCost)
                PrintGroupTotalRow(entry, "FIELD LABOR COST", groupField_ * values.field_labor_cost, "", true);
        }
        out_.BlankLine();
        out_.BlankLine();
    }

    void PrintSummary(double jobWeight) {
        TJobSummaryInput summary;
        totals_.CopyTo(summary);
        summary.JobWeight = jobWeight;
        SumMaterialTotals(steel_, aluminum_, stainless_, summary.SteelSum, summary.AluminumSum,
                          summary.StainlessSum);
        // Deferred kinds stop before any summary is printed; their output is the listing Run
        // prints next.
        if (flags_.Deferred)
            return;
        summary.SteelAreas = steel_;
        summary.AluminumAreas = aluminum_;
        summary.StainlessAreas = stainless_;
        summary.Shipping = flags_.Shipping;
        summary.Estimating = flags_.Estimating;
        summary.EstimatingValues = job_.EstimatingValues;
        TSummaryPrintout printout = out_.SummaryPrintout();
        PrintJobSummary(summary, printout);
    }

    std::int32_t kind_;
    bool unitPricing_;
    bool labels_;
    bool preventGrayBackground_;
    TPrintout &printout_;
    TPrintoutInfo &info_;
    TListReportJob &job_;
    TShippingState &shipping_;
    // Must stay below info_ and above out_. Members are initialised in this order, flags_ reads
    // the sort setting from info_, and out_ takes its report kind from flags_.
    TKindFlags flags_;
    TReportLineWriter out_;
    TDisplayBuffer line_;
    // Each type's next line.
    std::array<std::size_t, MaterialTypeCount + 1> next_{};

    TListTypeTotals totals_;
    TMaterialAreaTotals steel_{}, aluminum_{}, stainless_{};

    // The open group (shipping kinds).
    piece_mark_type currentMark_{};
    std::string markText_;
    double markPrice_ = 0;
    TPriceUnitInteger markUnit_ = puError;
    double groupWeight_ = 0, groupArea_ = 0, groupCost_ = 0, groupShop_ = 0, groupField_ = 0;
    int position_ = 0;
};

} // namespace

// Works on the caller's shipping state, so the marks and group totals collected by the run remain
// there after it returns.
std::int32_t PrintUnsortedFamilyReportOn(TPrintout &printout, std::int32_t kind, bool UnitPricing, bool labels,
                                         bool PreventGrayBackground, TShippingState &shipping,
                                         TEventPump &events) {
    // Set before the run is built, because its flags are fixed in the constructor. For kind 5 it
    // selects the deferred form, so the labels come from the listing after the pass. The change
    // stays in the printout's settings.
    if (labels)
        printout.CurrentPrintoutInfo.AlphaSortPieceMarks = true;
    return RunListReportPass(printout, labels, [&](TListReportJob &job) {
        TUnsortedRun(printout, kind, UnitPricing, labels, PreventGrayBackground, job, shipping, events).Run();
    });
}

std::int32_t PrintUnsortedFamilyReport(TPrintout &printout, std::int32_t kind, bool UnitPricing, bool labels,
                                       bool PreventGrayBackground, TEventPump &events) {
    // A state for this call alone, released on return along with the marks it collected. The run
    // never sets DataRoot or Job, so both are filled in first.
    const auto shipping = std::make_unique<TShippingState>();
    shipping->DataRoot = printout.DataRoot;
    shipping->Job = printout.Job;
    return PrintUnsortedFamilyReportOn(printout, kind, UnitPricing, labels, PreventGrayBackground, *shipping,
                                       events);
}

} // namespace twk
