#include "core/JobMerge.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobCommit.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "core/ShippingHistory.h"
#include "core/Strings2.h"
#include "platform/Prompt.h"

#include <algorithm>

namespace twk {

namespace {

const char kKeepHistoryByDefault[] =
    "By default, the currently-open job will keep its original Production-Control "
    "history after the other job has been merged into it.";
const char kAcceptKeepOrDiscard[] =
    "Do you want to accept this behavior?  Click Yes to accept it, or click No in order to discard the "
    "currently-open job's Production-Control history after the merge is complete.";

int ReadItemCountWord(TRecordFile &file) {
    if (file.FileSize() < 2)
        RaiseDamagedFileError(file.Name(), "The file ends before its record count.");
    return ReadBigEndianWord(file);
}

// Copies the item records of a file (everything after its count word) to the end of target.
void CopyItemRecords(const std::string &sourceName, TRecordFile &target) {
    TRecordFile source(sourceName);
    SafeResetTypedFile(source, 1, kOpenReadShared);
    if (source.FileSize() < 2)
        RaiseDamagedFileError(sourceName, "The file ends before its record count.");
    SafeSeek(source, 2);
    CopyRemainingBytes(source, target);
    SafeCloseUntypedFile(source);
}

} // namespace

std::string BothHistoriesQuestion() {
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

TMaterialLineCount JobLineCounts(const std::string &dataRoot, const TFolderAndJobCombo &job,
                                 const TTypesPresent &typesPresent) {
    TMaterialLineCount counts;
    counts.Fill(0);
    for (int t = 1; t <= MaterialTypeCount; ++t)
        if (typesPresent[t])
            counts[t] = ItemFileRecordCount(t, dataRoot, job.Folder.Index, job.Job.Index);
    return counts;
}

int CheckMergeLimits(int times, const TMaterialLineCount &openCounts, const TMaterialLineCount &otherCounts) {
    std::int64_t jobTotal = 0;
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        const std::int64_t typeTotal = openCounts[t] + std::int64_t(times) * otherCounts[t];
        jobTotal += typeTotal;
        if (jobTotal > MaxMaterialItems)
            return MergeJobLimitExceeded;
        if (typeTotal > MaxItemsPerMaterialType)
            return MergeTypeLimitExceeded;
    }
    return MergeDone;
}

int CheckMergeLimits(const std::string &dataRoot, const TFolderAndJobCombo &open,
                     const TFolderAndJobCombo &other, int times, const TTypesPresent &openTypes,
                     const TTypesPresent &otherTypes) {
    return CheckMergeLimits(times, JobLineCounts(dataRoot, open, openTypes),
                            JobLineCounts(dataRoot, other, otherTypes));
}

int FindDuplicateShippedMarks(const std::string &dataRoot, const TFolderAndJobCombo &open,
                              const TFolderAndJobCombo &other, bool keep, bool inherit,
                              const TTypesPresent &openTypes, const TTypesPresent &otherTypes,
                              TShippingMarkList &marks, int &numDupeMarks, TDupeMarkList &dupeMarks) {
    (void)inherit; // without keep, the other job's history is the one compared against
    const TFolderAndJobCombo &historyJob = keep ? open : other;
    const TFolderAndJobCombo &linesJob = keep ? other : open;
    const TTypesPresent &linesTypes = keep ? otherTypes : openTypes;
    int markCount = 0;
    ReadShippedMarkList(dataRoot, historyJob, markCount, marks);
    numDupeMarks = 0;
    dupeMarks.clear();
    int result = MergeDone;
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        if (!linesTypes[t])
            continue;
        TRecordFile file(MaterialTypeFileName(t, dataRoot, linesJob.Folder.Index, linesJob.Job.Index));
        SafeResetTypedFile(file, 1, kOpenReadShared);
        const std::int64_t size = file.FileSize();
        const int records = ReadItemCountWord(file);
        for (int r = 1; r <= records; ++r) {
            const std::int64_t start = file.FilePos();
            TItemRecordHeader header;
            if (size - start < 2)
                RaiseDamagedFileError(file.Name(), "The file ends inside the item record at byte " +
                                                       std::to_string(start) + ".");
            ReadItemRecordHeader(file, header.PieceMarkLength, header.MillMarkLength, header.RemarksLength,
                                 header.QuantityWidth);
            const int recordSize = ItemRecordSize(t, header);
            if (!ItemRecordHeaderIsValid(header) || size - start < recordSize)
                RaiseDamagedFileError(file.Name(),
                                      "The item record at byte " + std::to_string(start) + " is damaged.");
            const std::string mark = ReadPieceMarkText(file, header.PieceMarkLength);
            SafeSeek(file, start + recordSize);
            int index = 0;
            bool found = false;
            FindStringInList(markCount, marks, mark, index, found);
            if (!found)
                continue;
            result = MergeDuplicateShippedMarks;
            if (std::find(dupeMarks.begin(), dupeMarks.end(), index) == dupeMarks.end() &&
                numDupeMarks < MaxDupeMarksListed) {
                dupeMarks.push_back(index);
                ++numDupeMarks;
            }
        }
        SafeCloseUntypedFile(file);
    }
    marks.resize(static_cast<std::size_t>(markCount));
    return result;
}

