/*
 * Carries a list report from the open job to a closed work file. RunListReportPass drives it: the
 * job is read into a TListReportJob, the work file is opened and its counters reset, and the
 * caller's pass then writes the body, with TReportLineWriter putting texts, numbers and page
 * breaks on that file. The output calls all share the printout's PrintoutCanceled flag, which
 * decides at the end whether the work file stays (10) or is deleted (9).
 */
#include "reports/ListReportBodies.h"

#include "core/Files.h"
#include "core/Jobs.h"
#include "materials/ItemCost.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "reports/PageHeadings.h"
#include "reports/PseudoCodes.h"

#include <filesystem>
#include <system_error>

namespace twk {

// Overwrites rows 1 to 23 of the summary rather than adding to them, so the totals must be
// complete before the call; type 24 stays behind in these totals.
void TListTypeTotals::CopyTo(TJobSummaryInput &summary) const {
    for (int type = 1; type <= 23; ++type) {
        summary.Pieces[type] = Pieces[type];
        summary.Weight[type] = Weight[type];
        summary.Cost[type] = Cost[type];
        summary.ShopHours[type] = ShopHours[type];
        summary.FieldHours[type] = FieldHours[type];
    }
}

bool ReadListReportJob(const std::string &dataRoot, const TFolderAndJobCombo &slot, TListReportJob &job,
                       Prompt &prompt, TFileRetryPolicy &policy) {
    job.DataRoot = dataRoot;
    job.FolderNumber = slot.Folder.Index;
    job.JobNumber = slot.Job.Index;
    try {
        const std::string listed = ReadCheckedTypeSequence(dataRoot, job.FolderNumber, job.JobNumber);
        if (listed.empty()) {
            prompt.ShowError(EmptyJobReportMessage);
            return false;
        }
        job.Items = ReadJobItemsOfSequence(dataRoot, job.FolderNumber, job.JobNumber, listed, prompt, policy);
        if (job.Items.TypeSequence.empty()) {
            prompt.ShowError(EmptyJobReportMessage);
            return false;
        }
        ReadEstimatingDefaults(dataRoot, job.PriceUnits, prompt);
        ReadExtendedEstimatingValues(dataRoot, job.FolderNumber, job.JobNumber, job.EstimatingValues);
        char dimensionSystem = 'E';
        ReadTypesFile(dataRoot, job.FolderNumber, job.JobNumber, dimensionSystem, job.TypesPresent);
        job.Metric = dimensionSystem == 'M';
        job.InchesOnly = dimensionSystem == 'I';
    } catch (const TwkError &error) {
        prompt.ShowError(error.what());
        return false;
    }
    return true;
}

void TReportLineWriter::Text(std::string_view text) {
    WritePrintoutText(Printout.PrintoutFile, text, Printout.PrintoutCanceled);
}

void TReportLineWriter::Blanks(int count) {
    // A negative count cast to size_t would become a huge length and make the string constructor
    // throw, so zero or less writes nothing.
    if (count > 0)
        Text(std::string(static_cast<std::size_t>(count), ' '));
}

void TReportLineWriter::Integer(std::int32_t value, TFieldWidth width) {
    WritePrintoutInteger(Printout.PrintoutFile, value, width, Printout.PrintoutCanceled);
}

void TReportLineWriter::Real(double value, TFieldWidth width, int decimals) {
    WritePrintoutReal(Printout.PrintoutFile, value, width, decimals, Printout.PrintoutCanceled);
}

void TReportLineWriter::Money(double value, TFieldWidth width, int decimals) {
    WritePrintoutMoney(Printout.PrintoutFile, value, width, decimals, Printout.PrintoutCanceled);
}

void TReportLineWriter::UnderlineOn() {
    Text(PseudoCodes.StartUnderline);
}

void TReportLineWriter::UnderlineOff() {
    Text(PseudoCodes.StopUnderline);
}

void TReportLineWriter::Color(std::int32_t color) {
    WriteColorCode(Printout.PrintoutFile, color, Printout.PrintoutCanceled);
}

// Text and the number writers leave PrintoutLine alone, so each body line has to end here;
// otherwise the page tests would count too few lines.
void TReportLineWriter::EndLine() {
    WritePrintoutNewLine(Printout.PrintoutFile, Printout.PrintoutCanceled);
    ++Printout.PrintoutLine;
}

void TReportLineWriter::BlankLine() {
    EndLine();
}

void TReportLineWriter::BlankLineWithinPage() {
    if (!PagePassed() && !AtFirstBodyLine())
        EndLine();
}

// The twk:: prefix is needed: inside the class the bare name finds this one-argument member, which
// hides the free function.
void TReportLineWriter::CheckPageBreak(std::int32_t headingMode) {
    twk::CheckPageBreak(Info, Printout.PrintoutFile, Printout.PrintoutLine, Printout.PrintoutPage,
                        Printout.PageItemCount, Printout.FirstBodyLine, ReportKind, headingMode,
                        Printout.SystemOptions, Printout.ShipTimeText, Printout.Job.Job.Name, PseudoCodes,
                        Printout.PrintoutCanceled);
}

void TReportLineWriter::FinishPage() {
    twk::FinishPage(Info, Printout.PrintoutFile, Printout.PrintoutLine, Printout.PrintoutPage,
                    Printout.PrintoutCanceled);
}

// With FirstBodyLine 6, a counter at 6 means that nothing stands below the heading yet and the
// page is left alone; at 7 it is finished. A counter still at 1 does nothing either.
void TReportLineWriter::FinishStartedPage() {
    if (Printout.PrintoutLine > 1 && !AtFirstBodyLine())
        FinishPage();
}

bool TReportLineWriter::PagePassed() const {
    return Printout.PrintoutLine > Info.LinesPerPage;
}

bool TReportLineWriter::AtFirstBodyLine() const {
    return Printout.PrintoutLine == Printout.FirstBodyLine;
}

TSummaryPrintout TReportLineWriter::SummaryPrintout() {
    return TSummaryPrintout{Info,
                            Printout.PrintoutFile,
                            Printout.PrintoutLine,
                            Printout.PrintoutPage,
                            Printout.PageItemCount,
                            Printout.FirstBodyLine,
                            ReportKind,
                            Printout.PrintoutCanceled,
                            Printout.SystemOptions,
                            Printout.ShipTimeText,
                            Printout.Job.Job.Name};
}

std::int32_t RunListReportPass(TPrintout &printout, bool labels,
                               const std::function<void(TListReportJob &)> &pass) {
    TListReportJob job;
    // Reading comes first so that a failure can return at once, with no work file yet to close or
    // delete.
    if (!ReadListReportJob(printout.DataRoot, printout.Job, job, printout.UserPrompt)) {
        printout.PrintoutCanceled = true;
        return 9;
    }
    OpenPrintoutFile(PrintDataFileName(printout.Job, printout.SessionTag), labels, printout.PrintoutFile,
                     printout.CurrentPrintoutInfo, printout.TextOnlyPrinter, printout.PrintoutCanceled);
    ResetPrintoutCounters(printout.PrintoutPage, printout.PrintoutLine, printout.FirstBodyLine);
    printout.PageItemCount = 0;
    try {
        pass(job);
    } catch (const TwkError &error) {
        // A file error takes the same way out as a cancel: the flag is set, the file closed and
        // deleted, and 9 returned.
        printout.PrintoutCanceled = true;
        printout.UserPrompt.ShowError(error.what());
    }
    // Taken before Close, so the deletion below does not depend on what the object reports once
    // closed.
    const std::string name = printout.PrintoutFile.Name();
    try {
        printout.PrintoutFile.Close(printout.PrintoutCanceled);
    } catch (const TwkError &) {
        // The printout is over either way; a failed close leaves nothing to render.
    }
    if (!printout.PrintoutCanceled)
        return 10;
    // The error_code overload reports a failed deletion instead of throwing, so the result is 9
    // even when the file cannot be removed.
    std::error_code ignored;
    if (!name.empty())
        std::filesystem::remove(name, ignored);
    return 9;
}

} // namespace twk
