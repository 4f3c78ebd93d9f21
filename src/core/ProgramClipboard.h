#pragma once
// The decisions of the program's own clipboard that need no window and no open job, which
// the item-list editors share: the question before cut lines are replaced, the texts of copy
// by piece mark, the choice of paste method and the checks of a paste without review. Filling
// the clipboard from the open job is in mainwindow/ProgramClipboard.h.
#include "core/Globals.h"
#include "core/SystemOptions.h"

#include <functional>
#include <string>

namespace twk {

class Prompt;

// ---- Replacing cut lines ------------------------------------------------------------

// The question asked before a cut (cutOperation) or a copy replaces lines that were cut.
std::string ReplaceCutItemsQuestion(bool cutOperation);
// True without asking when the clipboard holds no cut lines; otherwise the answer (Yes).
bool ConfirmReplacingCutItemsOnClipboard(bool holdsCutItems, bool cutOperation, Prompt &prompt);

// ---- Copy by piece mark -------------------------------------------------------------

inline constexpr char CopyByPieceMarkCaption[] = "Copy to Clipboard by Piece Mark";
inline constexpr char CopyByPieceMarkPrompt[] =
    "Please specify the Piece Mark of the item you wish to copy to the clipboard.";
std::string PieceMarkCopiedMessage(const std::string &mark);
std::string PieceMarkNotFoundMessage(const std::string &mark);

// The first of lines 1..count whose piece mark equals the mark exactly (same case, the
// stored mark as it is); 0 when none does.
int FindLineByPieceMark(const TMaterialList &items, int count, const std::string &mark);

// ---- Paste --------------------------------------------------------------------------

// Fewer than 2 lines are pasted one at a time with review, or all at once in the
// single-paste-without-review mode.
bool PasteSingleLineWithReview(const TSystemOptions &options);
// The method the Choose Paste Method dialog proposes: one at a time below 16 lines.
bool ProposePasteOneAtATime(int clipboardItems);
std::string ChoosePasteMethodCaption(int clipboardItems);
// The dialog's instruction with the number of lines (plain digits).
std::string ChoosePasteMethodInstruction(int clipboardItems);

// The refusal of a paste without review, or empty when it may go on: the job's line limit,
// then the limit per type (clipboard lines counted in order), then the shipped marks
// (shipped(mark) tells a mark of the production-control history).
std::string PasteAllAtOnceRefusal(int jobItemCount, const TMaterialLineCount &lineCountByType,
                                  const TMaterialList &clipboard, int clipboardCount,
                                  const std::function<bool(const std::string &)> &shipped);

} // namespace twk
