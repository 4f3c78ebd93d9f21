/*
 * Asks for the shared connection for its side effect alone; the returned handle is dropped.
 */
#include "app/ui/SessionBusWarmUp.h"

#include <QDBusConnection>

namespace twk {

void ConnectSessionBus() {
    QDBusConnection::sessionBus();
}

} // namespace twk
