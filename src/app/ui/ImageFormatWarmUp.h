#pragma once
// Qt's image-format plugins loaded ahead, on a thread of their own while the main window is
// built: the menu bar's first icon otherwise waits while every plugin is opened to ask
// whether it reads the icon's file. Plugins are loaded once per process, whichever thread
// asks first, so an image read meanwhile is never wrong, only no faster. Only once the
// application object exists.

namespace twk {

void LoadImageFormatPlugins();

} // namespace twk
