// Runs an event loop under the guarded application object and lets handlers throw.
// Prints every prompt text it recorded, one per line, then "done".
#include "platform/Error.h"
#include "platform/GuardedApplication.h"
#include "platform/Prompt.h"

#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

namespace {

class Thrower : public QObject {
public:
    bool event(QEvent *e) override {
        if (e->type() == QEvent::User)
            throw twk::TwkError("Core error text");
        if (e->type() == QEvent::User + 1)
            throw std::runtime_error("bad things");
        return QObject::event(e);
    }
};

} // namespace

int main(int argc, char **argv) {
    twk::GuardedCoreApplication app(argc, argv);
    twk::ScopedScriptedPrompt prompt;
    Thrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&thrower, new QEvent(static_cast<QEvent::Type>(QEvent::User + 1)));
    // A timer whose handler throws a plain value.
    QTimer::singleShot(0, [] { throw 42; });
    QTimer::singleShot(20, &app, &QCoreApplication::quit);
    int rc = app.exec();
    for (const auto &text : prompt->AllTexts())
        std::printf("%s\n", text.c_str());
    std::printf("done\n");
    return rc;
}
