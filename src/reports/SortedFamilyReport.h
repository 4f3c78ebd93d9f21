#pragma once
// The body of the printouts made from the job's sorted index files: the sorted report, the
// sorted estimating report and the sorted labels.
//
// The material types are printed one after the other in type order, each type's items in
// the order of its index file (folded duplicates with their combined quantity). Items of
// one size and grade form a group that closes with a subtotal; the per-sequence summaries
// (when asked) and the job summary end the report. A body runs between BeginPrintout and
// FinishPrintout and writes only the work file. User-interface thread only.
#include "platform/EventPump.h"
#include "reports/Printout.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace twk {

inline constexpr std::int32_t SortedReportKind = 0;
inline constexpr std::int32_t SortedEstimatingKind = 1;
// The most sequences summarised one by one.
inline constexpr int MaxSummarizedSequences = 250;

inline constexpr char TooManySequencesMessage[] =
    "This job contains more sequences than can be individually summarized.  Internal memory limitations within "
    "the program impose this limit.  \r\nThe report will continue as normal, but the sequenced summaries that "
    "were requested will not be printed.";

// One entry of a type's index file: record Record (1-based) of the item file, printed with
// Quantity, or with its own quantity when Quantity is below 0.
struct TSortedOrderEntry {
    std::int32_t Record = 0;
    std::int32_t Quantity = -1;
};

// The index file's bytes (signed 16-bit little-endian words: k, or -k followed by the
// combined quantity) for an item file of recordCount records. A record outside
// 1..recordCount, or a folded entry without its quantity, is refused with the damaged-file
// error naming the file and the byte.
std::vector<TSortedOrderEntry> ParseSortedOrder(std::string_view bytes, const std::string &fileName,
                                                std::int32_t recordCount);

// Writes the printout (kind 0 sorted report, 1 sorted estimating report; labels with kind
// 0) into its work file, letting events through after each item line, and returns 10 when
// it finished or 9 when it was canceled (the work file is then deleted).
std::int32_t PrintSortedFamilyReport(TPrintout &printout, std::int32_t kind, bool labels, TEventPump &events);

} // namespace twk
