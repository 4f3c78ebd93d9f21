// The decisions of the nest launch and inventory settings dialogs, without a window: kinds,
// sources, the stock lists held at job levels 2 and 3, and the add-back choices.
#include "nesting/NestLaunch.h"

#include "common/TempDir.h"
#include "core/CommandTexts.h"
#include "core/Folders.h"
#include "core/Version.h"
#include "platform/Prompt.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

using enum TInventorySource;
using enum TInventoryAddBackMode;

// Lineal and plate material are looked for separately: one alone gives its own kind, both give the
// combined kind, and neither gives no value.
TEST(NestableMaterial, KindsOfAJob) {
    auto kinds = [](std::initializer_list<int> types) {
        // The table is filled with false before the listed types are set, so an empty list stands
        // for a job with no material at all.
        TTypesPresent present;
        present.Fill(false);
        for (int type : types)
            present[type] = true;
        return TypesToNestInJob(present);
    };
    EXPECT_FALSE(kinds({}).has_value());
    // Types outside both groups answer like an empty job, even when several of them are present.
    EXPECT_FALSE(kinds({mtShopBolt, mtMiscItem, mtMainMember}).has_value());
    EXPECT_EQ(kinds({mtPlate}), TTypesToNest::PlateOnly);
    // Grating and checkered plate count as plate, and the miscellaneous item beside them neither
    // adds a kind nor takes one away.
    EXPECT_EQ(kinds({mtBarGrating, mtCheckeredPlate, mtMiscItem}), TTypesToNest::PlateOnly);
    EXPECT_EQ(kinds({mtRebar}), TTypesToNest::LinealOnly);
    EXPECT_EQ(kinds({mtW, mtPlate}), TTypesToNest::LinealAndPlate);
    EXPECT_EQ(
        NoNestableMaterialMessage,
        std::string("This job contains no nestable material items.\r\n\r\nNesting cannot be performed."));
    EXPECT_EQ(
        NotNestedReportQuestion(true),
        "This job is not currently nested, so labels are not available.\r\n\r\nWould you like to nest it "
        "now?");
}

// Stock lists in the "Inventory / Prices" folder (9) of a test's data root.
class StockLists : public ::testing::Test {
protected:
    // The root stays above dataRoot because members are built in the order they are declared, and
    // dataRoot is read from it.
    test::TempDir root;
    const std::string dataRoot = root.str();
    ScopedScriptedPrompt prompt;
    // Slots and lock files are indexed by the same job level, so the two must change together: the
    // slot names the list, the lock file holds its lock.
    TJobSlots jobSlots;
    TJobLockFiles lockFiles;

    void SetUp() override { std::filesystem::create_directories(DataFolderPath(dataRoot, 9)); }
    // TearDown runs before the members are destroyed, so the locks are given up while the
    // temporary folder still exists.
    void TearDown() override { ReleaseJobLevels2And3(jobSlots, lockFiles); }
    // As the Open Job dialog leaves a chosen list: locked and named at the level.
    void Hold(int level, int job, const std::string &name) {
        // A failed ASSERT leaves only this helper, so the slot is then not filled although the
        // calling test goes on.
        ASSERT_TRUE(LockJob(dataRoot, 9, job, lockFiles[level], *prompt));
        jobSlots[level] = {{"Inventory / Prices", 9, DataFolderPath(dataRoot, 9)},
                           {name, job, JobNumberSuffix(job)}};
    }
    // In-house then supplier, both lists chosen, stocks removed, both kinds of drops added back.
    void BothLists(TNestLaunchState &state) {
        // Accepting the settings comes last, because that is when the state weighs Begin Nest
        // again, and by then both lists must be in their slots.
        state.CheckSource(InHouseInventoryThenSupplierStock);
        Hold(2, 1, "SHOP STOCK");
        Hold(3, 2, "MILL LIST");
        // The two true values are the stock removal and the mark that its box has been checked
        // before. The 7 is the shortest drop to add back, in feet.
        state.InventorySettingsAccepted({InHouseInventoryThenSupplierStock, true, true, InHouseAndSupplierDrops, 7});
    }
    // Asks by folder and job number, not by level, so a test can tell a lock that moved to another
    // level from one that was given up.
    bool JobLocked(int job) const { return JobIsLocked(dataRoot, 9, job); }
};

