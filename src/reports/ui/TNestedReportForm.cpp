/*
 * Extends the shared print dialog with the nested report's own options and carries their values to
 * and from CurrentPrintoutInfo. The constructor builds the controls and then calls FormCreate,
 * which loads the job's settings and comes back through ShowOwnOptions to display them. When Print
 * is clicked the frame calls StoreOwnOptions, and once the destination is settled RunBody writes
 * the report on the run's worker thread. The combining mode is a letter in the settings and a
 * button id in the dialog, so both directions convert it.
 */
#include "reports/ui/TNestedReportForm.h"

#include "core/PrintoutSettings.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/QtEventPump.h"
#include "reports/PlateNestingReport.h"
#include "reports/ui/TSelectNestedTypesToPrintOnReport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace twk {

TNestedReportForm::TNestedReportForm(TPrintServices &printing, const TUserSettings &userSettings,
                                     const std::string &dataRoot, const TFolderAndJobCombo &job,
                                     QWidget *owner)
    : TPrintDialogFrame({"Nested Report", "Nested.Rec", false}, printing, userSettings, dataRoot, job,
                        owner) {
    setObjectName("NestedReportForm");
    cbEachTypeGetsNewPage = new QCheckBox("Start each material type on a new page", this);
    cbEachTypeGetsNewPage->setObjectName("cbEachTypeGetsNewPage");
    cbSummaryOnly = new QCheckBox("Only print summary w/o showing indvidual items", this);
    cbSummaryOnly->setObjectName("cbSummaryOnly");
    rgNestedReportDupeMode = new QGroupBox("Combining of Identical Length-Nesting Patterns", this);
    rgNestedReportDupeMode->setObjectName("rgNestedReportDupeMode");
    rgNestedReportDupeModeButtons = new QButtonGroup(rgNestedReportDupeMode);
    auto *modeLayout = new QVBoxLayout(rgNestedReportDupeMode);
    const char *modes[] = {"Do not combine; always print indvidually", "Always combine (no marks are shown)",
                           "Combine only if all marks match"};
    // The button id is the position in modes, and the settings letter is 'A' plus that id.
    // Reordering the texts would change the meaning of letters already stored.
    for (int item = 0; item < 3; ++item) {
        auto *button = new QRadioButton(modes[item], rgNestedReportDupeMode);
        rgNestedReportDupeModeButtons->addButton(button, item);
        modeLayout->addWidget(button);
    }
    bTypesToPrint = new QPushButton("Material Types To Print", this);
    bTypesToPrint->setObjectName("bTypesToPrint");
    OptionsLayout->addWidget(cbEachTypeGetsNewPage);
    OptionsLayout->addWidget(cbSummaryOnly);
    OptionsLayout->addWidget(rgNestedReportDupeMode);
    OptionsLayout->addWidget(bTypesToPrint);
    connect(bTypesToPrint, &QPushButton::clicked, this, Guarded([this] { bTypesToPrintClick(); }));
    // Must stay last: FormCreate calls ShowOwnOptions, which uses the controls made above.
    FormCreate();
}

void TNestedReportForm::ShowOwnOptions() {
    TPrintoutInfo &info = CurrentPrintoutInfo;
    // A letter outside the range has no button, and button() would return null below. The
    // replacement goes into the settings too: '?' becomes 'C', which checks id 2.
    if (info.NestedReportDupeMode < 'A' || info.NestedReportDupeMode > 'C')
        info.NestedReportDupeMode = 'C';
    rgNestedReportDupeModeButtons->button(info.NestedReportDupeMode - 'A')->setChecked(true);
    cbEachTypeGetsNewPage->setChecked(info.NestedReportStartEachTypeOnNewPage);
    cbSummaryOnly->setChecked(info.NestedReportSummaryOnly);
}

void TNestedReportForm::StoreOwnOptions() {
    TPrintoutInfo &info = CurrentPrintoutInfo;
    const int mode = rgNestedReportDupeModeButtons->checkedId();
    // checkedId() is -1 when no button is checked, and that is stored as 'C'. Otherwise the id is
    // added to 'A', so id 1 gives 'B'.
    info.NestedReportDupeMode = static_cast<char>('A' + (mode < 0 ? 2 : mode));
    info.NestedReportStartEachTypeOnNewPage = cbEachTypeGetsNewPage->isChecked();
    info.NestedReportSummaryOnly = cbSummaryOnly->isChecked();
}

void TNestedReportForm::bTypesToPrintClick() {
    TSelectNestedTypesToPrintOnReport chooser(CurrentPrintoutInfo, this);
    ShowModal(chooser);
}

std::int32_t TNestedReportForm::RunBody(TPrintout &printout, TEventPump &events) {
    return PrintNestedReportBodies(printout, false, events);
}

} // namespace twk
