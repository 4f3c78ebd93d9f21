#include "core/ui/ArchiveCommands.h"

#include "core/Globals.h"
#include "core/Version.h"
#include "core/ui/GUI.h"
#include "core/ui/TfrmBackup1.h"
#include "core/ui/TfrmRestore1.h"
#include "mainwindow/MenuCommands.h"
#include "mainwindow/ui/TfrmMain.h"
#include "platform/Prompt.h"

#include <memory>

namespace twk {

namespace {

template <typename Form> void ShowArchiveForm(TfrmMain &window) {
    std::unique_ptr<Form> form;
    {
        THourglassGuard hourglass;
        form = std::make_unique<Form>(DataRoot, &window);
    }
    ShowModal(*form);
}

} // namespace

void WireArchiveCommands(TfrmMain &window) {
    window.WireMenuEntry("BackUpFolder", [&window] { BackUpFolderClick(window); });
    window.WireMenuEntry("RestoreFolder", [&window] { RestoreFolderClick(window); });
}

void BackUpFolderClick(TfrmMain &window) {
    window.SaveJobBeforeCommand();
    if (JobSlotInUse(JobSlots[1])) {
        ShowErrorBox(BackUpWithJobOpenMessage);
        return;
    }
    ShowArchiveForm<TfrmBackup1>(window);
}

void RestoreFolderClick(TfrmMain &window) {
    window.SaveJobBeforeCommand();
    if (JobSlotInUse(JobSlots[1])) {
        ShowErrorBox(RestoreWithJobOpenMessage);
        return;
    }
    ShowArchiveForm<TfrmRestore1>(window);
}

} // namespace twk
