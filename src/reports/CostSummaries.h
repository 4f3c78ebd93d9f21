#pragma once
// The pieces that close the list printouts: the surface-area totals by material type and
// metal class, the job or sequence summary table, and, for the estimating printouts with
// the extended estimating summary, the cost summary that prices the job's areas, weights
// and hours with the job's extended estimating values.
//
// A body keeps one set of area totals per summary (the job's, and in the sorted family one
// per sequence) with a running area total beside it, adds every item line to it
// (AddItemToMaterialTotals), rounds it (SumMaterialTotals) and hands it with its per-type
// counts to PrintJobSummary. The summaries write through the printout writers of
// reports/Printout.h and count their own lines; they show no message (write errors and
// the user's cancel are the writers' business). User-interface thread only.
#include "core/PrintoutSettings.h"
#include "estimating/EstimatingValues.h"
#include "materials/MaterialAreaTotals.h"
#include "reports/Printout.h"

#include <cstdint>
#include <string>

namespace twk {

// Per material type 1..23 (main members have no row and no share in the totals).
using TSummaryTypeCounts = IndexedArray<int32_t, 1, 23>;
using TSummaryTypeValues = IndexedArray<double, 1, 23>;

// What one summary prints.
struct TJobSummaryInput {
    bool SequenceSummary = false; // a sequence's summary, else the job's
    std::string Sequence;         // the sequence (4 characters) of a sequence summary
    TSummaryTypeCounts Pieces{};
    TSummaryTypeValues Weight{}; // pounds
    // Estimating printouts only; rounded in place by PrintJobSummary.
    TSummaryTypeValues Cost{};
    TSummaryTypeValues ShopHours{};
    TSummaryTypeValues FieldHours{};
    double JobWeight = 0;
    // As SumMaterialTotals left them.
    TMaterialAreaTotals SteelAreas{};
    TMaterialAreaTotals AluminumAreas{};
    TMaterialAreaTotals StainlessAreas{};
    double SteelSum = 0;
    double AluminumSum = 0;
    double StainlessSum = 0;
    bool Shipping = false;   // the shipping printouts
    bool Estimating = false; // the estimating printouts: cost and hours columns
    extended_estimating_record EstimatingValues;
};

// The printout under way: its settings, work file, counters, report kind and cancel flag.
struct TSummaryPrintout {
    const TPrintoutInfo &Info;
    TPrintoutSink &File;
    int32_t &Line;
    int32_t &Page;
    int32_t &PageItemCount;
    int32_t &FirstBodyLine;
    int32_t ReportKind;
    bool &Canceled;
    // The printout's installation options, ticket time of day and job name.
    const TSystemOptions &Options;
    const std::string &ShipTimeText;
    const std::string &JobName;
};

// The summary table: title, headings, one row per type 1..23 with pieces (the last one
// underlined) and the "JOB TOTAL:" line, starting a new page when it would not fit. An
// estimating job summary with WantExtraSummaryInfo goes on to PrintCostSummary. With the
// Options.Ini switch WholeNumberSummaryCosts, costs and hours are rounded up to whole
// numbers and costs print as whole dollars.
void PrintJobSummary(TJobSummaryInput &summary, TSummaryPrintout &out);

// The coatings, cleaning, electrodes, shipping and labour priced by the summary's
// estimating values, and the total job cost in whole dollars. The totals are those of the
// summary's table.
void PrintCostSummary(const TJobSummaryInput &summary, double costTotal, double shopHourTotal,
                      double fieldHourTotal, TSummaryPrintout &out);

} // namespace twk
