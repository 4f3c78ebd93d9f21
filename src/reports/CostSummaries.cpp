/*
 * Prints a table of weights, areas and, when estimating, costs by material type, and for a whole
 * job on request a cost breakdown below it. PrintJobSummary rounds the costs and hours inside the
 * caller's summary, adds up the rounded figures and passes these totals to PrintCostSummary. There
 * each section prints its lines and returns its amount for the grand total. Both work through a
 * TSummaryWriter on the same printout, whose line number decides the page breaks and so must count
 * each line written.
 */
#include "reports/CostSummaries.h"

#include "core/MaterialItemHelpers.h"
#include "core/Math2.h"
#include "core/Strings2.h"
#include "core/SystemOptions.h"
#include "materials/GratingWeights.h"
#include "materials/PipeWeights.h"
#include "materials/PlateWeights.h"
#include "materials/RoundTubeWeights.h"
#include "materials/SurfaceAreas.h"
#include "reports/PseudoCodes.h"

#include <algorithm>
#include <cmath>

namespace twk {
namespace {

constexpr int SummaryHeadingMode = 2; // no column headings

// Cuts the fraction towards zero: 1234.99 gives 1234. The value must fit a long long.
std::string WholeNumberText(double value) {
    return std::to_string(static_cast<long long>(std::trunc(value)));
}

std::string RightAligned(std::string text, int width) {
    PadLeft(text, width);
    return text;
}

// Writes the lines of a summary and counts them.
class TSummaryWriter {
public:
    // Keeps a reference, so line, page and cancel state are the caller's own. The writers made by
    // PrintJobSummary and PrintCostSummary therefore carry on from the same line.
    explicit TSummaryWriter(TSummaryPrintout &out) : out_(out) {}

    // The text must hold no line break: lines are counted in EndLine, not here.
    void Text(const std::string &text) { WritePrintoutText(out_.File, text, out_.Canceled); }
    void Real(double value, TFieldWidth width, int decimals) {
        WritePrintoutReal(out_.File, value, width, decimals, out_.Canceled);
    }
    // Two decimals, no leading blanks.
    void Amount(double value) { Real(value, 1, 2); }
    void Whole(double value) { Text(WholeNumberText(value)); }
    void EndLine() {
        WritePrintoutNewLine(out_.File, out_.Canceled);
        ++out_.Line;
    }
    void Line(const std::string &text) {
        Text(text);
        EndLine();
    }
    // Sets a section off from what stands above it, but does not let a page body begin with a
    // blank line.
    void BlankLineUnlessAtBodyStart() {
        if (out_.Line != out_.FirstBodyLine)
            EndLine();
    }
    void CheckPageBreak() {
        // The twk:: is needed, since the bare name would find this member, which takes no
        // arguments.
        twk::CheckPageBreak(out_.Info, out_.File, out_.Line, out_.Page, out_.PageItemCount,
                            out_.FirstBodyLine, out_.ReportKind, SummaryHeadingMode, out_.Options,
                            out_.ShipTimeText, out_.JobName, PseudoCodes, out_.Canceled);
    }
    void FinishPage() { twk::FinishPage(out_.Info, out_.File, out_.Line, out_.Page, out_.Canceled); }
    void FinishPageWhenBeyond(int32_t line) {
        if (out_.Line > line)
            FinishPage();
    }
    // The page check comes first, so that the test for a blank line sees the line number the check
    // leaves behind.
    void Spacer() {
        CheckPageBreak();
        BlankLineUnlessAtBodyStart();
    }

