#include "mainwindow/ui/SortingCommands.h"

#include "core/ui/MainWindowLink.h"
#include "mainwindow/ui/TfrmSortingOptions.h"
#include "platform/ui/ModalRunner.h"

namespace twk {

namespace {

// The sort rewrites the job's files: the list is emptied first and read again after.
void SortMaterialClick(TMainWindowLink &window, TWorkstation &session) {
    window.SaveJobBeforeCommand();
    window.SetItemListAside();
    window.BeginBusy(false);
    try {
        TfrmSortingOptions form(session.Job.normal_mark_scheme, window.DialogParent());
        form.DataRoot = session.DataRoot;
        form.Job = session.JobSlots[1];
        form.JobFileOperations = session.JobFileOperations;
        ShowModal(form);
    } catch (...) {
        // The list and the window come back whatever the sort did.
        window.LoadOrReloadMainDisplay();
        throw;
    }
    window.LoadOrReloadMainDisplay();
}

} // namespace

void WireSortingCommands(TMainWindowLink &window, TWorkstation &session) {
    window.WireMenuEntry("SortMaterial", [&window, &session] { SortMaterialClick(window, session); });
}

} // namespace twk
