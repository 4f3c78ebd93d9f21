#pragma once
// The main window's commands of the report output: File > Printer Font Setup.
class QWidget;

namespace twk {

class TMainWindowLink;

// Wires the report commands into the window (mainwindow/ui/ModuleCommands.h).
void WireReportCommands(TMainWindowLink &window);

// File > Printer Font Setup: saves a changed job, then RunPrinterFontSetup.
void PrinterFontSetupClick(TMainWindowLink &window);
// Under the hourglass: the default printer font into the "Default Printer Font" dialog,
// and the dialog's choice back into DfltFont.Txt when it closes with OK.
void RunPrinterFontSetup(QWidget *owner);

} // namespace twk
