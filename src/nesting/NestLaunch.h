#pragma once
// The decisions of the nest launch dialog and of the inventory settings dialog, with no
// widget in sight: which kinds of material are nested, where lineal stocks come from, which
// stock lists are held at job levels 2 and 3, which controls are enabled and checked, and
// what the nesting engine is handed. The two forms (nesting/ui/TNestMaterialForm,
// nesting/ui/TInventoryForm) only mirror this state into their controls and back.
//
// Radio buttons behave as the forms' buttons do: checking one that is not yet checked runs
// its click handler once; checking the one already checked does nothing.
//
// The stock lists are the entries of job slots 2 and 3 with their locks (the workstation's
// JobLockFiles); releasing a level is UnlockJob of its entry.
#include "core/Folders.h"
#include "core/Globals.h"
#include "nesting/NestRequest.h"
#include "platform/EventPump.h"
#include "platform/Prompt.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace twk {

// ---- Nest Material ------------------------------------------------------------------

// Lineal material is present when a type 1..21 other than the plate types is; plate
// material when type 10, 11 or 12 is. Types 22..24 do not count. Nothing when the job
// holds neither.
std::optional<TTypesToNest> TypesToNestInJob(const TTypesPresent &typesPresent);

inline constexpr char NoNestableMaterialMessage[] =
    "This job contains no nestable material items.\r\n\r\nNesting cannot be performed.";
inline constexpr char AlreadyNestedQuestion[] = "This job is already nested.  Do you want to re-nest it?";

// The settings the launch dialog hands the inventory settings dialog and takes back.
struct TInventorySettings {
    TInventorySource InventorySource = TInventorySource::StandardStocks;
    bool RemoveInHouseStocks = false;
    bool RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource = false;
    TInventoryAddBackMode InventoryAddBackMode = TInventoryAddBackMode::NoDrops;
    int32_t MinDropLengthToAddBack = 5; // whole feet, 1..10
    bool operator==(const TInventorySettings &) const = default;
};

// Cores a nest may use: one fewer than the processors, at least 1, at most 3.
int32_t NestingCoresForProcessors(int processorCount);
// The processors of this machine (at least 1).
int MachineProcessorCount();
// lblCoreInfo's text with every "(n)" (any case) replaced by the maximum.
std::string CoreInfoText(int32_t maximumCores);
inline constexpr const char *kCoreInfoTemplate =
    "Nesting can utilize up to (n) CPU cores.  Specify the maximum cores you allow to be used.  The system will "
    "utilize up to that many if it determines that doing so will speed the process.";

// Releases jobSlots[level] (2 or 3) and its lock; an empty level is left alone.
void ReleaseJobLevel(TJobSlots &jobSlots, TJobLockFiles &lockFiles, int level);
void ReleaseJobLevels2And3(TJobSlots &jobSlots, TJobLockFiles &lockFiles);
// True when jobSlots[level] names a folder and a job.
bool JobLevelHeld(const TJobSlots &jobSlots, int level);

// What Begin Nest hands the nesting engine about the stock lists held at levels 2 and 3.
struct TNestStockLists {
    std::string InventoryDriveAndPath;
    std::string InHouseInventoryJobFilenameSuffix;
    std::string SupplierStockJobFilenameSuffix;
};
TNestStockLists StockListsForSource(const std::string &dataRoot, const TJobSlots &jobSlots,
                                    TInventorySource source);

// ---------------------------------------------------------------------------------------
// The nest launch dialog.

class TNestLaunchState {
public:
    // FormCreate: the starting values, the cores offered for this processor count. The
    // stock lists are held in jobSlots 2 and 3 of the data root, their locks in lockFiles;
    // both outlive the state, as does the prompt that tells of a lock refused.
    TNestLaunchState(int processorCount, std::string dataRoot, TJobSlots &jobSlots, TJobLockFiles &lockFiles,
                     Prompt &prompt);

    // Fields of the dialog.
    TInventorySource InventorySource = TInventorySource::StandardStocks;
    bool RemoveInHouseStocks = false;
    bool RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource = false;
    TInventoryAddBackMode InventoryAddBackMode = TInventoryAddBackMode::NoDrops;
    int32_t MinDropLengthToAddBack = 5;
    int32_t IntensityLevel = 3;
    int32_t NumThreads = 1;
    TTypesToNest TypesToNest = TTypesToNest::LinealAndPlate;

    // Controls.
    int32_t CoresMaximum = 1;
    bool CoreGroupVisible = true;
    std::optional<TTypesToNest> CheckedKind;
    std::array<bool, 3> KindEnabled{true, true, true}; // by TTypesToNest
    TInventorySource CheckedSource = TInventorySource::StandardStocks;
    bool SourceButtonsEnabled = true;
    bool InventorySettingsEnabled = false;
    bool BeginNestEnabled = true;

