/*
 * Merges the lines of a second job into the open job, one or more times over. MergeJob leads the
 * work: it asks what is to become of the shipping histories, reads both jobs into memory, tests
 * the line limits and the shipped piece marks, and only then lets AppendJobToOpenJob write. A
 * limit or duplicate result prevents the writing and selects the message shown at the end. The
 * changes to the open job go through one transaction, and the other job's files are only read.
 */
#include "core/JobMerge.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobCommit.h"
#include "core/JobFileSets.h"
#include "core/JobItemFiles.h"
#include "core/Jobs.h"
#include "core/ShippingHistory.h"
#include "core/Strings2.h"
#include "platform/Prompt.h"

#include <algorithm>

namespace twk {

namespace {

// Shared by the two questions asked when the open job has a history. MergeJob takes Yes to mean
// keep, so the wording and that test have to change together.
const char kKeepHistoryByDefault[] =
    "By default, the currently-open job will keep its original Production-Control "
    "history after the other job has been merged into it.";
const char kAcceptKeepOrDiscard[] =
    "Do you want to accept this behavior?  Click Yes to accept it, or click No in order to discard the "
    "currently-open job's Production-Control history after the merge is complete.";

// Appends the lines of one type of a merged job: the records as they are in a file read
// whole, or written anew from the lines read when the file was damaged.
void AppendTypeRecords(const std::string &sourceName, int materialType, const TJobTypeItems &lines,
                       TRecordFile &target) {
    // A type that was left out has no items, so its file, which may be missing or impossible to
    // open, is not touched here.
    if (lines.Items.empty())
        return;
    if (lines.Damaged) {
        // The placeholder items are written as records too, so the number of records still agrees
        // with the count and the type sequence.
        for (const TMaterialItem &item : lines.Items)
            WriteUnsortedItemRecord(target, materialType, item);
        return;
    }
    TRecordFile source(sourceName);
    SafeResetTypedFile(source, 1, kOpenReadShared);
    try {
        // The records lie between the two-byte count and RecordsEnd: with RecordsEnd at 502, the
        // 500 bytes from offset 2 are copied. Anything after the listed records is not carried
        // over.
        std::string bytes(static_cast<std::size_t>(lines.RecordsEnd - 2), '\0');
        SafeSeek(source, 2);
        SafeBlockRead(source, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        SafeCloseUntypedFile(source);
        SafeBlockWrite(target, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    } catch (...) {
        CloseFileQuietly(source);
        throw;
    }
}

} // namespace

std::string BothHistoriesQuestion() {
    // Yes keeps the open job's history. No leaves the merged job with none, since the other job's
    // history is copied only after OnlyOtherHistoryQuestion.
    return std::string("Both the currently-open job and the one to be merged into it have Production-Control "
                       "histories associated with them.") +
           DoubleLineBreak + "Please be aware that it is not possible to combine these histories." +
           DoubleLineBreak + kKeepHistoryByDefault + DoubleLineBreak + kAcceptKeepOrDiscard;
}

std::string OnlyOtherHistoryQuestion() {
    return std::string(
               "The currently-open job does not have a Production-Control history associated with it, "
               "but the job that is to be merged into it does possess such a history.") +
           DoubleLineBreak +
           "By default, the currently-open job will inherit the Production-Control history of the job that "
           "is "
           "merged into it." +
           DoubleLineBreak +
           "Do you want to accept this behavior?  Click Yes to accept it, or click No if you would you "
           "prefer "
           "that the currently-open job continues to have no Production-Control history after the merge.";
}

std::string OnlyOpenHistoryQuestion() {
    return std::string("The currently-open job has a Production-Control history associated with it, but the "
                       "job that is be to merged into it does not.") +
           DoubleLineBreak + kKeepHistoryByDefault + DoubleLineBreak + kAcceptKeepOrDiscard;
}

TMergeSide ReadMergeSide(const std::string &dataRoot, const TFolderAndJobCombo &job, Prompt &report,
                         TFileRetryPolicy &policy) {
    // Both sides are read completely before anything is written. Missing or damaged item files are
    // reported during this read, so the user sees those messages before the merge result.
    TMergeSide side;
    ReadTypesFile(dataRoot, job.Folder.Index, job.Job.Index, side.DimensionSystem, side.Types);
    side.Items = ReadJobItems(dataRoot, job.Folder.Index, job.Job.Index, report, policy);
    return side;
}

TMaterialLineCount JobLineCounts(const TJobItems &items) {
    TMaterialLineCount counts;
    counts.Fill(0);
    // Placeholder items count like any other line, because they are written to the merged file as
    // well.
    for (int t = 1; t <= MaterialTypeCount; ++t)
        counts[t] = items.Lines(t);
    return counts;
}

int CheckMergeLimits(int times, const TMaterialLineCount &openCounts, const TMaterialLineCount &otherCounts) {
    std::int64_t jobTotal = 0;
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        // With 10 open lines, 5 in the other job and 3 merges, the type comes to 10 + 3 * 5 = 25.
        // The 64-bit product cannot overflow however large the number of merges is.
        const std::int64_t typeTotal = openCounts[t] + std::int64_t(times) * otherCounts[t];
        jobTotal += typeTotal;
        // The running job total is tested before the type total, so a type that breaks both limits
        // at once is reported as the job limit.
        if (jobTotal > MaxMaterialItems)
            return MergeJobLimitExceeded;
        if (typeTotal > MaxItemsPerMaterialType)
            return MergeTypeLimitExceeded;
    }
    return MergeDone;
}

int FindDuplicateShippedMarks(const std::string &dataRoot, const TFolderAndJobCombo &open,
                              const TFolderAndJobCombo &other, bool keep, bool inherit,
                              const TJobItems &openItems, const TJobItems &otherItems,
                              TShippingMarkList &marks, int &numDupeMarks, TDupeMarkList &dupeMarks) {
    (void)inherit; // without keep, the other job's history is the one compared against
    // The history that will survive is compared with the lines coming from the other side: a kept
    // history with the other job's lines, an inherited one with the open job's lines. A job's own
    // lines are not compared with its own history.
    const TFolderAndJobCombo &historyJob = keep ? open : other;
    const TJobItems &lines = keep ? otherItems : openItems;
    int markCount = 0;
    ReadShippedMarkList(dataRoot, historyJob, markCount, marks);
    numDupeMarks = 0;
    dupeMarks.clear();
    int result = MergeDone;
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        for (const TMaterialItem &item : lines.Types[std::size_t(t)].Items) {
            int index = 0;
            bool found = false;
            FindStringInList(markCount, marks, item.PieceMark, index, found);
            if (!found)
                continue;
            result = MergeDuplicateShippedMarks;
            // The list holds positions in marks, not the marks themselves. A mark found on several
            // lines is entered once, and marks beyond MaxDupeMarksListed are not entered, though
            // the result still reports duplicates.
            if (std::find(dupeMarks.begin(), dupeMarks.end(), index) == dupeMarks.end() &&
                numDupeMarks < MaxDupeMarksListed) {
                dupeMarks.push_back(index);
                ++numDupeMarks;
            }
        }
    }
    // Brings the list to exactly the marks that were read, so its size and the stored positions
    // belong together.
    marks.resize(static_cast<std::size_t>(markCount));
    return result;
}

int AppendJobToOpenJob(const std::string &dataRoot, const TFolderAndJobCombo &open,
                       const TFolderAndJobCombo &other, int times, const TMergeSide &openSide,
                       const TMergeSide &otherSide, char dimensionSystem, const TMergeHistoryChange &history,
                       TJobFileOperations &operations) try {
    const int of = open.Folder.Index;
    const int oj = open.Job.Index;
    TTypesPresent merged;
    // The lines of an item file of the open job that cannot be opened stay listed after the
    // job's own; the file takes no line while it cannot be read.
    std::string unreadableLines;
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        const TJobTypeItems &openLines = openSide.Items.Types[std::size_t(t)];
        // A type counts as present when either job has it. The flag also stays set for an
        // unreadable file, whose lines remain listed.
        merged[t] = openSide.Types[t] || otherSide.Types[t] || openLines.Unreadable;
        if (!openLines.Unreadable)
            continue;
        // Refused before the transaction exists, so nothing has been staged. If the other job adds
        // no lines of this type, the merge can go on without touching the file.
        if (!otherSide.Items.Types[std::size_t(t)].Items.empty())
            throw TwkError(UnreadableTypeNotSavedMessage(t, MaterialTypeFileName(t, dataRoot, of, oj)),
                           ErrorKind::InOut);
        // The sequence has one byte per line: 3 listed lines of type 7 become three bytes of value
        // 7.
        unreadableLines.append(std::size_t(openLines.ListedLines), char(t));
    }

