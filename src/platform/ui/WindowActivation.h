#pragma once
// Bringing a window of this program back to the front. The desktop has the last word:
// under some window managers a window may only ask to be activated.
#include <string>

class QWidget;

namespace twk {

// A top-level window of this program whose class (its C++ class name) and title match
// exactly; an empty class name or title matches any. When none matches and no class
// name was given, the first whose title begins with the title, ignoring case (at most
// 260 characters of each title compared). The window found is restored and activated.
// Answers it, or null (also when anything on the way failed).
QWidget *FindAndActivateWindow(const std::string &className, const std::string &title);
// The first visible top-level window whose title begins with the title, ignoring case.
QWidget *FindWindowByTitlePrefix(const std::string &title);
// Restores a minimised window, raises and activates it; answers whether it is the
// active window afterwards.
bool ForceForegroundWindow(QWidget *window);
// The last resort of the design (a synthesised click) does not exist here: the window
// is shown normally, raised and activated.
void ForceForegroundWindowByClick(QWidget *window);

} // namespace twk
