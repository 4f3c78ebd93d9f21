#include "platform/ui/QtEventPump.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <gtest/gtest.h>
#include <thread>

using namespace twk;

// A call queued for the application runs only when its own thread lets events through;
// the do-nothing pump and a pump called from a worker leave it waiting.
TEST(QtEventPump, LetsTheApplicationsEventsThroughOnItsOwnThreadOnly) {
    TEventPump *pump = &QtEventPump();
    bool ran = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    NoEventPump().LetEventsThrough();
    EXPECT_FALSE(ran);
    std::thread([pump] { pump->LetEventsThrough(); }).join();
    EXPECT_FALSE(ran);
    pump->LetEventsThrough();
    EXPECT_TRUE(ran);
}

// While the retrying file layer waits on the window's thread: the busy cursor, the queued
// work (repaints) let through, the user's input held back; afterwards the cursor is back.
TEST(QtEventPump, ARetryWaitShowsTheBusyCursorAndRepaints) {
    TRetryWaitDisplay &display = QtRetryWaitDisplay();
    bool ran = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    display.WaitBegins();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    display.LetEventsThrough();
    EXPECT_TRUE(ran);
    display.WaitEnds();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // A worker's wait leaves the window alone.
    std::thread([&display] {
        display.WaitBegins();
        display.WaitEnds();
    }).join();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
