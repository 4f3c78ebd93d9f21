#pragma once
// The open job's defaults in the main window: Define Grades and Set Sequence (the window's
// buttons), Set Default Sequence and Specify Piece Mark Scheme.
namespace twk {

class TMainWindowLink;
class TWorkstation;

void DefineGradesClick(TMainWindowLink &window, TWorkstation &session);
void SetSequenceClick(TMainWindowLink &window, TWorkstation &session);

void WireJobDefaultsCommands(TMainWindowLink &window, TWorkstation &session);

} // namespace twk
