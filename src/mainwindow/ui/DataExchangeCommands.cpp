/*
 * Connects menu entries, by name, to the clipboard, function-key and export actions. The clipboard
 * entries only pass a command on to the window's item list, while the other two save the job and
 * run a modal form built from the session. The lambdas hold window and session by reference, so
 * both must outlive the wired entries.
 */
#include "mainwindow/ui/DataExchangeCommands.h"

#include "core/ui/MainWindowLink.h"
#include "mainwindow/ui/TExportDataForm.h"
#include "mainwindow/ui/TfrmFKeysGUI.h"
#include "platform/ui/ModalRunner.h"

#include <QWidget>

namespace twk {

namespace {

void DefineAltFKeysClick(TMainWindowLink &window, TWorkstation &session) {
    // The save comes before the form is built, so pending changes to the open job are dealt with
    // before the form works with that job's slot.
    window.SaveJobBeforeCommand();
    TfrmFKeysGUI form(session.DataRoot, session.JobSlots[1], session.Job.FunctionKeyTexts,
                      window.DialogParent());
    ShowModal(form);
}

void ExporttoASCIIDelimitedClick(TMainWindowLink &window, TWorkstation &session) {
    window.SaveJobBeforeCommand();
    {
        // The inner block destroys the form before activateWindow runs, so the main window is
        // brought forward with the dialog already gone.
        TExportDataForm form(session.DataRoot, session.JobSlots[1], session.Settings.SettingsList,
                             session.SystemOptions, window.DialogParent());
        ShowModal(form);
    }
    window.DialogParent()->activateWindow();
}

} // namespace

void WireDataExchangeCommands(TMainWindowLink &window, TWorkstation &session) {
    // The popup items and their buttons (the key tables press the buttons).
    window.WireMenuEntry("pmnuCutSelectedItemsToClipboard",
                         [&window] { window.RunItemListCommand(TItemListCommand::CutToClipboard); });
    window.WireMenuEntry("pmnuCopySelectedItemsToClipboard",
                         [&window] { window.RunItemListCommand(TItemListCommand::CopyToClipboard); });
    window.WireMenuEntry("pmnuCopyByPieceMarkToClipboard", [&window] {
        window.RunItemListCommand(TItemListCommand::CopyByPieceMarkToClipboard);
    });
    window.WireMenuEntry("pmnuPasteatInsertionPoint",
                         [&window] { window.RunItemListCommand(TItemListCommand::PasteAtInsertionPoint); });
    window.WireMenuEntry("DefineAltFKeys", [&window, &session] { DefineAltFKeysClick(window, session); });
    window.WireMenuEntry("ExporttoASCIIDelimited",
                         [&window, &session] { ExporttoASCIIDelimitedClick(window, session); });
}

} // namespace twk