    // Every new file is written whole under a temporary name and the commit puts them all in
    // place at once, so a failure on the way leaves no count that promises missing records.
    TJobFileTransaction merge(DataFolderPath(dataRoot, of), JobNumberSuffix(oj), operations);
    // The transaction is told about these files before any replacement is staged: an unreadable
    // one must stay as it is, and a damaged one must be copied if the merge writes over it.
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        const TJobTypeItems &openLines = openSide.Items.Types[std::size_t(t)];
        if (openLines.Unreadable)
            merge.LeaveUntouched(MaterialTypeFileName(t, dataRoot, of, oj));
        else if (openLines.Damaged)
            merge.KeepCopyIfWrittenOver(MaterialTypeFileName(t, dataRoot, of, oj));
    }
    merge.ReplaceWithBytes(TypesFileName(dataRoot, of, oj), EncodeTypesFile(dimensionSystem, merged));
    // The type sequence and the item files are rewritten only when the other job has a
    // type-sequence file.
    if (FileExists(UnsortFileName(dataRoot, other.Folder.Index, other.Job.Index))) {
        // With 1, 2 in the open job, 3 in the other and two merges, the new sequence is 1, 2, 3,
        // 3. The item files below append in the same order, so the nth entry of a type still
        // belongs to its nth record.
        std::string bytes = openSide.Items.TypeSequence + unreadableLines;
        for (int k = 0; k < times; ++k)
            bytes += otherSide.Items.TypeSequence;
        merge.ReplaceWithBytes(UnsortFileName(dataRoot, of, oj), bytes);

        for (int t = 1; t <= MaterialTypeCount; ++t) {
            const TJobTypeItems &openLines = openSide.Items.Types[std::size_t(t)];
            const TJobTypeItems &otherLines = otherSide.Items.Types[std::size_t(t)];
            // A damaged file is written anew even when nothing is added to it.
            if (otherLines.Items.empty() && !openLines.Damaged)
                continue;
            const std::string openName = MaterialTypeFileName(t, dataRoot, of, oj);
            TRecordFile &file = merge.Replace(openName, 1);
            // The count must equal the records appended below: 4 open lines and 3 other lines
            // merged twice give 4 + 3 * 2 = 10.
            WriteBigEndianWord(
                file, int32_t(openLines.Items.size() + otherLines.Items.size() * std::size_t(times)));
            // The open job's file can still be read under its own name, because its replacement
            // has a temporary name until the commit.
            AppendTypeRecords(openName, t, openLines, file);
            const std::string otherName =
                MaterialTypeFileName(t, dataRoot, other.Folder.Index, other.Job.Index);
            for (int k = 0; k < times; ++k)
                AppendTypeRecords(otherName, t, otherLines, file);
        }
    }

    // MergeJob never asks for both this delete and the copy below: it inherits only when the open
    // job has no history to delete.
    if (history.DeleteOpenHistory)
        merge.Delete(ShippedHistoryFileName(dataRoot, of, oj));
    if (history.CopyOtherHistory) {
        TRecordFile &copy = merge.Replace(ShippedHistoryFileName(dataRoot, of, oj), 1);
        TRecordFile source(ShippedHistoryFileName(dataRoot, other.Folder.Index, other.Job.Index));
        SafeResetTypedFile(source, 1, kOpenReadShared);
        CopyRemainingBytes(source, copy);
        SafeCloseUntypedFile(source);
    }
    // The sorted and nesting files were made from the old set of lines. They go in the same
    // commit, so they cannot outlast the lines they describe.
    for (const std::string &name : SortedTypeFileNames(dataRoot, of, oj))
        merge.Delete(name);
    for (const std::string &name : NestingResultFileNames(dataRoot, of, oj))
        merge.Delete(name);
    merge.Commit();
    return MergeDone;
} catch (...) {
    // The refusal for an unreadable type also passes through here, so it too reaches the caller
    // under this heading.
    RaiseNamingOperation("The jobs could not be merged.");
}

