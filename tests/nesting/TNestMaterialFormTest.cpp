// The nest launch dialog and the inventory settings dialog driven offscreen; every dialog
// they open is answered through the main window's modal runner.
#include "nesting/ui/TInventoryForm.h"
#include "nesting/ui/TNestMaterialForm.h"

#include "FormText.h"
#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/SystemOptions.h"
#include "core/Version.h"
#include "mainwindow/ui/TOpenJobForm.h"
#include "nesting/NestMod1.h"
#include "nesting/ui/TfrmNestingEngine.h"
#include "nesting/ui/TfrmPlateShearingThresholds.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "platform/ui/ModalRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace twk {
namespace {

using enum TInventorySource;
using enum TInventoryAddBackMode;
using test::Text;

// Each test opens real dialogs over one shared set of slots, lock files, settings and options, so
// a stock list taken by Hold is the one the form under test finds and releases. A form is a local
// of the test body, so it is gone before TearDown runs and before the members it was given are
// destroyed.
class NestLaunchForms : public ::testing::Test {
protected:
    // Declared before dataRoot, which is initialised from it; members are built in declaration
    // order, so moving it below would read an unbuilt object.
    test::TempDir root;
    TSettingsList settings;
    TSystemOptions options;
    const std::string dataRoot = root.str();
    ScopedScriptedPrompt prompt;
    // The test's own job slots and their locks.
    TJobSlots slots;
    // Indexed by job level, as the slots are. Level 2 holds the first stock list of a source and
    // level 3 the second, so a supplier list is at level 3 after an in-house one but at level 2
    // when it is the only list.
    TJobLockFiles lockFiles;
    TLengthNestingValues lengthValues{};
    // Answers each modal dialog; the names of the dialogs shown, in order.
    std::function<int(QDialog &)> answer;
    // Names come from the meta-object and carry the namespace, as in "twk::TInventoryForm".
    std::vector<std::string> shown;

