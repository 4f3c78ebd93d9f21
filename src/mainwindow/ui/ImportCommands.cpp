#include "mainwindow/ui/ImportCommands.h"

#include "core/Shipping.h"
#include "core/ui/MainWindowLink.h"
#include "mainwindow/ImportExternalData.h"
#include "mainwindow/ImportLineLayouts.h"
#include "mainwindow/ui/TfrmEnterEditMaterialItem.h"
#include "mainwindow/ui/TfrmSDS2ImportOptions.h"

namespace twk {

namespace {
const TMaterialItemEntryFields *FilledImportLineFields = nullptr;
} // namespace

TSDS2MajorMarkCorrectionMode AskSDS2ImportOptions(QWidget *parent) {
    TfrmSDS2ImportOptions dialog(parent);
    ShowModal(dialog);
    return dialog.SDS2MajorMarkCorrectionMode;
}

void SetFilledImportLineFields(const TMaterialItemEntryFields *fields) {
    FilledImportLineFields = fields;
}

void WireImportCommands(TMainWindowLink &window) {
    TfrmEnterEditMaterialItem::SetImportLinePopulator(
        [](TfrmEnterEditMaterialItem &form, int32_t materialType) {
            if (!form.ImportRun)
                return;
            TImportState &run = *form.ImportRun;
            if (FilledImportLineFields) {
                form.SetEntryFields(*FilledImportLineFields);
                form.SDS2MajorMarkCorrectionMode = run.SDS2MajorMarkCorrectionMode;
                return;
            }
            TMaterialItemEntryFields fields = form.EntryFields();
            TImportLineContext context;
            context.InchesJob = form.inches_job;
            context.MetricJob = form.metric_job;
            context.NormalMarkScheme = form.OpenJob ? form.OpenJob->normal_mark_scheme : true;
            context.RedundantMajorPieceMarkToWatchFor = form.RedundantMajorPieceMarkToWatchFor;
            context.AskSDS2ImportOptions = [&form] { return AskSDS2ImportOptions(&form); };
            PopulateImportLineFields(fields, materialType, run, context);
            form.SetEntryFields(fields);
            form.SDS2MajorMarkCorrectionMode = run.SDS2MajorMarkCorrectionMode;
        });
    window.WireMenuEntry("ImportExternalData",
                         [&window] { window.RunItemListCommand(TItemListCommand::ImportExternalData); });
}

} // namespace twk
