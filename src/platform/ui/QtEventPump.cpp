#include "platform/ui/QtEventPump.h"

#include <QCoreApplication>
#include <QThread>

namespace twk {

void ProcessPendingEvents() {
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
}

void TQtEventPump::LetEventsThrough() {
    ProcessPendingEvents();
}

TEventPump &QtEventPump() {
    static TQtEventPump pump;
    return pump;
}

} // namespace twk