using NestLaunch = StockLists;
using InventorySettings = StockLists;

// One processor is left free and the rest is held between 1 and 3: 1 processor gives 0, raised to
// 1; 4 give 3; 64 give 63, cut to 3. The group is shown only when there is more than one core to
// choose from.
TEST(NestLaunchCores, OneFewerThanTheProcessorsWithinOneToThree) {
    TJobSlots jobSlots;
    TJobLockFiles lockFiles;
    ScriptedPrompt prompt;
    struct Case {
        int processors;
        int cores;
        bool groupVisible;
    };
    for (const Case c : {Case{1, 1, false}, Case{2, 1, false}, Case{3, 2, true}, Case{4, 3, true}, Case{8, 3, true},
                         Case{64, 3, true}}) {
        // No stock list is used here, so an empty data root and empty slots are enough.
        TNestLaunchState state(c.processors, std::string(), jobSlots, lockFiles, prompt);
        state.FormShow(false);
        EXPECT_EQ(state.NumThreads, c.cores) << c.processors;
        EXPECT_EQ(state.CoresMaximum, c.cores) << c.processors;
        EXPECT_EQ(state.CoreGroupVisible, c.groupVisible) << c.processors;
    }
    EXPECT_EQ(CoreInfoText(3), "Nesting can utilize up to 3 CPU cores.  Specify the maximum cores you allow to be "
                               "used.  The system will utilize up to that many if it determines that doing so will "
                               "speed the process.");
}

TEST_F(NestLaunch, FirstShowChecksTheKindsOfTheJob) {
    struct Case {
        TTypesToNest inJob;
        bool linealFirst;
        TTypesToNest checked;
        // The flags stand for lineal, plate and both, in that order. They follow what the job
        // holds, not what is checked, so a mixed job keeps all three even when lineal is checked
        // first.
        std::array<bool, 3> kindEnabled;
        // Stock sources matter to lineal material only, so they are off just in the rows that end
        // with plate alone checked.
        bool sourcesEnabled;
    };
    using enum TTypesToNest;
    for (const Case c : {Case{LinealOnly, false, LinealOnly, {true, false, false}, true},
                         Case{PlateOnly, false, PlateOnly, {false, true, false}, false},
                         Case{LinealAndPlate, false, LinealAndPlate, {true, true, true}, true},
                         Case{LinealAndPlate, true, LinealOnly, {true, true, true}, true},
                         Case{PlateOnly, true, PlateOnly, {false, true, false}, false}}) {
        TNestLaunchState state(8, dataRoot, jobSlots, lockFiles, *prompt);
        int launches = 0;
        // The callback stands in for opening the settings dialog and only counts, so the test can
        // see that the first show opens nothing.
        state.LaunchInventorySettings = [&launches] { ++launches; };
        // TypesToNest goes in as what the job holds and comes out as what will be nested:
        // LinealAndPlate shown with lineal first comes out as LinealOnly, while PlateOnly stays as
        // it is.
        state.TypesToNest = c.inJob;
        state.FormShow(c.linealFirst);
        // Gives each case its own number for the failure text, the kind's value doubled plus one
        // when lineal comes first.
        const int row = static_cast<int>(c.inJob) * 2 + c.linealFirst;
        EXPECT_EQ(state.CheckedKind, c.checked) << row;
        EXPECT_EQ(state.TypesToNest, c.checked) << row;
        EXPECT_EQ(state.KindEnabled, c.kindEnabled) << row;
        EXPECT_EQ(state.SourceButtonsEnabled, c.sourcesEnabled) << row;
        EXPECT_EQ(state.InventorySource, StandardStocks) << row;
        EXPECT_EQ(state.CheckedSource, StandardStocks) << row;
        EXPECT_FALSE(state.InventorySettingsEnabled) << row;
        // Standard stocks need no list, so nesting may begin at once.
        EXPECT_TRUE(state.BeginNestEnabled) << row;
        EXPECT_EQ(launches, 0) << row;
    }
}

