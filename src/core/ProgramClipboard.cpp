/*
 * Supplies the questions, messages and decisions around cutting, copying and pasting material
 * lines. The functions keep no state and change none of the lists or counts they are given; they
 * return a text, a line number or a yes or no for the caller to act on. Only the cut-items
 * confirmation talks to the user, through the Prompt passed in. Lists are indexed from 1, which
 * leaves 0 free to mean not found.
 */
#include "core/ProgramClipboard.h"

#include "core/MaterialItemHelpers.h"
#include "core/Strings2.h"
#include "core/SystemOptions.h"
#include "platform/Prompt.h"

#include <string>

namespace twk {

std::string ReplaceCutItemsQuestion(bool cutOperation) {
    std::string text = "The clipboard currently contains one or more items that were cut from the material list.  "
                       "These items have not yet been pasted back into the list.  ";
    if (cutOperation)
        text += "Any new items that you cut to the clipbard will replace those previously-cut items so that they "
                "cannot be retrieved.\n\nDo you want to continue with this cut-to-clipboard operation?";
    else
        text += "Any items that you copy to the clipbard will replace the items that were previously cut so that "
                "they cannot be retrieved.\n\nDo you want to continue with this copy-to-clipboard operation?";
    return text;
}

bool ConfirmReplacingCutItemsOnClipboard(bool holdsCutItems, bool cutOperation, Prompt &prompt) {
    // With nothing cut and still unpasted there is nothing to lose, so no question is shown.
    // Otherwise only an explicit Yes lets the operation go on.
    if (!holdsCutItems)
        return true;
    return prompt.ConfirmYesNo(ReplaceCutItemsQuestion(cutOperation)) == PromptAnswer::Yes;
}

// ---------------------------------------------------------------------------------------
// Copy by piece mark

std::string PieceMarkCopiedMessage(const std::string &mark) {
    return "The item with Piece Mark " + mark +
           " has been successfully copied to the clipboard.  It is now available for use with the Paste "
           "function.";
}

std::string PieceMarkNotFoundMessage(const std::string &mark) {
    return "Piece Mark " + mark + " does not exist in the material list.";
}

// Returns the first match when a mark occurs more than once, and 0 when there is none or count is
// 0. The comparison is exact, so case and blanks matter. The count must not exceed the lines the
// list holds.
int FindLineByPieceMark(const TMaterialList &items, int count, const std::string &mark) {
    for (int line = 1; line <= count; ++line)
        if (items[line].PieceMark == mark)
            return line;
    return 0;
}

// ---------------------------------------------------------------------------------------
// Paste

bool PasteSingleLineWithReview(const TSystemOptions &options) {
    // The option switches the review off, hence the negation.
    return !options.SystemOptionEnabled(kSinglePasteWithoutReviewMode);
}

bool ProposePasteOneAtATime(int clipboardItems) {
    // 15 items still propose one at a time, 16 do not.
    return clipboardItems < 16;
}

std::string ChoosePasteMethodCaption(int clipboardItems) {
    return "Choose Paste Method for " + std::to_string(clipboardItems) + " Items on Clipboard";
}

std::string ChoosePasteMethodInstruction(int clipboardItems) {
    return "Please choose how the " + std::to_string(clipboardItems) +
           " items on the clipboard will be pasted into the material list:";
}

std::string PasteAllAtOnceRefusal(int jobItemCount, const TMaterialLineCount &lineCountByType,
                                  const TMaterialList &clipboard, int clipboardCount,
                                  const std::function<bool(const std::string &)> &shipped) {
    // An empty result means the paste may go ahead; the first test that fails supplies the
    // refusal. Reaching the limit exactly is allowed. The 15000 in the message is written out, so
    // it must be changed together with MaxMaterialItems.
    if (jobItemCount + clipboardCount > MaxMaterialItems)
        return "No new items can be added.  The job already has " + std::to_string(jobItemCount) +
               " material lines.  Adding the " + std::to_string(clipboardCount) +
               " lines on the clipboard would cause the job to exceed the maximum of 15000 material lines per "
               "job.";
    // A working copy, so the clipboard's lines add up on top of the job's without touching the
    // caller's counts. With a limit of 10000 and 9999 lines of a type in the job, the first
    // clipboard line of that type passes and the second is refused.
    TMaterialLineCount counts = lineCountByType;
    for (int j = 1; j <= clipboardCount; ++j) {
        const int type = clipboard[j].MaterialType;
        // An invalid type has no count to add to and must not be used as an index. Its line still
        // goes through the piece-mark test below.
        if (!IsValidMaterialType(type))
            continue;
        if (++counts[type] > MaxItemsPerMaterialType)
            return "Pasting these clipboard items into the material list would cause the " +
                   MaterialTypeDescription(type, true, true, false) +
                   " to exceed the maximum of 10000 lines per material type.";
    }
    std::vector<std::string> marks;
    // All marks are gathered before answering, so the user sees the whole list at once and not one
    // refusal per attempt.
    for (int j = 1; j <= clipboardCount; ++j)
        if (shipped(clipboard[j].PieceMark))
            marks.push_back(clipboard[j].PieceMark);
    if (marks.empty())
        return {};
    if (marks.size() == 1)
        return "The clipboard items cannot be pasted into the material list.  This is because the clipboard "
               "contains an item with Piece Mark " +
               marks.front() + ".\n\nPiece Mark " + marks.front() +
               " appears in this job's Production-Control History which means that it has had one or more "
               "items shipped.  Adding the item to the job again would corrupt the shipping history.";
    std::string joined;
    // The separator goes before each mark but the first: A1 and B2 give "A1, B2".
    for (const std::string &mark : marks)
        joined += (joined.empty() ? "" : ", ") + mark;
    return "The clipboard items cannot be pasted into the material list.  This is because the clipboard "
           "contains items with the following Piece Marks:\n" +
           joined +
           "\n\nThe marks above appear in this job's Production-Control History which means that they have "
           "each had one or more items shipped.  Adding the items to the job again would corrupt the shipping "
           "history.";
}

} // namespace twk
