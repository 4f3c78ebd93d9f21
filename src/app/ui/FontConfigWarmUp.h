#pragma once
// The font configuration read ahead, on a thread of its own while the application object is
// built: the first text the main window measures otherwise waits for it. The library takes
// whichever reading finishes first, so a font asked for meanwhile is never wrong, only no
// faster.

namespace twk {

void ReadFontConfiguration();

// The main window's faces looked up once the application object exists, on a thread of its
// own while the window is built: Qt's font database and its fallback lists are shared by
// every thread (only the font engines are each thread's own), so the window finds them
// ready. Whichever thread asks first does the work; the answers are the same.
void ResolveMainWindowFonts();

} // namespace twk
