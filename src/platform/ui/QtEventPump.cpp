/*
 * Runs Qt's pending events in the middle of long work and shows a busy cursor during waits, in
 * both cases only on the application's own thread. The accessors hand out one static object each,
 * shared by all callers.
 */
#include "platform/ui/QtEventPump.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

namespace twk {

namespace {

bool OnInterfaceThread() {
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

class TQtRetryWaitDisplay : public TRetryWaitDisplay {
public:
    void WaitBegins() override {
        // An application object without a user interface has no cursor to set, hence the cast.
        if (!OnInterfaceThread() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ++cursors_;
    }
    void LetEventsThrough() override { ProcessPendingEvents(); }
    void WaitEnds() override {
        // Only cursors counted by WaitBegins are taken off, so an unmatched call leaves an
        // override cursor set elsewhere in place.
        if (!OnInterfaceThread() || cursors_ == 0)
            return;
        --cursors_;
        QGuiApplication::restoreOverrideCursor();
    }

private:
    int cursors_ = 0; // set by this display and not yet restored
};

} // namespace

void ProcessPendingEvents() {
    if (OnInterfaceThread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TQtEventPump::LetEventsThrough() {
    ProcessPendingEvents();
}

TRetryWaitDisplay &QtRetryWaitDisplay() {
    static TQtRetryWaitDisplay display;
    return display;
}

TEventPump &QtEventPump() {
    static TQtEventPump pump;
    return pump;
}

} // namespace twk
