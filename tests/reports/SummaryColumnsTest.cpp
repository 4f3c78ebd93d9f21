// The last material type with a surface area (rebar, 21) in the area totals and in the
// summary's three area columns, beside the first type without one (bolts, 22).
#include "reports/CostSummaries.h"

#include "PseudoCodeText.h"
#include "core/Globals.h"

#include <gtest/gtest.h>

#include <string>

namespace twk {
namespace {

using test::CRLF;
using test::U;
using test::X;

TEST(SummaryColumns, RebarAreasGoToTheirMetalClass) {
    constexpr double Pi = 3.1415926536;
    struct Case {
        int32_t type, quantity, desc1, length, grade;
        double steel, stainless, aluminum; // the entry of the type in each class
    };
    const Case cases[] = {
        // 24 bars #4 (1/2 in) of 10 ft: 24 x 10 x 8/192 x pi = 10 pi.
        {mtRebar, 24, 8, 1920, 60, 10 * Pi, 0, 0},
        {mtRebar, 24, 8, 1920, 304, 0, 10 * Pi, 0},
        {mtRebar, 24, 8, 1920, 6061, 0, 0, 10 * Pi},
        // 3 bars #9 of 4 ft, the true diameter 1.128 in: 3 x 4 x 1.128/12 x pi.
        {mtRebar, 3, 18, 768, 60, 1.128 * Pi, 0, 0},
        // Bolts have no surface.
        {mtShopBolt, 100, 12, 64, 36, 0, 0, 0},
    };
    for (const Case &c : cases) {
        TMaterialAreaTotals steel, aluminum, stainless;
        ClearMaterialTotals(steel, aluminum, stainless);
        double total = 0;
        AddItemToMaterialTotals(c.type, c.quantity, c.desc1, 0, 0, c.length, c.grade, false, total, steel,
                                aluminum, stainless, false);
        EXPECT_NEAR(steel[mtRebar], c.steel, 1e-6) << c.grade;
        EXPECT_NEAR(stainless[mtRebar], c.stainless, 1e-6) << c.grade;
        EXPECT_NEAR(aluminum[mtRebar], c.aluminum, 1e-6) << c.grade;
        EXPECT_NEAR(total, c.steel + c.stainless + c.aluminum, 1e-6) << c.grade;
    }
}

// The rebar row prints its three areas whether or not it is the last (underlined) row.
TEST(SummaryColumns, RebarRowShowsItsAreasAndBoltsShowNotApplicable) {
    for (const bool boltsToo : {false, true}) {
        TJobSummaryInput summary;
        summary.Pieces[mtRebar] = 24;
        summary.Weight[mtRebar] = 160.32;
        summary.SteelAreas[mtRebar] = 32;
        summary.StainlessAreas[mtRebar] = 5;
        summary.AluminumAreas[mtRebar] = 7;
        summary.SteelSum = 32;
        summary.StainlessSum = 5;
        summary.AluminumSum = 7;
        summary.JobWeight = 160.32;
        if (boltsToo)
            summary.Pieces[mtShopBolt] = 100;
        TPrintoutInfo info;
        info.LinesPerPage = 200;
        TMemoryPrintoutSink sink;
        int32_t line = 5, page = 1, items = 0, firstBodyLine = 5;
        bool canceled = false;
        const TSystemOptions options;
        const std::string shipTime;
        const std::string jobName;
        TSummaryPrintout out{info, sink,     line,    page,     items,  firstBodyLine,
                             1,    canceled, options, shipTime, jobName};
        PrintJobSummary(summary, out);

        // Pieces in 8, the name in 12, the weight in 12, each area in 9.
        const std::string plainRebar = std::string("      24") + "   " + "REBAR       " + " " + "      160.32 LBS." +
                                       "  " + "       32 SQ. FT." + "  " + "        5 SQ. FT." + "  " +
                                       "        7 SQ. FT." + "  " + CRLF;
        const std::string underlinedRebar = U + "      24" + X + "   " + U + "REBAR       " + X + " " + U +
                                            "      160.32 LBS." + X + "  " + U + "       32 SQ. FT." + X + "  " + U +
                                            "        5 SQ. FT." + X + "  " + U + "        7 SQ. FT." + X + "  " +
                                            CRLF;
        const std::string na = U + "          N/A    " + X + "  ";
        const std::string underlinedBolts = U + "     100" + X + "   " + U + "BOLT        " + X + " " + U +
                                            "        0.00 LBS." + X + "  " + na + na + na + CRLF;
        const std::string total = "             " + U + "JOB TOTAL:" + X + " " + "      160.32 LBS.  " +
                                  "       32 SQ. FT.  " + "        5 SQ. FT.  " + "        7 SQ. FT.  " + CRLF;
        const std::string rows = boltsToo ? plainRebar + underlinedBolts : underlinedRebar;
        EXPECT_NE(sink.Text.find(CRLF + CRLF + rows + total), std::string::npos) << sink.Text;
    }
}

} // namespace
} // namespace twk
