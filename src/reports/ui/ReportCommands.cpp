/*
 * Takes the menu click through saving the job, reading the stored default font into the dialog
 * and, only when the dialog is accepted, writing the choice back.
 */
#include "reports/ui/ReportCommands.h"

#include "core/PrintoutSettings.h"
#include "core/ui/GUI.h"
#include "core/ui/MainWindowLink.h"
#include "platform/ui/ModalRunner.h"
#include "core/PrintoutSettings.h"
#include "reports/ui/TfrmFontSelection.h"

#include <memory>

namespace twk {

void WireReportCommands(TMainWindowLink &window, TWorkstation &session) {
    // The handler keeps references, so window and session must outlive the menu entry.
    window.WireMenuEntry("PrinterFontSetup", [&window, &session] { PrinterFontSetupClick(window, session); });
}

void PrinterFontSetupClick(TMainWindowLink &window, TWorkstation &session) {
    window.SaveJobBeforeCommand();
    RunPrinterFontSetup(session.Settings.UserSettingsFolder, window.DialogParent());
}

void RunPrinterFontSetup(const std::string &userSettingsFolder, QWidget *owner) {
    // Declared outside the block so that the dialog survives it, while the hourglass ends before
    // the dialog is shown.
    std::unique_ptr<TfrmFontSelection> dialog;
    {
        // The dialog's own busy state takes over once it shows.
        THourglassGuard hourglass;
        // Passed by reference: what the read leaves untouched reaches the dialog as an empty face
        // and 5 lines per inch.
        std::string face;
        std::uint16_t linesPerInch = 5;
        ReadDefaultPrinterFont(userSettingsFolder, face, linesPerInch);
        dialog = std::make_unique<TfrmFontSelection>(owner);
        dialog->FontFace = face;
        dialog->LinesPerInch = linesPerInch;
    }
    if (ShowModal(*dialog) == QDialog::Accepted)
        WriteDefaultPrinterFont(userSettingsFolder, dialog->FontFace, static_cast<std::uint16_t>(dialog->LinesPerInch));
}

} // namespace twk
