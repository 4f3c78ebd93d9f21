/*
 * Settles what a nest will use and turns it into a request. The launch state keeps the chosen
 * kind, inventory source and thread count, and its click handlers release or move the locked lists
 * in job levels 2 and 3 as the source changes. The settings state edits a copy of the inventory
 * options, which InventorySettingsAccepted takes back. MakeNestRequest then joins the launch state
 * with the jobs in levels 1 to 3. Handlers that keep one list and drop another read the old
 * InventorySource, so it must be replaced only after they have looked at it.
 */
#include "nesting/NestLaunch.h"

#include "core/Folders.h"
#include "core/Strings2.h"
#include "core/Version.h"
#include "nesting/LengthNestFiles.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace twk {

// Sorts the types present into the two kinds; a job with no type present gives no value, which the
// caller must tell apart from a kind.
std::optional<TTypesToNest> TypesToNestInJob(const TTypesPresent &typesPresent) {
    bool lineal = false;
    bool plate = false;
    for (int type = mtW; type <= mtRebar; ++type) {
        if (!typesPresent[type])
            continue;
        if (IsPlateNestingType(type))
            plate = true;
        else
            lineal = true;
    }
    if (lineal && plate)
        return TTypesToNest::LinealAndPlate;
    if (lineal)
        return TTypesToNest::LinealOnly;
    if (plate)
        return TTypesToNest::PlateOnly;
    return std::nullopt;
}

// Leaves one processor free and stays within 1 to 3: 1 or 2 processors give 1 core, 3 give 2, and
// 4 or more give 3.
int32_t NestingCoresForProcessors(int processorCount) {
    return std::clamp(processorCount - 1, 1, 3);
}

