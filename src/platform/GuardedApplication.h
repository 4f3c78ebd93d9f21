#pragma once
// The last resort of the exception guard: an application object whose notify() shows an
// exception that a handler let through (through the prompt) instead of letting it leave
// the event loop. The programs use GuardedApplication (platform/ui/GuardedApplication.h);
// tools without widgets use GuardedCoreApplication.
#include "platform/ExceptionGuard.h"

#include <QCoreApplication>

namespace twk {

template <typename Application> class GuardedApplicationOf : public Application {
public:
    using Application::Application;

    bool notify(QObject *receiver, QEvent *event) override {
        bool handled = false;
        RunGuarded([&] { handled = Application::notify(receiver, event); });
        return handled;
    }
};

using GuardedCoreApplication = GuardedApplicationOf<QCoreApplication>;

} // namespace twk
