#pragma once
// The font configuration read ahead, on a thread of its own while the application object is
// built: the first text the main window measures otherwise waits for it. The library takes
// whichever reading finishes first, so a font asked for meanwhile is never wrong, only no
// faster.

namespace twk {

void ReadFontConfiguration();

} // namespace twk