int MachineProcessorCount() {
    // The library may return 0 when the number of processors is not known, so at least 1 is
    // reported.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

std::string CoreInfoText(int32_t maximumCores) {
    return StringReplaceUntilStable(kCoreInfoTemplate, "(n)", std::to_string(maximumCores),
                                    rfReplaceAll | rfIgnoreCase);
}

// A level counts as held only when both its folder and its job have an index above 0; 0 in either
// means no list is there.
bool JobLevelHeld(const TJobSlots &jobSlots, int level) {
    return jobSlots[level].Folder.Index > 0 && jobSlots[level].Job.Index > 0;
}

void ReleaseJobLevel(TJobSlots &jobSlots, TJobLockFiles &lockFiles, int level) {
    UnlockJob(jobSlots[level], lockFiles[level]);
}

void ReleaseJobLevels2And3(TJobSlots &jobSlots, TJobLockFiles &lockFiles) {
    ReleaseJobLevel(jobSlots, lockFiles, 2);
    ReleaseJobLevel(jobSlots, lockFiles, 3);
}

// Level 2 holds the in-house list, or the supplier list when that is used alone; a supplier list
// used after the in-house one is in level 3. A suffix the source doesn't call for is left as the
// new structure has it, so standard stocks set neither.
TNestStockLists StockListsForSource(const std::string &dataRoot, const TJobSlots &jobSlots,
                                    TInventorySource source) {
    using enum TInventorySource;
    TNestStockLists lists;
    lists.InventoryDriveAndPath = DataFolderPath(dataRoot, jobSlots[2].Folder.Index);
    if (source == InHouseInventory || source == InHouseInventoryThenSupplierStock ||
        source == InHouseInventoryThenStandardStocks)
        lists.InHouseInventoryJobFilenameSuffix = jobSlots[2].Job.FilenameSuffix;
    if (source == SupplierStock)
        lists.SupplierStockJobFilenameSuffix = jobSlots[2].Job.FilenameSuffix;
    else if (source == InHouseInventoryThenSupplierStock)
        lists.SupplierStockJobFilenameSuffix = jobSlots[3].Job.FilenameSuffix;
    return lists;
}

TNestRequest MakeNestRequest(const TNestLaunchState &state, const std::string &dataRoot,
                             const TJobSlots &jobSlots, const std::string &sessionTag, TEventPump &events) {
    TNestRequest request;
    request.DataRoot = dataRoot;
    request.Job = jobSlots[1];
    request.StockList = jobSlots[2];
    request.SupplierList = jobSlots[3];
    request.TypesToNest = state.TypesToNest;
    request.InventorySource = state.InventorySource;
    request.RemoveInHouseStocks = state.RemoveInHouseStocks;
    request.InventoryAddBackMode = state.InventoryAddBackMode;
    request.MinDropLengthToAddBackInFeet = state.MinDropLengthToAddBack;
    const TNestStockLists lists = StockListsForSource(dataRoot, jobSlots, state.InventorySource);
    request.InventoryDriveAndPath = lists.InventoryDriveAndPath;
    request.InHouseInventoryJobFilenameSuffix = lists.InHouseInventoryJobFilenameSuffix;
    request.SupplierStockJobFilenameSuffix = lists.SupplierStockJobFilenameSuffix;
    request.IntensityLevel = state.IntensityLevel;
    request.NumThreads = state.NumThreads;
    // The work folder is chosen from the request's own job directory and the stocks file name is
    // built on that folder, so this order must be kept.
    request.NestingWorkFolder = ChooseNestingWorkFolder(request.JobDirectory(), events);
    request.SessionTag = sessionTag;
    request.StocksFileName = BuildStocksFileName(request.NestingWorkFolder, sessionTag, request.JobFilenameSuffix());
    return request;
}

// ---------------------------------------------------------------------------------------
// The nest launch dialog.

TNestLaunchState::TNestLaunchState(int processorCount, std::string dataRoot, TJobSlots &jobSlots,
                                   TJobLockFiles &lockFiles, Prompt &prompt)
    : dataRoot_(std::move(dataRoot)), jobSlots_(&jobSlots), lockFiles_(&lockFiles), prompt_(&prompt) {
    // Slots, lock files and prompt are held by pointer and must outlive this state. The thread
    // count starts at its maximum: with 8 processors both are 3.
    NumThreads = NestingCoresForProcessors(processorCount);
    CoresMaximum = NumThreads;
}

void TNestLaunchState::FormShow(bool linealFirstMode) {
    using enum TTypesToNest;
    // With a maximum of one core there is nothing to choose, so the group is hidden.
    if (CoresMaximum == 1)
        CoreGroupVisible = false;
    // A job with both kinds starts on lineal alone in this mode, and returning here leaves the
    // enabled state of the kind buttons as it was. CheckKind also changes TypesToNest to
    // LinealOnly through the click handler.
    if (linealFirstMode && TypesToNest == LinealAndPlate) {
        CheckKind(LinealOnly);
        return;
    }
    switch (TypesToNest) {
    case LinealOnly:
        CheckKind(LinealOnly);
        KindEnabled = {true, false, false};
        break;
    case PlateOnly:
        CheckKind(PlateOnly);
        KindEnabled = {false, true, false};
        break;
    case LinealAndPlate:
        CheckKind(LinealAndPlate);
        break;
    }
}

// Acts like a radio button: checking the kind already checked runs no handler, so the source and
// lists chosen under it are kept. The new kind is recorded before its handler runs.
void TNestLaunchState::CheckKind(TTypesToNest kind) {
    if (CheckedKind == kind)
        return;
    CheckedKind = kind;
    switch (kind) {
    case TTypesToNest::LinealOnly:
        rbLinealOnlyClick();
        break;
    case TTypesToNest::PlateOnly:
        rbPlateOnlyClick();
        break;
    case TTypesToNest::LinealAndPlate:
        rbLinealAndPlateClick();
        break;
    }
}

// Choosing the same source again must not run its handler, which could release lists or open the
// settings once more.
void TNestLaunchState::CheckSource(TInventorySource source) {
    if (CheckedSource == source)
        return;
    CheckedSource = source;
    switch (source) {
    case TInventorySource::StandardStocks:
        rbStandardStocksClick();
        break;
    case TInventorySource::InHouseInventory:
        rbInHouseInventoryClick();
        break;
    case TInventorySource::SupplierStock:
        rbSupplierStockClick();
        break;
    case TInventorySource::InHouseInventoryThenSupplierStock:
        rbInHouseInventoryThenSupplierStockClick();
        break;
    case TInventorySource::InHouseInventoryThenStandardStocks:
        rbInHouseInventoryThenStandardStocksClick();
        break;
    }
}

void TNestLaunchState::rbLinealOnlyClick() {
    EnableAllInventorySourceButtons();
    // CheckSource does nothing when standard stocks are already checked, so the source is also set
    // here directly.
    InventorySource = TInventorySource::StandardStocks;
    CheckSource(TInventorySource::StandardStocks);
    InventorySettingsEnabled = false;
    TypesToNest = TTypesToNest::LinealOnly;
}

void TNestLaunchState::rbLinealAndPlateClick() {
    rbLinealOnlyClick();
    // The lineal handler has just set LinealOnly, so the kind must be written after it.
    TypesToNest = TTypesToNest::LinealAndPlate;
}

// Plates are nested from standard stocks only, so the removal and add-back choices are reset and
// the lists in levels 2 and 3 are unlocked. No list is needed, so Begin Nest is enabled at once.
void TNestLaunchState::rbPlateOnlyClick() {
    BeginNestEnabled = true;
    InventorySource = TInventorySource::StandardStocks;
    RemoveInHouseStocks = false;
    InventoryAddBackMode = TInventoryAddBackMode::NoDrops;
    ReleaseJobLevels2And3(*jobSlots_, *lockFiles_);
    DisableAllInventorySourceButtons();
    InventorySettingsEnabled = false;
    TypesToNest = TTypesToNest::PlateOnly;
}

void TNestLaunchState::rbStandardStocksClick() {
    InventorySource = TInventorySource::StandardStocks;
    RemoveInHouseStocks = false;
    RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource = false;
    InventoryAddBackMode = TInventoryAddBackMode::NoDrops;
    InventorySettingsEnabled = false;
    // Standard stocks need no list, so the button is enabled without asking
    // OkToEnableBeginNestButton, which answers false for this source.
    BeginNestEnabled = true;
    ReleaseJobLevels2And3(*jobSlots_, *lockFiles_);
}

// Must run while InventorySource still names the source being left. After in-house then supplier,
// level 2 is the in-house list and stays, while level 3 goes; after supplier stock alone, level 2
// is the supplier list and goes. An add-back mode covering supplier drops is narrowed to in-house
// drops.
void TNestLaunchState::LeaveSupplierStockBehind() {
    using enum TInventorySource;
    if (InventorySource == InHouseInventoryThenSupplierStock) {
        ReleaseLevel(3);
        if (InventoryAddBackMode == TInventoryAddBackMode::InHouseAndSupplierDrops)
            InventoryAddBackMode = TInventoryAddBackMode::InHouseDropsOnly;
    } else if (InventorySource == SupplierStock) {
        ReleaseLevel(2);
    }
}

void TNestLaunchState::rbInHouseInventoryClick() {
    LeaveSupplierStockBehind();
    InventorySourceChosen(TInventorySource::InHouseInventory);
}

void TNestLaunchState::rbInHouseInventoryThenStandardStocksClick() {
    LeaveSupplierStockBehind();
    InventorySourceChosen(TInventorySource::InHouseInventoryThenStandardStocks);
}

void TNestLaunchState::rbInHouseInventoryThenSupplierStockClick() {
    // Level 2 is about to mean the in-house list, so a supplier list held there is released rather
    // than taken for one.
    if (InventorySource == TInventorySource::SupplierStock)
        ReleaseLevel(2);
    InventorySourceChosen(TInventorySource::InHouseInventoryThenSupplierStock);
}

void TNestLaunchState::rbSupplierStockClick() {
    using enum TInventorySource;
    if (InventorySource == InHouseInventoryThenSupplierStock) {
        // The in-house list leaves level 2 first, since the supplier list in level 3 needs that
        // slot and its lock file.
        ReleaseLevel(2);
        if (LevelHeld(3)) {
            // The supplier list chosen second becomes the only one: released at level 3,
            // locked again and held at level 2. Should another user take it in between,
            // level 2 stays empty and Begin Nest waits for a new choice.
            const TFolderAndJobCombo supplier = (*jobSlots_)[3];
            ReleaseLevel(3);
            if (LockJob(dataRoot_, supplier.Folder.Index, supplier.Job.Index, (*lockFiles_)[2], *prompt_))
                (*jobSlots_)[2] = supplier;
        }
    } else if (InventorySource == InHouseInventory || InventorySource == InHouseInventoryThenStandardStocks) {
        ReleaseLevel(2);
    }
    // With no in-house list in use there are no stocks to remove from it and no drops to add back.
    RemoveInHouseStocks = false;
    InventoryAddBackMode = TInventoryAddBackMode::NoDrops;
    InventorySourceChosen(SupplierStock);
}

// The flag is cleared before the settings open, so that ticking the removal box there proposes the
// new source's default mode. The launch callback may be unset, and then only the state changes.
void TNestLaunchState::InventorySourceChosen(TInventorySource source) {
    InventorySource = source;
    InventorySettingsEnabled = true;
    BeginNestEnabled = OkToEnableBeginNestButton(source);
    RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource = false;
    if (LaunchInventorySettings)
        LaunchInventorySettings();
}

// Begin Nest waits until each list the source draws on is held: level 2 for one list, levels 2 and
// 3 for in-house then supplier.
bool TNestLaunchState::OkToEnableBeginNestButton(TInventorySource source) const {
    switch (source) {
    case TInventorySource::InHouseInventory:
    case TInventorySource::SupplierStock:
    case TInventorySource::InHouseInventoryThenStandardStocks:
        return LevelHeld(2);
    case TInventorySource::InHouseInventoryThenSupplierStock:
        return LevelHeld(2) && LevelHeld(3);
    case TInventorySource::StandardStocks:
        break;
    }
    return false;
}

TInventorySettings TNestLaunchState::InventorySettings() const {
    return {InventorySource, RemoveInHouseStocks, RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource,
            InventoryAddBackMode, MinDropLengthToAddBack};
}

void TNestLaunchState::InventorySettingsAccepted(const TInventorySettings &settings) {
    InventorySource = settings.InventorySource;
    RemoveInHouseStocks = settings.RemoveInHouseStocks;
    RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource =
        settings.RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource;
    InventoryAddBackMode = settings.InventoryAddBackMode;
    MinDropLengthToAddBack = settings.MinDropLengthToAddBack;
    // The lists may have been chosen while the settings were open, so the button is worked out
    // again from the levels held now.
    BeginNestEnabled = OkToEnableBeginNestButton(InventorySource);
}

// ---------------------------------------------------------------------------------------
// The inventory settings dialog.

TInventoryAddBackMode DefaultAddBackMode(TInventorySource source) {
    // The mode proposed when the removal box is first ticked for a source. Both sources that go on
    // to a second stock propose the wider mode, standard stocks as well as supplier stock.
    switch (source) {
    case TInventorySource::InHouseInventory:
        return TInventoryAddBackMode::InHouseDropsOnly;
    case TInventorySource::InHouseInventoryThenSupplierStock:
    case TInventorySource::InHouseInventoryThenStandardStocks:
        return TInventoryAddBackMode::InHouseAndSupplierDrops;
    default:
        return TInventoryAddBackMode::NoDrops;
    }
}

namespace {

bool UsesInHouseInventory(TInventorySource source) {
    return source == TInventorySource::InHouseInventory ||
           source == TInventorySource::InHouseInventoryThenSupplierStock ||
           source == TInventorySource::InHouseInventoryThenStandardStocks;
}

std::string LevelSourceText(const TJobSlots &jobSlots, int level) {
    return JobLevelHeld(jobSlots, level) ? jobSlots[level].Job.Name : kSourceNotYetSpecified;
}

} // namespace

// Settings is a copy, so changes made here reach the launch state only through
// InventorySettingsAccepted; the job slots are shared and must outlive this object.
TInventorySettingsState::TInventorySettingsState(const TInventorySettings &settings,
                                                 const TJobSlots &jobSlots)
    : Settings(settings), jobSlots_(&jobSlots) {}

int TInventorySettingsState::SupplierStockLevel() const {
    return Settings.InventorySource == TInventorySource::InHouseInventoryThenSupplierStock ? 3 : 2;
}

void TInventorySettingsState::FormShow() {
    using enum TInventorySource;
    const TInventorySource source = Settings.InventorySource;
    if (UsesInHouseInventory(source)) {
        InHouseSourceText = LevelSourceText(*jobSlots_, 2);
    } else {
        InHouseSourceText = kSourceNotApplicable;
        RemoveBoxEnabled = false;
        SelectInHouseEnabled = false;
    }
    if (source == SupplierStock || source == InHouseInventoryThenSupplierStock) {
        SupplierStockSourceText = LevelSourceText(*jobSlots_, SupplierStockLevel());
    } else {
        SupplierStockSourceText = kSourceNotApplicable;
        SelectSupplierEnabled = false;
    }
    // A removal chosen earlier is replayed through the box's handler, which restores the buttons
    // and, with the flag set, the earlier add-back mode.
    if (Settings.RemoveInHouseStocks) {
        cbRemoveInHouseStocksClick(true);
    } else {
        DisableInventoryAddBackButtons();
        DisableMinDropLengthControls();
    }
}

void TInventorySettingsState::cbRemoveInHouseStocksClick(bool checked) {
    RemoveBoxChecked = checked;
    if (!checked) {
        Settings.RemoveInHouseStocks = false;
        Settings.InventoryAddBackMode = TInventoryAddBackMode::NoDrops;
        // Without this, ticking the box again would find the same mode still checked,
        // CheckAddBackMode would return early, and the settings would keep the NoDrops just
        // written.
        CheckedAddBackMode.reset();
        Settings.RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource = false;
        DisableInventoryAddBackButtons();
        DisableMinDropLengthControls();
        return;
    }
    Settings.RemoveInHouseStocks = true;
    // The enabling method only turns buttons on, so all are turned off first.
    DisableInventoryAddBackButtons();
    EnableInventoryAddBackButtons(Settings.InventorySource);
    // The flag must be read before it is set below. A first tick for in-house inventory gives
    // InHouseDropsOnly; if the user then picks NoDrops and reopens the settings, the flag is set
    // and NoDrops is kept.
    CheckAddBackMode(Settings.RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource
                         ? Settings.InventoryAddBackMode
                         : DefaultAddBackMode(Settings.InventorySource));
    EnableMinDropLengthControls(Settings.InventoryAddBackMode);
    Settings.RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource = true;
}

// The handler writes the mode into Settings, so a mode already checked is taken to be written
// there.
void TInventorySettingsState::CheckAddBackMode(TInventoryAddBackMode mode) {
    if (CheckedAddBackMode == mode)
        return;
    CheckedAddBackMode = mode;
    switch (mode) {
    case TInventoryAddBackMode::NoDrops:
        rbNoDropsClick();
        break;
    case TInventoryAddBackMode::InHouseDropsOnly:
        rbInHouseDropsOnlyClick();
        break;
    case TInventoryAddBackMode::InHouseAndSupplierDrops:
        rbInHouseAndSupplierDropsClick();
        break;
    }
}

void TInventorySettingsState::rbNoDropsClick() {
    Settings.InventoryAddBackMode = TInventoryAddBackMode::NoDrops;
    DisableMinDropLengthControls();
}

void TInventorySettingsState::rbInHouseDropsOnlyClick() {
    Settings.InventoryAddBackMode = TInventoryAddBackMode::InHouseDropsOnly;
    EnableMinDropLengthControls(Settings.InventoryAddBackMode);
}

void TInventorySettingsState::rbInHouseAndSupplierDropsClick() {
    Settings.InventoryAddBackMode = TInventoryAddBackMode::InHouseAndSupplierDrops;
    EnableMinDropLengthControls(Settings.InventoryAddBackMode);
}

// The places follow the modes: 0 for no drops, 1 for in-house drops, 2 for in-house and supplier
// drops. In-house inventory alone enables the first two, and supplier stock alone enables none.
void TInventorySettingsState::EnableInventoryAddBackButtons(TInventorySource source) {
    using enum TInventorySource;
    if (UsesInHouseInventory(source))
        AddBackEnabled[0] = AddBackEnabled[1] = true;
    if (source == InHouseInventoryThenSupplierStock || source == InHouseInventoryThenStandardStocks)
        AddBackEnabled[2] = true;
}

// NoDrops changes nothing here; turning the controls off is left to rbNoDropsClick and the
// unticked box.
void TInventorySettingsState::EnableMinDropLengthControls(TInventoryAddBackMode mode) {
    if (mode != TInventoryAddBackMode::NoDrops)
        MinDropLengthControlsEnabled = true;
}

void TInventorySettingsState::InHouseSourceSelected() {
    InHouseSourceText = (*jobSlots_)[2].Job.Name;
}

// Reads level 3 for in-house then supplier and level 2 otherwise, so the slot must be filled
// before this is called.
void TInventorySettingsState::SupplierStockSourceSelected() {
    SupplierStockSourceText = (*jobSlots_)[SupplierStockLevel()].Job.Name;
}

} // namespace twk
