#pragma once
// What every main-window test starts from, reset in one place: the process-wide state the
// window reads or leaves behind (the settings list, the job slots). The open job is the
// test's own TWorkstation; the busy flags, the clipboard and the last entry are the
// window's own.
#include "core/UserSettings.h"
#include "mainwindow/JobFixture.h"

namespace twk::test {

inline void ResetWindowState() {
    SettingsList.Clear();
    SettingsFileName.clear();
    ClearJobSlots();
}

} // namespace twk::test
