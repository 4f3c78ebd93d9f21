/*
 * Fills the program's clipboard from the open job's material list, either with given lines or with
 * the one line whose piece mark the user types. The second way ends in the first, so both replace
 * what was there and mark it as copied, not cut.
 */
#include "mainwindow/ProgramClipboard.h"

#include "core/Strings2.h"
#include "mainwindow/Main.h"
#include "materials/JobInMemory.h"
#include "platform/Prompt.h"

namespace twk {

void CopyLinesToClipboard(const TOpenJob &job, const std::vector<int> &lines, TProgramClipboard &clipboard) {
    clipboard.ClipboardItemCount = 0;
    // The count is raised before it is used as index, so entries start at 1: lines {4, 9} go to
    // entries 1 and 2, and the count ends at 2.
    for (int line : lines)
        clipboard.ClipboardItems[++clipboard.ClipboardItemCount] = job.JobMaterialList[line];
    clipboard.ClipboardHoldsCutItems = false;
}

int CopyByPieceMarkToClipboard(const TOpenJob &job, const TPieceMarkInput &input, std::string &lastTyped,
                               TProgramClipboard &clipboard, Prompt &prompt) {
    std::string shown = lastTyped;
    for (;;) {
        const std::optional<std::string> answer = input(shown);
        if (!answer)
            return 0;
        // Kept as typed, before trimming and before the search, so a blank or unknown mark is
        // remembered as well. After a miss on " b12 " the box shows "b12", while lastTyped still
        // holds the blanks.
        lastTyped = *answer;
        shown = *answer;
        const std::string mark = TrimBlanks(*answer);
        if (mark.empty())
            continue;
        const int line = FindLineByPieceMark(job.JobMaterialList, job.JobItemCount, mark);
        if (line > 0) {
            CopyLinesToClipboard(job, {line}, clipboard);
            prompt.ShowInformation(PieceMarkCopiedMessage(mark));
            return line;
        }
        prompt.ShowError(PieceMarkNotFoundMessage(mark));
        shown = mark;
    }
}

} // namespace twk
