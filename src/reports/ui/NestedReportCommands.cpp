#include "reports/ui/NestedReportCommands.h"

#include "core/JobFileSets.h"
#include "core/Version.h"
#include "mainwindow/MenuCommands.h"
#include "mainwindow/ui/TfrmMain.h"
#include "platform/Prompt.h"
#include "reports/ui/TNestedLabelsForm.h"
#include "reports/ui/TNestedReportForm.h"

#include <memory>

namespace twk {

void WireNestedReportCommands(TfrmMain &window) {
    window.WireMenuEntry("PrintNestedReport", [&window] { PrintNestedReportClick(window); });
    window.WireMenuEntry("PrintNestedLabels", [&window] { PrintNestedLabelsClick(window); });
}

void PrintNestedReportClick(TfrmMain &window) {
    PrintNestedClick(window, false);
}

void PrintNestedLabelsClick(TfrmMain &window) {
    PrintNestedClick(window, true);
}

void PrintNestedClick(TfrmMain &window, bool labels) {
    window.SaveJobBeforeCommand();
    if (JobNestingFilesStatus(DataRoot, JobSlots[1].Folder.Index, JobSlots[1].Job.Index) != 2) {
        if (AskYesNo(NotNestedReportQuestion(labels)))
            window.NestMaterialClick();
        return;
    }
    std::unique_ptr<TPrintDialogFrame> dialog;
    if (labels)
        dialog = std::make_unique<TNestedLabelsForm>(&window);
    else
        dialog = std::make_unique<TNestedReportForm>(&window);
    ShowModal(*dialog);
}

} // namespace twk
