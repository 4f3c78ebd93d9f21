#include "reports/ui/NestedReportCommands.h"

#include "core/CommandTexts.h"
#include "core/JobFileSets.h"
#include "core/Version.h"
#include "core/ui/MainWindowLink.h"
#include "platform/Prompt.h"
#include "platform/ui/ModalRunner.h"
#include "reports/Printers2.h"
#include "reports/ui/TNestedLabelsForm.h"
#include "reports/ui/TNestedReportForm.h"

#include <memory>

namespace twk {

void WireNestedReportCommands(TMainWindowLink &window, TPrintServices &printing, std::function<void()> nestMaterial) {
    window.WireMenuEntry("PrintNestedReport", [&window, &printing, nestMaterial] {
        PrintNestedReportClick(window, printing, nestMaterial);
    });
    window.WireMenuEntry("PrintNestedLabels", [&window, &printing, nestMaterial] {
        PrintNestedLabelsClick(window, printing, nestMaterial);
    });
}

void PrintNestedReportClick(TMainWindowLink &window, TPrintServices &printing,
                            const std::function<void()> &nestMaterial) {
    PrintNestedClick(window, printing, false, nestMaterial);
}

void PrintNestedLabelsClick(TMainWindowLink &window, TPrintServices &printing,
                            const std::function<void()> &nestMaterial) {
    PrintNestedClick(window, printing, true, nestMaterial);
}

void PrintNestedClick(TMainWindowLink &window, TPrintServices &printing, bool labels,
                      const std::function<void()> &nestMaterial) {
    TJobSlots &slots = window.Slots();
    window.SaveJobBeforeCommand();
    if (JobNestingFilesStatus(window.DataRoot(), slots[1].Folder.Index, slots[1].Job.Index) != 2) {
        if (AskYesNo(NotNestedReportQuestion(labels)))
            nestMaterial();
        return;
    }
    std::unique_ptr<TPrintDialogFrame> dialog;
    if (labels)
        dialog = std::make_unique<TNestedLabelsForm>(printing, window.UserSettings(), window.DataRoot(),
                                                     slots[1], window.DialogParent());
    else
        dialog = std::make_unique<TNestedReportForm>(printing, window.UserSettings(), window.DataRoot(),
                                                     slots[1], window.DialogParent());
    dialog->SystemOptions = window.SystemOptions();
    dialog->SessionTag = window.SessionTag();
    ShowModal(*dialog);
}

} // namespace twk