TEST_F(NestLaunch, CheckingARadioButtonRunsItsHandlerOnce) {
    TNestLaunchState state(8, dataRoot, jobSlots, lockFiles, *prompt);
    int launches = 0;
    state.LaunchInventorySettings = [&launches] { ++launches; };
    state.FormShow(false);
    // The form starts on standard stocks, so this is a real change and opens the settings once.
    state.CheckSource(InHouseInventory);
    EXPECT_EQ(launches, 1);
    // Checking the source that is already checked is no change, so the count stays at 1 and the
    // user is not sent through the settings again.
    state.CheckSource(InHouseInventory);
    EXPECT_EQ(launches, 1);
    EXPECT_TRUE(state.InventorySettingsEnabled);
    // No list yet: Begin Nest waits.
    EXPECT_FALSE(state.BeginNestEnabled);
    // Both sources use an in-house list, yet moving from one to the other still counts as a change
    // and opens the settings.
    state.CheckSource(InHouseInventoryThenStandardStocks);
    EXPECT_EQ(launches, 2);
}

TEST_F(NestLaunch, PlateOnlyDisablesTheSourcesAndReleasesBothLevels) {
    TNestLaunchState state(8, dataRoot, jobSlots, lockFiles, *prompt);
    state.FormShow(false);
    BothLists(state);
    EXPECT_TRUE(state.BeginNestEnabled);

    // Plate uses no stock list, so the lists are let go at once. Otherwise their jobs would stay
    // locked to others during a nest that never reads them.
    state.CheckKind(TTypesToNest::PlateOnly);
    EXPECT_FALSE(JobLevelHeld(jobSlots, 2));
    EXPECT_FALSE(JobLevelHeld(jobSlots, 3));
    EXPECT_FALSE(JobLocked(1));
    EXPECT_FALSE(JobLocked(2));
    EXPECT_FALSE(state.SourceButtonsEnabled);
    EXPECT_FALSE(state.InventorySettingsEnabled);
    EXPECT_TRUE(state.BeginNestEnabled);
    // The choices tied to the lists go back to their starting values along with the source, so
    // none of them can reach a plate nest.
    EXPECT_EQ(state.InventorySource, StandardStocks);
    EXPECT_FALSE(state.RemoveInHouseStocks);
    EXPECT_EQ(state.InventoryAddBackMode, NoDrops);
    EXPECT_EQ(state.TypesToNest, TTypesToNest::PlateOnly);

    // Back to lineal: standard stocks again, every source offered.
    state.CheckKind(TTypesToNest::LinealAndPlate);
    // The earlier source is not brought back: its lists were released, so the form starts over
    // from standard stocks, which need none.
    EXPECT_TRUE(state.SourceButtonsEnabled);
    EXPECT_EQ(state.CheckedSource, StandardStocks);
    EXPECT_FALSE(state.InventorySettingsEnabled);
    EXPECT_TRUE(state.BeginNestEnabled);
    EXPECT_EQ(state.TypesToNest, TTypesToNest::LinealAndPlate);
}

TEST_F(NestLaunch, FromInHouseThenSupplierToSupplierOnlyKeepsTheSupplierListAtLevelTwo) {
    TNestLaunchState state(8, dataRoot, jobSlots, lockFiles, *prompt);
    state.FormShow(false);
    BothLists(state);

    // A supplier list used alone belongs at level 2, and at level 3 only behind an in-house list.
    // So job 2 moves down a level and job 1, which held level 2, is released.
    state.CheckSource(SupplierStock);
    EXPECT_EQ(jobSlots[2].Job.Index, 2);
    EXPECT_EQ(jobSlots[2].Job.Name, "MILL LIST");
    EXPECT_FALSE(JobLevelHeld(jobSlots, 3));
    EXPECT_FALSE(JobLocked(1));
    // Locked again, now by level 2.
    EXPECT_TRUE(JobLocked(2));
    EXPECT_TRUE(lockFiles[2].IsHeld());
    // The last argument is the job number, not the level: the lock file kept at level 2 must now
    // be the one of job 2.
    EXPECT_EQ(lockFiles[2].Name(), JobLockFileName(dataRoot, 9, 2));
    EXPECT_FALSE(lockFiles[3].IsHeld());
    // Removal and add-back concern the in-house list, which is gone, so both are reset although a
    // list is still held.
    EXPECT_FALSE(state.RemoveInHouseStocks);
    EXPECT_EQ(state.InventoryAddBackMode, NoDrops);
    EXPECT_TRUE(state.BeginNestEnabled);
}

