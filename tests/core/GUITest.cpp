/*
 * Exercises the busy state of a form: controls and menus go off, an hourglass override cursor goes
 * up, and both are undone afterwards. The plain pair DisableFormControls and EnableFormAfterBusy
 * keeps no record of earlier states, while TFormBusyGuard puts back what it found when its scope
 * ends. QueuedLook posts a call to the form to see what event handlers meet during these
 * transitions. The override cursor belongs to the whole application, so each test has to end its
 * busy state or the next one starts with a leftover hourglass.
 */
#include "core/ui/GUI.h"

#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace twk {
namespace {

// A small form: a group with two buttons (one disabled), a label, memos, a menu, a timer.
struct BusyForm {
    QMainWindow window;
    QPushButton *ok;
    QPushButton *disabledButton;
    QPushButton *exempt;
    QLabel *label;
    QPlainTextEdit *readOnlyMemo;
    QPlainTextEdit *editableMemo;
    QAction *menuItem;
    QAction *disabledMenuItem;
    QTimer *timer;

    BusyForm() {
        auto *central = new QWidget;
        auto *layout = new QVBoxLayout(central);
        auto *group = new QGroupBox("Group");
        auto *groupLayout = new QVBoxLayout(group);
        ok = new QPushButton("Ok");
        disabledButton = new QPushButton("Off");
        // Off from the start, as is the Close menu item, to tell an enabling that turns everything
        // on from one that restores earlier states.
        disabledButton->setEnabled(false);
        groupLayout->addWidget(ok);
        groupLayout->addWidget(disabledButton);
        layout->addWidget(group);
        exempt = new QPushButton("Stop");
        layout->addWidget(exempt);
        label = new QLabel("Label");
        layout->addWidget(label);
        readOnlyMemo = new QPlainTextEdit;
        readOnlyMemo->setReadOnly(true);
        editableMemo = new QPlainTextEdit;
        layout->addWidget(readOnlyMemo);
        layout->addWidget(editableMemo);
        window.setCentralWidget(central);
        QMenu *file = window.menuBar()->addMenu("&File");
        menuItem = file->addAction("Open");
        disabledMenuItem = file->addAction("Close");
        disabledMenuItem->setEnabled(false);
        timer = new QTimer(&window);
        // The interval is 100 seconds, long enough not to fire during a test; only whether the
        // timer stays active matters.
        timer->start(100000);
        window.show();
    }
};

TEST(GUI, BusyStateDisablesActionableControlsAndLeavesTheRest) {
    BusyForm form;
    DisableFormControls(&form.window, false, form.exempt, crHourGlass);
    EXPECT_FALSE(form.ok->isEnabled());
    EXPECT_FALSE(form.editableMemo->isEnabled());
    EXPECT_TRUE(form.readOnlyMemo->isEnabled());
    EXPECT_TRUE(form.label->isEnabled());
    EXPECT_TRUE(form.exempt->isEnabled());
    EXPECT_FALSE(form.menuItem->isEnabled());
    EXPECT_TRUE(form.timer->isActive());
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // Leaving the busy state moves the mouse pointer by one pixel. The check below adds the
    // horizontal and vertical distances, so a step from (100, 100) to (101, 100) gives 1 and
    // passes, while a diagonal step gives 2 and fails.
    const QPoint before = QCursor::pos();
    EnableFormAfterBusy(&form.window, crDefault, form.ok);
    EXPECT_TRUE(form.ok->isEnabled());
    EXPECT_TRUE(form.disabledButton->isEnabled()); // the plain pair remembers nothing
    EXPECT_TRUE(form.disabledMenuItem->isEnabled());
    EXPECT_TRUE(form.editableMemo->isEnabled());
    EXPECT_FALSE(QApplication::overrideCursor());
    const QPoint after = QCursor::pos();
    EXPECT_EQ(std::abs(after.x() - before.x()) + std::abs(after.y() - before.y()), 1);
}

// What a queued call finds of the form's OK button and menu item when it runs.
struct QueuedLook {
    // Tells a call that ran and found the controls off from one that never ran, since the other
    // two flags also start as false.
    bool Ran = false;
    bool OkEnabled = false;
    bool MenuItemEnabled = false;

