#pragma once
// What every main-window test starts from, reset in one place: the process-wide state the
// window reads or leaves behind (the job slots). The open job and the user's settings are
// the test's own TWorkstation; the busy flags, the clipboard and the last entry are the
// window's own.
#include "mainwindow/JobFixture.h"

namespace twk::test {

inline void ResetWindowState() {
    ClearJobSlots();
}

} // namespace twk::test