TEST_F(NestLaunch, LeavingTheSupplierListBehind) {
    for (TInventorySource to : {InHouseInventory, InHouseInventoryThenStandardStocks}) {
        TNestLaunchState state(8, dataRoot, jobSlots, lockFiles, *prompt);
        state.FormShow(false);
        BothLists(state);

        // The in-house list stays at level 2 and only level 3 is released. Add-back of both kinds
        // of drops shrinks to in-house drops, as no supplier list is left to take the others.
        state.CheckSource(to);
        EXPECT_EQ(jobSlots[2].Job.Index, 1);
        EXPECT_FALSE(JobLevelHeld(jobSlots, 3));
        EXPECT_FALSE(JobLocked(2));
        EXPECT_EQ(state.InventoryAddBackMode, InHouseDropsOnly);
        EXPECT_TRUE(state.RemoveInHouseStocks);
        // A new source: the removal box's first check gives its own default again.
        EXPECT_FALSE(state.RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource);
        EXPECT_TRUE(state.BeginNestEnabled);
        // The slots and locks belong to the fixture and outlive the state of one pass, so they are
        // cleared before the next pass locks jobs 1 and 2 again.
        ReleaseJobLevels2And3(jobSlots, lockFiles);
    }
}

TEST_F(NestLaunch, SourcesThatNoLongerUseALevelTwoListReleaseIt) {
    struct Case {
        TInventorySource from, to;
        bool level2Kept;
    };
    // A level 2 list is kept only while its role stays the same. A supplier list is never taken
    // over as an in-house one or the other way round, and standard stocks keep neither.
    for (const Case c : {Case{SupplierStock, InHouseInventory, false},
                         Case{SupplierStock, InHouseInventoryThenStandardStocks, false},
                         Case{SupplierStock, InHouseInventoryThenSupplierStock, false},
                         Case{InHouseInventory, SupplierStock, false},
                         Case{InHouseInventoryThenStandardStocks, SupplierStock, false},
                         Case{InHouseInventory, InHouseInventoryThenStandardStocks, true},
                         Case{InHouseInventory, InHouseInventoryThenSupplierStock, true},
                         Case{InHouseInventory, StandardStocks, false}}) {
        TNestLaunchState state(8, dataRoot, jobSlots, lockFiles, *prompt);
        state.FormShow(false);
        state.CheckSource(c.from);
        // The list is put in place after its source is checked, so only the second change of
        // source decides whether it is kept.
        Hold(2, 1, "LIST");
        state.InventorySettingsAccepted({c.from, false, false, NoDrops, 5});
        state.CheckSource(c.to);
        // Puts both sources in one number, the first in the tens and the second in the units, so a
        // failure names its pair.
        const int row = static_cast<int>(c.from) * 10 + static_cast<int>(c.to);
        EXPECT_EQ(JobLevelHeld(jobSlots, 2), c.level2Kept) << row;
        // Slot and lock must agree: a list dropped from its slot but still locked would stay
        // closed to others.
        EXPECT_EQ(JobLocked(1), c.level2Kept) << row;
        EXPECT_EQ(state.InventorySource, c.to) << row;
        ReleaseJobLevels2And3(jobSlots, lockFiles);
    }
}

TEST_F(NestLaunch, BeginNestWaitsForTheListsOfTheSource) {
    TNestLaunchState state(8, dataRoot, jobSlots, lockFiles, *prompt);
    state.FormShow(false);
    state.CheckSource(InHouseInventoryThenSupplierStock);
    EXPECT_FALSE(state.BeginNestEnabled);
    Hold(2, 1, "SHOP STOCK");
    // The settings go back unchanged. What is new is the list in the slot, and accepting makes the
    // state look at the slots again.
    state.InventorySettingsAccepted(state.InventorySettings());
    // This source needs a list at level 2 and another at level 3, so the first alone is not
    // enough.
    EXPECT_FALSE(state.BeginNestEnabled);
    Hold(3, 2, "MILL LIST");
    state.InventorySettingsAccepted(state.InventorySettings());
    EXPECT_TRUE(state.BeginNestEnabled);

    EXPECT_TRUE(state.OkToEnableBeginNestButton(InHouseInventory));
    // The answer depends on the levels held, not on what the list was chosen for: a supplier list
    // alone sits at level 2, and that level is held.
    EXPECT_TRUE(state.OkToEnableBeginNestButton(SupplierStock));
    EXPECT_TRUE(state.OkToEnableBeginNestButton(InHouseInventoryThenStandardStocks));
    ReleaseJobLevel(jobSlots, lockFiles, 2);
    EXPECT_FALSE(state.OkToEnableBeginNestButton(InHouseInventory));
    // Level 3 is still held here, but without the in-house list at level 2 it does not satisfy the
    // source.
    EXPECT_FALSE(state.OkToEnableBeginNestButton(InHouseInventoryThenSupplierStock));
}