int AppendJobToOpenJob(const std::string &dataRoot, const TFolderAndJobCombo &open,
                       const TFolderAndJobCombo &other, int times, const TTypesPresent &openTypes,
                       const TTypesPresent &otherTypes, char dimensionSystem,
                       const TMergeHistoryChange &history, TJobFileOperations &operations) try {
    const int of = open.Folder.Index;
    const int oj = open.Job.Index;
    TTypesPresent merged;
    for (int t = 1; t <= MaterialTypeCount; ++t)
        merged[t] = openTypes[t] || otherTypes[t];

    // Every new file is written whole under a temporary name and the commit puts them all in
    // place at once, so a failure on the way leaves no count that promises missing records.
    TJobFileTransaction merge(DataFolderPath(dataRoot, of), JobNumberSuffix(oj), operations);
    merge.ReplaceWithBytes(TypesFileName(dataRoot, of, oj), EncodeTypesFile(dimensionSystem, merged));
    const std::string otherSequenceName = UnsortFileName(dataRoot, other.Folder.Index, other.Job.Index);
    if (FileExists(otherSequenceName)) {
        const std::string openSequenceName = UnsortFileName(dataRoot, of, oj);
        std::string bytes = FileExists(openSequenceName) ? ReadUnsortFile(dataRoot, of, oj) : std::string();
        const std::string otherBytes = ReadUnsortFile(dataRoot, other.Folder.Index, other.Job.Index);
        for (int k = 0; k < times; ++k)
            bytes += otherBytes;
        merge.ReplaceWithBytes(openSequenceName, bytes);

        for (int t = 1; t <= MaterialTypeCount; ++t) {
            if (!otherTypes[t])
                continue;
            const std::string otherName =
                MaterialTypeFileName(t, dataRoot, other.Folder.Index, other.Job.Index);
            const std::string openName = MaterialTypeFileName(t, dataRoot, of, oj);
            const int f = ItemFileRecordCount(t, dataRoot, other.Folder.Index, other.Job.Index);
            const int h = openTypes[t] ? ItemFileRecordCount(t, dataRoot, of, oj) : 0;
            TRecordFile &file = merge.Replace(openName, 1);
            WriteBigEndianWord(file, h + f * times);
            if (openTypes[t])
                CopyItemRecords(openName, file);
            for (int k = 0; k < times; ++k)
                CopyItemRecords(otherName, file);
        }
    }

    if (history.DeleteOpenHistory)
        merge.Delete(ShippedHistoryFileName(dataRoot, of, oj));
    if (history.CopyOtherHistory) {
        TRecordFile &copy = merge.Replace(ShippedHistoryFileName(dataRoot, of, oj), 1);
        TRecordFile source(ShippedHistoryFileName(dataRoot, other.Folder.Index, other.Job.Index));
        SafeResetTypedFile(source, 1, kOpenReadShared);
        CopyRemainingBytes(source, copy);
        SafeCloseUntypedFile(source);
    }
    for (const std::string &name : SortedTypeFileNames(dataRoot, of, oj))
        merge.Delete(name);
    for (const std::string &name : NestingResultFileNames(dataRoot, of, oj))
        merge.Delete(name);
    merge.Commit();
    return MergeDone;
} catch (...) {
    RaiseNamingOperation("The jobs could not be merged.");
}

std::string MergeSuccessText(int times, const TFolderAndJobCombo &open, const TFolderAndJobCombo &other) {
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
        if (dialogs.ShowDuplicateMarks)
            dialogs.ShowDuplicateMarks(marks, numDupeMarks, dupeMarks);
        break;
    default:
        break;
    }
}

int MergeJob(const std::string &dataRoot, const TJobSlots &jobSlots, const TMergeJobDialogs &dialogs,
             TEventPump &events, Prompt &prompt, TJobFileOperations &operations) {
    const TFolderAndJobCombo &open = jobSlots[1];
    const TFolderAndJobCombo &other = jobSlots[2];
    const std::string h1 = ShippedHistoryFileName(dataRoot, open.Folder.Index, open.Job.Index);
    const std::string h2 = ShippedHistoryFileName(dataRoot, other.Folder.Index, other.Job.Index);
    const bool h1Exists = FileExists(h1);
    const bool h2Exists = FileExists(h2);

    bool keep = false;
    bool inherit = false;
    if (h1Exists && h2Exists)
        keep = prompt.ConfirmYesNo(BothHistoriesQuestion()) == PromptAnswer::Yes;
    else if (h2Exists)
        inherit = prompt.ConfirmYesNo(OnlyOtherHistoryQuestion()) == PromptAnswer::Yes;
    else if (h1Exists)
        keep = prompt.ConfirmYesNo(OnlyOpenHistoryQuestion()) == PromptAnswer::Yes;

    int times = 1;
    if (!inherit && !(dialogs.AskNumberOfMerges && dialogs.AskNumberOfMerges(times)))
        return -1;
    events.LetEventsThrough();

    char dimensionSystem = 'E';
    TTypesPresent openTypes;
    TTypesPresent otherTypes;
    char otherDimensionSystem = 'E';
    ReadTypesFile(dataRoot, open.Folder.Index, open.Job.Index, dimensionSystem, openTypes);
    ReadTypesFile(dataRoot, other.Folder.Index, other.Job.Index, otherDimensionSystem, otherTypes);

    int result = CheckMergeLimits(dataRoot, open, other, times, openTypes, otherTypes);
    TShippingMarkList marks;
    int numDupeMarks = 0;
    TDupeMarkList dupeMarks;
    if (result == MergeDone && (keep || inherit))
        result = FindDuplicateShippedMarks(dataRoot, open, other, keep, inherit, openTypes, otherTypes, marks,
                                           numDupeMarks, dupeMarks);
    if (result == MergeDone) {
        TMergeHistoryChange history;
        history.DeleteOpenHistory = !keep && h1Exists;
        history.CopyOtherHistory = inherit;
        AppendJobToOpenJob(dataRoot, open, other, times, openTypes, otherTypes, dimensionSystem, history, operations);
    }
    events.LetEventsThrough();
    ReportMergeResult(open, other, result, times, marks, numDupeMarks, dupeMarks, dialogs, prompt);
    return result;
}

} // namespace twk
