#include "mainwindow/ui/DataExchangeCommands.h"

#include "core/ui/MainWindowLink.h"
#include "mainwindow/ui/TExportDataForm.h"
#include "mainwindow/ui/TfrmFKeysGUI.h"
#include "platform/ui/ModalRunner.h"

#include <QWidget>

namespace twk {

namespace {

void DefineAltFKeysClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    TfrmFKeysGUI form(window.DataRoot(), window.Slots()[1], window.OpenJob().FunctionKeyTexts,
                      window.DialogParent());
    ShowModal(form);
}

void ExporttoASCIIDelimitedClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    {
        TExportDataForm form(window.DataRoot(), window.Slots()[1], window.UserSettings().SettingsList,
                             window.SystemOptions(), window.DialogParent());
        ShowModal(form);
    }
    window.DialogParent()->activateWindow();
}

} // namespace

void WireDataExchangeCommands(TMainWindowLink &window) {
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
    window.WireMenuEntry("DefineAltFKeys", [&window] { DefineAltFKeysClick(window); });
    window.WireMenuEntry("ExporttoASCIIDelimited", [&window] { ExporttoASCIIDelimitedClick(window); });
}

} // namespace twk