TEST_F(NestLaunch, StandardStocksForgetTheInventorySettings) {
    TNestLaunchState state(8, dataRoot, jobSlots, lockFiles, *prompt);
    state.FormShow(false);
    state.CheckSource(InHouseInventory);
    Hold(2, 1, "SHOP STOCK");
    state.InventorySettingsAccepted({InHouseInventory, true, true, InHouseDropsOnly, 8});
    state.CheckSource(StandardStocks);
    EXPECT_FALSE(JobLevelHeld(jobSlots, 2));
    EXPECT_FALSE(state.RemoveInHouseStocks);
    // With this mark cleared, the next check of the removal box gives its source's default again
    // instead of a choice made for a list now released.
    EXPECT_FALSE(state.RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource);
    EXPECT_EQ(state.InventoryAddBackMode, NoDrops);
    EXPECT_FALSE(state.InventorySettingsEnabled);
    EXPECT_TRUE(state.BeginNestEnabled);
}

TEST_F(NestLaunch, TheEngineIsHandedTheListsOfTheSource) {
    // Both lists stay held through all the cases, so the source alone decides which of them is
    // handed on.
    Hold(2, 1, "SHOP STOCK");
    Hold(3, 2, "MILL LIST");
    struct Case {
        TInventorySource source;
        const char *inHouse;
        const char *supplier;
    };
    for (const Case c : {Case{StandardStocks, "", ""}, Case{InHouseInventory, "_0001", ""},
                         Case{SupplierStock, "", "_0001"}, Case{InHouseInventoryThenSupplierStock, "_0001", "_0002"},
                         Case{InHouseInventoryThenStandardStocks, "_0001", ""}}) {
        const TNestStockLists lists = StockListsForSource(dataRoot, jobSlots, c.source);
        EXPECT_EQ(lists.InHouseInventoryJobFilenameSuffix, c.inHouse) << static_cast<int>(c.source);
        EXPECT_EQ(lists.SupplierStockJobFilenameSuffix, c.supplier) << static_cast<int>(c.source);
        // The folder is filled in for every source, even for standard stocks, where both suffixes
        // are empty.
        EXPECT_EQ(lists.InventoryDriveAndPath, DataFolderPath(dataRoot, 9));
    }
}

