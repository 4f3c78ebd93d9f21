#include "platform/ui/QtEventPump.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <gtest/gtest.h>
#include <thread>

using namespace twk;

// A call queued for the application runs only when its own thread lets events through;
// the do-nothing pump and a pump called from a worker leave it waiting.
TEST(QtEventPump, LetsTheApplicationsEventsThroughOnItsOwnThreadOnly) {
    bool ran = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    NoEventPump().LetEventsThrough();
    EXPECT_FALSE(ran);
    std::thread([] { QtEventPump().LetEventsThrough(); }).join();
    EXPECT_FALSE(ran);
    QtEventPump().LetEventsThrough();
    EXPECT_TRUE(ran);
}
