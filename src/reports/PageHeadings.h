#pragma once
// Report page headings: the title block (company, report title, page, job, contract,
// project, date and remarks between rows of asterisks, in double width), the shipping
// ticket's own first-page heading, and the three column-heading lines of each report kind.
//
// Report kinds: 0 plate-nesting item list (no title), 1 unsorted, 2 sorted, 3 nested,
// 4 shipping list, 5 sorted estimating, 6 unsorted and shipping estimating, 7 shipping
// ticket, 8 master shipper, 9 master shipper estimating, 10 alphabetical master shipper,
// 11 shipping status, 12 shortage. Heading modes: 1 title block and column headings,
// 2 title block only, 3 an empty line and the column headings (the page's counts stay).
//
// The text file and the preview cannot print double width, so every double-width line
// carries IGNRIFPRINT filler (asterisks or blanks, N - D of them) that makes it as wide as
// a normal line there; the printer and PDF renderers skip it. Every line written adds one
// to the line number. User-interface thread only.
#include "reports/Printout.h"

#include <cstdint>
#include <string>

namespace twk {

// The 15-character title of a report kind; empty for kind 0 and unknown kinds.
std::string ReportKindTitle(std::int32_t reportKind);

// Writes the heading of the page and sets the first body line to the line reached. Modes 1
// and 2 start the page: page item count 0, line 1. Kind 7 on page 1 gets the shipping-ticket
// heading; later ticket pages the title block with the ticket remarks. The company block and
// the ticket switches come from the installation's options; shipTimeText is the ticket's
// time of day (empty: none).
void StartReportPage(TPrintoutSink &file, std::int32_t &line, std::int32_t &page, std::int32_t &pageItemCount,
                     const TPrintoutInfo &info, std::int32_t &firstBodyLine, std::int32_t reportKind,
                     std::int32_t headingMode, const TSystemOptions &options, const std::string &shipTimeText,
                     const std::string &jobName, const TPseudoPrinterControlCodes &codes, bool &canceled);

// The three column-heading lines of the kind (the second underlined); line plus 3.
void WriteColumnHeadings(TPrintoutSink &file, std::int32_t &line, std::int32_t reportKind, bool &canceled);
// An empty line, then the column headings; line plus 4.
void WriteContinuationColumnHeadings(TPrintoutSink &file, std::int32_t &line, std::int32_t reportKind,
                                     bool &canceled);
// 45 - (length div 2) blanks (none when not positive), the text and a line end; line plus 1.
void WriteCenteredLine(TPrintoutSink &file, std::int32_t &line, const std::string &text, bool &canceled);
// n blanks; none when n is not positive.
void WriteSpaces(TPrintoutSink &file, std::int32_t n, bool &canceled);
// N - D asterisks: the filler of the double-width star rows.
std::string BuildStarPadding(const TPrintoutInfo &info);

} // namespace twk
