#include "mainwindow/ui/JobMaintenanceCommands.h"

#include "mainwindow/ui/TfrmMain.h"

namespace twk {

void WireJobMaintenanceCommands(TfrmMain &window) {
    window.WireMenuEntry("RenameFolder", [&window] { window.RenameFolderClick(); });
    window.WireMenuEntry("RenameJob", [&window] { window.RenameJobClick(); });
    window.WireMenuEntry("DeleteFolder", [&window] { window.DeleteFolderClick(); });
    window.WireMenuEntry("DeleteJob", [&window] { window.DeleteJobClick(); });
    window.WireMenuEntry("MergeJob", [&window] { window.MergeJobClick(); });
    window.WireMenuEntry("ExtractSequences", [&window] { window.ExtractSequencesClick(); });
}

} // namespace twk
