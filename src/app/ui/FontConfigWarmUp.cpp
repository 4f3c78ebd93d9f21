#include "app/ui/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace twk {

void ReadFontConfiguration() {
    FcInit();
}

} // namespace twk
