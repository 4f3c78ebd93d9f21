/*
 * Searches the application's own top-level widgets by class or title and brings the match to the
 * front. An exact match is tried first, and the title prefix only when that fails without a class
 * name. The functions return or take plain pointers and do not own the windows.
 */
#include "platform/ui/WindowActivation.h"

#include "platform/Ansi.h"
#include "platform/ui/QtEventPump.h"

#include <QApplication>
#include <QWidget>

namespace twk {
namespace {

constexpr int kTitleCompareLength = 260;

bool IsCandidate(const QWidget *w) {
    return w && w->isWindow() && !w->isHidden();
}

void RestoreAndActivate(QWidget *window) {
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace

QWidget *FindWindowByTitlePrefix(const std::string &title) {
    // An empty title makes an empty prefix, which fits the first candidate whatever its title.
    QString prefix = AnsiToQString(title).left(kTitleCompareLength);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!IsCandidate(w))
            continue;
        if (w->windowTitle().left(kTitleCompareLength).startsWith(prefix, Qt::CaseInsensitive))
            return w;
    }
    return nullptr;
}

QWidget *FindAndActivateWindow(const std::string &className, const std::string &title) {
    QWidget *found = nullptr;
    try {
        QString qtitle = AnsiToQString(title);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!IsCandidate(w))
                continue;
            // The class name is the one in Qt's meta-object: it includes the namespace, and a
            // class without Q_OBJECT reports its nearest base that has it.
            if (!className.empty() && className != w->metaObject()->className())
                continue;
            if (!title.empty() && w->windowTitle() != qtitle)
                continue;
            found = w;
            break;
        }
        if (!found && className.empty())
            found = FindWindowByTitlePrefix(title);
        if (found)
            RestoreAndActivate(found);
    } catch (...) {
        return nullptr;
    }
    return found;
}

bool ForceForegroundWindow(QWidget *window) {
    if (!window)
        return false;
    if (window->isMinimized())
        window->showNormal();
    if (window->isActiveWindow())
        return true;
    window->raise();
    window->activateWindow();
    // Activation is a request whose outcome arrives as events, so these must run before the state
    // is read.
    ProcessPendingEvents();
    return window->isActiveWindow();
}

void ForceForegroundWindowByClick(QWidget *window) {
    if (!window)
        return;
    // A hidden window cannot be activated, so it is shown first.
    if (!window->isVisible())
        window->show();
    RestoreAndActivate(window);
}

} // namespace twk
