#include "platform/ui/BorderIcons.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <vector>

namespace twk {
namespace {

constexpr Qt::WindowStates kNotNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
// Found by name: the class has no meta-object of its own, so a typed child search would
// take any child for it.
constexpr const char *kKeeperName = "twkNormalStateKeeper";

// Some window managers show minimise and maximise buttons whatever the hints say (Openbox
// does for every window), so a window is also kept out of the minimised state. A modeless
// window goes down with its minimised owner and comes back with it. A modal one comes back
// at once and brings its owners with it: Openbox minimises a modal window's owner with it,
// and some window managers let the owner alone be minimised while its modal window waits;
// without a task bar nothing would bring either back, and the program would seem gone.
QWidget *Owner(const QWidget &window) {
    return window.parentWidget() ? window.parentWidget()->window() : nullptr;
}

bool OwnerMinimised(const QWidget &window) {
    const QWidget *owner = Owner(window);
    return owner && owner->isMinimized();
}

// Set on the windows that the program itself minimised; cleared as each comes back.
constexpr const char *kMinimisedByProgram = "twkMinimisedByProgram";

bool MinimisedByProgram(const QWidget &window) {
    return window.isMinimized() && window.property(kMinimisedByProgram).toBool();
}

// The state a window had before the program minimised it: a window system may report a
// minimised window as minimised alone, without the maximised state it comes back to.
constexpr const char *kStateBeforeMinimise = "twkStateBeforeMinimise";

void ComeBackFromMinimised(QWidget &window) {
    const QVariant before = window.property(kStateBeforeMinimise);
    window.setProperty(kStateBeforeMinimise, QVariant());
    window.setWindowState(before.isValid() ? Qt::WindowStates(before.toInt())
                                           : window.windowState() & ~Qt::WindowMinimized);
}

class TNormalStateKeeper : public QObject {
public:
    explicit TNormalStateKeeper(QWidget *window) : QObject(window), window_(window) {
        setObjectName(kKeeperName);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!window_)
            return QObject::eventFilter(watched, event);
        auto *watchedWindow = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::WindowStateChange && !watchedWindow->isMinimized())
            watchedWindow->setProperty(kMinimisedByProgram, QVariant());
        if (watched == window_) {
            WatchOwners(event->type());
            // A question asked while the program is down brings it back. A minimised window the
            // window system maps again on its own is no question: Fluxbox does so with a modal
            // window while it minimises the windows it belongs to.
            if (event->type() == QEvent::Show && !(event->spontaneous() && window_->isMinimized()) &&
                window_->isModal() && OwnerMinimised(*window_))
                RestoreLater();
            if (event->type() == QEvent::WindowStateChange && (window_->windowState() & kNotNormal) &&
                !MinimisedByProgram(*window_) && (window_->isModal() || !OwnerMinimised(*window_)))
                RestoreLater();
        } else if (event->type() == QEvent::WindowStateChange && window_->isModal() && window_->isVisible() &&
                   watchedWindow->isMinimized() && !MinimisedByProgram(*watchedWindow)) {
            RestoreLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // While a modal window is shown its owners are watched too.
    void WatchOwners(QEvent::Type type) {
        if (type != QEvent::Show && type != QEvent::Hide)
            return;
        for (QWidget *owner = Owner(*window_); owner; owner = Owner(*owner)) {
            if (type == QEvent::Show && window_->isModal())
                owner->installEventFilter(this);
            else
                owner->removeEventFilter(this);
        }
    }

    // Not from inside the state change itself: the window system may still be busy with it.
    void RestoreLater() {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!window_)
                    return;
                // A modal window closed meanwhile no longer holds its owners.
                const bool holdsOwners = window_->isModal() && window_->isVisible();
                if (holdsOwners) {
                    std::vector<QPointer<QWidget>> owners;
                    for (QWidget *owner = Owner(*window_); owner; owner = Owner(*owner))
                        owners.emplace_back(owner);
                    // The outermost first, so that each window comes back above its owner.
                    for (auto owner = owners.rbegin(); owner != owners.rend(); ++owner)
                        if (*owner && (*owner)->isMinimized())
                            ComeBackFromMinimised(**owner);
                }
                if (window_->windowState() & kNotNormal)
                    window_->setWindowState(window_->windowState() & ~kNotNormal);
                if (holdsOwners) {
                    window_->raise();
                    window_->activateWindow();
                }
            },
            Qt::QueuedConnection);
    }

    QPointer<QWidget> window_;
};

} // namespace

void SetBorderIcons(QWidget *window, TBorderIcons icons) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons == TBorderIcons::Close)
        flags |= Qt::WindowCloseButtonHint;
    flags |= window->windowFlags() & Qt::WindowStaysOnTopHint;
    window->setWindowFlags(flags);
    if (!window->findChild<QObject *>(kKeeperName, Qt::FindDirectChildrenOnly))
        new TNormalStateKeeper(window);
}

void MinimiseProgramWindows() {
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible()) {
            window->setProperty(kMinimisedByProgram, true);
            if (!window->isMinimized())
                window->setProperty(kStateBeforeMinimise,
                                    static_cast<int>(window->windowState() & ~Qt::WindowMinimized));
            window->showMinimized();
        }
}

void RestoreProgramWindows() {
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isMinimized())
            ComeBackFromMinimised(*window);
}

} // namespace twk
