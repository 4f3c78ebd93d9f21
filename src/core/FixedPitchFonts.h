#pragma once
// The installed fixed-pitch fonts: whether a face is installed, and the list of the
// fixed-pitch scalable faces (for the list fonts of the main window and the plate stock
// list, and the default printer font). User-interface thread only.
#include <QFont>

#include <string>
#include <vector>

class QPaintDevice;

namespace twk {

// True when an installed face has this name (blanks around it and letter case ignored).
// A name that the font configuration stands in for with a fixed-pitch face (as
// "Courier New" is served by the metric-compatible "Liberation Mono") counts as installed.
bool FontIsInstalled(const std::string &faceName);

// Adds the installed scalable faces whose "X" is as wide as "." (measured on the canvas,
// or on the screen without one), that cover the Latin script, and whose name does not
// contain "Drawing". Aliases of other faces ("Monospace") are not faces of their own. The
// list is not cleared first.
void ListFixedPitchFonts(const QPaintDevice *canvas, std::vector<std::string> &list);

// The font of the item lists: "Courier New" when installed, else the face ChooseListFontFace
// picks among the fixed-pitch faces measured on the canvas, at 10 points with a typewriter
// hint. warn is set when no fixed-pitch face is installed.
QFont FixedPitchListFont(const QPaintDevice *canvas, bool &warn);

// The choice of the Default Printer Font dialog.
inline constexpr const char *DefaultPrinterFontFace = "Courier New";
// Where the no-font warning sends the user for a free fixed-pitch face.
inline constexpr const char *FontVendorAddress = "https://github.com/liberationfonts";

// The faces the dialog offers, sorted without regard to case: the installed fixed-pitch
// faces under their own names (a face standing in for "Courier New" is offered as itself).
std::vector<std::string> FontSelectionFaces(const QPaintDevice *canvas);
// The entry to select: the face (letter case ignored), else the face that stands in for it,
// else "Courier New" or the face standing in for that, else the first; -1 for an empty list.
int InitialFontFaceIndex(const std::vector<std::string> &faces, const std::string &face);
// The warning shown when no fixed-pitch face is installed.
std::string NoFixedPitchFontWarning();

} // namespace twk
