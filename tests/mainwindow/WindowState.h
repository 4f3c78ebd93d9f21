#pragma once
// What every main-window test starts from, reset in one place: the process-wide state the
// window reads or leaves behind (the settings list, the busy flags, the clipboard, the last
// entry, the job slots). The open job is the test's own TWorkstation.
#include "core/UserSettings.h"
#include "mainwindow/JobFixture.h"
#include "mainwindow/ListEditing.h"
#include "mainwindow/Main.h"

namespace twk::test {

inline void ResetWindowState() {
    SettingsList.Clear();
    SettingsFileName.clear();
    MainFormBusyFlags = TMainFormBusyFlags();
    ClipboardItemCount = 0;
    ClipboardHoldsCutItems = false;
    PreviousEntryAvailable = false;
    ClearJobSlots();
}

} // namespace twk::test
