#include "mainwindow/ui/DataExchangeCommands.h"

#include "mainwindow/ui/TExportDataForm.h"
#include "mainwindow/ui/TfrmFKeysGUI.h"
#include "mainwindow/ui/TfrmMain.h"

namespace twk {

namespace {

void DefineAltFKeysClick(TfrmMain &window) {
    window.SaveJobBeforeCommand();
    TfrmFKeysGUI form(window.OpenJob().FunctionKeyTexts, &window);
    ShowModal(form);
}

void ExporttoASCIIDelimitedClick(TfrmMain &window) {
    window.SaveJobBeforeCommand();
    {
        TExportDataForm form(window.UserSettings().SettingsList, window.SystemOptions(), &window);
        ShowModal(form);
    }
    window.activateWindow();
}

} // namespace

void WireDataExchangeCommands(TfrmMain &window) {
    // The popup items and their buttons (the key tables press the buttons).
    window.WireMenuEntry("pmnuCutSelectedItemsToClipboard", [&window] { window.btnCutSelectedItemsToClipboardClick(); });
    window.WireMenuEntry("pmnuCopySelectedItemsToClipboard",
                         [&window] { window.btnCopySelectedItemsToClipboardClick(); });
    window.WireMenuEntry("pmnuCopyByPieceMarkToClipboard", [&window] { window.btnCopyByPieceMarkToClipboardClick(); });
    window.WireMenuEntry("pmnuPasteatInsertionPoint", [&window] { window.btnPasteAtInsertionPointClick(); });
    window.WireMenuEntry("DefineAltFKeys", [&window] { DefineAltFKeysClick(window); });
    window.WireMenuEntry("ExporttoASCIIDelimited", [&window] { ExporttoASCIIDelimitedClick(window); });
}

} // namespace twk
