#include "platform/ui/BorderIcons.h"

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace twk {
namespace {

constexpr Qt::WindowStates kNotNormal = Qt::WindowMaximized | Qt::WindowFullScreen;
// Found by name: the class has no meta-object of its own, so a typed child search would
// take any child for it.
constexpr const char *kKeeperName = "twkNormalStateKeeper";

class TNormalStateKeeper : public QObject {
public:
    explicit TNormalStateKeeper(QWidget *window) : QObject(window) {
        setObjectName(kKeeperName);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *window = qobject_cast<QWidget *>(watched);
        if (window && event->type() == QEvent::WindowStateChange && (window->windowState() & kNotNormal)) {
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
