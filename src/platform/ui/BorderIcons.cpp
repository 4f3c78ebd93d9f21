#include "platform/ui/BorderIcons.h"

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace twk {
namespace {

constexpr Qt::WindowStates kNotNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
// Found by name: the class has no meta-object of its own, so a typed child search would
// take any child for it.
constexpr const char *kKeeperName = "twkNormalStateKeeper";

// Some window managers show minimise and maximise buttons whatever the hints say (Openbox
// does for every window), so a window is also kept out of the minimised state; it goes
// down with its minimised owner and comes back with it.
bool OwnerMinimised(const QWidget &window) {
    const QWidget *owner = window.parentWidget();
    return owner && owner->window()->isMinimized();
}

class TNormalStateKeeper : public QObject {
public:
    explicit TNormalStateKeeper(QWidget *window) : QObject(window) {
        setObjectName(kKeeperName);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *window = qobject_cast<QWidget *>(watched);
        if (window && event->type() == QEvent::WindowStateChange && (window->windowState() & kNotNormal) &&
            !OwnerMinimised(*window)) {
            // Not from inside the state change itself: the window system may still be busy with it.
            QPointer<QWidget> guarded(window);
            QMetaObject::invokeMethod(
                this,
                [guarded] {
                    if (guarded)
                        guarded->setWindowState(guarded->windowState() & ~kNotNormal);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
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

} // namespace twk