std::string MergeSuccessText(int times, const TFolderAndJobCombo &open, const TFolderAndJobCombo &other) {
    // Folders are compared by index, not by name. Within one folder the text is short, as in: Job
    // "B" has been merged twice into Job "A".
    const bool foldersDiffer = open.Folder.Index != other.Folder.Index;
    std::string text = "Job \"" + other.Job.Name;
    if (foldersDiffer)
        text += "\" in Folder \"" + other.Folder.Name;
    text += "\" has been merged ";
    if (times == 1)
        text += "once";
    else if (times == 2)
        text += "twice";
    else
        text += std::to_string(times) + " times";
    text += " into Job \"" + open.Job.Name;
    if (foldersDiffer)
        text += "\" in Folder \"" + open.Folder.Name;
    return text + "\".";
}

std::string MergeTypeLimitMessage() {
    return "These jobs cannot be merged.  Combining them would cause one or more material types to exceed "
           "the "
           "maximum of " +
           std::to_string(MaxItemsPerMaterialType) + " lines per material type.";
}

std::string MergeJobLimitMessage() {
    return "These jobs cannot be merged.  Combining them would yield a job containing more than the maximum "
           "of " +
           std::to_string(MaxMaterialItems) + " material lines per job.";
}

void ReportMergeResult(const TFolderAndJobCombo &open, const TFolderAndJobCombo &other, int result, int times,
                       const TShippingMarkList &marks, int numDupeMarks, const TDupeMarkList &dupeMarks,
                       const TMergeJobDialogs &dialogs, Prompt &prompt) {
    switch (result) {
    case MergeDone:
        prompt.ShowInformation(MergeSuccessText(times, open, other));
        break;
    case MergeTypeLimitExceeded:
        prompt.ShowError(MergeTypeLimitMessage());
        break;
    case MergeJobLimitExceeded:
        prompt.ShowError(MergeJobLimitMessage());
        break;
    case MergeDuplicateShippedMarks:
        // The dialog is optional; without it the duplicates are known to the caller only through
        // the returned result.
        if (dialogs.ShowDuplicateMarks)
            dialogs.ShowDuplicateMarks(marks, numDupeMarks, dupeMarks);
        break;
    default:
        // Other result codes are passed over without a message.
        break;
    }
}

