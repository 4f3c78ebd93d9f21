#include "reports/ui/NestedReportCommands.h"

#include "core/CommandTexts.h"
#include "core/JobFileSets.h"
#include "core/Version.h"
#include "core/ui/MainWindowLink.h"
#include "platform/Prompt.h"
#include "platform/ui/ModalRunner.h"
#include "reports/ui/TNestedLabelsForm.h"
#include "reports/ui/TNestedReportForm.h"

#include <memory>

namespace twk {

void WireNestedReportCommands(TMainWindowLink &window) {
    window.WireMenuEntry("PrintNestedReport", [&window] { PrintNestedReportClick(window); });
    window.WireMenuEntry("PrintNestedLabels", [&window] { PrintNestedLabelsClick(window); });
}

void PrintNestedReportClick(TMainWindowLink &window) {
    PrintNestedClick(window, false);
}

void PrintNestedLabelsClick(TMainWindowLink &window) {
    PrintNestedClick(window, true);
}

void PrintNestedClick(TMainWindowLink &window, bool labels) {
    window.SaveJobBeforeCommand();
    if (JobNestingFilesStatus(DataRoot, JobSlots[1].Folder.Index, JobSlots[1].Job.Index) != 2) {
        if (AskYesNo(NotNestedReportQuestion(labels)))
            window.NestMaterialClick();
        return;
    }
    std::unique_ptr<TPrintDialogFrame> dialog;
    if (labels)
        dialog = std::make_unique<TNestedLabelsForm>(window.UserSettings(), window.DialogParent());
    else
        dialog = std::make_unique<TNestedReportForm>(window.UserSettings(), window.DialogParent());
    dialog->SystemOptions = window.SystemOptions();
    dialog->SessionTag = window.SessionTag();
    ShowModal(*dialog);
}

} // namespace twk
