#pragma once
// The installed fixed-pitch fonts: whether a face is installed, and the list of the
// fixed-pitch scalable faces (for the list font of the main window and the default
// printer font).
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

} // namespace twk
