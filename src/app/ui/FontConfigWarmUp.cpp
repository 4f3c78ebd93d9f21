#include "app/ui/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace twk {

TFontConfigWarmUp::TFontConfigWarmUp() : thread_([] { FcInit(); }) {}

TFontConfigWarmUp::~TFontConfigWarmUp() {
    thread_.join();
}

} // namespace twk