int MergeJob(const std::string &dataRoot, const TJobSlots &jobSlots, const TMergeJobDialogs &dialogs,
             TEventPump &events, Prompt &prompt, TJobFileOperations &operations) {
    // Slot 1 is the open job, which receives the lines, and slot 2 is the job that is merged into
    // it.
    const TFolderAndJobCombo &open = jobSlots[1];
    const TFolderAndJobCombo &other = jobSlots[2];
    const std::string h1 = ShippedHistoryFileName(dataRoot, open.Folder.Index, open.Job.Index);
    const std::string h2 = ShippedHistoryFileName(dataRoot, other.Folder.Index, other.Job.Index);
    const bool h1Exists = FileExists(h1);
    const bool h2Exists = FileExists(h2);

    // At most one of these becomes true. Both stay false when no history exists or the answer is
    // not Yes, and then the merged job ends without a history.
    bool keep = false;
    bool inherit = false;
    if (h1Exists && h2Exists)
        keep = prompt.ConfirmYesNo(BothHistoriesQuestion()) == PromptAnswer::Yes;
    else if (h2Exists)
        inherit = prompt.ConfirmYesNo(OnlyOtherHistoryQuestion()) == PromptAnswer::Yes;
    else if (h1Exists)
        keep = prompt.ConfirmYesNo(OnlyOpenHistoryQuestion()) == PromptAnswer::Yes;

    int times = 1;
    // A merge that inherits the history is done exactly once, without asking. Otherwise a
    // cancelled or absent dialog ends here with -1, before any job line is read or any file
    // written.
    if (!inherit && !(dialogs.AskNumberOfMerges && dialogs.AskNumberOfMerges(times)))
        return -1;
    events.LetEventsThrough();

    // Each job's lines are read once, for the limits, the marks and the append.
    const TMergeSide openSide = ReadMergeSide(dataRoot, open, prompt);
    const TMergeSide otherSide = ReadMergeSide(dataRoot, other, prompt);

    int result = CheckMergeLimits(times, JobLineCounts(openSide.Items), JobLineCounts(otherSide.Items));
    TShippingMarkList marks;
    int numDupeMarks = 0;
    TDupeMarkList dupeMarks;
    // Without a history that survives the merge there is nothing to compare, so the piece marks
    // are looked up only when one is kept or inherited.
    if (result == MergeDone && (keep || inherit))
        result = FindDuplicateShippedMarks(dataRoot, open, other, keep, inherit, openSide.Items,
                                           otherSide.Items, marks, numDupeMarks, dupeMarks);
    if (result == MergeDone) {
        TMergeHistoryChange history;
        // Nothing is deleted when the open job had no history, so both changes stay off in that
        // case unless the other job's history is inherited.
        history.DeleteOpenHistory = !keep && h1Exists;
        history.CopyOtherHistory = inherit;
        // The answer is not needed: the append either finishes or raises, and a raise skips the
        // report below.
        AppendJobToOpenJob(dataRoot, open, other, times, openSide, otherSide, openSide.DimensionSystem,
                           history, operations);
    }
    events.LetEventsThrough();
    ReportMergeResult(open, other, result, times, marks, numDupeMarks, dupeMarks, dialogs, prompt);
    return result;
}

} // namespace twk
