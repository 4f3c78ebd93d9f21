#pragma once
// The open job's defaults in the main window: Define Grades and Set Sequence (the window's
// buttons), Set Default Sequence and Specify Piece Mark Scheme.
namespace twk {

class TMainWindowLink;

void DefineGradesClick(TMainWindowLink &window);
void SetSequenceClick(TMainWindowLink &window);

void WireJobDefaultsCommands(TMainWindowLink &window);

} // namespace twk
