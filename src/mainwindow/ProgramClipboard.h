#pragma once
// The program's clipboard filled from the open job. The clipboard itself (TProgramClipboard)
// is in mainwindow/Main.h; the window side is mainwindow/ui/TfrmMainClipboard.cpp.
#include "core/ProgramClipboard.h"
#include "core/Workstation.h"
#include "mainwindow/Main.h"
#include "platform/Prompt.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace twk {

// Replaces the clipboard with these lines of the open job (1-based, in list order); the
// clipboard then holds copied lines.
void CopyLinesToClipboard(const TOpenJob &job, const std::vector<int> &lines, TProgramClipboard &clipboard);

// The input box: shows the text, answers what was typed, or nothing for Cancel.
using TPieceMarkInput = std::function<std::optional<std::string>(const std::string &shown)>;

// Asks (pre-filled with lastTyped) until a mark of the open job is given or the box is
// cancelled: an empty or blank answer asks again; a mark not in the job shows its error and
// asks again with the trimmed answer. Found: the line becomes the clipboard's only entry
// (copied lines) and the success box shows. Answers the line found, 0 for Cancel.
// lastTyped keeps what was typed last.
int CopyByPieceMarkToClipboard(const TOpenJob &job, const TPieceMarkInput &input, std::string &lastTyped,
                               TProgramClipboard &clipboard, Prompt &prompt);

} // namespace twk
