/*
 * Finds the controls and menu actions of a form, switches them off and on around a long operation,
 * and manages the wait cursor with it. FormControls and FormMenuItems supply the lists that both
 * the plain functions and TFormBusyGuard work on; the guard also records what was enabled before
 * it disables. The screen cursor is shared by the whole application, as Qt's stack of override
 * cursors, which SetScreenCursor keeps from growing. Entering and leaving both end by processing
 * pending events, so other handlers can run inside these calls.
 */
#include "core/ui/GUI.h"

#include "platform/ui/QtEventPump.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFrame>
#include <QGroupBox>
#include <QLCDNumber>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <algorithm>

namespace twk {
namespace {

// Compares the class itself because qobject_cast also accepts subclasses: every control is a
// QWidget and a QLabel is a QFrame, so a cast would make containers of them all.
bool IsExactly(const QWidget *widget, const QMetaObject &type) {
    return widget->metaObject() == &type;
}

// Widgets whose children are controls of the form in their own right.
bool IsContainer(const QWidget *widget) {
    return IsExactly(widget, QWidget::staticMetaObject) || IsExactly(widget, QFrame::staticMetaObject) ||
           qobject_cast<const QGroupBox *>(widget) || qobject_cast<const QScrollArea *>(widget) ||
           qobject_cast<const QSplitter *>(widget) || qobject_cast<const QStackedWidget *>(widget) ||
           qobject_cast<const QTabWidget *>(widget) || qobject_cast<const QStatusBar *>(widget) ||
           qobject_cast<const QToolBar *>(widget) || qobject_cast<const QDockWidget *>(widget) ||
           qobject_cast<const QMainWindow *>(widget) || qobject_cast<const QDialogButtonBox *>(widget);
}

// Lists each parent before its children and descends only into containers, which is why the edit
// inside a combo box is not listed.
void CollectControls(QWidget *parent, std::vector<QWidget *> &out) {
    // A scroll area's own scroll bars are not controls of the form; its content is.
    if (auto *scrollArea = qobject_cast<QScrollArea *>(parent)) {
        if (QWidget *content = scrollArea->widget()) {
            out.push_back(content);
            if (IsContainer(content))
                CollectControls(content, out);
        }
        return;
    }
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // Dialogs owned by the form are windows of their own and are left alone; menus are handled
        // through their actions instead.
        if (!widget || widget->isWindow() || qobject_cast<QMenuBar *>(widget) ||
            qobject_cast<QMenu *>(widget))
            continue;
        out.push_back(widget);
        if (IsContainer(widget))
            CollectControls(widget, out);
    }
}

void CollectMenuActions(const QWidget *menuWidget, std::vector<QAction *> &out) {
    for (QAction *action : menuWidget->actions()) {
        // The search covers everything gathered so far, so an action reachable from both a menu
        // bar and a menu is listed once, and a menu met a second time is not walked again.
        if (action->isSeparator() || std::find(out.begin(), out.end(), action) != out.end())
            continue;
        out.push_back(action);
        if (QMenu *submenu = QMenu::menuInAction(action))
            CollectMenuActions(submenu, out);
    }
}

// The attribute tells whether the widget itself was disabled. isEnabled() is also false under a
// disabled parent, and a guard relying on it would not record such a control and would leave it
// disabled afterwards.
bool OwnEnabledFlag(const QWidget *widget) {
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace

// The screen's cursor: an override cursor over the whole application.
void SetScreenCursor(Qt::CursorShape cursor) {
    if (cursor == crDefault) {
        // Override cursors form a stack, so removing just the top one could uncover another.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    } else if (QApplication::overrideCursor()) {
        // Replaces the top entry rather than pushing a second one.
        QApplication::changeOverrideCursor(QCursor(cursor));
    } else {
        QApplication::setOverrideCursor(QCursor(cursor));
    }
}

void SetFormCursor(QWidget *form, Qt::CursorShape cursor) {
    if (cursor == crDefault)
        form->unsetCursor();
    else
        form->setCursor(cursor);
}

namespace {

// Moving the pointer makes the window system draw the new cursor at once.
void NudgeMousePointer() {
    const QPoint start = QCursor::pos();
    QCursor::setPos(start + QPoint(1, 0));
    // At the right edge of the screen the pointer cannot move right, so it is moved down instead.
    if (QCursor::pos() == start)
        QCursor::setPos(start + QPoint(0, 1));
}

} // namespace

// Containers must stay enabled because disabling a parent disables everything in it, the exempt
// control and read-only texts included.
bool StaysEnabledWhileBusy(const QWidget *control) {
    if (IsContainer(control) || qobject_cast<const QLabel *>(control) ||
        qobject_cast<const QProgressBar *>(control) || qobject_cast<const QLCDNumber *>(control))
        return true;
    if (auto *text = qobject_cast<const QTextEdit *>(control))
        return text->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(control))
        return plain->isReadOnly();
    return false;
}

std::vector<QWidget *> FormControls(QWidget *form) {
    std::vector<QWidget *> controls;
    if (form)
        CollectControls(form, controls);
    return controls;
}

std::vector<QAction *> FormMenuItems(QWidget *form) {
    std::vector<QAction *> actions;
    if (!form)
        return actions;
    for (QMenuBar *bar : form->findChildren<QMenuBar *>())
        CollectMenuActions(bar, actions);
    // Menus that hang on no menu bar, such as context menus, are found here; actions already
    // listed are skipped.
    for (QMenu *menu : form->findChildren<QMenu *>())
        CollectMenuActions(menu, actions);
    return actions;
}

void DisableFormControls(QWidget *form, bool keepMenusEnabled, QWidget *exemptControl,
                         Qt::CursorShape cursor) {
    // Everything is off before the window repaints, so nothing queued can start a command.
    if (!keepMenusEnabled)
        for (QAction *action : FormMenuItems(form))
            action->setEnabled(false);
    for (QWidget *control : FormControls(form))
        if (control != exemptControl && !StaysEnabledWhileBusy(control))
            control->setEnabled(false);
    SetFormCursor(form, cursor);
    SetScreenCursor(cursor);
    ProcessPendingEvents();
}

void DisableFormWhileBusy(QWidget *form, QWidget *exemptControl, Qt::CursorShape cursor) {
    DisableFormControls(form, false, exemptControl, cursor);
}

void EnableFormAfterBusy(QWidget *form, Qt::CursorShape cursor, QWidget *focusControl) {
    EnableFormAfterBusy(form, cursor, focusControl, {});
}

void EnableFormAfterBusy(QWidget *form, Qt::CursorShape cursor, QWidget *focusControl,
                         const std::function<void()> &beforeEvents) {
    for (QAction *action : FormMenuItems(form))
        action->setEnabled(true);
    for (QWidget *control : FormControls(form))
        control->setEnabled(true);
    // Focus comes after enabling, since a disabled widget cannot take it.
    if (focusControl)
        focusControl->setFocus();
    SetFormCursor(form, cursor);
    SetScreenCursor(cursor);
    NudgeMousePointer();
    if (beforeEvents)
        beforeEvents();
    ProcessPendingEvents();
}

TFormBusyGuard::TFormBusyGuard(QWidget *form, bool keepMenusEnabled, QWidget *exemptControl,
                               QWidget *focusControlAfter)
    : form_(form), focusControl_(focusControlAfter) {
    // Both lists must be filled before DisableFormControls runs, or nothing would be recorded as
    // enabled. Menu items are recorded even when keepMenusEnabled leaves them on; enabling them
    // again later changes nothing unless the operation itself disabled them.
    for (QWidget *control : FormControls(form))
        if (OwnEnabledFlag(control))
            enabledControls_.emplace_back(control);
    for (QAction *action : FormMenuItems(form))
        if (action->isEnabled())
            enabledActions_.emplace_back(action);
    DisableFormControls(form, keepMenusEnabled, exemptControl, crHourGlass);
}

TFormBusyGuard::~TFormBusyGuard() {
    Release();
}

void TFormBusyGuard::Release() {
    if (released_)
        return;
    // Set before any work, because events processed below may lead back here; a second call then
    // returns at once.
    released_ = true;
    // The QPointers turn null when their object is destroyed, so controls and actions deleted
    // during the operation are passed over.
    for (const QPointer<QAction> &action : enabledActions_)
        if (action)
            action->setEnabled(true);
    for (const QPointer<QWidget> &control : enabledControls_)
        if (control)
            control->setEnabled(true);
    if (focusControl_)
        focusControl_->setFocus();
    if (form_)
        SetFormCursor(form_, crDefault);
    SetScreenCursor(crDefault);
    NudgeMousePointer();
    ProcessPendingEvents();
}

THourglassGuard::THourglassGuard(bool show) : shown_(show) {
    if (!shown_)
        return;
    // Notes the cursor already showing before it is replaced; inside a TFormBusyGuard that is
    // normally the hourglass, which the destructor then puts back.
    if (const QCursor *current = QApplication::overrideCursor()) {
        hadScreenCursor_ = true;
        previous_ = current->shape();
    }
    SetScreenCursor(crHourGlass);
    ProcessPendingEvents();
}

THourglassGuard::~THourglassGuard() {
    if (!shown_)
        return;
    if (!hadScreenCursor_) {
        SetScreenCursor(crDefault);
    } else if (QApplication::overrideCursor()) {
        // The shape found, even an arrow a prompt put there (which SetScreenCursor would
        // drop); nothing when a step inside ended the busy state.
        QApplication::changeOverrideCursor(QCursor(previous_));
    }
    ProcessPendingEvents();
}

} // namespace twk
