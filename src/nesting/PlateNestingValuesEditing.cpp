/*
 * Holds a job's stock plates in memory while they are edited and moves them between the job's
 * file, the list and a clipboard. Load fills the list, the edits work on it by row number, and
 * Write saves it. Edits that alter the list raise ChangesSinceSave and set Changed; Load and Write
 * reset the count and the save time that the automatic save is judged by, but only LoadDefaults
 * clears Changed. The free functions at the end copy the default file to a job, parse default
 * grades and build message texts.
 */
#include "nesting/PlateNestingValuesEditing.h"

#include "core/Files.h"
#include "core/MaterialItemHelpers.h"
#include "core/SafeSave.h"
#include "nesting/SetDefaultGradesDialog.h"
#include "platform/Error.h"

#include <algorithm>

namespace twk {

namespace {

// Leaves the row numbers ascending, without repeats and inside the list. With a count of 4, the
// rows 5, 2, 2, -1 become just 2. RemoveRows relies on the ascending order.
void SortUnique(std::vector<int> &rows, int count) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [count](int row) { return row < 0 || row >= count; });
}

// The largest file the stock list can make, with room to spare: the reader refuses what
// does not decode.
constexpr std::int64_t PlateNestingValuesByteLimit = 4 * (1 + StockPlateRecordWords * MaxStockPlates + 2);

} // namespace

void TPlateNestingValuesEditor::Load(const TPlateEditorJob &job, TStockListProgress &progress,
                                     TEventPump &events) {
    ChangesSinceSave = 0;
    TimeOfLastSave = MomentNow(Clock);
    Values = ReadPlateNestingStocksWithProgress(job.DataRoot, job.Folder, job.Job, progress, events);
}

// A full list throws before anything is altered, so the list, the counters and PreviousEntry stay
// as they were.
void TPlateNestingValuesEditor::AcceptNewStock(int p, const StockPlateRecord &stock) {
    if (IsFull())
        throw TwkError(TooManyStockPlatesMessage(), ErrorKind::Range);
    // Count() itself is allowed and appends: with 3 rows, a p of 7 becomes 3 and the stock goes
    // last.
    p = std::clamp(p, 0, Count());
    Values.Records.insert(Values.Records.begin() + p, stock);
    ++ChangesSinceSave;
    Changed = true;
    PreviousEntry = stock;
    PreviousEntryAvailable = true;
}

// Returns true only when the list was altered. The comparison is between the two records passed
// in, not with the row held in the list, and PreviousEntry takes the new record even when nothing
// differs.
bool TPlateNestingValuesEditor::AcceptEditedStock(int row, const StockPlateRecord &before,
                                                  const StockPlateRecord &after) {
    PreviousEntry = after;
    PreviousEntryAvailable = true;
    if (row < 0 || row >= Count() || StockPlatesEqual(before, after, false))
        return false;
    Values.Records[static_cast<std::size_t>(row)] = after;
    ++ChangesSinceSave;
    Changed = true;
    return true;
}

// Returns a row number that fits the shortened list, or -1 when the list is empty. Removing rows 3
// and 4 of 5 gives min(3, 2) = 2; removing rows 1 and 3 of 5 gives 1. When no valid row is passed,
// nothing is altered and the result is 0 for a list that has rows.
int TPlateNestingValuesEditor::RemoveRows(std::vector<int> rows, bool cut) {
    SortUnique(rows, Count());
    if (rows.empty())
        return Count() > 0 ? 0 : -1;
    const int first = rows.front();
    ChangesSinceSave += static_cast<int>(rows.size());
    Changed = true;
    // The records are copied before the erasing below, while the row numbers still match the list.
    // A removal without cut leaves the clipboard and its flag alone.
    if (cut) {
        Clipboard.clear();
        for (int row : rows)
            Clipboard.push_back(Values.Records[static_cast<std::size_t>(row)]);
        ClipboardHoldsCutStocks = true;
    }
    // Erases from the highest row down, since each erase shifts the rows behind it and would make
    // the later numbers wrong.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        Values.Records.erase(Values.Records.begin() + *row);
    if (Count() == 0)
        return -1;
    return std::min(first, Count() - 1);
}

void TPlateNestingValuesEditor::CopyRows(std::vector<int> rows) {
    SortUnique(rows, Count());
    Clipboard.clear();
    for (int row : rows)
        Clipboard.push_back(Values.Records[static_cast<std::size_t>(row)]);
    // The cut records were replaced above, so none are waiting to be pasted any more.
    ClipboardHoldsCutStocks = false;
}

bool TPlateNestingValuesEditor::AutomaticSaveIsDue(double now) const {
    // The qualifier is needed: inside the class the member's own name hides the free function.
    return twk::AutomaticSaveIsDue(ChangesSinceSave, TimeOfLastSave, now);
}

void TPlateNestingValuesEditor::Write(const TPlateEditorJob &job, bool makeDefault,
                                      TStockListProgress &progress, TEventPump &events) {
    WritePlateNestingStocks(job.DataRoot, job.Folder, job.Job, Values, makeDefault, progress, events);
    // Reached only when the write did not throw, so after a failure the changes still count as
    // unsaved.
    ChangesSinceSave = 0;
    TimeOfLastSave = MomentNow(Clock);
}

