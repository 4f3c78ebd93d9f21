#pragma once
// What the unsorted-family and sorted-family report bodies share: the open job's settings
// they read before writing anything, and the line writer over the printout's work file and
// counters, which lets window events through after each line a body builds (so the
// dialog's Cancel reaches PrintoutCanceled while the body works).
//
// A body writes only the work file (PrintoutFile) through the writers of reports/Printout.h
// and never renders; it shows its own messages and returns 9 (canceled) or 10 (finished).
// User-interface thread only.
#include "core/JobItemFiles.h"
#include "core/PrintoutSettings.h"
#include "estimating/EstimatingValues.h"
#include "materials/PriceUnits.h"
#include "platform/EventPump.h"
#include "reports/CostSummaries.h"
#include "reports/Printout.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace twk {

inline constexpr char EmptyJobReportMessage[] =
    "Sorry...this job is empty; it does not yet contain any material items.  Thus, the report is not available.";

// The open job (job slot 1) as the bodies see it.
struct TListReportJob {
    std::string DataRoot;
    int FolderNumber = 0;
    int JobNumber = 0;
    bool Metric = false;     // lengths in millimetres
    bool InchesOnly = false; // lengths shown in inches
    TTypesPresent TypesPresent{};
    TPriceUnitArray PriceUnits{};
    extended_estimating_record EstimatingValues;
    // The job's lines as every reader of a whole job takes them (core/JobItemFiles.h), in
    // job order by Items.TypeSequence.
    TJobItems Items;
};

// Pieces and line values per material type 1..24 of one summary.
struct TListTypeTotals {
    IndexedArray<std::int32_t, 1, MaterialTypeCount> Pieces{};
    IndexedArray<double, 1, MaterialTypeCount> Weight{}, Cost{}, ShopHours{}, FieldHours{};
    // Types 1..23 into the summary's rows (main members have no row).
    void CopyTo(TJobSummaryInput &summary) const;
};

// Reads what a body needs before it opens the work file, its lines included (a missing or
// damaged item file is reported on prompt and taken as core/JobItemFiles.h says). False,
// with the message shown, when the job has no items left (EmptyJobReportMessage) or a file
// cannot be read (its own message); the body then ends canceled without a work file.
bool ReadListReportJob(const std::string &dataRoot, const TFolderAndJobCombo &slot, TListReportJob &job,
                       Prompt &prompt, TFileRetryPolicy &policy = ProgramFileRetryPolicy());

// The printout's lines, through the writers, onto its work file and counters.
class TReportLineWriter {
public:
    TReportLineWriter(TPrintout &printout, std::int32_t reportKind, TEventPump &events)
        : Printout(printout), Info(printout.CurrentPrintoutInfo), ReportKind(reportKind), Events(events) {}

    TPrintout &Printout;
    const TPrintoutInfo &Info;
    std::int32_t ReportKind;
    // Let through after each line a body builds.
    TEventPump &Events;

    void Text(std::string_view text);
    void Blanks(int count);
    void Integer(std::int32_t value, TFieldWidth width);
    void Real(double value, TFieldWidth width, int decimals);
    void Money(double value, TFieldWidth width, int decimals);
    void UnderlineOn();
    void UnderlineOff();
    void Color(std::int32_t color);
    // Ends the line and counts it.
    void EndLine();
    // An empty line, counted.
    void BlankLine();
    // A blank line unless the page is full or the body is at its first line.
    void BlankLineWithinPage();
    void CheckPageBreak(std::int32_t headingMode);
    void FinishPage();
    // FinishPage only when something stands on the page below its heading.
    void FinishStartedPage();
    bool PagePassed() const;
    bool AtFirstBodyLine() const;
    // The summary output over the same printout.
    TSummaryPrintout SummaryPrintout();
};

// One printout: the job read (canceled, without a work file, when it cannot be), the work
// file created in report or label mode with its counters reset, the pass run (a file
// error shows its message and cancels), the work file closed (errors ignored) and deleted
// when the printout was canceled. Returns 9 canceled or 10 finished.
std::int32_t RunListReportPass(TPrintout &printout, bool labels,
                               const std::function<void(TListReportJob &)> &pass);

} // namespace twk
