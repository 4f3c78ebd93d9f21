// The surface-area totals, the job and sequence summaries and the cost summary, as work-file text.
#include "reports/CostSummaries.h"

#include "PseudoCodeText.h"
#include "core/Globals.h"
#include "core/SystemOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace twk {
namespace {

using test::Code;
using test::CRLF;
using test::U;
using test::X;

// A page of 200 lines whose body starts at line 5; the summary starts at line.
class SummaryText {
public:
    // The default start equals firstBodyLine_, so the page counts as still empty. With 200 lines a
    // whole job and cost summary fits from there, and no page break interrupts the expected text.
    explicit SummaryText(int32_t line = 5) : line_(line) { info_.LinesPerPage = 200; }
    // The printout works on this object's own line counter and sink, which is how Line() and
    // Text() show the result after a print. Use it only while this object lives, and change Info()
    // or Options() before printing.
    TSummaryPrintout Out() {
        return {info_, sink_,     line_,    page_,     items_,  firstBodyLine_,
                1,     canceled_, options_, shipTime_, jobName_};
    }
    // The summary is taken by non-const reference because printing rounds its costs in place,
    // which the estimating test checks afterwards.
    void Print(TJobSummaryInput &summary) {
        TSummaryPrintout out = Out();
        PrintJobSummary(summary, out);
    }
    // Runs the cost summary alone from the chosen start line, without the job summary before it
    // and with no shop or field hours. Tests that need hours call PrintCostSummary with Out()
    // themselves.
    void PrintCosts(const TJobSummaryInput &summary) {
        TSummaryPrintout out = Out();
        PrintCostSummary(summary, 0, 0, 0, out);
    }
    const std::string &Text() const { return sink_.Text; }
    int32_t Line() const { return line_; }
    TPrintoutInfo &Info() { return info_; }
    TSystemOptions &Options() { return options_; }
    // The text after the line that holds marker (empty when there is none).
    std::string After(const std::string &marker) const {
        // Takes the first occurrence of the marker, then the line end after it; the 2 skips the
        // two characters of CRLF. The marker's line must therefore be finished when this is
        // called.
        const std::size_t at = sink_.Text.find(marker);
        return at == std::string::npos ? std::string() : sink_.Text.substr(sink_.Text.find(CRLF, at) + 2);
    }

private:
    TPrintoutInfo info_;
    TMemoryPrintoutSink sink_;
    int32_t line_;
    int32_t page_ = 1;
    int32_t items_ = 0;
    // The page-break logic compares the current line with this one to tell whether anything has
    // been printed on the page yet.
    int32_t firstBodyLine_ = 5;
    bool canceled_ = false;
    TSystemOptions options_;
    std::string shipTime_;
    std::string jobName_;
};

TEST(MaterialTotals, AreasByMetalClassRoundedUpToWholeSquareFeet) {
    TMaterialAreaTotals steel, aluminum, stainless;
    // A leftover value is planted first, so that the check below proves the clearing and not just
    // the initial state.
    steel[1] = 5;
    ClearMaterialTotals(steel, aluminum, stainless);
    EXPECT_EQ(steel[1], 0);
    // Sizes and lengths are passed in sixteenths of an inch: 8 is 1/2 in, 192 is 12 in and 1920 is
    // 120 in, or 10 ft. The grade picks the array that receives the area: 36 goes to steel, 6061
    // to aluminium and 304 to stainless.
    double total = 0;
    // 4 plates 1/2 x 12 in, 10 ft: a perimeter of 25 in is 25/12 ft per foot.
    AddItemToMaterialTotals(mtPlate, 4, 8, 192, 0, 1920, 36, false, total, steel, aluminum, stainless, false);
    // 6 aluminium angles 4 x 4, 10 ft: both faces of both legs, 16/12 ft per foot.
    AddItemToMaterialTotals(mtAngle, 6, 64, 64, 4, 1920, 6061, false, total, steel, aluminum, stainless,
                            false);
    // 2 stainless rods 3 in, 5 ft.
    AddItemToMaterialTotals(mtRod, 2, 48, 0, 0, 960, 304, false, total, steel, aluminum, stainless, false);
    // Bolts and misc items have no surface.
    AddItemToMaterialTotals(mtShopBolt, 100, 12, 0, 0, 64, 36, false, total, steel, aluminum, stainless,
                            false);
    // The perimeter is 2 x (12 + 0.5) = 25 in, so 4 plates of 10 ft give 83.33 sq. ft.
    EXPECT_NEAR(steel[mtPlate], 4 * 25.0 / 12 * 10, 1e-9);
    EXPECT_NEAR(aluminum[mtAngle], 80.0, 1e-9);
    // A rod's surface is its circumference times its length: 2 x pi x 3/12 x 5 = 7.85 sq. ft. The
    // tolerance is wider here because pi is written with ten decimals.
    EXPECT_NEAR(stainless[mtRod], 2 * 3.1415926536 * 3 / 12 * 5, 1e-6);
    // The running total adds up all three metals, 83.33 + 80 + 7.85, and the bolts leave it
    // unchanged.
    EXPECT_NEAR(total, 4 * 25.0 / 12 * 10 + 80 + 2 * 3.1415926536 * 3 / 12 * 5, 1e-6);

    // These two values lie on either side of the rounding tolerance: an excess of 0.00005 is
    // dropped, while 0.0002 already costs a whole square foot.
    steel[1] = 10.00005;
    steel[2] = 10.0002;
    double steelSum = 0, aluminumSum = 0, stainlessSum = 0;
    SumMaterialTotals(steel, aluminum, stainless, steelSum, aluminumSum, stainlessSum);
    // The arrays themselves are rounded, not just the sums, so the rows of a summary agree with
    // its total line.
    EXPECT_EQ(steel[1], 10);
    EXPECT_EQ(steel[2], 11);
    EXPECT_EQ(steel[mtPlate], 84);
    // The sum is taken after rounding: 10 + 11 + 84 = 105. Adding first would give 103.33 and
    // round to 104.
    EXPECT_EQ(steelSum, 105);
    EXPECT_EQ(aluminumSum, 80);
    EXPECT_EQ(stainlessSum, 8);
}

TEST(JobSummary, PlatesAndAnglesTwoRowsTheLastUnderlined) {
    TJobSummaryInput summary;
    summary.Pieces[mtPlate] = 4;
    summary.Weight[mtPlate] = 1234.5;
    summary.Pieces[mtAngle] = 12;
    summary.Weight[mtAngle] = 345.678;
    summary.SteelAreas[mtPlate] = 56;
    summary.SteelAreas[mtAngle] = 120;
    summary.StainlessAreas[mtAngle] = 8;
    // The sums and the job weight are inputs beside the per-type arrays, so a test has to keep
    // them in step itself: 56 + 120 = 176 and 1234.5 + 345.678 = 1580.178.
    summary.SteelSum = 176;
    summary.StainlessSum = 8;
    summary.JobWeight = 1580.178;
    SummaryText text(10);
    text.Print(summary);
    // U and X switch underlining on and off. In the last row before the total each column is
    // underlined separately, so the gaps between columns stay plain; the plate row has no codes.
    // Types without pieces get no row.
    const std::string expected =
        "                                              *** JOB SUMMARY ***" + CRLF + CRLF +
        "   ITEM    MATERIAL              MATERIAL       STEEL              STAINLESS          ALUMINUM    " +
        CRLF + U +
        "   COUNT   TYPE                  WEIGHT         SURFACE AREA       SURFACE AREA       SURFACE AREA" +
        X + CRLF + CRLF + "       4   PLATE       " + " " + "     1234.50 LBS.  " + "       56 SQ. FT.  " +
        "        0 SQ. FT.  " + "        0 SQ. FT.  " + CRLF + U + "      12" + X + "   " + U +
        "ANGLE       " + X + " " + U + "      345.68 LBS." + X + "  " + U + "      120 SQ. FT." + X + "  " +
        U + "        8 SQ. FT." + X + "  " + U + "        0 SQ. FT." + X + "  " + CRLF + "             " + U +
        "JOB TOTAL:" + X + " " + "     1580.18 LBS.  " + "      176 SQ. FT.  " + "        8 SQ. FT.  " +
        "        0 SQ. FT.  " + CRLF;
    EXPECT_EQ(text.Text(), expected);
    EXPECT_EQ(text.Line(), 18);
}

// Two rows take eight lines (title, blank, two heading lines, blank, rows, total); a shipping
// summary a blank line more. The summary goes to a new page unless it ends on this one.
TEST(JobSummary, StartsANewPageOnlyWhenItWouldNotFit) {
    struct Case {
        int32_t start;
        bool shipping, newPage;
    };
    for (const Case c : {Case{193, false, false}, Case{194, false, true}, Case{192, true, false},
                         Case{193, true, true}}) {
        TJobSummaryInput summary;
        summary.Shipping = c.shipping;
        summary.Pieces[mtPlate] = 4;
        summary.Pieces[mtAngle] = 12;
        SummaryText text(c.start);
        text.Print(summary);
        // Only the text ahead of the title's asterisks is searched, so a page break counts here
        // only if it comes before the whole summary.
        const std::string before = text.Text().substr(0, text.Text().find("***"));
        EXPECT_EQ(before.find(Code("NEWPAGE")) != std::string::npos, c.newPage) << c.start << " " << c.shipping;
    }

    // A job summary followed by its cost summary starts a page of its own, unless the page
    // is still empty; a sequence summary has no cost summary.
    struct CostCase {
        int32_t start;
        bool estimating, extra, sequence, newPage;
    };
    for (const CostCase c : {CostCase{10, true, true, false, true}, CostCase{5, true, true, false, false},
                             CostCase{10, false, true, false, false}, CostCase{10, true, false, false, false},
                             CostCase{10, true, true, true, false}}) {
        TJobSummaryInput summary;
        summary.Estimating = c.estimating;
        summary.SequenceSummary = c.sequence;
        summary.Sequence = "A1";
        summary.Pieces[mtPlate] = 4;
        SummaryText text(c.start);
        text.Info().WantExtraSummaryInfo = c.extra;
        text.Print(summary);
        const std::string before = text.Text().substr(0, text.Text().find("***"));
        EXPECT_EQ(before.find(Code("NEWPAGE")) != std::string::npos, c.newPage)
            << c.start << c.estimating << c.extra << c.sequence;
    }
}

TEST(JobSummary, SequenceTitlesAndNotApplicableAreas) {
    // Trailing blanks of a sequence name are cut but inner ones are kept, and a name of blanks
    // alone selects a different title with its own indent.
    const std::pair<std::string, std::string> titles[] = {
        {"A1  ", std::string(43, ' ') + "*** SEQUENCE A1 SUMMARY ***"},
        {"    ", "                                  *** SUMMARY OF ITEMS WITH BLANK SEQUENCE ***"},
        {"B7 X", std::string(43, ' ') + "*** SEQUENCE B7 X SUMMARY ***"},
    };
    for (const auto &[sequence, title] : titles) {
        TJobSummaryInput summary;
        summary.SequenceSummary = true;
        summary.Sequence = sequence;
        summary.Pieces[mtRebar] = 5;
        summary.Pieces[mtShopBolt] = 100;
        summary.Pieces[mtMiscItem] = 2;
        SummaryText text;
        text.Print(summary);
        // The title must be the very first text, as nothing is printed ahead of it on an empty
        // page; the 2 takes in the CRLF.
        EXPECT_EQ(text.Text().substr(0, title.size() + 2), title + CRLF) << sequence;
        // Rebar, the last type with a surface, shows its areas.
        const std::string area = "        0 SQ. FT.  ";
        EXPECT_NE(text.Text().find("       5   REBAR        " + std::string("        0.00 LBS.  ") + area +
                                   area + area + CRLF),
                  std::string::npos);
        // Bolts and misc items have no surface area, so they show N/A instead of a zero that could
        // be read as a measured value.
        const std::string na = "          N/A    ";
        EXPECT_NE(text.Text().find("     100   BOLT         " + std::string("        0.00 LBS.  ") + na +
                                   "  " + na + "  " + na + "  " + CRLF),
                  std::string::npos);
        // The misc items form the last row, so their N/A cells carry the underline that the bolt
        // row lacks.
        EXPECT_NE(text.Text().find(U + "          N/A    " + X + "  " + U + "          N/A    " + X),
                  std::string::npos);
        EXPECT_NE(text.Text().find("JOB TOTAL:"), std::string::npos);
    }
}

TEST(JobSummary, EstimatingColumnsAndWholeNumberCosts) {
    // Both modes run on the same input. Whole numbers are rounded up, so 10.20 becomes 11, 2.5
    // hours become 3 and 1.004 hours become 2; otherwise values go to the nearest hundredth, and
    // 1.004 prints as 1.00.
    for (const bool whole : {false, true}) {
        TJobSummaryInput summary;
        summary.Estimating = true;
        summary.Pieces[mtW] = 3;
        summary.Cost[mtW] = 10.20;
        summary.ShopHours[mtW] = 2.5;
        summary.FieldHours[mtW] = 1.004;
        summary.Pieces[mtC] = 1;
        summary.Cost[mtC] = 5.556;
        SummaryText text;
        text.Options().SetSystemOption(kWholeNumberSummaryCosts, whole);
        text.Print(summary);
        const std::string row = "       3   W SHAPE     " + std::string(" ") + "        0.00 LBS.  " +
                                "        0 SQ. FT.  " + "        0 SQ. FT.  " + "        0 SQ. FT.  ";
        // The W row can be matched without underline codes because the C row follows it and is the
        // last.
        const std::string wRow = whole
                                     ? row + "        $11" + "  " + "           3" + "   " + "           2"
                                     : row + "      $10.20" + "  " + "        2.50" + "   " + "        1.00";
        EXPECT_NE(text.Text().find(wRow + CRLF), std::string::npos) << whole;
        EXPECT_NE(text.Text().find("      MATERIAL         SHOP           FIELD" + CRLF), std::string::npos);
        // Rounded in place, and the totals add the rounded values.
        EXPECT_EQ(summary.Cost[mtW], whole ? 11 : 10.20);
        // The second cost shows the order of the steps: 11 + 6 gives the total of 17, whereas
        // rounding the sum of 10.20 and 5.556 would give 16.
        EXPECT_EQ(summary.Cost[mtC], whole ? 6 : 5.56);
        const std::string totals =
            whole ? "        $17" + std::string("  ") + "           3" + "   " + "           2"
                  : "      $15.76" + std::string("  ") + "        2.50" + "   " + "        1.00";
        EXPECT_NE(text.Text().find(totals + CRLF), std::string::npos) << whole;
        // No cost summary without WantExtraSummaryInfo.
        EXPECT_EQ(text.Text().find("TOTAL JOB COST"), std::string::npos);
    }
}

TEST(CostSummary, CoatsCleaningElectrodesShippingAndLabour) {
    TJobSummaryInput summary;
    summary.Estimating = true;
    summary.Pieces[mtW] = 5;
    summary.Weight[mtW] = 2000;
    summary.Cost[mtW] = 1000;
    summary.ShopHours[mtW] = 10;
    summary.SteelAreas[mtW] = 1000;
    summary.SteelSum = 1000;
    summary.JobWeight = 2000;
    // A reference into the summary, so changing it after the first print also affects the second
    // one below.
    extended_estimating_record &v = summary.EstimatingValues;
    v.coats = 2;
    // Coats are numbered from 1. The fields are coverage per gallon, price per gallon, overspray
    // percentage, square feet sprayed per hour and a name. Here 1000 / 350 x 1.10 = 3.14, rounded
    // up to 4 gallons or $80, and 1000 / 200 = 5 hours at $30 make $150.
    v.coat_info[1] = {350, 20, 10, 200, ""};
    // 1000 / 400 = 2.5 makes 3 gallons, or $75, and 4 hours make $120. A name of blanks is treated
    // like an empty one: the heading shows no parentheses.
    v.coat_info[2] = {400, 25, 0, 250, " "};
    v.spraying_labor_cost = 30;
    v.prep_cost_per_sq_ft_steel = 0.10;
    v.prep_cost_per_sq_ft_aluminum = 0.50; // no aluminium: not printed
    v.welding_rod_metal = 1;
    // The index selects the electrode size and its weight per foot. Index 3 is 1/4": 10 ft x
    // 0.1890 lb x $2 = $3.78. Sizes without footage print no line.
    v.lineal_rod_feet[3] = 10;
    v.rod_cost[3] = 2;
    v.lineal_rod_feet[9] = 2; // the last size, 1"
    v.rod_cost[9] = 4;
    // The rate is per hundred pounds: 2000 lb are 20 units, or $100.
    v.shipping_cost_per_cwt = 5;
    v.shop_labor_cost = 40;
    v.field_labor_cost = 60;
    SummaryText text;
    text.Info().WantExtraSummaryInfo = true;
    text.Print(summary);
    // The final figure adds 1000 material, 155 coating, 270 spraying, 100 cleaning, 3.78 and 24.24
    // electrodes, 100 shipping and 400 shop labour. That makes 2053.02, rounded up to 2054. No
    // field hours were given, so the field rate of 60 adds nothing.
    const std::string expected =
        CRLF + CRLF + "COATING #1 INFORMATION:" + CRLF +
        "     GALLONS REQUIRED: 4 (ASSUMING 10.00% OVERSPRAY AND 350.00 SQ. FT. COVERAGE PER GALLON.)" +
        CRLF + "     MATERIAL COST AT $20.00 PER GALLON: $80.00." + CRLF +
        "     TIME TO APPLY COATING AT 200.00 SQ. FT. PER HOUR OVER 1000 SQ. FT. STEEL: 5.00 HOURS." + CRLF +
        "     SPRAYING LABOR COST AT $30.00 PER HOUR FOR 5.00 HOURS: $150.00." + CRLF + CRLF +
        "COATING #2 INFORMATION:" + CRLF +
        "     GALLONS REQUIRED: 3 (ASSUMING 0.00% OVERSPRAY AND 400.00 SQ. FT. COVERAGE PER GALLON.)" + CRLF +
        "     MATERIAL COST AT $25.00 PER GALLON: $75.00." + CRLF +
        "     TIME TO APPLY COATING AT 250.00 SQ. FT. PER HOUR OVER 1000 SQ. FT. STEEL: 4.00 HOURS." + CRLF +
        "     SPRAYING LABOR COST AT $30.00 PER HOUR FOR 4.00 HOURS: $120.00." + CRLF + CRLF + CRLF +
        "TOTAL COATING MATERIAL COST FOR ALL COATS: $155.00." + CRLF +
        "TOTAL SPRAYING LABOR COST FOR ALL COATS: $270.00." + CRLF +
        "TOTAL COMBINED COATING MATERIAL COST AND SPRAYING LABOR COST FOR ALL COATS: $425.00" + CRLF + CRLF +
        "CLEANING COSTS @ 0.10 PER SQ. FT. OVER 1000 SQ. FT. STEEL: $100.00." + CRLF + CRLF +
        "WELDING ELECTRODE SUMMARY:" + CRLF + CRLF +
        "10.00 FEET OF 1/4  \" ELECTRODE X 0.1890 LBS. PER FOOT = 1.89 LBS. X $2.00 PER LB. = $3.78" + CRLF +
        "2.00 FEET OF 1    \" ELECTRODE X 3.0300 LBS. PER FOOT = 6.06 LBS. X $4.00 PER LB. = $24.24" + CRLF +
        CRLF + "TOTAL SHIPPING COST TO JOB SITE @ $5.00 PER CWT: $100.00" + CRLF + CRLF +
        "10.00 SHOP HOURS @ $40.00 PER HOUR: $400.00." + CRLF + CRLF +
        "NO FIELD LABOR HOURS WERE SPECIFIED." + CRLF + CRLF +
        "TOTAL JOB COST INCLUDING MATERIALS AND LABOR: $2054 (ROUNDED UP TO NEXT DOLLAR)." + CRLF;
    EXPECT_EQ(text.After("JOB TOTAL:"), expected);

    // Aluminium electrodes are named in the heading.
    v.welding_rod_metal = 3;
    SummaryText aluminium;
    // Only the heading matters here, so the cost summary is printed without a job summary.
    aluminium.PrintCosts(summary);
    EXPECT_NE(aluminium.Text().find("WELDING ELECTRODE SUMMARY: (ELECTRODES ARE ASSUMED TO BE ALUMINUM)" + CRLF),
              std::string::npos);
}

// The 200-line page ends inside the cost summary, which starts with two blank lines: a coat's
// six lines go to a new page unless they end on the page, and so do the four lines of the
// coating totals.
TEST(CostSummary, CoatAndCoatingTotalsStayTogetherOnAPage) {
    TJobSummaryInput summary;
    // The coating figures need a surface to cover; the areas by type are not needed when the cost
    // summary is printed directly.
    summary.SteelSum = 100;
    summary.EstimatingValues.coats = 1;
    summary.EstimatingValues.coat_info[1] = {350, 20, 0, 100, ""};
    struct Case {
        int32_t start;
        const char *block;
        bool newPage;
    };
    const Case cases[] = {
        {193, "COATING #1", false},             // the coat on lines 195 to 200
        {194, "COATING #1", true},              // from line 196 it would not fit
        {188, "TOTAL COATING MATERIAL", false}, // the totals on lines 196 to 199
        {189, "TOTAL COATING MATERIAL", true},  // from line 197
    };
    for (const Case &c : cases) {
        SummaryText text(c.start);
        text.PrintCosts(summary);
        const std::string before = text.Text().substr(0, text.Text().find(c.block));
        EXPECT_EQ(before.find(Code("NEWPAGE")) != std::string::npos, c.newPage) << c.start << " " << c.block;
    }
}

TEST(CostSummary, NothingSpecifiedNamedCoatsAndWholeDollars) {
    // Prints a job summary with its cost summary and returns just the cost part. Stainless and
    // aluminium areas are always present, so their cleaning lines appear in each result.
    const auto print = [](double cost, double shippingRate, const extended_estimating_record &values) {
        TJobSummaryInput summary;
        summary.Estimating = true;
        summary.Pieces[mtW] = 1;
        summary.Cost[mtW] = cost;
        // 50 lb is half a hundredweight, so a shipping rate of 0.01 adds 0.005 to the job cost.
        summary.JobWeight = 50;
        summary.StainlessAreas[mtW] = 3;
        // Steel is given an area only when there are coats to put on it; otherwise a line about
        // steel cleaning would join the expected text.
        summary.SteelSum = values.coats > 0 ? 100 : 0;
        summary.StainlessSum = 3;
        summary.AluminumSum = 2;
        summary.EstimatingValues = values;
        // This must follow the assignment of the whole record, which would overwrite the rate.
        summary.EstimatingValues.shipping_cost_per_cwt = shippingRate;
        SummaryText text;
        text.Info().WantExtraSummaryInfo = true;
        text.Print(summary);
        return text.After("JOB TOTAL:");
    };
    const extended_estimating_record none;
    EXPECT_EQ(print(1234.00, 0, none),
              CRLF + CRLF + "NO PRIMER/PAINT COATS WERE SPECIFIED." + CRLF + CRLF +
                  "STAINLESS STEEL CLEANING/PREP COSTS ARE ALWAYS ASSUMED TO BE $0.00." + CRLF + CRLF +
                  "NO CLEANING/PREP COSTS WERE SPECIFIED FOR ALUMINUM." + CRLF + CRLF +
                  "NO SHIPPING COSTS TO JOB SITE WERE SPECIFIED." + CRLF + CRLF +
                  "NO SHOP LABOR HOURS WERE SPECIFIED." + CRLF + CRLF +
                  "NO FIELD LABOR HOURS WERE SPECIFIED." + CRLF + CRLF +
                  "TOTAL JOB COST INCLUDING MATERIALS AND LABOR: $1234 (ROUNDED UP TO NEXT DOLLAR)." + CRLF);
    // 1234.00 + 50 lb at $0.01 per CWT = 1234.005: an excess of 0.01 or less is dropped.
    EXPECT_NE(print(1234.00, 0.01, none).find("$1234 (ROUNDED UP TO NEXT DOLLAR)."), std::string::npos);
    // An excess of 0.02 is above the 0.01 allowance, so the next dollar is charged.
    EXPECT_NE(print(1234.02, 0, none).find("$1235 (ROUNDED UP TO NEXT DOLLAR)."), std::string::npos);

    extended_estimating_record named;
    named.coats = 1;
    named.coat_info[1] = {350, 20, 0, 0, "Primer"}; // a rate of 0 read from a file needs no hours
    const std::string text = print(0, 0, named);
    EXPECT_NE(text.find("COATING #1 (Primer) INFORMATION:" + CRLF), std::string::npos);
    // 100 / 350 is 0.29 gallon, and a started gallon is bought whole.
    EXPECT_NE(text.find("     GALLONS REQUIRED: 1 (ASSUMING"), std::string::npos);
    // Dividing 100 sq. ft. by the rate of 0 would not give a printable time, so the hours must
    // come out as zero.
    EXPECT_NE(text.find("PER HOUR OVER 100 SQ. FT. STEEL: 0.00 HOURS." + CRLF), std::string::npos);

    // Each amount must pass 0.001 for its line: 0.001 counts as none, 0.002 does not.
    struct Threshold {
        const char *what;
        // A plain function pointer, so the lambdas in the table cannot capture anything. The hours
        // come as separate references because PrintCostSummary takes them as arguments, not from
        // the summary.
        void (*set)(TJobSummaryInput &, double &shop, double &field, double value);
        const char *line; // printed only above 0.001
    };
    // Each entry raises one amount in an otherwise empty summary and names text that appears only
    // when that amount counts. An area without a cleaning rate still earns a line saying that no
    // costs were specified. The shipping line appears although the job weight is 0, so it is the
    // rate that is tested, not the resulting cost.
    const Threshold thresholds[] = {
        {"stainless area", [](TJobSummaryInput &s, double &, double &, double v) { s.StainlessSum = v; },
         "STAINLESS STEEL CLEANING/PREP"},
        {"shop hours", [](TJobSummaryInput &, double &shop, double &, double v) { shop = v; }, " SHOP HOURS @ $"},
        {"field hours", [](TJobSummaryInput &, double &, double &field, double v) { field = v; },
         " FIELD HOURS @ $"},
        {"steel area", [](TJobSummaryInput &s, double &, double &, double v) { s.SteelSum = v; }, "FOR STEEL."},
        {"steel cleaning rate",
         [](TJobSummaryInput &s, double &, double &, double v) {
             // The cleaning rate is considered only where there is steel to clean, so an area well
             // above the threshold is set along with it.
             s.SteelSum = 100;
             s.EstimatingValues.prep_cost_per_sq_ft_steel = v;
         },
         "CLEANING COSTS @ "},
        {"aluminium area", [](TJobSummaryInput &s, double &, double &, double v) { s.AluminumSum = v; },
         "FOR ALUMINUM."},
        {"shipping rate",
         [](TJobSummaryInput &s, double &, double &, double v) { s.EstimatingValues.shipping_cost_per_cwt = v; },
         "TOTAL SHIPPING COST TO JOB SITE @ $"},
    };
    for (const Threshold &t : thresholds)
        for (const auto &[value, printed] : {std::pair{0.001, false}, std::pair{0.002, true}}) {
            // A fresh summary and printer for each value keep one amount from affecting the next
            // check.
            TJobSummaryInput summary;
            double shop = 0, field = 0;
            t.set(summary, shop, field, value);
            SummaryText costs;
            TSummaryPrintout out = costs.Out();
            PrintCostSummary(summary, 0, shop, field, out);
            EXPECT_EQ(costs.Text().find(t.line) != std::string::npos, printed) << t.what << " " << value;
        }
}

} // namespace
} // namespace twk