    TSummaryPrintout &Out() { return out_; }

private:
    TSummaryPrintout &out_;
};

// A cost column: money in 12 columns, or with whole-number costs "$" and the whole dollars
// in 11 characters.
void WriteCostColumn(TSummaryWriter &w, double cost, bool wholeNumbers) {
    if (wholeNumbers)
        w.Text(RightAligned("$" + WholeNumberText(cost), 11));
    else
        WritePrintoutMoney(w.Out().File, cost, 12, w.Out().Info.DecimalPlaces, w.Out().Canceled);
}

// Both forms fill 12 characters: 37.5 hours read 37.50, or 37 as a whole number. The whole form
// cuts the fraction, so rounding has to be done beforehand, as PrintJobSummary does.
void WriteHoursColumn(TSummaryWriter &w, double hours, bool wholeNumbers) {
    if (wholeNumbers)
        w.Text(RightAligned(WholeNumberText(hours), 12));
    else
        w.Real(hours, 12, 2);
}

// The sequence is looked at only for a sequence summary; one of blanks alone trims to nothing and
// gets a title of its own.
std::string SummaryTitle(const TJobSummaryInput &summary) {
    if (!summary.SequenceSummary)
        return "                                              *** JOB SUMMARY ***";
    const std::string sequence = TrimTrailingBlanks(summary.Sequence);
    if (sequence.empty())
        return "                                  *** SUMMARY OF ITEMS WITH BLANK SEQUENCE ***";
    return "                                           *** SEQUENCE " + sequence + " SUMMARY ***";
}

// A coat has a name when something is left after trimming and it is not the marker for an unused
// coat.
bool CoatHasName(const coating_record &coat) {
    const std::string name = TrimControlsAndBlanks(coat.name);
    return !name.empty() && name != UnusedCoatName;
}

// One material type's row; the last row is underlined.
void PrintJobSummaryRow(TSummaryWriter &w, const TJobSummaryInput &summary, int type, bool underlined,
                        bool wholeNumbers) {
    TSummaryPrintout &out = w.Out();
    const TPrintoutInfo &info = out.Info;
    const std::string &underlineOn = PseudoCodes.StartUnderline;
    const std::string &underlineOff = PseudoCodes.StopUnderline;
    // The underline is switched on and off around each column, so the gaps between the columns
    // stay plain.
    const auto on = [&] {
        if (underlined)
            w.Text(underlineOn);
    };
    const auto off = [&] {
        if (underlined)
            w.Text(underlineOff);
    };
    on();
    WritePrintoutInteger(out.File, summary.Pieces[type], 8, out.Canceled);
    off();
    w.Text("   ");
    std::string name = MaterialTypeDescription(type, false, false, true);
    PadRight(name, 12);
    on();
    w.Text(name);
    off();
    w.Text(" ");
    on();
    w.Real(summary.Weight[type], 12, info.DecimalPlaces);
    w.Text(" LBS.");
    off();
    w.Text("  ");
    for (const TMaterialAreaTotals *areas :
         {&summary.SteelAreas, &summary.StainlessAreas, &summary.AluminumAreas}) {
        on();
        // Types past the last area index have no entry in the area totals, and this test keeps
        // them from being read. The N/A text is 17 characters wide, like the 9 digits and 8 of
        // unit it replaces, so the later columns stay aligned.
        if (type <= TMaterialAreaTotals::LastIndex)
            w.Text(RightAligned(WholeNumberText((*areas)[type]), 9) + " SQ. FT.");
        else
            w.Text("          N/A    ");
        off();
        w.Text("  ");
    }
    // The heading leaves out these columns under the same condition.
    if (summary.Estimating) {
        on();
        WriteCostColumn(w, summary.Cost[type], wholeNumbers);
        off();
        w.Text("  ");
        on();
        WriteHoursColumn(w, summary.ShopHours[type], wholeNumbers);
        off();
        w.Text("   ");
        on();
        WriteHoursColumn(w, summary.FieldHours[type], wholeNumbers);
        off();
    }
    w.EndLine();
}

void PrintJobSummaryTotals(TSummaryWriter &w, const TJobSummaryInput &summary, double costTotal,
                           double shopHourTotal, double fieldHourTotal) {
    const TSummaryPrintout &out = w.Out();
    const TPrintoutInfo &info = out.Info;
    const std::string &underlineOn = PseudoCodes.StartUnderline;
    const std::string &underlineOff = PseudoCodes.StopUnderline;
    // 13 blanks, the 10 characters of the caption and one blank make 24, the width of a row's
    // count, type name and gaps (8 + 3 + 12 + 1), so the total weight stands under the weights.
    w.Text(std::string(13, ' ') + underlineOn + "JOB TOTAL:" + underlineOff + " ");
    w.Real(summary.JobWeight, 12, info.DecimalPlaces);
    w.Text(" LBS.  ");
    // Weight and area totals are taken from the summary as given, while cost and hour totals are
    // the sums PrintJobSummary made from its rows.
    for (double sum : {summary.SteelSum, summary.StainlessSum, summary.AluminumSum})
        w.Text(RightAligned(WholeNumberText(sum), 9) + " SQ. FT.  ");
    if (summary.Estimating) {
        const bool wholeNumbers = out.Options.SystemOptionEnabled(kWholeNumberSummaryCosts);
        WriteCostColumn(w, costTotal, wholeNumbers);
        w.Text("  ");
        WriteHoursColumn(w, shopHourTotal, wholeNumbers);
        w.Text("   ");
        WriteHoursColumn(w, fieldHourTotal, wholeNumbers);
    }
    w.EndLine();
}

} // namespace

void PrintJobSummary(TJobSummaryInput &summary, TSummaryPrintout &out) {
    TSummaryWriter w(out);
    const TPrintoutInfo &info = out.Info;
    const std::string &underlineOn = PseudoCodes.StartUnderline;
    const std::string &underlineOff = PseudoCodes.StopUnderline;

    // With pieces of types 2 and 5 only, lastType becomes 5 and rows 2, so the row of type 5 gets
    // the underline. With no pieces at all both stay 0 and the total line follows the headings
    // directly.
    int lastType = 0;
    int rows = 0;
    for (int type = 1; type <= TSummaryTypeCounts::LastIndex; ++type)
        if (summary.Pieces[type] > 0) {
            lastType = type;
            ++rows;
        }
    // The 6 are the title, a blank line, two heading lines, a blank line and the total; shipping
    // may add a blank line on top.
    const int32_t linesNeeded = 6 + rows + (summary.Shipping ? 1 : 0);
    const bool costSummaryFollows =
        summary.Estimating && !summary.SequenceSummary && info.WantExtraSummaryInfo;
    if (out.Line != out.FirstBodyLine &&
        (out.Line > static_cast<int32_t>(info.LinesPerPage) - linesNeeded + 1 || costSummaryFollows))
        w.FinishPage();
    w.CheckPageBreak();
    if (summary.Shipping)
        w.BlankLineUnlessAtBodyStart();

    w.Line(SummaryTitle(summary));
    w.EndLine();
    w.Line(std::string("   ITEM    MATERIAL              MATERIAL") +
           "       STEEL              STAINLESS          ALUMINUM    " +
           (summary.Estimating ? "      MATERIAL         SHOP           FIELD" : ""));
    w.Line(underlineOn + "   COUNT   TYPE                  WEIGHT" +
           "         SURFACE AREA       SURFACE AREA       SURFACE AREA" +
           (summary.Estimating ? "      COST             HOURS          HOURS" : "") + underlineOff);
    w.EndLine();

    double costTotal = 0;
    double shopHourTotal = 0;
    double fieldHourTotal = 0;
    for (int type = 1; type <= lastType; ++type) {
        // A type without pieces adds nothing to the totals, whatever cost or hours it holds.
        if (summary.Pieces[type] <= 0)
            continue;
        const bool wholeNumbers = out.Options.SystemOptionEnabled(kWholeNumberSummaryCosts);
        if (summary.Estimating) {
            // The rounded figures replace those in the summary and are what the totals add up, so
            // the column agrees with its total. Two costs of 10.004 print as 10.00 each and total
            // 20.00, where the unrounded sum would print 20.01.
            for (TSummaryTypeValues *values : {&summary.Cost, &summary.ShopHours, &summary.FieldHours}) {
                double &value = (*values)[type];
                value = wholeNumbers ? RoundUpBeyond(value, 0.0001) : RoundToDecimals(value, 2);
            }
            costTotal += summary.Cost[type];
            shopHourTotal += summary.ShopHours[type];
            fieldHourTotal += summary.FieldHours[type];
        }

        PrintJobSummaryRow(w, summary, type, type == lastType, wholeNumbers);
    }

    PrintJobSummaryTotals(w, summary, costTotal, shopHourTotal, fieldHourTotal);

    if (costSummaryFollows)
        PrintCostSummary(summary, costTotal, shopHourTotal, fieldHourTotal, out);
}

namespace {

struct TCoatCosts {
    double Material = 0;
    double Spraying = 0;
};

// Prints the block of one coat and returns its two costs separately, because PrintCoatingCosts
// totals material and spraying on lines of their own.
TCoatCosts PrintCoatCosts(TSummaryWriter &w, const coating_record &coat, int i, double steelArea,
                          double sprayingLaborCost) {
    const TPrintoutInfo &info = w.Out().Info;
    w.FinishPageWhenBeyond(static_cast<int32_t>(info.LinesPerPage) - 5);
    w.CheckPageBreak();
    const int32_t gallons =
        GallonsOfCoatingNeeded(steelArea, coat.one_gallon_yield, 1, coat.percent_overspray);
    w.Text("COATING #" + std::to_string(i) + " ");
    if (CoatHasName(coat))
        w.Text("(" + coat.name + ") ");
    w.Line("INFORMATION:");

    w.Text("     GALLONS REQUIRED: " + std::to_string(gallons) + " (ASSUMING ");
    w.Amount(coat.percent_overspray);
    w.Text("% OVERSPRAY AND ");
    w.Amount(coat.one_gallon_yield);
    w.Line(" SQ. FT. COVERAGE PER GALLON.)");

    // Gallons are a whole number, so a part of a gallon is not charged as such: 3 gallons at 12.50
    // cost 37.50.
    const double material = coat.one_gallon_cost * gallons;
    w.Text("     MATERIAL COST AT $");
    w.Amount(coat.one_gallon_cost);
    w.Text(" PER GALLON: $");
    w.Amount(material);
    w.Line(".");

    // A rate of 0 was never accepted by the dialog; a file that holds one needs no hours.
    const double hours = coat.sq_ft_per_hour > 0 ? steelArea / coat.sq_ft_per_hour : 0;
    // For example, 1000 sq. ft. at 400 an hour take 2.5 hours, which at 30.00 an hour cost 75.00.
    const double labour = hours * sprayingLaborCost;
    w.Text("     TIME TO APPLY COATING AT ");
    w.Amount(coat.sq_ft_per_hour);
    w.Text(" SQ. FT. PER HOUR OVER ");
    w.Whole(steelArea);
    w.Text(" SQ. FT. STEEL: ");
    w.Amount(hours);
    w.Line(" HOURS.");

    w.Text("     SPRAYING LABOR COST AT $");
    w.Amount(sprayingLaborCost);
    w.Text(" PER HOUR FOR ");
    w.Amount(hours);
    w.Text(" HOURS: $");
    w.Amount(labour);
    w.Line(".");
    w.EndLine();
    return {material, labour};
}

// Coatings, on the steel area only. Returns their material and spraying cost.
double PrintCoatingCosts(TSummaryWriter &w, const extended_estimating_record &values, double steelArea) {
    if (values.coats < 1) {
        w.CheckPageBreak();
        w.Line("NO PRIMER/PAINT COATS WERE SPECIFIED.");
        w.EndLine();
        return 0;
    }
    const TPrintoutInfo &info = w.Out().Info;
    double materialTotal = 0;
    double sprayingTotal = 0;
    // Coats are numbered from 1, and the cap keeps a larger count in the record from reading past
    // the coats it holds.
    const int coats = std::min(values.coats, MaxCoats);
    for (int i = 1; i <= coats; ++i) {
        const TCoatCosts coat =
            PrintCoatCosts(w, values.coat_info[i], i, steelArea, values.spraying_labor_cost);
        materialTotal += coat.Material;
        sprayingTotal += coat.Spraying;
    }
    // The blank line, three totals and closing blank line make five lines, kept on one page in the
    // same way as a coat.
    w.FinishPageWhenBeyond(static_cast<int32_t>(info.LinesPerPage) - 4);
    w.CheckPageBreak();
    w.EndLine();
    w.Text("TOTAL COATING MATERIAL COST FOR ALL COATS: $");
    w.Amount(materialTotal);
    w.Line(".");
    w.Text("TOTAL SPRAYING LABOR COST FOR ALL COATS: $");
    w.Amount(sprayingTotal);
    w.Line(".");
    const double coatingCost = materialTotal + sprayingTotal;
    w.Text("TOTAL COMBINED COATING MATERIAL COST AND SPRAYING LABOR COST FOR ALL COATS: $");
    w.Amount(coatingCost);
    w.EndLine();
    w.EndLine();
    return coatingCost;
}

// Cleaning and preparation of one metal.
double PrintCleaningCost(TSummaryWriter &w, double area, double rate, const char *metal,
                         const char *noneText) {
    double cost = 0;
    // Without any area of this metal nothing is printed, not even the text for a missing rate.
    if (area <= 0.001)
        return cost;
    w.CheckPageBreak();
    // A rate this small costs nothing here, unlike shipping and labour, whose product counts even
    // when it is not printed.
    if (rate > 0.001) {
        // The full area is charged though its fraction is cut in print: 100.9 sq. ft. at 0.50 cost
        // 50.45, beside a printed area of 100.
        cost = rate * area;
        w.Text("CLEANING COSTS @ ");
        w.Amount(rate);
        w.Text(" PER SQ. FT. OVER ");
        w.Whole(area);
        w.Text(std::string(" SQ. FT. ") + metal + ": $");
        w.Amount(cost);
        w.Line(".");
    } else {
        w.Line(noneText);
    }
    w.Spacer();
    return cost;
}

// Prints one line for each weld size in use and returns the sum of their costs, 0 when no size has
// any feet.
double PrintWeldingElectrodes(TSummaryWriter &w, const extended_estimating_record &values) {
    double electrodeTotal = 0;
    bool anyElectrode = false;
    for (int size = 1; size <= FilletWeldSizeCount; ++size) {
        const double feet = values.lineal_rod_feet[size];
        if (!(feet > 0))
            continue;
        // The heading waits for the first size in use, so a job without electrodes prints nothing
        // at all.
        if (!anyElectrode) {
            anyElectrode = true;
            w.CheckPageBreak();
            w.Text("WELDING ELECTRODE SUMMARY:");
            if (values.welding_rod_metal == 3)
                w.Text(" (ELECTRODES ARE ASSUMED TO BE ALUMINUM)");
            w.EndLine();
            w.Spacer();
        }
        // Feet become pounds and pounds become money: 200 feet at 0.15 pounds a foot are 30
        // pounds, which at 2.00 a pound cost 60.00.
        const double poundsPerFoot = FilletWeldMetalPoundsPerFoot(values.welding_rod_metal, size);
        const double pounds = poundsPerFoot * feet;
        const double cost = pounds * values.rod_cost[size];
        electrodeTotal += cost;
        std::string sizeText;
        FilletWeldSizeText(size, sizeText);
        // Checked for each size, so a long list can run on to the next page.
        w.CheckPageBreak();
        w.Amount(feet);
        w.Text(" FEET OF " + sizeText + "\"" + " ELECTRODE X ");
        // Four decimals, because two would show a weight such as 0.0275 as 0.03 and the printed
        // product would not add up.
        w.Real(poundsPerFoot, 1, 4);
        w.Text(" LBS. PER FOOT = ");
        w.Amount(pounds);
        w.Text(" LBS. X $");
        w.Amount(values.rod_cost[size]);
        w.Text(" PER LB. = $");
        w.Amount(cost);
        w.EndLine();
    }
    if (anyElectrode)
        w.BlankLineUnlessAtBodyStart();
    return electrodeTotal;
}

// Shipping counts in the total, printed or not.
double PrintShippingCost(TSummaryWriter &w, const extended_estimating_record &values, double jobWeight) {
    // The rate is for 100 pounds: 25000 pounds at 4.00 cost 1000.00.
    const double shippingCost = values.shipping_cost_per_cwt * jobWeight / 100;
    w.CheckPageBreak();
    if (values.shipping_cost_per_cwt > 0.001) {
        w.Text("TOTAL SHIPPING COST TO JOB SITE @ $");
        w.Amount(values.shipping_cost_per_cwt);
        w.Text(" PER CWT: $");
        w.Amount(shippingCost);
        w.EndLine();
    } else {
        w.Line("NO SHIPPING COSTS TO JOB SITE WERE SPECIFIED.");
    }
    w.Spacer();
    return shippingCost;
}

// Labour counts in the total, printed or not.
double PrintLabourCost(TSummaryWriter &w, double hours, double rate, const char *caption,
                       const char *noneText) {
    const double cost = hours * rate;
    w.CheckPageBreak();
    // The hours alone decide which text is printed; hours at a rate of 0 still print, with a cost
    // of 0.00.
    if (hours > 0.001) {
        w.Amount(hours);
        w.Text(std::string(" ") + caption + " HOURS @ $");
        w.Amount(rate);
        w.Text(" PER HOUR: $");
        w.Amount(cost);
        w.Line(".");
    } else {
        w.Line(noneText);
    }
    w.Spacer();
    return cost;
}

} // namespace

// Expects the totals PrintJobSummary added up from its rounded rows. The summary is only read
// here, its cost and hour arrays not at all.
void PrintCostSummary(const TJobSummaryInput &summary, double costTotal, double shopHourTotal,
                      double fieldHourTotal, TSummaryPrintout &out) {
    TSummaryWriter w(out);
    const extended_estimating_record &values = summary.EstimatingValues;
    const double steelArea = summary.SteelSum;

    // Leaves two blank lines below the table, or none at the start of a page body.
    w.Spacer();
    w.Spacer();

    // The sections print while they calculate, so the order of these calls is the order on paper.
    // Moved into the sum below, they could run in another order, since the language does not fix
    // it for operands of +.
    const double coatingCost = PrintCoatingCosts(w, values, steelArea);

    const double steelCleaning = PrintCleaningCost(w, steelArea, values.prep_cost_per_sq_ft_steel, "STEEL",
                                                   "NO CLEANING/PREP COSTS WERE SPECIFIED FOR STEEL.");
    w.CheckPageBreak();
    // Stainless steel gets a line of text but no amount, and so has no term in the total.
    if (summary.StainlessSum > 0.001) {
        w.Line("STAINLESS STEEL CLEANING/PREP COSTS ARE ALWAYS ASSUMED TO BE $0.00.");
        w.Spacer();
    }
    const double aluminumCleaning =
        PrintCleaningCost(w, summary.AluminumSum, values.prep_cost_per_sq_ft_aluminum, "ALUMINUM",
                          "NO CLEANING/PREP COSTS WERE SPECIFIED FOR ALUMINUM.");

    const double electrodeTotal = PrintWeldingElectrodes(w, values);
    const double shippingCost = PrintShippingCost(w, values, summary.JobWeight);
    const double shopCost = PrintLabourCost(w, shopHourTotal, values.shop_labor_cost, "SHOP",
                                            "NO SHOP LABOR HOURS WERE SPECIFIED.");
    const double fieldCost = PrintLabourCost(w, fieldHourTotal, values.field_labor_cost, "FIELD",
                                             "NO FIELD LABOR HOURS WERE SPECIFIED.");

    // The sections return unrounded amounts, though they print two decimals, so adding the printed
    // amounts by hand may differ by a few cents before the final rounding.
    const double total = costTotal + coatingCost + steelCleaning + aluminumCleaning + shopCost + fieldCost +
                         shippingCost + electrodeTotal;
    w.CheckPageBreak();
    w.Line("TOTAL JOB COST INCLUDING MATERIALS AND LABOR: $" + WholeNumberText(RoundUpBeyond(total, 0.01)) +
           " (ROUNDED UP TO NEXT DOLLAR).");
}

} // namespace twk