// Works on the list in place and can shorten it, so row numbers taken earlier may no longer fit.
void TPlateNestingValuesEditor::SortAndMerge() {
    SortStockPlates(Values.Records);
    MergeDuplicateStockPlates(Values.Records);
}

void TPlateNestingValuesEditor::WriteOnClose(const TPlateEditorJob &job, bool makeDefault,
                                             TStockListProgress &progress, TEventPump &events) {
    if (Count() > 1)
        SortAndMerge();
    Write(job, makeDefault, progress, events);
}

void TPlateNestingValuesEditor::LoadDefaults(const TPlateEditorJob &job, TStockListProgress &progress,
                                             TEventPump &events) {
    CopyDefaultPlateNestingValuesToJob(job);
    // The copy throws on failure, so Changed and the list in memory are then left as they were.
    Changed = false;
    Load(job, progress, events);
}

void CopyDefaultPlateNestingValuesToJob(const TPlateEditorJob &job) {
    const std::string source = DefaultPlateNestingValuesFileName(job.DataRoot);
    const std::string target = PlateNestingValuesFileName(job.DataRoot, job.Folder, job.Job);
    std::string bytes;
    try {
        // The source is read completely before the target is written, so a failed read leaves the
        // job's file untouched.
        bytes = ReadWholeFileWithRetry(source, PlateNestingValuesByteLimit);
        SafeSaveBytes(target, bytes);
    } catch (const TwkError &) {
        RaiseInOutError("An error occurred while attempting to copy " + source + " to " + target + ".");
    }
}

// Parses into a copy and hands it over only when all three grades are accepted; the first bad one
// returns its message and leaves grades unaltered. An empty result means success.
std::string TakePlateDefaultGrades(const std::vector<std::string> &rows, TDefaultGrades &grades) {
    TDefaultGrades taken = grades;
    int row = 0;
    // The order of the types fixes which row belongs to which: row 0 is plate, row 1 checkered
    // plate, row 2 bar grating. A missing row is parsed as empty text.
    for (int type : {mtPlate, mtCheckeredPlate, mtBarGrating}) {
        const std::string value =
            row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : "";
        ++row;
        int32_t error = 0;
        ParseGradeText(value, false, taken.Prefixes[type], taken.Grades[type], taken.Suffixes[type], error);
        if (error != 0)
            return InvalidDefaultGradeMessage(value, type);
    }
    grades = taken;
    return {};
}

std::string PasteAllStockPlatesRefusal(int count, int clipboardCount) {
    // A paste that fills the list exactly to MaxStockPlates is accepted, and the empty text
    // returned means no refusal.
    if (count + clipboardCount <= MaxStockPlates)
        return {};
    return "No new stock plates can be added.  The list already has " + std::to_string(count) +
           " stock plates.  Adding the " + std::to_string(clipboardCount) +
           " lines on the clipboard would cause the list to exceed the maximum of " +
           std::to_string(MaxStockPlates) + " stock plates.";
}

std::string TooManyStockPlatesMessage() {
    return "No new stock plates can be added.  Adding another stock would cause the list to exceed the "
           "maximum "
           "of " +
           std::to_string(MaxStockPlates) + " stock plates.";
}

std::string ReplaceCutStockPlatesQuestion(bool cutOperation) {
    std::string text =
        "The clipboard currently contains one or more stock plates that were cut from the material "
        "list.  These stocks have not yet been pasted back into the list.  ";
    if (cutOperation)
        text +=
            "Any new stock plates that you cut to the clipbard will replace those previously-cut items so "
            "that they cannot be retrieved.\r\n\r\nDo you want to continue with this cut-to-clipboard "
            "operation?";
    else
        text +=
            "Any stock plates that you copy to the clipbard will replace the stocks that were previously cut "
            "so that they cannot be retrieved.\r\n\r\nDo you want to continue with this copy-to-clipboard "
            "operation?";
    return text;
}

std::string CutStockPlatesNotPastedQuestion() {
    return "The clipboard currently contains one or more items that were cut from the material list.  These "
           "items have not yet been pasted back into the list.  If you exit the program now, these clipboard "
           "items will not be able to retrieved.\r\n\r\nAre you sure you want to exit?";
}

std::string SavePlateNestingValuesQuestion() {
    return "Changes were just made to the nesting values.\r\n\r\nIf you choose to save the new values as "
           "defaults, they will automatically apply to any new jobs you create from this point forward.  "
           "Existing jobs for which you've already set up job-specific nesting values will not be "
           "affected.\r\n\r\nWhether or not you save the values as the new defaults, they will be applied to "
           "the current nest, and they will be saved with this particular job.\r\n\r\nDo you want to save "
           "the "
           "changes as the new default values?";
}

std::string StocksLoadingCaption(int count) {
    return std::to_string(count) + " stocks are being loaded into display.  Progress:";
}

} // namespace twk
