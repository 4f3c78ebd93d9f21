#pragma once
// Merging a second job (JobSlots 2, locked by the caller) into the open job (JobSlots 1):
// the production-control history questions, the line limits, the shipped-mark check and
// the append, which rewrites the open job's files in one commit. The second job is never
// changed.
#include "core/Globals.h"
#include "core/JobCommit.h"
#include "core/JobItemFiles.h"
#include "platform/EventPump.h"

#include <functional>
#include <string>
#include <vector>

namespace twk {

class Prompt;

// Results of a merge.
inline constexpr int MergeDone = 0;
inline constexpr int MergeTypeLimitExceeded = 1;
inline constexpr int MergeJobLimitExceeded = 2;
inline constexpr int MergeDuplicateShippedMarks = 3;

// The marks of the history compared against, and the 1-based positions in it of the marks
// found on the other side (at most 500 listed).
using TShippingMarkList = std::vector<std::string>;
using TDupeMarkList = std::vector<int>;
inline constexpr int MaxDupeMarksListed = 500;

// The questions on the two jobs' histories.
std::string BothHistoriesQuestion();
std::string OnlyOtherHistoryQuestion();
std::string OnlyOpenHistoryQuestion();

// A job of the merge as it is read once: its types file and its lines (core/JobItemFiles.h:
// a missing or unopenable item file gives no lines of its type, a damaged one its lines read
// and placeholders after its message on report; no file is changed by the read).
struct TMergeSide {
    char DimensionSystem = 'E';
    TTypesPresent Types{};
    TJobItems Items;
};
TMergeSide ReadMergeSide(const std::string &dataRoot, const TFolderAndJobCombo &job, Prompt &report,
                         TFileRetryPolicy &policy = ProgramFileRetryPolicy());

// The line count of each type of a job read.
TMaterialLineCount JobLineCounts(const TJobItems &items);
// 2 when the job would pass 15,000 lines, 1 when a type would pass 10,000, else 0; the
// types are taken in order and the first failure answers.
int CheckMergeLimits(int times, const TMaterialLineCount &openCounts, const TMaterialLineCount &otherCounts);

// keep: the marks are the open job's history and the other job's lines are compared;
// otherwise (inherit) the other job's history against the open job's lines. Marks compare
// exactly (case and blanks count). Answers 3 when a mark was found, else 0.
int FindDuplicateShippedMarks(const std::string &dataRoot, const TFolderAndJobCombo &open,
                              const TFolderAndJobCombo &other, bool keep, bool inherit,
                              const TJobItems &openItems, const TJobItems &otherItems,
                              TShippingMarkList &marks, int &numDupeMarks, TDupeMarkList &dupeMarks);

// What happens to the open job's history with the append.
struct TMergeHistoryChange {
    bool DeleteOpenHistory = false;
    bool CopyOtherHistory = false;
};

// Appends the other job's lines times times to the open job and rewrites its types file
// with the merged flags; its sorted copies and nest results go, and the history changes as
// asked, all in the one commit of the open job's files: a failure leaves the job as it
// was. The lines are those of the two reads: the records of a file read whole are copied
// as they are, a type left out adds nothing, and a damaged file is written anew from its
// lines read after a byte-identical copy of it is kept. An open job's item file that cannot
// be opened is left untouched and its lines stay listed after the job's own; a merge that
// would add lines of that type is refused with nothing written. Answers 0.
int AppendJobToOpenJob(const std::string &dataRoot, const TFolderAndJobCombo &open,
                       const TFolderAndJobCombo &other, int times, const TMergeSide &openSide,
                       const TMergeSide &otherSide, char dimensionSystem,
                       const TMergeHistoryChange &history = {},
                       TJobFileOperations &operations = ProgramJobFileOperations());

// The closing information of a merge done times times.
std::string MergeSuccessText(int times, const TFolderAndJobCombo &open, const TFolderAndJobCombo &other);
std::string MergeTypeLimitMessage();
std::string MergeJobLimitMessage();

// The dialogs a merge needs from its caller.
struct TMergeJobDialogs {
    // The number of merges; false when the user cancelled.
    std::function<bool(int &times)> AskNumberOfMerges;
    // The duplicate-marks dialog.
    std::function<void(const TShippingMarkList &marks, int numDupeMarks, const TDupeMarkList &dupeMarks)>
        ShowDuplicateMarks;
};

void ReportMergeResult(const TFolderAndJobCombo &open, const TFolderAndJobCombo &other, int result, int times,
                       const TShippingMarkList &marks, int numDupeMarks, const TDupeMarkList &dupeMarks,
                       const TMergeJobDialogs &dialogs, Prompt &prompt);

// The whole merge of job slot 2 into job slot 1, reporting its outcome. Answers the result,
// or -1 when the number of merges was cancelled (nothing changed, nothing said). Events are
// let through before the merge and before its report.
int MergeJob(const std::string &dataRoot, const TJobSlots &jobSlots, const TMergeJobDialogs &dialogs,
             TEventPump &events, Prompt &prompt,
             TJobFileOperations &operations = ProgramJobFileOperations());

} // namespace twk