TEST_F(NestLaunch, BeginNestsRequestCarriesTheChoicesTheJobsAndTheWorkFolder) {
    // The job's folder lies outside the usual data tree, so the checks below show that the request
    // takes it from the slot and does not work it out from the folder number.
    const std::string jobFolder = root.str() + "/bridge";
    std::filesystem::create_directories(jobFolder);
    // The state works on the fixture's slots, and the request is made from this second set, which
    // also has the job in slot 1. The lists are therefore copied over once they are held.
    TJobSlots slots;
    slots[1] = {{"Shop", 3, jobFolder}, {"Bridge", 12, "_0012"}};
    TNestLaunchState state(4, dataRoot, jobSlots, lockFiles, *prompt);
    state.FormShow(false);
    state.CheckKind(TTypesToNest::LinealOnly);
    BothLists(state);
    slots[2] = jobSlots[2];
    slots[3] = jobSlots[3];
    state.spnedtIntensityLevelChange(7);
    // Four processors allow up to 3 cores, so 2 is within the range and is passed on as it is.
    state.spnedtCPUCoresChange(2);

    const TNestRequest request = MakeNestRequest(state, root.str(), slots, "4711", NoEventPump());
    EXPECT_EQ(request.DataRoot, root.str());
    EXPECT_EQ(request.Job.Job.Index, 12);
    EXPECT_EQ(request.JobDirectory(), jobFolder);
    EXPECT_EQ(request.StockList.Job.Name, "SHOP STOCK");
    EXPECT_EQ(request.SupplierList.Job.Name, "MILL LIST");
    EXPECT_EQ(request.TypesToNest, TTypesToNest::LinealOnly);
    EXPECT_EQ(request.InventorySource, InHouseInventoryThenSupplierStock);
    EXPECT_TRUE(request.RemoveInHouseStocks);
    EXPECT_EQ(request.InventoryAddBackMode, InHouseAndSupplierDrops);
    EXPECT_EQ(request.MinDropLengthToAddBackInFeet, 7);
    EXPECT_EQ(request.InventoryDriveAndPath, DataFolderPath(root.str(), 9));
    EXPECT_EQ(request.InHouseInventoryJobFilenameSuffix, "_0001");
    EXPECT_EQ(request.SupplierStockJobFilenameSuffix, "_0002");
    EXPECT_EQ(request.IntensityLevel, 7);
    EXPECT_EQ(request.NumThreads, 2);
    // The job's own folder is usable here, so the work files go beside the job.
    EXPECT_EQ(request.NestingWorkFolder, jobFolder);
    EXPECT_EQ(request.SessionTag, "4711");
    // Work files carry the session tag in front and the job's suffix as extension, so the names of
    // two sessions on one job differ.
    EXPECT_EQ(request.StocksFileName, jobFolder + "/4711_Stocks._0012");
}

// ---- Inventory settings --------------------------------------------------------------

TEST_F(InventorySettings, FirstCheckOfTheRemovalBoxGivesTheSourcesDefault) {
    struct Case {
        TInventorySource source;
        TInventoryAddBackMode mode;
        std::array<bool, 3> enabled;
    };
    // The flags stand for no drops, in-house drops and both kinds. In-house stock alone cannot
    // give supplier drops, so the last is off; standard stocks count with the supplier's here.
    for (const Case c : {Case{InHouseInventory, InHouseDropsOnly, {true, true, false}},
                         Case{InHouseInventoryThenStandardStocks, InHouseAndSupplierDrops, {true, true, true}},
                         Case{InHouseInventoryThenSupplierStock, InHouseAndSupplierDrops, {true, true, true}}}) {
        TInventorySettingsState state({c.source, false, false, NoDrops, 5}, jobSlots);
        state.FormShow();
        // Until stocks are removed there is nothing to add drops back to, so the choices and the
        // length are closed.
        EXPECT_EQ(state.AddBackEnabled, (std::array<bool, 3>{false, false, false}));
        EXPECT_FALSE(state.MinDropLengthControlsEnabled);
        state.cbRemoveInHouseStocksClick(true);
        EXPECT_TRUE(state.Settings.RemoveInHouseStocks);
        EXPECT_EQ(state.Settings.InventoryAddBackMode, c.mode);
        EXPECT_EQ(state.CheckedAddBackMode, c.mode);
        EXPECT_EQ(state.AddBackEnabled, c.enabled);
        EXPECT_TRUE(state.MinDropLengthControlsEnabled);
        EXPECT_TRUE(state.Settings.RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource);

        // Unchecking forgets the choice; checking again brings back the default.
        state.CheckAddBackMode(NoDrops);
        // With no drops added back a shortest length has no meaning, so its controls close
        // although the box is still checked.
        EXPECT_FALSE(state.MinDropLengthControlsEnabled);
        state.cbRemoveInHouseStocksClick(false);
        EXPECT_FALSE(state.Settings.RemoveInHouseStocks);
        EXPECT_EQ(state.Settings.InventoryAddBackMode, NoDrops);
        // No button is checked at all, which differs from NoDrops being checked: the saved mode is
        // NoDrops in both cases.
        EXPECT_FALSE(state.CheckedAddBackMode.has_value());
        EXPECT_FALSE(state.Settings.RemoveInHouseStocksButtonCheckedAtLeastOnceForCurrentInventorySource);
        EXPECT_EQ(state.AddBackEnabled, (std::array<bool, 3>{false, false, false}));
        state.cbRemoveInHouseStocksClick(true);
        EXPECT_EQ(state.Settings.InventoryAddBackMode, c.mode);
    }
}

