/*
 * Adds lines to and removes lines from a job held in a TOpenJob, and produces the texts shown when
 * a limit or a shipped piece mark stands in the way. Callers pass zero-based line indexes, while
 * the job's list is filled from slot 1, so index 0 is slot 1. Insertions and deletions keep the
 * line total and the count per material type in step with the list, but leave JobChangeCount
 * alone. The limit check and the shipping-history lookup are separate queries that the array
 * functions do not call, so a caller has to run them before changing the list.
 */
#include "mainwindow/ListEditing.h"

#include "core/MaterialItemHelpers.h"
#include "core/Strings2.h"
#include "materials/JobInMemory.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <algorithm>

namespace twk {

// ---- Limits -------------------------------------------------------------------------

std::string TooManyItemsInTypeMessage(int materialType) {
    return "No further " + MaterialTypeDescription(materialType, true, true, false) +
           " can be added.  Adding another one would exceed the maximum of 10000 lines per material type.";
}

TLimitsError CheckLimitsBeforeAddingNewItem(const TOpenJob &job, const TMaterialItem &ItemToCheck,
                                            Prompt &prompt) {
    // The job-wide limit is tested first, so a job that is full in both ways gives one message and
    // TooManyItemsInJob.
    if (job.JobItemCount >= MaxMaterialItems) {
        prompt.ShowError(TooManyItemsInJobMessage);
        return TLimitsError::TooManyItemsInJob;
    }
    // The type is validated before it indexes the per-type counts. An invalid type therefore
    // passes this check, and InsertItemIntoJobArray refuses it later by raising.
    if (IsValidMaterialType(ItemToCheck.MaterialType) &&
        job.JobLineCountByType[ItemToCheck.MaterialType] >= MaxItemsPerMaterialType) {
        prompt.ShowError(TooManyItemsInTypeMessage(ItemToCheck.MaterialType));
        return TLimitsError::TooManyItemsInType;
    }
    return TLimitsError::NoLimitsError;
}

// ---- The open job's arrays ----------------------------------------------------------

void InsertItemIntoJobArray(TOpenJob &job, int p, const TMaterialItem &item) {
    if (job.JobItemCount >= MaxMaterialItems)
        throw TwkError("The job already holds the maximum of 15000 material lines.", ErrorKind::Range);
    // p is the number of lines that stay ahead of the new one: 0 puts it first and JobItemCount
    // appends it. All three tests come before the first move, so a refused insertion leaves the
    // job unchanged.
    if (p < 0 || p > job.JobItemCount)
        throw TwkError("Insertion point " + std::to_string(p) + " is outside the job's lines.",
                       ErrorKind::Range);
    if (!IsValidMaterialType(item.MaterialType))
        throw TwkError("An item of material type " + std::to_string(item.MaterialType) + " cannot be added.",
                       ErrorKind::Range);
    // Runs from the end downwards so that no line is overwritten before it has moved. With 5 lines
    // and p = 2, slots 5, 4 and 3 move to 6, 5 and 4, and the item goes into slot 3.
    for (int k = job.JobItemCount; k >= p + 1; --k)
        job.JobMaterialList[k + 1] = std::move(job.JobMaterialList[k]);
    job.JobMaterialList[p + 1] = item;
    ++job.JobItemCount;
    ++job.JobLineCountByType[item.MaterialType];
}

void DeleteItemFromJobArray(TOpenJob &job, int index) {
    if (index < 0 || index >= job.JobItemCount)
        throw TwkError("Line " + std::to_string(index + 1) + " is not a line of the job.", ErrorKind::Range);
    // The type is read before the shift below, which overwrites this slot with the next line.
    const int type = job.JobMaterialList[index + 1].MaterialType;
    if (IsValidMaterialType(type) && job.JobLineCountByType[type] > 0)
        --job.JobLineCountByType[type];
    for (int k = index + 1; k < job.JobItemCount; ++k)
        job.JobMaterialList[k] = std::move(job.JobMaterialList[k + 1]);
    // The last slot still holds a moved-from item after the shift, so it is reset before the count
    // drops.
    job.JobMaterialList[job.JobItemCount] = TMaterialItem{};
    --job.JobItemCount;
}

void DeleteItemsFromJobArray(TOpenJob &job, std::vector<int> indexes) {
    // Sorting allows the single pass below and puts the extremes at the ends for the range test.
    // Duplicates must go because next advances once per matching line, and a repeated index would
    // block all later ones.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    if (indexes.empty())
        return;
    // Checked before anything moves, so one bad index rejects the whole deletion. The message
    // counts lines from 1 and names the lowest index if that one is negative, otherwise the
    // highest.
    if (indexes.front() < 0 || indexes.back() >= job.JobItemCount)
        throw TwkError("Line " +
                           std::to_string((indexes.front() < 0 ? indexes.front() : indexes.back()) + 1) +
                           " is not a line of the job.",
                       ErrorKind::Range);
    // One pass: thousands of lines leave a job of 15,000 without moving the rest each time.
    std::size_t next = 0;
    // Both the number of lines kept so far and the zero-based place of the next one. Deleting
    // indexes 1 and 4 of 6 lines moves slots 3, 4 and 6 to 2, 3 and 4, then clears slots 5 and 6.
    int kept = 0;
    for (int k = 0; k < job.JobItemCount; ++k) {
        if (next < indexes.size() && indexes[next] == k) {
            ++next;
            const int type = job.JobMaterialList[k + 1].MaterialType;
            if (IsValidMaterialType(type) && job.JobLineCountByType[type] > 0)
                --job.JobLineCountByType[type];
            continue;
        }
        // Until the first deleted line, source and target are the same slot, and an item must not
        // be move-assigned to itself.
        if (kept != k)
            job.JobMaterialList[kept + 1] = std::move(job.JobMaterialList[k + 1]);
        ++kept;
    }
    for (int k = kept; k < job.JobItemCount; ++k)
        job.JobMaterialList[k + 1] = TMaterialItem{};
    job.JobItemCount = kept;
}

// ---- Production-control history -----------------------------------------------------

bool PieceMarkIsInProductionControlHistory(const TOpenJob &job, const std::string &pieceMark) {
    if (job.ShippedMarkCount <= 0)
        return false;
    // Only major piece marks are looked up; any other mark counts as not shipped.
    if (!IsMajorPieceMark(pieceMark, job.normal_mark_scheme))
        return false;
    // Both sides of the comparison go through ToPieceMarkType, so a difference in padding alone
    // does not hide a match.
    const piece_mark_type padded = ToPieceMarkType(pieceMark);
    const int count = std::min<int>(job.ShippedMarkCount, static_cast<int>(job.ShippedMarks.size()));
    for (int k = 0; k < count; ++k)
        if (ToPieceMarkType(job.ShippedMarks[static_cast<std::size_t>(k)]) == padded)
            return true;
    return false;
}

bool ItemMarkIsInProductionControlHistory(const TOpenJob &job, int index) {
    return PieceMarkIsInProductionControlHistory(job, job.JobMaterialList[index + 1].PieceMark);
}

std::vector<std::string> ShippedMarksOfLines(const TOpenJob &job, const std::vector<int> &indexes) {
    std::vector<std::string> marks;
    if (job.ShippedMarkCount <= 0)
        return marks;
    // Marks follow the order of indexes and are not made unique: two lines sharing a shipped mark
    // yield it twice, which selects the plural wording in the refusal texts.
    for (int index : indexes)
        if (ItemMarkIsInProductionControlHistory(job, index))
            marks.push_back(job.JobMaterialList[index + 1].PieceMark);
    return marks;
}

namespace {

std::string JoinMarks(const std::vector<std::string> &marks) {
    std::string joined;
    for (const std::string &mark : marks) {
        if (!joined.empty())
            joined += ", ";
        joined += mark;
    }
    return joined;
}

std::string OneMarkText(const std::string &mark) {
    return "Piece Mark " + mark +
           " appears in this job's Production-Control History.  Since one or more items with that mark have "
           "been shipped, deleting the item would corrupt the shipping history.";
}

std::string SeveralMarksText(const std::vector<std::string> &marks) {
    return std::string("Items with the following Piece Marks cannot be deleted:") + LineBreak +
           JoinMarks(marks) + DoubleLineBreak +
           "The marks above appear in this job's Production-Control History which means that they have each "
           "had one or more items shipped.  Deleting the items would corrupt the shipping history.";
}

} // namespace

std::string ShippedMarkRefusalText(const std::vector<std::string> &marks) {
    // No shipped marks gives an empty text, as in ShippedMainMemberRefusalText.
    if (marks.empty())
        return {};
    if (marks.size() == 1)
        return std::string("The item cannot be deleted.") + DoubleLineBreak + OneMarkText(marks.front());
    return SeveralMarksText(marks);
}

std::string ShippedMainMemberRefusalText(const std::vector<std::string> &marks) {
    if (marks.empty())
        return {};
    if (marks.size() == 1)
        return std::string(
                   "A problem occurred while trying to delete a Main Member that has the same piece mark "
                   "as its corresponding actual item.") +
               DoubleLineBreak + OneMarkText(marks.front());
    return std::string(
               "A problem occurred while trying to delete Main Members that have the same piece marks "
               "as their corresponding actual items.") +
           DoubleLineBreak + SeveralMarksText(marks);
}

// ---- Automatic save -----------------------------------------------------------------

bool AutomaticSaveIsDue(const TOpenJob &job, double now) {
    // Calls the overload that takes the change count and save time, so the rule itself is not
    // repeated here. The value of now must be on the same time scale as TimeOfLastJobSave.
    return AutomaticSaveIsDue(job.JobChangeCount, job.TimeOfLastJobSave, now);
}

} // namespace twk
