/*
 * Checks that exceptions end as error prompts instead of escaping into Qt, at three levels: a
 * direct RunGuarded() call, callables wrapped by Guarded(), and an application object in a
 * separate process. The program's own errors are shown with their bare text, while other
 * exceptions get a prefix.
 */
#include "platform/ExceptionGuard.h"
#include "common/TempDir.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QObject>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace twk;

TEST(ExceptionGuard, ShowsCoreErrorTextOrStandardExceptionText) {
    ScopedScriptedPrompt prompt;
    EXPECT_TRUE(RunGuarded([] {}));
    // The false result tells the caller that the action was cut short and its error already shown.
    EXPECT_FALSE(RunGuarded([] { RaiseInOutError("The following file could not be closed: x"); }));
    EXPECT_FALSE(RunGuarded([] { throw std::out_of_range("vector index"); }));
    // An int has no what() text, so the fixed wording stands in for it.
    EXPECT_FALSE(RunGuarded([] { throw 7; }));
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              (std::vector<std::string>{"The following file could not be closed: x",
                                        "Standard exception message: vector index",
                                        "Standard exception message: Unknown exception."}));
}

TEST(ExceptionGuard, GuardedSlotAndTimerKeepExceptionsInside) {
    ScopedScriptedPrompt prompt;
    QObject sender;
    int calls = 0;
    QObject::connect(&sender, &QObject::objectNameChanged, &sender, Guarded([&](const QString &name) {
        ++calls;
        throw TwkError("renamed to " + name.toStdString());
    }));
    // The signal is delivered directly within this call, so the slot has run and thrown by the
    // time it returns.
    sender.setObjectName("frmMain");
    bool fired = false;
    QTimer::singleShot(0, Guarded([&] {
                           fired = true;
                           throw std::runtime_error("timer");
                       }));
    // The bound of 20 rounds makes a timer that does not fire a failed check, not a hang.
    for (int i = 0; i < 20 && !fired; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(fired);
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              (std::vector<std::string>{"renamed to frmMain", "Standard exception message: timer"}));
}

TEST(ExceptionGuard, ApplicationObjectCatchesWhatHandlersLetThrough) {
    QProcess tool;
    tool.start(QString::fromStdString(test::TestToolPath("h1_guarded_app")), {});
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 0);
    // The closing done shows that the tool carried on after the three exceptions.
    EXPECT_EQ(tool.readAllStandardOutput().toStdString(),
              "Core error text\nStandard exception message: bad things\n"
              "Standard exception message: Unknown exception.\ndone\n");
}