    explicit QueuedLook(BusyForm &form) {
        // A queued call waits until events are processed, so it reads the controls at that moment
        // and not at construction. It writes through this, so the object has to outlive the
        // delivery.
        QMetaObject::invokeMethod(
            &form.window,
            [this, &form] {
                Ran = true;
                OkEnabled = form.ok->isEnabled();
                MenuItemEnabled = form.menuItem->isEnabled();
            },
            Qt::QueuedConnection);
    }
};

// Whatever the busy state lets run while it repaints (a queued click's command, say) finds
// the form's controls and menus already off.
TEST(GUI, BusyStateDisablesBeforeAnythingQueuedRuns) {
    BusyForm form;
    // Handles the events left from showing the window first, so they are out of the way before the
    // look is queued.
    QApplication::processEvents();
    const QueuedLook look(form);
    DisableFormControls(&form.window, false, nullptr, crHourGlass);
    // The test processes no events after queuing the look, so it can only have run inside
    // DisableFormControls.
    EXPECT_TRUE(look.Ran);
    EXPECT_FALSE(look.OkEnabled);
    EXPECT_FALSE(look.MenuItemEnabled);
    EnableFormAfterBusy(&form.window, crDefault, nullptr);
}

// The form's own rules, given to the enabling, are applied before anything queued runs or
// the form repaints.
TEST(GUI, LeavingTheBusyStateAppliesTheFormsRulesBeforeAnythingQueuedRuns) {
    BusyForm form;
    DisableFormControls(&form.window, false, nullptr, crHourGlass);
    // Queued after the disabling, so the first chance to run comes inside EnableFormAfterBusy.
    const QueuedLook look(form);
    EnableFormAfterBusy(&form.window, crDefault, nullptr, [&] { form.ok->setEnabled(false); });
    EXPECT_TRUE(look.Ran);
    EXPECT_FALSE(look.OkEnabled);
    // The menu item is on while the OK button is off, which shows that the look ran after both the
    // general enabling and the form's rule.
    EXPECT_TRUE(look.MenuItemEnabled);
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST(GUI, KeepMenusLeavesMenuItemsUsable) {
    BusyForm form;
    DisableFormControls(&form.window, true, nullptr, crHourGlass);
    EXPECT_TRUE(form.menuItem->isEnabled());
    // No exempt control is passed here, so this button goes off like the others.
    EXPECT_FALSE(form.exempt->isEnabled());
    EnableFormAfterBusy(&form.window, crDefault, nullptr);
}

TEST(GUI, GuardRestoresExactlyWhatWasEnabled) {
    BusyForm form;
    {
        // The inner scope ends the guard before the checks that follow, which need its destructor
        // to have run.
        TFormBusyGuard busy(&form.window);
        EXPECT_FALSE(form.ok->isEnabled());
        EXPECT_FALSE(form.menuItem->isEnabled());
        EXPECT_TRUE(QApplication::overrideCursor());
    }
    EXPECT_TRUE(form.ok->isEnabled());
    EXPECT_TRUE(form.menuItem->isEnabled());
    EXPECT_FALSE(form.disabledButton->isEnabled());
    EXPECT_FALSE(form.disabledMenuItem->isEnabled());
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST(GUI, GuardEndsTheBusyStateWhenTheOperationFails) {
    BusyForm form;
    try {
        TFormBusyGuard busy(&form.window);
        throw std::runtime_error("failed");
    } catch (const std::runtime_error &) {
    }
    // Unwinding destroys the guard before the handler is entered, so the form is already usable
    // here.
    EXPECT_TRUE(form.ok->isEnabled());
    EXPECT_FALSE(QApplication::overrideCursor());
}

// Gives a shape even when no override cursor is set, so a test that must know whether one exists
// asks QApplication directly.
Qt::CursorShape ScreenCursor() {
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor ? cursor->shape() : crDefault;
}

TEST(GUI, HourglassGuardGivesBackTheCursorItFound) {
    {
        // Built with false, the guard leaves the cursor alone.
        THourglassGuard off(false);
        EXPECT_FALSE(QApplication::overrideCursor());
    }
    try {
        THourglassGuard hourglass;
        EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
        throw std::runtime_error("failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(QApplication::overrideCursor());

    // Inside a busy state the busy hourglass stays; an arrow a prompt put up comes back.
    BusyForm form;
    // Declared after the form, so it is destroyed first, while the form's controls still exist.
    TFormBusyGuard busy(&form.window);
    { THourglassGuard hourglass; }
    EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
    // Replaces the shape of the current override cursor without stacking another, as a prompt
    // inside the busy state would. The next guard has to show the hourglass and then bring back
    // this arrow, not the busy state's original shape.
    QApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
    {
        THourglassGuard hourglass;
        EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
    }
    // Checked apart from the shape, because ScreenCursor falls back to crDefault when there is no
    // override.
    EXPECT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(ScreenCursor(), Qt::ArrowCursor);
    // A step that ends the busy state inside leaves no hourglass behind.
    {
        THourglassGuard hourglass;
        // Ends the busy state while the inner guard is still alive. That guard's destructor then
        // runs with the busy cursor already gone and must not put back the shape it found.
        busy.Release();
    }
    EXPECT_FALSE(QApplication::overrideCursor());
}

} // namespace
} // namespace twk
