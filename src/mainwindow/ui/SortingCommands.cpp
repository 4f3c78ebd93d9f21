#include "mainwindow/ui/SortingCommands.h"

#include "core/ui/MainWindowLink.h"
#include "mainwindow/ui/TfrmSortingOptions.h"
#include "platform/ui/ModalRunner.h"

namespace twk {

namespace {

// The sort rewrites the job's files: the list is emptied first and read again after.
void SortMaterialClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    window.SetItemListAside();
    window.BeginBusy(false);
    try {
        TfrmSortingOptions form(window.OpenJob().normal_mark_scheme, window.DialogParent());
        form.DataRoot = window.DataRoot();
        form.Job = window.Slots()[1];
        ShowModal(form);
    } catch (...) {
        // The list and the window come back whatever the sort did.
        window.LoadOrReloadMainDisplay();
        throw;
    }
    window.LoadOrReloadMainDisplay();
}

} // namespace

void WireSortingCommands(TMainWindowLink &window) {
    window.WireMenuEntry("SortMaterial", [&window] { SortMaterialClick(window); });
}

} // namespace twk
