#include "mainwindow/ui/ConversionCommands.h"

#include "mainwindow/ui/TfrmMain.h"

namespace twk {

void WireConversionCommands(TfrmMain &window) {
    window.WireMenuEntry("ConvertTStoHSS", [&window] { window.ConvertTStoHSSClick(); });
    window.WireMenuEntry("ConvertHSStoTS", [&window] { window.ConvertHSStoTSClick(); });
    window.WireMenuEntry("ConvertPlatestoBars", [&window] { window.ConvertPlatestoBarsClick(); });
    window.WireMenuEntry("ConvertBarstoPlates", [&window] { window.ConvertBarstoPlatesClick(); });
    window.WireMenuEntry("StandardizePlateDescriptions",
                         [&window] { window.StandardizePlateDescriptionsClick(); });
    window.WireMenuEntry("StandardizeBarDescriptions",
                         [&window] { window.StandardizeBarDescriptionsClick(); });
}

} // namespace twk
