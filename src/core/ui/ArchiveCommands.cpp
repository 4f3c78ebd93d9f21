/*
 * Connects two main-window menu entries to handlers that call for a job save, refuse with an error
 * box while Slots()[1] is in use, and otherwise build a form and run it modally.
 */
#include "core/ui/ArchiveCommands.h"

#include "core/CommandTexts.h"
#include "core/Globals.h"
#include "core/Version.h"
#include "core/ui/GUI.h"
#include "core/ui/MainWindowLink.h"
#include "core/ui/TfrmBackup1.h"
#include "core/ui/TfrmRestore1.h"
#include "platform/Prompt.h"
#include "platform/ui/ModalRunner.h"

#include <memory>

namespace twk {

namespace {

template <typename Form> void ShowArchiveForm(TMainWindowLink &window) {
    std::unique_ptr<Form> form;
    {
        // The inner scope destroys the guard before ShowModal, so it spans only the form's
        // construction, not the time the dialog stays open.
        THourglassGuard hourglass;
        form = std::make_unique<Form>(window.DataRoot(), window.DialogParent());
    }
    ShowModal(*form);
}

} // namespace

void WireArchiveCommands(TMainWindowLink &window) {
    // Both lambdas hold window by reference, so it must outlive any call through these entries.
    window.WireMenuEntry("BackUpFolder", [&window] { BackUpFolderClick(window); });
    window.WireMenuEntry("RestoreFolder", [&window] { RestoreFolderClick(window); });
}

void BackUpFolderClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    if (JobSlotInUse(window.Slots()[1])) {
        ShowErrorBox(BackUpWithJobOpenMessage);
        return;
    }
    ShowArchiveForm<TfrmBackup1>(window);
}

void RestoreFolderClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    // Checked after the save call, so a refused restore has still made it.
    if (JobSlotInUse(window.Slots()[1])) {
        ShowErrorBox(RestoreWithJobOpenMessage);
        return;
    }
    ShowArchiveForm<TfrmRestore1>(window);
}

} // namespace twk
