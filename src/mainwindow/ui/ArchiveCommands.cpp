/*
 * Wires the two archive menu entries and opens the backup or restore form. Each command first has
 * the window save the job, then refuses with an error box if job slot 1 is in use, and otherwise
 * shows its form modally.
 */
#include "mainwindow/ui/ArchiveCommands.h"

#include "core/CommandTexts.h"
#include "core/Globals.h"
#include "core/Version.h"
#include "core/ui/GUI.h"
#include "core/ui/MainWindowLink.h"
#include "mainwindow/ui/TfrmBackup1.h"
#include "mainwindow/ui/TfrmRestore1.h"
#include "platform/Prompt.h"
#include "platform/ui/ModalRunner.h"

#include <memory>
#include <type_traits>

namespace twk {

namespace {

template <typename Form> void ShowArchiveForm(TMainWindowLink &window, TWorkstation &session) {
    std::unique_ptr<Form> form;
    {
        // The inner block ends the hourglass before the form is shown, so it covers only the
        // construction.
        THourglassGuard hourglass;
        form = std::make_unique<Form>(session.DataRoot, window.DialogParent());
    }
    // The branch is dropped for other forms at compile time, so they need no JobFileOperations
    // member.
    if constexpr (std::is_same_v<Form, TfrmRestore1>)
        form->JobFileOperations = session.JobFileOperations;
    ShowModal(*form);
}

} // namespace

// The handlers keep references, so window and session must outlive the menu entries.
void WireArchiveCommands(TMainWindowLink &window, TWorkstation &session) {
    window.WireMenuEntry("BackUpFolder", [&window, &session] { BackUpFolderClick(window, session); });
    window.WireMenuEntry("RestoreFolder", [&window, &session] { RestoreFolderClick(window, session); });
}

void BackUpFolderClick(TMainWindowLink &window, TWorkstation &session) {
    window.SaveJobBeforeCommand();
    if (JobSlotInUse(session.JobSlots[1])) {
        ShowErrorBox(BackUpWithJobOpenMessage);
        return;
    }
    ShowArchiveForm<TfrmBackup1>(window, session);
}

void RestoreFolderClick(TMainWindowLink &window, TWorkstation &session) {
    window.SaveJobBeforeCommand();
    if (JobSlotInUse(session.JobSlots[1])) {
        ShowErrorBox(RestoreWithJobOpenMessage);
        return;
    }
    ShowArchiveForm<TfrmRestore1>(window, session);
}

} // namespace twk
