#pragma once
// The main window's commands of the report output: File > Printer Font Setup.
#include <string>

class QWidget;

namespace twk {

class TMainWindowLink;
class TWorkstation;

// Wires the report commands into the window (mainwindow/ui/ModuleCommands.h).
void WireReportCommands(TMainWindowLink &window, TWorkstation &session);

// File > Printer Font Setup: saves a changed job, then RunPrinterFontSetup.
void PrinterFontSetupClick(TMainWindowLink &window, TWorkstation &session);
// Under the hourglass: the default printer font into the "Default Printer Font" dialog,
// and the dialog's choice back into DfltFont.Txt of the per-user folder when it closes
// with OK.
void RunPrinterFontSetup(const std::string &userSettingsFolder, QWidget *owner);

} // namespace twk