    // Hold locks jobs in folder 9, so that folder has to exist before a test body runs.
    void SetUp() override {
        std::filesystem::create_directories(DataFolderPath(dataRoot, 9));
        // The name is recorded before the answer runs, so the list keeps the order of opening even
        // if an answer throws. With no answer set a dialog counts as Rejected, which is enough for
        // a test that only asks which dialog came up.
        ModalRunner = [this](QDialog &dialog) {
            shown.push_back(dialog.metaObject()->className());
            return answer ? answer(dialog) : int(QDialog::Rejected);
        };
    }
    // The runner is a global that captures this fixture, so it must be cleared before the fixture
    // dies. Some tests end with a list still held on purpose; its lock is let go here, while the
    // members are still alive.
    void TearDown() override {
        ModalRunner = nullptr;
        ReleaseJobLevels2And3(slots, lockFiles);
    }
    // Does what a user's choice of a stock list would do: takes the job's lock, then fills the
    // slot of that level. A failed ASSERT_TRUE returns from Hold alone, so the slot stays as it
    // was and the calling answer carries on.
    void Hold(int level, int job, const std::string &name) {
        ASSERT_TRUE(LockJob(dataRoot, 9, job, lockFiles[level], *prompt));
        // The suffix is derived from the job number and is what the engine request later carries:
        // job 4 gives "_0004".
        slots[level] = {{"Inventory / Prices", 9, DataFolderPath(dataRoot, 9)},
                        {name, job, JobNumberSuffix(job)}};
    }
    // The processor count is passed in, 8 by default, so the core limits the tests expect do not
    // depend on the machine they run on.
    std::unique_ptr<TNestMaterialForm> Shown(TTypesToNest kinds, int processors = 8) {
        auto form = std::make_unique<TNestMaterialForm>(settings, options, dataRoot, slots, lockFiles,
                                                        lengthValues, nullptr, processors);
        // Set before show(), because the tests expect the radio buttons to match the kinds as soon
        // as this function returns.
        form->TypesToNest = kinds;
        form->show();
        return form;
    }
};

TEST_F(NestLaunchForms, LaunchDialogControlsAndTexts) {
    auto form = Shown(TTypesToNest::LinealAndPlate);
    EXPECT_EQ(form->windowTitle(), "Nest Material");
    EXPECT_EQ(form->size(), QSize(671, 568));
    EXPECT_EQ(form->GroupBox1->title(), "Material TypesTo Nest");
    EXPECT_EQ(form->GroupBox2->title(), "Source of Length-Nesting Stocks (does not affect Plate-Nesting)");
    EXPECT_EQ(form->rbInHouseInventoryThenStandardStocks->text(),
              "First nest into in-house inventory, then into unlimited quantities of standard stocks.");
    EXPECT_EQ(form->Button1->text(), "ShearingThresholds");
    EXPECT_EQ(form->btnBeginNest->text(), "Begin Nest");
    EXPECT_EQ(form->grpbxCPUCoreManagement->title(), "CPU Core Management");
    EXPECT_EQ(form->spnedtIntensityLevel->minimum(), 1);
    EXPECT_EQ(form->spnedtIntensityLevel->maximum(), 10);
    EXPECT_EQ(form->spnedtIntensityLevel->value(), 3);
    // Eight processors allow at most 3 cores, and the dialog starts at that maximum.
    EXPECT_EQ(form->spnedtCPUCores->maximum(), 3);
    EXPECT_EQ(form->spnedtCPUCores->value(), 3);
    // Only the first 41 characters are compared: the sentence with the core count and the first
    // letter of the next one. The rest of the label can change without failing here.
    EXPECT_EQ(Text(form->lblCoreInfo).substr(0, 41), "Nesting can utilize up to 3 CPU cores.  S");
    EXPECT_TRUE(form->grpbxCPUCoreManagement->isVisible());
    EXPECT_TRUE(form->rbLinealAndPlate->isChecked());
    EXPECT_TRUE(form->rbStandardStocks->isChecked());
    // Standard stocks need no list, so there is nothing to set up, and Begin Nest is available at
    // once.
    EXPECT_FALSE(form->btnInventorySettings->isEnabled());
    EXPECT_TRUE(form->btnBeginNest->isEnabled());
    EXPECT_TRUE(form->btnLengthNestingParameters->isEnabled());
    EXPECT_TRUE(form->btnPlateNestingParameters->isEnabled());

    // State follows the spin boxes at once; no button has to be pressed for the new values to
    // count.
    form->spnedtIntensityLevel->setValue(1);
    form->spnedtCPUCores->setValue(1);
    EXPECT_EQ(form->State.IntensityLevel, 1);
    EXPECT_EQ(form->State.NumThreads, 1);

    // With one or two processors there is no choice to offer: the group is hidden and the thread
    // count is 1.
    for (int processors : {1, 2}) {
        auto small = Shown(TTypesToNest::LinealAndPlate, processors);
        EXPECT_FALSE(small->grpbxCPUCoreManagement->isVisible()) << processors;
        EXPECT_EQ(small->State.NumThreads, 1) << processors;
    }
}

// The controls sit at fixed places: each must still be wide enough for its caption, and
// the row of editor buttons must stay inside the dialog.
TEST_F(NestLaunchForms, EveryCaptionHasRoomInItsControl) {
    auto form = Shown(TTypesToNest::LinealAndPlate);
    // The search goes down through the group boxes, so push buttons, radio buttons and check boxes
    // at any depth are measured. Hidden ones and those without a caption are skipped, since they
    // have no text to cut off.
    for (const QAbstractButton *control : form->findChildren<QAbstractButton *>()) {
        if (!control->isVisibleTo(form.get()) || control->text().isEmpty())
            continue;
        SCOPED_TRACE(control->text().toStdString());
        EXPECT_GE(control->width(), control->sizeHint().width());
    }
    // geometry() is relative to a widget's parent, so the two right edges can be compared only
    // while both controls share one.
    EXPECT_LE(form->Button1->geometry().right(), form->GroupBox1->geometry().right());
}

TEST_F(NestLaunchForms, LinealFirstModeChecksLinealOnly) {
    // Set before the form is built. The job is then offered with both kinds, yet the dialog opens
    // on lineal only and writes that back to TypesToNest; the other two choices stay enabled.
    options.SetSystemOption(kLinealFirstNestingMode, true);
    auto form = Shown(TTypesToNest::LinealAndPlate);
    EXPECT_TRUE(form->rbLinealOnly->isChecked());
    EXPECT_TRUE(form->rbPlateOnly->isEnabled());
    EXPECT_TRUE(form->rbLinealAndPlate->isEnabled());
    EXPECT_EQ(form->TypesToNest, TTypesToNest::LinealOnly);
}

TEST_F(NestLaunchForms, CheckingASourceFromCodeOpensTheSettingsOnce) {
    auto form = Shown(TTypesToNest::LinealOnly);
    EXPECT_FALSE(form->rbPlateOnly->isEnabled());
    // The list is chosen in the settings dialog, which is then accepted.
    answer = [this](QDialog &dialog) {
        // The cast is to a reference, so a dialog of another type throws instead of being answered
        // by mistake. The local name hides the fixture's settings inside this answer.
        auto &settings = dynamic_cast<TInventoryForm &>(dialog);
        EXPECT_EQ(settings.InventorySource, InHouseInventory);
        Hold(2, 1, "SHOP STOCK");
        return int(QDialog::Accepted);
    };
    // setChecked changes the state without a click, so the settings must open from the change
    // itself. The exact comparison below also fails if one change opens them twice.
    form->rbInHouseInventory->setChecked(true);
    EXPECT_EQ(shown, std::vector<std::string>{"twk::TInventoryForm"});
    EXPECT_TRUE(form->btnBeginNest->isEnabled());
    EXPECT_TRUE(form->btnInventorySettings->isEnabled());

    // Plate only is not offered for this job; back to standard stocks releases the list.
    form->rbStandardStocks->click();
    // Still one dialog: going back to standard stocks opens nothing.
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_FALSE(JobLevelHeld(slots, 2));
    EXPECT_FALSE(form->btnInventorySettings->isEnabled());
}

TEST_F(NestLaunchForms, PlateOnlyDisablesTheSources) {
    auto form = Shown(TTypesToNest::LinealAndPlate);
    answer = [](QDialog &) { return int(QDialog::Rejected); };
    // The settings are rejected with no list chosen, so the supplier source has nothing to nest
    // from and Begin Nest goes off. Plate only turns it on again, because the sources concern
    // length nesting alone.
    form->rbSupplierStock->click();
    EXPECT_FALSE(form->btnBeginNest->isEnabled());
    form->rbPlateOnly->click();
    EXPECT_TRUE(form->btnBeginNest->isEnabled());
    for (QRadioButton *source : {form->rbStandardStocks, form->rbInHouseInventory, form->rbSupplierStock,
                                 form->rbInHouseInventoryThenSupplierStock, form->rbInHouseInventoryThenStandardStocks})
        EXPECT_FALSE(source->isEnabled());
    EXPECT_FALSE(form->btnInventorySettings->isEnabled());
    EXPECT_EQ(form->TypesToNest, TTypesToNest::PlateOnly);
}

TEST_F(NestLaunchForms, ShearingThresholdsButtonOpensItsDialog) {
    auto form = Shown(TTypesToNest::PlateOnly);
    // No answer is set, so the runner notes the name and rejects the dialog.
    form->Button1->click();
    EXPECT_EQ(shown, std::vector<std::string>{"twk::TfrmPlateShearingThresholds"});
}

TEST_F(NestLaunchForms, EveryWayOutReleasesTheStockLists) {
    for (int way = 0; way < 3; ++way) {
        auto form = Shown(TTypesToNest::LinealOnly);
        answer = [this](QDialog &) {
            Hold(2, 1, "SHOP STOCK");
            Hold(3, 2, "MILL LIST");
            return int(QDialog::Accepted);
        };
        form->rbInHouseInventoryThenSupplierStock->click();
        // An ASSERT, because the release checks below would pass for nothing if no list had been
        // held.
        ASSERT_TRUE(JobLevelHeld(slots, 3)) << way;
        if (way == 0)
            form->btnCancel->click();
        else if (way == 1)
            form->reject(); // Escape
        else
            form->close();
        EXPECT_FALSE(JobLevelHeld(slots, 2)) << way;
        EXPECT_FALSE(JobLevelHeld(slots, 3)) << way;
        // The lock is checked apart from the slot: an emptied slot with its lock still held would
        // keep the job locked.
        EXPECT_FALSE(lockFiles[2].IsHeld()) << way;
        EXPECT_FALSE(form->isVisible()) << way;
    }
}

TEST_F(NestLaunchForms, BeginNestRunsTheEngineWithTheDialogsValues) {
    auto form = Shown(TTypesToNest::LinealAndPlate);
    // This answer serves the settings dialog only. It is replaced before Begin Nest is clicked,
    // when the next dialog is the engine.
    answer = [this](QDialog &) {
        Hold(2, 4, "SHOP STOCK");
        Hold(3, 5, "MILL LIST");
        return int(QDialog::Accepted);
    };
    form->rbInHouseInventoryThenSupplierStock->click();
    form->spnedtIntensityLevel->setValue(7);
    form->spnedtCPUCores->setValue(2);
    int sorts = 0;
    form->SortJob = [&sorts] { ++sorts; };
    answer = [this](QDialog &dialog) {
        auto &engine = dynamic_cast<TfrmNestingEngine &>(dialog);
        EXPECT_EQ(engine.Request.InventorySource, InHouseInventoryThenSupplierStock);
        EXPECT_EQ(engine.Request.InventoryDriveAndPath, DataFolderPath(dataRoot, 9));
        EXPECT_EQ(engine.Request.InHouseInventoryJobFilenameSuffix, "_0004");
        EXPECT_EQ(engine.Request.SupplierStockJobFilenameSuffix, "_0005");
        EXPECT_EQ(engine.Request.IntensityLevel, 7);
        EXPECT_EQ(engine.Request.NumThreads, 2);
        EXPECT_EQ(engine.Request.TypesToNest, TTypesToNest::LinealAndPlate);
        // The first answer changed no settings, so the drop length of 5 and the unset removal flag
        // are what the launch dialog passes when left alone.
        EXPECT_EQ(engine.Request.MinDropLengthToAddBackInFeet, 5);
        EXPECT_FALSE(engine.Request.RemoveInHouseStocks);
        // A failed outcome is what leads to the SortJob call counted below; the standard stocks
        // test leaves Failed alone and expects no call.
        engine.Outcome.Failed = true;
        return int(QDialog::Rejected);
    };
    form->btnBeginNest->click();
    EXPECT_EQ(shown.back(), "twk::TfrmNestingEngine");
    EXPECT_EQ(sorts, 1);
    EXPECT_FALSE(JobLevelHeld(slots, 2));
    EXPECT_FALSE(JobLevelHeld(slots, 3));
    // The launch dialog closes as Accepted even though the engine was Rejected, and both lists are
    // released all the same.
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(NestLaunchForms, StandardStocksPassEmptySuffixes) {
    auto form = Shown(TTypesToNest::LinealOnly);
    int sorts = 0;
    form->SortJob = [&sorts] { ++sorts; };
    answer = [](QDialog &dialog) {
        auto &engine = dynamic_cast<TfrmNestingEngine &>(dialog);
        EXPECT_EQ(engine.Request.InventorySource, StandardStocks);
        EXPECT_EQ(engine.Request.InHouseInventoryJobFilenameSuffix, "");
        EXPECT_EQ(engine.Request.SupplierStockJobFilenameSuffix, "");
        // The spin boxes are untouched, so the request carries the opening values: 3 threads for 8
        // processors, and intensity 3.
        EXPECT_EQ(engine.Request.NumThreads, 3);
        EXPECT_EQ(engine.Request.IntensityLevel, 3);
        return int(QDialog::Accepted);
    };
    form->btnBeginNest->click();
    EXPECT_EQ(sorts, 0);
    EXPECT_EQ(shown, std::vector<std::string>{"twk::TfrmNestingEngine"});
}

TEST_F(NestLaunchForms, AFailureInsideBeginNestReleasesTheListsAndTheCursor) {
    auto form = Shown(TTypesToNest::LinealOnly);
    answer = [this](QDialog &) {
        Hold(2, 1, "SHOP STOCK");
        return int(QDialog::Accepted);
    };
    form->rbInHouseInventory->click();
    // The hook throws after the engine has reported failure, so the error arises midway through
    // Begin Nest. It must end as an error prompt and not leave click(), with the list released,
    // the cursor restored and the dialog closed.
    form->SortJob = [] { throw TwkError("The sort failed."); };
    answer = [](QDialog &dialog) {
        dynamic_cast<TfrmNestingEngine &>(dialog).Outcome.Failed = true;
        return int(QDialog::Rejected);
    };
    form->btnBeginNest->click();
    EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{"The sort failed."});
    EXPECT_FALSE(JobLevelHeld(slots, 2));
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(form->isVisible());
}

// ---- Inventory settings --------------------------------------------------------------

std::unique_ptr<TInventoryForm> SettingsShown(TJobSlots &slots, TInventorySource source, bool remove = false,
                                              bool once = false, TInventoryAddBackMode mode = NoDrops) {
    auto form = std::make_unique<TInventoryForm>(slots);
    // The fields are filled before show(), which is when the tests expect the controls to reflect
    // them. The length of 6 differs from the launch dialog's 5, so seeing 6 in the spin box shows
    // that it came from the field.
    form->InventorySource = source;
    form->RemoveInHouseStocks = remove;
    form->RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource = once;
    form->InventoryAddBackMode = mode;
    form->MinDropLengthToAddBack = 6;
    form->show();
    return form;
}

TEST_F(NestLaunchForms, InventorySettingsControlsAndTexts) {
    auto form = SettingsShown(slots, InHouseInventory);
    EXPECT_EQ(form->windowTitle(), "Inventory Settings");
    EXPECT_EQ(form->grpbxInHouseInventorySource->title(), "In-House Inventory Source");
    EXPECT_EQ(form->grpbxSupplierStockSource->title(), "Supplier Stock Source");
    EXPECT_EQ(form->grpbxInventoryUpdateOptions->title(), "Inventory Update Options");
    EXPECT_EQ(Text(form->Label1), "Current Source:");
    EXPECT_EQ(Text(form->lblInHouseSource), "(not yet specified; click Select to do so)");
    EXPECT_EQ(Text(form->lblSupplierStockSource), "(not applicable)");
    EXPECT_EQ(form->cbRemoveInHouseStocks->text(), "Remove Stocks from In-House Inventory as they are used.");
    EXPECT_EQ(form->rbInHouseAndSupplierDrops->text(),
              "In-house inventory receives drops from both in-house and supplier stocks.");
    EXPECT_EQ(Text(form->lblMinDropLengthMainCaption), "Minimum length to add back to inventory:");
    EXPECT_EQ(Text(form->lblMinDropLengthFeetCaption), "Feet");
    EXPECT_EQ(form->seMinDropLengthToAddBack->value(), 6);
    EXPECT_EQ(form->seMinDropLengthToAddBack->maximum(), 10);
    EXPECT_FALSE(form->btnSelectSupplierStockSource->isEnabled());
    EXPECT_TRUE(form->cbRemoveInHouseStocks->isEnabled()); // an in-house source, even before a list is chosen
    // The mode field holds NoDrops, yet no button is checked or enabled, because removal is off
    // and has not been checked for this source.
    for (QRadioButton *mode : {form->rbNoDrops, form->rbInHouseDropsOnly, form->rbInHouseAndSupplierDrops}) {
        EXPECT_FALSE(mode->isEnabled());
        EXPECT_FALSE(mode->isChecked());
    }
    form->seMinDropLengthToAddBack->setValue(8);
    form->btnOk->click();
    EXPECT_FALSE(form->Cancel);
    EXPECT_EQ(form->MinDropLengthToAddBack, 8);
}

TEST_F(NestLaunchForms, ReopeningShowsTheSavedModeAndRadioButtonsFollow) {
    // With removal on and already checked once for this source, the saved mode is shown and the
    // modes can be changed.
    auto form = SettingsShown(slots, InHouseInventoryThenSupplierStock, true, true, InHouseDropsOnly);
    EXPECT_TRUE(form->cbRemoveInHouseStocks->isChecked());
    EXPECT_TRUE(form->rbInHouseDropsOnly->isChecked());
    EXPECT_TRUE(form->rbInHouseAndSupplierDrops->isEnabled());
    form->rbInHouseAndSupplierDrops->setChecked(true);
    EXPECT_FALSE(form->rbInHouseDropsOnly->isChecked());
    EXPECT_EQ(form->InventoryAddBackMode, InHouseAndSupplierDrops);
    form->rbNoDrops->click();
    EXPECT_EQ(form->InventoryAddBackMode, NoDrops);
    // With no drops added back, a minimum length has no use.
    EXPECT_FALSE(form->seMinDropLengthToAddBack->isEnabled());
    // Clicking the checked one leaves it checked.
    form->rbNoDrops->click();
    EXPECT_TRUE(form->rbNoDrops->isChecked());
}

TEST_F(NestLaunchForms, SelectChoosesAStockListInTheInventoryFolder) {
    auto form = SettingsShown(slots, SupplierStock);
    EXPECT_EQ(Text(form->lblInHouseSource), "(not applicable)");
    EXPECT_FALSE(form->cbRemoveInHouseStocks->isEnabled());
    EXPECT_FALSE(form->btnSelectInHouseInventorySource->isEnabled());
    answer = [this](QDialog &dialog) {
        auto &open = dynamic_cast<TOpenJobForm &>(dialog);
        EXPECT_EQ(open.windowTitle(), "Select Supplier Stock Source");
        EXPECT_EQ(open.bOpen->text(), "Select");
        EXPECT_EQ(Text(open.FolderInstructionsLabel), "Stock lists are always contained in the \"Inventory / "
                                                      "Prices\" Folder, so there is no need to select a Folder "
                                                      "below.");
        EXPECT_EQ(Text(open.JobInstructionsLabel), "Choose an existing job to use as the source of stocks.  Double "
                                                   "clicking a name below is the fastest way to do this.");
        EXPECT_EQ(Text(open.SelectedJobLabel), "Stock List:");
        const TOpenJobDialogSpecs &specs = open.OpenJobDialogSpecs;
        EXPECT_EQ(specs.DefaultSelectionFolderIndex, 9);
        // The supplier list is the only list of this source, so it goes to level 2 and not 3.
        EXPECT_EQ(specs.JobLevel, 2);
        EXPECT_TRUE(specs.MustOpenExistingJob);
        EXPECT_TRUE(specs.StartInInventoryFolder);
        EXPECT_TRUE(specs.MustSelectFeetInchesOrJustInchesJob);
        // Four flags share one check, so a failure says that one of them is set but not which.
        EXPECT_FALSE(specs.MustCreateNewJob || specs.MustSelectMetricJob || specs.NewJobMustBeInFeetInches ||
                     specs.InheritPrimaryJobDimensionSystem);
        // The dialog is never really run, so the answer does its work: it takes the lock, fills
        // the slot and writes the selection. The writes go through the member because specs is a
        // const reference to it.
        Hold(2, 3, "MILL LIST");
        open.OpenJobDialogSpecs.UserSelectionFolderIndex = 9;
        open.OpenJobDialogSpecs.UserSelectionJobIndex = 3;
        return int(QDialog::Accepted);
    };
    bool normalMarkScheme = true;
    // The settings form was built with the slots alone; this hook supplies the data root and lock
    // files that choosing a job also needs.
    form->ChooseJob = [this, &normalMarkScheme](QWidget *owner, const TOpenJobDialogTexts &texts,
                                                TOpenJobDialogSpecs &specs) {
        return ChooseJobInDialog(owner, texts, specs, dataRoot, slots, lockFiles, normalMarkScheme, false);
    };
    form->btnSelectSupplierStockSource->click();
    EXPECT_EQ(Text(form->lblSupplierStockSource), "MILL LIST");
    // Chosen, then Cancel: the list stays chosen, the settings come back unchanged.
    form->BitBtn1->click();
    EXPECT_TRUE(form->Cancel);
    EXPECT_EQ(slots[2].Job.Name, "MILL LIST");
    EXPECT_TRUE(lockFiles[2].IsHeld());
}

// Begin Nest depends on whether the list is held, not on how the settings dialog ended. The same
// Rejected result without a list leaves it disabled, as in the plate-only test. One list at level
// 2 is enough here, since standard stocks are the second source.
TEST_F(NestLaunchForms, AListChosenThenCancelStillEnablesBeginNest) {
    auto form = Shown(TTypesToNest::LinealOnly);
    answer = [this](QDialog &dialog) {
        auto &settings = dynamic_cast<TInventoryForm &>(dialog);
        Hold(2, 1, "SHOP STOCK");
        settings.Cancel = true;
        return int(QDialog::Rejected);
    };
    form->rbInHouseInventoryThenStandardStocks->click();
    EXPECT_TRUE(JobLevelHeld(slots, 2));
    EXPECT_TRUE(form->btnBeginNest->isEnabled());
}

} // namespace
} // namespace twk
