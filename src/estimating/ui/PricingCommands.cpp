#include "estimating/ui/PricingCommands.h"

#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/ui/GUI.h"
#include "core/ui/ListViewOps.h"
#include "core/Version.h"
#include "core/ui/TfrmSortingEngine.h"
#include "estimating/ui/TApplyPricesForm.h"
#include "estimating/ui/TfrmPriceJobItems.h"
#include "mainwindow/MenuCommands.h"
#include "mainwindow/OpenJob.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TOpenJobForm.h"
#include "mainwindow/ui/TfrmMain.h"
#include "platform/Prompt.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <vector>

namespace twk {

namespace {

std::vector<int> SelectedListRows(QAbstractItemView *list) {
    std::vector<int> rows;
    if (const QItemSelectionModel *selection = list->selectionModel())
        for (const QModelIndex &index : selection->selectedRows())
            rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Picks the master price list into job slot 2 (locked by the dialog); false when none.
bool SelectMasterPriceList(TfrmMain &window) {
    TOpenJobForm dialog(DataRoot, &window);
    const TOpenJobDialogTexts &texts = MasterPriceListDialogTexts;
    dialog.setWindowTitle(QString::fromLatin1(texts.Caption));
    dialog.bOpen->setText(QString::fromLatin1(texts.OpenButton));
    dialog.FolderInstructionsLabel->setText(QString::fromLatin1(texts.FolderInstructions));
    dialog.JobInstructionsLabel->setText(QString::fromLatin1(texts.JobInstructions));
    dialog.SelectedJobLabel->setText(QString::fromLatin1(texts.SelectedJobLabel));
    dialog.OpenJobDialogSpecs = MasterPriceListDialogSpecs();
    ShowModal(dialog);
    return JobWasChosen(dialog.OpenJobDialogSpecs);
}

} // namespace

void WirePricingCommands(TfrmMain &window) {
    window.WireMenuEntry("ApplyPricesAutomatically", [&window] { ApplyPricesAutomaticallyClick(window); });
    window.WireMenuEntry("ApplyPricesManually", [&window] { ApplyPricesManuallyClick(window); });
}

void ApplyPricesAutomaticallyClick(TfrmMain &window) { ApplyMaterialPricesToJob(window, true); }

void ApplyPricesManuallyClick(TfrmMain &window) { ApplyMaterialPricesToJob(window, false); }

void ApplyMaterialPricesToJob(TfrmMain &window, bool AppyingPricesFromMasterPriceList) {
    if (window.MainFormGUIDisabled)
        return;
    window.SaveJobBeforeCommand();
    window.MainFormGUIDisabled = true;
    DisableFormControls(&window, false, window.ListView1, crHourGlass);
    std::unique_ptr<TApplyPricesForm> options;
    bool masterLocked = false;
    try {
        const std::vector<int> selected = SelectedListRows(window.ListView1);
        const int topRow = TopVisibleRow(window.ListView1);
        ClearListView(window.ListView1, false);
        window.UpdateStatusLabels();

        bool skip = false;
        if (AppyingPricesFromMasterPriceList) {
            skip = !SelectMasterPriceList(window);
            masterLocked = !skip;
            if (!skip) {
                options = std::make_unique<TApplyPricesForm>(&window);
                ShowModal(*options);
                skip = options->Cancel;
            }
        }
        if (!skip) {
            bool canceled = false, jobWasChanged = false, priceListWasChanged = false;
            {
                TfrmPriceJobItems form(&window);
                form.AppyingPricesFromMasterPriceList = AppyingPricesFromMasterPriceList;
                form.Job = TPricingJob{DataRoot, JobSlots[1].Folder.Index, JobSlots[1].Job.Index};
                if (AppyingPricesFromMasterPriceList) {
                    form.MasterPriceList = TPricingJob{DataRoot, JobSlots[2].Folder.Index, JobSlots[2].Job.Index};
                    form.PriceConfirmationMode = options->PriceConfirmationMode;
                    form.UpdateExistingMasterPriceListPrices = options->UpdateExistingMasterPriceListPrices;
                } else {
                    form.PriceConfirmationMode = TPriceConfirmationMode::OncePerSession;
                    form.UpdateExistingMasterPriceListPrices = false;
                }
                ShowModal(form);
                canceled = form.Canceled;
                jobWasChanged = form.JobWasChanged;
                priceListWasChanged = form.PriceListWasChanged;
            }
            ShowInformationBox(PricingCompletionText(canceled, jobWasChanged, priceListWasChanged));
            if (jobWasChanged && JobNestingFilesStatus(DataRoot, JobSlots[1].Folder.Index, JobSlots[1].Job.Index) != 2)
                SortJobNonPhysicallyBySize();
            if (priceListWasChanged)
                SortMasterPriceList();
        }
        if (masterLocked) {
            masterLocked = false;
            UnlockJob(JobSlots[2], JobLockFiles[2]);
        }
        window.LoadOrReloadMainDisplay();
        window.MainFormGUIDisabled = false;
        if (topRow >= 0)
            MakeListItemVisible(window.ListView1, topRow);
        if (!selected.empty() && window.ListView1->selectionModel()) {
            TListUpdateBracket bracket(window.ListView1);
            QItemSelectionModel *selection = window.ListView1->selectionModel();
            selection->clearSelection();
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
            for (int row : selected)
                if (row < window.ListView1->model()->rowCount())
                    selection->select(window.ListView1->model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    } catch (...) {
        if (masterLocked)
            UnlockJob(JobSlots[2], JobLockFiles[2]);
        if (window.MainFormGUIDisabled) {
            window.EnableMainFormGUI();
            window.MainFormGUIDisabled = false;
        }
        throw;
    }
}

} // namespace twk
