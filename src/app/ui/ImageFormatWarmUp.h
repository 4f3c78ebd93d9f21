#pragma once
// Qt's image-format plugins loaded on a thread of their own while the main window is built:
// the menu bar's first icon otherwise waits while every plugin is opened to ask whether it
// reads the icon's file. Plugins are loaded once per process, whichever thread asks first,
// so an image read meanwhile is never wrong, only no faster. Start it once the application
// object exists; the thread is joined when the object goes.
#include <thread>

namespace twk {

class TImageFormatWarmUp {
public:
    TImageFormatWarmUp();
    ~TImageFormatWarmUp();
    TImageFormatWarmUp(const TImageFormatWarmUp &) = delete;
    TImageFormatWarmUp &operator=(const TImageFormatWarmUp &) = delete;

private:
    std::thread thread_;
};

} // namespace twk
