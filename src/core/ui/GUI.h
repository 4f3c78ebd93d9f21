#pragma once
// The busy state of a form during a long operation: the wait cursor on the form and the
// screen (the screen's cursor shows over every control, so controls keep their own, such
// as the text cursor of an edit), and the controls a user could act on disabled. Labels, frames
// and panels, group boxes, progress bars, read-only text views and the exempt control stay
// enabled; timers are never touched. Menu items are the actions of the form's menus.
//
// DisableFormControls / EnableFormAfterBusy are the plain pair: leaving the busy state
// enables every control and menu item, also those that were disabled before. The guard
// TFormBusyGuard remembers instead, and enables exactly what was enabled before; long
// operations use the guard. THourglassGuard is the cursor alone, for short steps that
// leave the controls as they are.
#include <QPointer>
#include <Qt>
#include <functional>
#include <vector>

class QAction;
class QWidget;

namespace twk {

// The cursors callers pass: the hourglass to enter, the default to leave.
inline constexpr Qt::CursorShape crHourGlass = Qt::WaitCursor;
inline constexpr Qt::CursorShape crDefault = Qt::ArrowCursor;

// The screen's cursor (over every window of the program); crDefault removes it.
void SetScreenCursor(Qt::CursorShape cursor);
// The form's own cursor; crDefault gives it back the cursor of its parent.
void SetFormCursor(QWidget *form, Qt::CursorShape cursor);

void DisableFormControls(QWidget *form, bool keepMenusEnabled, QWidget *exemptControl,
                         Qt::CursorShape cursor);
void DisableFormWhileBusy(QWidget *form, QWidget *exemptControl, Qt::CursorShape cursor);
void EnableFormAfterBusy(QWidget *form, Qt::CursorShape cursor, QWidget *focusControl);
// The same, with the form's own rules applied (beforeEvents) before pending events run, so
// that the form is painted once, as the rules leave it.
void EnableFormAfterBusy(QWidget *form, Qt::CursorShape cursor, QWidget *focusControl,
                         const std::function<void()> &beforeEvents);

// The controls of a form that the busy state handles: every widget below it except
// containers (frames, panels, group boxes, scroll areas are walked into) and the inner
// parts of compound controls (a combo box's edit, a list's scroll bars).
std::vector<QWidget *> FormControls(QWidget *form);
// The actions of the form's menu bars, menus and context menus, submenus included.
std::vector<QAction *> FormMenuItems(QWidget *form);
// True for the kinds the busy state leaves enabled (labels, frames, group boxes, progress
// bars, read-only text views).
bool StaysEnabledWhileBusy(const QWidget *control);

// Puts the form in the busy state for its lifetime and restores exactly the enabled
// controls and menu items it found, the default cursor and, when given, the focus.
class TFormBusyGuard {
public:
    TFormBusyGuard(QWidget *form, bool keepMenusEnabled = false, QWidget *exemptControl = nullptr,
                   QWidget *focusControlAfter = nullptr);
    ~TFormBusyGuard();
    TFormBusyGuard(const TFormBusyGuard &) = delete;
    TFormBusyGuard &operator=(const TFormBusyGuard &) = delete;

    // Leaves the busy state now (the destructor then does nothing).
    void Release();

private:
    QPointer<QWidget> form_;
    QPointer<QWidget> focusControl_;
    std::vector<QPointer<QWidget>> enabledControls_;
    std::vector<QPointer<QAction>> enabledActions_;
    bool released_ = false;
};

// The hourglass on the screen for its lifetime (when show is true), with pending messages
// processed on entering and leaving so that it shows at once. Inside a busy state the
// busy state's cursor comes back afterwards; otherwise the default cursor.
class THourglassGuard {
public:
    explicit THourglassGuard(bool show = true);
    ~THourglassGuard();
    THourglassGuard(const THourglassGuard &) = delete;
    THourglassGuard &operator=(const THourglassGuard &) = delete;

private:
    bool shown_;
    bool hadScreenCursor_ = false;
    Qt::CursorShape previous_ = crDefault;
};

} // namespace twk