TEST_F(InventorySettings, ReopeningShowsTheSavedModeNotTheDefault) {
    // The box counts as checked before, so showing the form keeps the saved NoDrops. A first check
    // for this source would have given both kinds of drops.
    TInventorySettingsState state({InHouseInventoryThenSupplierStock, true, true, NoDrops, 9}, jobSlots);
    state.FormShow();
    EXPECT_TRUE(state.RemoveBoxChecked);
    EXPECT_EQ(state.CheckedAddBackMode, NoDrops);
    EXPECT_EQ(state.Settings.InventoryAddBackMode, NoDrops);
    EXPECT_FALSE(state.MinDropLengthControlsEnabled);
    // The length of 9 is kept although its controls are closed, so it is still there if a mode
    // with drops is chosen.
    EXPECT_EQ(state.Settings.MinDropLengthToAddBack, 9);

    TInventorySettingsState inHouse({InHouseInventory, true, true, InHouseDropsOnly, 4}, jobSlots);
    inHouse.FormShow();
    EXPECT_EQ(inHouse.CheckedAddBackMode, InHouseDropsOnly);
    EXPECT_TRUE(inHouse.MinDropLengthControlsEnabled);
}

TEST_F(InventorySettings, SourceGroupsShowTheListsOfTheSource) {
    struct Case {
        TInventorySource source;
        const char *inHouse;
        const char *supplier;
        bool removeBox, selectInHouse, selectSupplier;
    };
    for (const Case c : {Case{StandardStocks, kSourceNotApplicable, kSourceNotApplicable, false, false, false},
                         Case{InHouseInventory, kSourceNotYetSpecified, kSourceNotApplicable, true, true, false},
                         Case{SupplierStock, kSourceNotApplicable, kSourceNotYetSpecified, false, false, true},
                         Case{InHouseInventoryThenSupplierStock, kSourceNotYetSpecified, kSourceNotYetSpecified, true,
                              true, true},
                         Case{InHouseInventoryThenStandardStocks, kSourceNotYetSpecified, kSourceNotApplicable, true,
                              true, false}}) {
        // No list is held yet, so a list the source needs reads as not yet specified, and one it
        // does not use as not applicable.
        TInventorySettingsState state({c.source, false, false, NoDrops, 5}, jobSlots);
        state.FormShow();
        const int row = static_cast<int>(c.source);
        EXPECT_EQ(state.InHouseSourceText, c.inHouse) << row;
        EXPECT_EQ(state.SupplierStockSourceText, c.supplier) << row;
        EXPECT_EQ(state.RemoveBoxEnabled, c.removeBox) << row;
        EXPECT_EQ(state.SelectInHouseEnabled, c.selectInHouse) << row;
        EXPECT_EQ(state.SelectSupplierEnabled, c.selectSupplier) << row;
    }
    EXPECT_EQ(std::string(kSourceNotYetSpecified), "(not yet specified; click Select to do so)");
    EXPECT_EQ(std::string(kSourceNotApplicable), "(not applicable)");

    // Lists already chosen show their names; a supplier list after an in-house one is level 3.
    Hold(2, 1, "SHOP STOCK");
    Hold(3, 2, "MILL LIST");
    TInventorySettingsState both({InHouseInventoryThenSupplierStock, false, false, NoDrops, 5}, jobSlots);
    both.FormShow();
    EXPECT_EQ(both.SupplierStockLevel(), 3);
    EXPECT_EQ(both.InHouseSourceText, "SHOP STOCK");
    EXPECT_EQ(both.SupplierStockSourceText, "MILL LIST");
    // With the same slots, a supplier source alone reads level 2, so it shows the list that served
    // as the in-house one above.
    TInventorySettingsState supplier({SupplierStock, false, false, NoDrops, 5}, jobSlots);
    supplier.FormShow();
    EXPECT_EQ(supplier.SupplierStockLevel(), 2);
    EXPECT_EQ(supplier.SupplierStockSourceText, "SHOP STOCK");
}

} // namespace
} // namespace twk
