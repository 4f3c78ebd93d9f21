#pragma once
// The look both programs draw with: Fusion, with the outline of check boxes and radio
// buttons and the menu separators drawn where a dark palette would hide them (Fusion
// derives them from a darker shade of the window colour, which on a dark window is all but
// the window colour itself).
class QStyle;

namespace twk {

// A new style for QApplication::setStyle, which takes it.
QStyle *MakeProgramStyle();

} // namespace twk
