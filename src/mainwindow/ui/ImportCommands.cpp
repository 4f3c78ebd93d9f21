/*
 * Connects the import entry to the item list and gives the import two helpers: a modal question
 * about mark correction, and a callback that fills the entry form.
 */
#include "mainwindow/ui/ImportCommands.h"

#include "core/ui/MainWindowLink.h"
#include "mainwindow/ImportExternalData.h"
#include "mainwindow/ui/TfrmEnterEditMaterialItem.h"
#include "mainwindow/ui/TfrmSDS2ImportOptions.h"
#include "platform/ui/ModalRunner.h"

namespace twk {

TSDS2MajorMarkCorrectionMode AskSDS2ImportOptions(QWidget *parent) {
    TfrmSDS2ImportOptions dialog(parent);
    ShowModal(dialog);
    return dialog.SDS2MajorMarkCorrectionMode;
}

TfrmEnterEditMaterialItem::TImportLinePopulator
FilledImportLinePopulator(const TMaterialItemEntryFields &fields) {
    // The fields are captured by value, so the callback stays valid after the caller's own fields
    // are gone.
    return [fields](TfrmEnterEditMaterialItem &form, int32_t) {
        // A form without an import run is left untouched.
        if (!form.ImportRun)
            return;
        form.SetEntryFields(fields);
        form.SDS2MajorMarkCorrectionMode = form.ImportRun->SDS2MajorMarkCorrectionMode;
    };
}

void WireImportCommands(TMainWindowLink &window) {
    window.WireMenuEntry("ImportExternalData",
                         [&window] { window.RunItemListCommand(TItemListCommand::ImportExternalData); });
}

} // namespace twk
