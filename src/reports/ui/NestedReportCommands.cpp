/*
 * Runs the menu commands that print a nested job's report or labels. Both click functions lead to
 * PrintNestedClick, with the labels flag telling them apart. It goes on to a dialog only when the
 * nesting files of job slot 1 have the right status, and otherwise offers to nest.
 */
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

void WireNestedReportCommands(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing,
                              std::function<void()> nestMaterial) {
    // nestMaterial is copied into each handler because the parameter is gone once wiring returns;
    // the other captures are references and must outlive the menu entries.
    window.WireMenuEntry("PrintNestedReport", [&window, &session, &printing, nestMaterial] {
        PrintNestedReportClick(window, session, printing, nestMaterial);
    });
    window.WireMenuEntry("PrintNestedLabels", [&window, &session, &printing, nestMaterial] {
        PrintNestedLabelsClick(window, session, printing, nestMaterial);
    });
}

void PrintNestedReportClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing,
                            const std::function<void()> &nestMaterial) {
    PrintNestedClick(window, session, printing, false, nestMaterial);
}

void PrintNestedLabelsClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing,
                            const std::function<void()> &nestMaterial) {
    PrintNestedClick(window, session, printing, true, nestMaterial);
}

void PrintNestedClick(TMainWindowLink &window, TWorkstation &session, TPrintServices &printing, bool labels,
                      const std::function<void()> &nestMaterial) {
    TJobSlots &slots = session.JobSlots;
    window.SaveJobBeforeCommand();
    // Checked after the save, so the status is that of the saved job. Only status 2 leads to a
    // dialog; every other value brings up the question.
    if (JobNestingFilesStatus(session.DataRoot, slots[1].Folder.Index, slots[1].Job.Index) != 2) {
        if (AskYesNo(NotNestedReportQuestion(labels)))
            nestMaterial();
        // Returns after Yes as well as No: nesting does not continue into printing, so the user
        // gives the print command again.
        return;
    }
    // Held by the frame type so that the session values below are set in one place for both forms.
    std::unique_ptr<TPrintDialogFrame> dialog;
    if (labels)
        dialog = std::make_unique<TNestedLabelsForm>(printing, session.Settings, session.DataRoot, slots[1],
                                                     window.DialogParent());
    else
        dialog = std::make_unique<TNestedReportForm>(printing, session.Settings, session.DataRoot, slots[1],
                                                     window.DialogParent());
    dialog->SystemOptions = session.SystemOptions;
    dialog->SessionTag = session.SessionTag;
    ShowModal(*dialog);
}

} // namespace twk
