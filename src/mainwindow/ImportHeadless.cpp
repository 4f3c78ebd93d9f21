/*
 * Enters import lines into a job without a window, in two steps that leave the job unchanged: the
 * entry fields are filled from the current line, then checked. THeadlessImportHost runs both for a
 * line of a real import and, on error code 0, adds the item at the job's end and counts the
 * change. ImportFileHoldsItemLines runs the same two steps as a probe and inserts nothing.
 * ImportBytesWithoutWindow decodes, judges and then imports, in that order; a refusal in either of
 * the first two stages shows one error and leaves the job as it was.
 */
#include "mainwindow/ImportHeadless.h"

#include "core/MaterialItemHelpers.h"
#include "core/Strings2.h"
#include "mainwindow/EnterEditMaterialItemLayout.h"
#include "mainwindow/ListEditing.h"
#include "materials/EnterEditMaterialItemTransfer.h"
#include "materials/JobInMemory.h"
#include "platform/Prompt.h"

namespace twk {

// The fill and the checks both build their settings here from the same job and options, so a field
// filled for an inches job is also checked as one.
TEntryJobSettings OpenJobEntrySettings(const TOpenJob &openJob, const TSystemOptions &options) {
    TEntryJobSettings job;
    job.InchesJob = openJob.InchesOnlyJob;
    job.MetricJob = openJob.MetricJob;
    job.DefaultSequence = ToSequenceType(openJob.JobDefaultSequence);
    job.DefaultGradePrefix = openJob.JobDefaultGradePrefixes;
    job.DefaultGrade = openJob.JobDefaultGrades;
    job.DefaultGradeSuffix = openJob.JobDefaultGradeSuffixes;
    job.PriceUnit = openJob.PriceUnits;
    job.MiscTextInDescriptionColumn = options.MiscTextInDescriptionColumn;
    job.CustomAluminumIBeamSizes = options.CustomAluminumIBeamSizes;
    return job;
}

TMaterialItemEntryFields FillImportLineFields(const TOpenJob &openJob, const TSystemOptions &options,
                                              TImportState &run, const TMaterialItem &item,
                                              const std::string &watchedMark,
                                              const std::function<TSDS2MajorMarkCorrectionMode()> &askSDS2,
                                              Prompt &prompt) {
    const TEntryJobSettings job = OpenJobEntrySettings(openJob, options);
    TMaterialItemEntryFields fields;
    TListRow scratch;
    // The defaults of the new item go in first and the line's values over them, so a value the
    // line does not give, such as a grade, keeps its default. The scratch row is needed for the
    // call and is dropped afterwards.
    FillEntryFieldsFromItem(item, TEnterEditImportMode::ImportExternalItem, job, fields, scratch);
    TImportLineContext line;
    line.InchesJob = job.InchesJob;
    line.MetricJob = job.MetricJob;
    line.NormalMarkScheme = openJob.normal_mark_scheme;
    line.RedundantMajorPieceMarkToWatchFor = watchedMark;
    line.AskSDS2ImportOptions = askSDS2;
    PopulateImportLineFields(fields, item.MaterialType, run, line, prompt);
    return fields;
}

TEntryOkOutcome CheckImportLineFields(const TOpenJob &openJob, const TSystemOptions &options,
                                      const TImportState &run, TMaterialItemEntryFields fields,
                                      const TMaterialItem &item, const std::string &watchedMark,
                                      int32_t watchedQuantity) {
    // The context points at the job's shipped marks and quantities instead of copying them, so the
    // job has to stay in place and unchanged until the check returns.
    TEntryOkContext context;
    context.MaterialType = item.MaterialType;
    context.UsageMode = TEnterEditImportMode::ImportExternalItem;
    context.MarkBeforeEditing = item.PieceMark;
    context.ShippedMarkCount = openJob.ShippedMarkCount;
    context.ShippedMarks = &openJob.ShippedMarks;
    context.ShippedQuantities = &openJob.ShippedQuantities;
    context.NormalMarkScheme = openJob.normal_mark_scheme;
    context.RedundantMajorPieceMarkToWatchFor = watchedMark;
    context.RedundantMajorMarkQuantityToWatchFor = watchedQuantity;
    // The mode is taken from the run as the fill left it. If filling this line has just asked the
    // SDS/2 question, the check already works with that answer.
    context.SDS2MajorMarkCorrectionMode = run.SDS2MajorMarkCorrectionMode;
    return CheckMaterialItemEntry(fields, OpenJobEntrySettings(openJob, options), context);
}

TEntryOkOutcome EnterImportLineWithoutWindow(const TOpenJob &openJob, const TSystemOptions &options,
                                             TImportState &run, const TMaterialItem &item,
                                             const std::string &watchedMark, int32_t watchedQuantity,
                                             const std::function<TSDS2MajorMarkCorrectionMode()> &askSDS2,
                                             Prompt &prompt) {
    // The fill has to come first: it may store an assembly-mark or SDS/2 answer in the run, and
    // the check reads the SDS/2 mode from there.
    const TMaterialItemEntryFields fields =
        FillImportLineFields(openJob, options, run, item, watchedMark, askSDS2, prompt);
    return CheckImportLineFields(openJob, options, run, fields, item, watchedMark, watchedQuantity);
}

bool THeadlessImportHost::AskUserWhetherToAbortKISSImport(const std::string &line) {
    // The twk:: prefix is required, since the member of the same name hides the free function. The
    // callback ignores the warning's text and answers with the preset choice, without asking to
    // hide later warnings.
    return twk::AskUserWhetherToAbortKISSImport(line, Settings, [this](const std::string &, bool &hide) {
        hide = false;
        return CancelKISSImport;
    });
}

int32_t THeadlessImportHost::EnterImportedItem(TImportState &run, const TMaterialItem &item,
                                               const std::string &watchedMark, int32_t watchedQuantity,
                                               TMaterialItem &accepted) {
    const TEntryOkOutcome outcome = EnterImportLineWithoutWindow(
        job_, SystemOptions, run, item, watchedMark, watchedQuantity,
        [this] {
            ++SDS2DialogsShown;
            return SDS2Choice;
        },
        UserPrompt());
    // A refused line returns before anything is inserted, so the job, its change count and
    // accepted keep their values.
    if (outcome.ErrorCode != 0)
        return outcome.ErrorCode;
    InsertItemIntoJobArray(job_, job_.JobItemCount, outcome.Item);
    ++job_.JobChangeCount;
    // The index is worked out after the insertion. With 7 items before it, the new one has index
    // 7, the count is 8, and 8 - 2 = 6 is the line just above. That line is looked at again before
    // it is noted, and it is not deleted here, so the indexes noted earlier stay valid.
    if (outcome.MarkPreviousItemForDeletion &&
        IsWatchedMainMemberLine(job_, job_.JobItemCount - 2, watchedMark, watchedQuantity))
        run.AddMainMemberToDelete(job_.JobItemCount - 2);
    accepted = outcome.Item;
    return 0;
}

void THeadlessImportHost::HandleBadItem(bool placeholderEnabled, bool &placeholderChecked, bool &cancelImport) {
    ++BadItemDialogsShown;
    // With the check box disabled, the caller's value is left as it came in.
    if (placeholderEnabled)
        placeholderChecked = AddPlaceholders;
    cancelImport = CancelAtFirstBadItem;
}

bool THeadlessImportHost::InsertPlaceholderItem(const TMaterialItem &placeholder) {
    // A placeholder counts against the job's limits like a real item. When a limit stops it, the
    // job stays unchanged and false tells the caller that nothing was added.
    if (CheckLimitsBeforeAddingNewItem(job_, placeholder, UserPrompt()) != TLimitsError::NoLimitsError)
        return false;
    InsertItemIntoJobArray(job_, job_.JobItemCount, placeholder);
    ++job_.JobChangeCount;
    return true;
}

void THeadlessImportHost::DeleteSDS2MainMembers(std::vector<int> &indexes) {
    // The size is added before the list is handed to the deletion, so the change count does not
    // depend on what that call leaves in the list.
    job_.JobChangeCount += static_cast<int>(indexes.size());
    DeleteItemsFromJobArray(job_, indexes);
}

bool THeadlessImportHost::GoOnAfterBadLines(const std::string &) {
    ++BadLineQuestions;
    return GoOnAfterManyBadLines;
}

void THeadlessImportHost::ShowInformation(const std::string &text) {
    Summaries.push_back(text);
}

void THeadlessImportHost::ShowErrorSummary(const std::string &summary, const std::string &) {
    Summaries.push_back(summary);
}

bool ImportFileHoldsItemLines(const std::vector<std::string> &lines, const TImportState &run,
                              const TOpenJob &openJob, const TSystemOptions &options) {
    ScriptedPrompt silent;
    // The lambda works on the probe state it is given and on a fresh item, and holds the job as
    // const. The empty watched mark keeps the SDS/2 branch of the piece mark from running, and the
    // silent prompt stands in for the user's.
    const auto accepts = [&](TImportState &probe, int32_t materialType) {
        TMaterialItem item;
        item.MaterialType = materialType;
        InitNewMaterialItem(item, ToSequenceType(openJob.JobDefaultSequence), openJob.JobDefaultGradePrefixes,
                            openJob.JobDefaultGrades, openJob.JobDefaultGradeSuffixes, openJob.PriceUnits);
        const TEntryOkOutcome outcome = EnterImportLineWithoutWindow(
            openJob, options, probe, item, "", 0, [] { return TSDS2MajorMarkCorrectionMode::NotYetDecided; },
            silent);
        return outcome.ErrorCode == 0;
    };
    return JudgeImportFileLines(lines, run, accepts).Importable();
}

TImportOutcome ImportBytesWithoutWindow(const std::string &fileName, std::string_view bytes,
                                        TImportState &run, THeadlessImportHost &host) {
    TImportFileText file = DecodeImportFile(fileName, bytes);
    if (!file.Refusal.empty()) {
        host.UserPrompt().ShowError(file.Refusal);
        TImportOutcome refused;
        refused.Failure = file.Refusal;
        return refused;
    }
    if (!ImportFileHoldsItemLines(file.Lines, run, host.OpenJob(), host.SystemOptions)) {
        TImportOutcome refused;
        refused.Failure = ImportFileHasNoItemLinesMessage(fileName);
        host.UserPrompt().ShowError(refused.Failure);
        return refused;
    }
    // The lines are moved, not copied, which is possible because the judging above was their last
    // other reader.
    return ImportFileLinesOneAtATime(fileName, std::move(file.Lines), run, host);
}

} // namespace twk
