#pragma once
// The title bar of the program's dialogs and message boxes: a caption, a close button only
// where the window may be closed that way, never a minimise or maximise button.
//
// Window managers on X11 offer minimise and maximise unless a window names the functions it
// allows, which Qt does only when the close button is asked for; every such window is
// therefore also kept out of the maximised state it may still be put in.
class QWidget;

namespace twk {

enum class TBorderIcons { None, Close };

void SetBorderIcons(QWidget *window, TBorderIcons icons);

// Minimises every shown window of the program at its own request ("Minimize Until Nest
// Finishes"): they stay down until the program shows them again or a modal window that
// asks something is shown meanwhile.
void MinimiseProgramWindows();
// Brings every minimised window of the program back as it was before (maximised stays
// maximised).
void RestoreProgramWindows();

} // namespace twk