    // Opens the inventory settings dialog (LaunchInventorySettingsForm); set by the form.
    std::function<void()> LaunchInventorySettings;

    // The first show: TypesToNest set by the caller.
    void FormShow(bool linealFirstMode);

    // Checking a radio button (by the user or by the program).
    void CheckKind(TTypesToNest kind);
    void CheckSource(TInventorySource source);

    // The click handlers.
    void rbLinealOnlyClick();
    void rbPlateOnlyClick();
    void rbLinealAndPlateClick();
    void rbStandardStocksClick();
    void rbInHouseInventoryClick();
    void rbSupplierStockClick();
    void rbInHouseInventoryThenSupplierStockClick();
    void rbInHouseInventoryThenStandardStocksClick();

    void spnedtIntensityLevelChange(int32_t value) { IntensityLevel = value; }
    void spnedtCPUCoresChange(int32_t value) { NumThreads = value; }

    bool OkToEnableBeginNestButton(TInventorySource source) const;
    void EnableAllInventorySourceButtons() { SourceButtonsEnabled = true; }
    void DisableAllInventorySourceButtons() { SourceButtonsEnabled = false; }

    // The five values handed to the inventory settings dialog, and what comes back unless
    // it was cancelled.
    TInventorySettings InventorySettings() const;
    void InventorySettingsAccepted(const TInventorySettings &settings);

private:
    // The common end of the four inventory sources' handlers.
    void InventorySourceChosen(TInventorySource source);
    // From in-house-then-supplier to in-house only: the supplier list goes.
    void LeaveSupplierStockBehind();
    void ReleaseLevel(int level) { ReleaseJobLevel(*jobSlots_, *lockFiles_, level); }
    bool LevelHeld(int level) const { return JobLevelHeld(*jobSlots_, level); }

    std::string dataRoot_;
    TJobSlots *jobSlots_;
    TJobLockFiles *lockFiles_;
    Prompt *prompt_;
};

// ---------------------------------------------------------------------------------------
// The inventory settings dialog.

inline constexpr const char *kSourceNotYetSpecified = "(not yet specified; click Select to do so)";
inline constexpr const char *kSourceNotApplicable = "(not applicable)";

class TInventorySettingsState {
public:
    // The caller's values (InventorySource is read, never changed); the lists chosen are
    // jobSlots 2 and 3, which outlive the state.
    TInventorySettingsState(const TInventorySettings &settings, const TJobSlots &jobSlots);
    TInventorySettings Settings;

    // Controls.
    std::string InHouseSourceText;
    std::string SupplierStockSourceText;
    bool RemoveBoxEnabled = true;
    bool RemoveBoxChecked = false;
    bool SelectInHouseEnabled = true;
    bool SelectSupplierEnabled = true;
    std::array<bool, 3> AddBackEnabled{true, true, true}; // by TInventoryAddBackMode
    std::optional<TInventoryAddBackMode> CheckedAddBackMode;
    bool MinDropLengthControlsEnabled = true;

    void FormShow();
    // The removal box checked or unchecked (by the user or by FormShow).
    void cbRemoveInHouseStocksClick(bool checked);
    // Checking an add-back radio button; runs its handler when it was not checked.
    void CheckAddBackMode(TInventoryAddBackMode mode);
    void rbNoDropsClick();
    void rbInHouseDropsOnlyClick();
    void rbInHouseAndSupplierDropsClick();
    void seMinDropLengthToAddBackChange(int32_t value) { Settings.MinDropLengthToAddBack = value; }

    void EnableInventoryAddBackButtons(TInventorySource source);
    void DisableInventoryAddBackButtons() { AddBackEnabled = {false, false, false}; }
    void EnableMinDropLengthControls(TInventoryAddBackMode mode);
    void DisableMinDropLengthControls() { MinDropLengthControlsEnabled = false; }

    // The level a supplier stock list is chosen for: 3 after an in-house list, else 2.
    int SupplierStockLevel() const;
    // After a list was chosen for the level: the group's label names it.
    void InHouseSourceSelected();
    void SupplierStockSourceSelected();

private:
    const TJobSlots *jobSlots_;
};

// Begin Nest's request: the dialog's choices, the open job and the stock lists of the job
// slots, and the work folder of the nest (the job's folder when it is usable here, else a
// local temporary folder; events are let through while the folders are tried).
TNestRequest MakeNestRequest(const TNestLaunchState &state, const std::string &dataRoot,
                             const TJobSlots &jobSlots, const std::string &sessionTag, TEventPump &events);

// The first-check add-back mode of each source.
TInventoryAddBackMode DefaultAddBackMode(TInventorySource source);

} // namespace twk
