#pragma once
// The font configuration read on a thread of its own while the application object is built:
// the first text the main window measures otherwise waits for it. The library takes
// whichever reading finishes first, so a font asked for meanwhile is never wrong, only no
// faster. The thread is joined when the object goes.
#include <thread>

namespace twk {

class TFontConfigWarmUp {
public:
    TFontConfigWarmUp();
    ~TFontConfigWarmUp();
    TFontConfigWarmUp(const TFontConfigWarmUp &) = delete;
    TFontConfigWarmUp &operator=(const TFontConfigWarmUp &) = delete;

private:
    std::thread thread_;
};

} // namespace twk
