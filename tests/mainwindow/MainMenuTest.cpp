// The main window's menu table against the menu the window must show, and the rule that
// enables each entry.
#include "mainwindow/MainMenu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace twk {
namespace {

// Renders an entry as parent, name, quoted caption and shortcut, so the whole table can be
// compared as text and a mismatch prints readably. Needs and Twin are left out here; the tests
// further down cover them.
std::string Line(const TMenuEntry &e) {
    // A separator is reduced to its parent and a dash, so whatever its other fields hold has no
    // effect on the comparison.
    if (e.Kind == TMenuEntryKind::Separator)
        return std::string(e.Parent) + " -";
    std::string line = std::string(e.Parent) + " " + e.Name + " \"" + e.Caption + "\"";
    // Looks at the first character, so an entry without a shortcut must hold an empty string; a
    // null pointer would be dereferenced.
    if (*e.Shortcut)
        line += std::string(" (") + e.Shortcut + ")";
    return line;
}

// The table is flat, and each entry names its parent. A submenu's entries follow it directly,
// before the parent's next entry: Rename, then RenameFolder and RenameJob, then FileMenuDelete. A
// parent therefore precedes its children, which lets the menus be built in one pass. MainMenu and
// PopupMenu1 appear as parents but have no entry of their own.
TEST(MainMenuTable, IsTheMenuBarThenThePopupMenuInOrder) {
    // FindMenuEntry goes by name, so a command shown in two places has two names:
    // BuildBuyListfromNestedSummary1 and 2 share a caption, and the popup's colour commands carry
    // the prefix pmnu. A new menu entry has to be added here at its exact place as well as in the
    // table.
    const std::vector<std::string> expected = {
        "MainMenu MainMenuFile \"&File\"",
        "MainMenuFile OpenJob \"&Open Job\" (Ctrl+O)",
        "MainMenuFile CloseCurrentJob \"&Close Current Job\" (Ctrl+F4)",
        "MainMenuFile -",
        "MainMenuFile Rename \"Rename\"",
        "Rename RenameFolder \"Folder\"",
        "Rename RenameJob \"Job\"",
        "MainMenuFile FileMenuDelete \"Delete\"",
        "FileMenuDelete DeleteFolder \"Folder\"",
        "FileMenuDelete DeleteJob \"Job\"",
        "MainMenuFile -",
        "MainMenuFile CopyJob \"Copy Job\"",
        "MainMenuFile MergeJob \"Merge Job\"",
        "MainMenuFile -",
        "MainMenuFile BackUpFolder \"Back up Folder to Archive\"",
        "MainMenuFile RestoreFolder \"Restore Folder from Archive\"",
        "MainMenuFile -",
        "MainMenuFile PrinterFontSetup \"Printer Font Setup\"",
        "MainMenuFile -",
        "MainMenuFile ExitProg \"&Exit\" (Alt+F4)",
        "MainMenu MainMenuMaterialList \"Material List\"",
        "MainMenuMaterialList PrintUnsortedReport \"Print Unsorted Report\"",
        "MainMenuMaterialList -",
        "MainMenuMaterialList DefineAltFKeys \"Define Alt-Function Keys\"",
        "MainMenuMaterialList -",
        "MainMenuMaterialList ConvertTStoHSS \"Convert TS to HSS\"",
        "MainMenuMaterialList ConvertHSStoTS \"Convert HSS to TS\"",
        "MainMenuMaterialList -",
        "MainMenuMaterialList ConvertPlatestoBars \"Convert Plates to Bars\"",
        "MainMenuMaterialList ConvertBarstoPlates \"Convert Bars to Plates\"",
        "MainMenuMaterialList -",
        "MainMenuMaterialList StandardizePlateDescriptions \"Standardize Plate Descriptions\"",
        "MainMenuMaterialList StandardizeBarDescriptions \"Standardize Bar Descriptions\"",
        "MainMenuMaterialList -",
        "MainMenuMaterialList ChangeListForegroundColor \"Change List's Foreground Color\"",
        "MainMenuMaterialList ChangeListBackgroundColor \"Change List's Background Color\"",
        "MainMenuMaterialList StyleEntireApp \"Set the Entire Application's Display Style\"",
        "MainMenu MainMenuSorting \"Sorting\"",
        "MainMenuSorting SortMaterial \"Sort Material\"",
        "MainMenuSorting PrintSorted \"Print Sorted\"",
        "PrintSorted PrintSortedReport \"Report\"",
        "PrintSorted PrintSortedLabels \"Adhesive Labels\"",
        "MainMenu MainMenuNesting \"Nesting\"",
        "MainMenuNesting NestMaterial \"Nest Material\"",
        "MainMenuNesting BuildBuyListfromNestedSummary1 \"Build Buy List from Nested Summary\"",
        "MainMenuNesting PrintNested \"Print Nested\"",
        "PrintNested PrintNestedReport \"Report\"",
        "PrintNested PrintNestedLabels \"Adhesive Labels\"",
        "MainMenu MainMenuEstimating \"Estimating\"",
        "MainMenuEstimating SetUpPriceUnits \"Set Up Price Units\"",
        "MainMenuEstimating SetUpExtendedEstimatingValues \"Set Up Extended Estimating Values\"",
        "MainMenuEstimating -",
        "MainMenuEstimating BuildBuyListfromNestedSummary2 \"Build Buy List from Nested Summary\"",
        "MainMenuEstimating -",
        "MainMenuEstimating ApplyPrices \"Apply Material Prices\"",
        "ApplyPrices ApplyPricesAutomatically \"Automatically (use a Master Price List)\"",
        "ApplyPrices ApplyPricesManually \"Manually (enter a price for each section size)\"",
        "MainMenuEstimating -",
        "MainMenuEstimating PrintEstimatingReport \"Print Estimating Report\"",
        "PrintEstimatingReport UnsortedEstimating \"Unsorted\"",
        "PrintEstimatingReport SortedEstimating \"Sorted\"",
        "PrintEstimatingReport ShippingEstimating \"Shipping List\"",
        "PrintEstimatingReport MasterShipperEstimating \"Master Shipper\"",
        "MainMenu MainMenuProdControlShipping \"Prod-Control/Shipping\"",
        "MainMenuProdControlShipping SpecifyPieceMarkScheme \"Specify Piece Mark Scheme\"",
        "MainMenuProdControlShipping ProdControlMenuPrint \"Print\"",
        "ProdControlMenuPrint ShippingList \"Shipping List\"",
        "ProdControlMenuPrint MasterShipper \"Master Shipper\"",
        "MasterShipper MasterShipperReport \"Report\"",
        "MasterShipper MasterShipperLabels \"Adhesive Labels\"",
        "ProdControlMenuPrint ShippingTicket \"Shipping Ticket\"",
        "ShippingTicket ShippingTicketReport \"Report\"",
        "ShippingTicket ShippingTicketLabels \"Adhesive Labels\"",
        "ProdControlMenuPrint StatusReport \"Status Report\"",
        "ProdControlMenuPrint ShortageReport \"Shortage Report\"",
        "MainMenu MainMenuSequencing \"Sequencing\"",
        "MainMenuSequencing SetDefaultSequence \"Set Default Sequence\"",
        "MainMenuSequencing ExtractSequences \"Extract Sequences\"",
        "MainMenu MainMenuDataExchange \"Data Exchange\"",
        "MainMenuDataExchange ImportExternalData \"Import External Data\"",
        "MainMenuDataExchange ExporttoASCIIDelimited \"Export to ASCII-Delimited\"",
        "MainMenu MainMenuHelp \"Help\"",
        "MainMenuHelp UsersGuide \"User's Guide\"",
        "UsersGuide AdobePDF \"Adobe PDF\"",
        "UsersGuide HTML \"HTML\"",
        "MainMenuHelp -",
        "MainMenuHelp ContactBRKIndustries \"&Contact Brennick Industries\"",
        "MainMenuHelp -",
        "MainMenuHelp WebSite \"&Web Site\"",
        "MainMenuHelp -",
        "MainMenuHelp About \"&About\"",
        "PopupMenu1 pmnuSelectAllItems \"Select All Items\"",
        "PopupMenu1 -",
        "PopupMenu1 pmnuEditSelectedItem \"Edit Selected Item\"",
        "PopupMenu1 pmnuDeleteSelectedItems \"Delete Selected Item(s)\"",
        "PopupMenu1 -",
        "PopupMenu1 pmnuCutSelectedItemsToClipboard \"Cut Selected Item(s) to Clipboard\"",
        "PopupMenu1 pmnuCopySelectedItemsToClipboard \"Copy Selected Item(s) to Clipboard\"",
        "PopupMenu1 pmnuCopyByPieceMarkToClipboard \"Copy by Piece Mark to Clipboard\"",
        "PopupMenu1 pmnuPasteatInsertionPoint \"Paste at Insertion Point\"",
        "PopupMenu1 -",
        "PopupMenu1 pmnuRepeatPreviousEntry \"Repeat Previous Entry\"",
        "PopupMenu1 -",
        "PopupMenu1 pmnuChangeListForegroundColor \"Change List's Foreground Color\"",
        "PopupMenu1 pmnuChangeListBackgroundColor \"Change List's Background Color\"",
        "PopupMenu1 pmnuStyleEntireApp \"Set the Entire Application's Display Style\"",
    };
    std::vector<std::string> actual;
    for (const TMenuEntry &entry : MainMenuEntries())
        actual.push_back(Line(entry));
    // Comparing whole vectors catches a missing, surplus or moved entry as well as a changed
    // caption.
    EXPECT_EQ(actual, expected);
}

// The items a job must be open for, and those the list must have rows for; the popup items
// follow their buttons.
TEST(MainMenuTable, NeedsAreTheJobAndItemCountLists) {
    // Sets ignore order, which the test above already fixes, so a failure here means that an entry
    // has the wrong need.
    std::set<std::string> job, rows;
    for (const TMenuEntry &entry : MainMenuEntries()) {
        if (entry.Needs == TMenuNeeds::OpenJob)
            job.insert(entry.Name);
        if (entry.Needs == TMenuNeeds::ItemRows)
            rows.insert(entry.Name);
    }
    // The command OpenJob is absent although the need bears the same name: opening a job cannot
    // depend on one being open.
    EXPECT_EQ(job, (std::set<std::string>{"CloseCurrentJob", "CopyJob", "MergeJob", "DefineAltFKeys",
                                          "SetUpPriceUnits", "SetUpExtendedEstimatingValues",
                                          "SpecifyPieceMarkScheme", "SetDefaultSequence", "ImportExternalData"}));
    // ApplyPrices is the one submenu here. The others, such as MasterShipper, have no need for
    // rows of their own and follow the state of their entries.
    EXPECT_EQ(rows, (std::set<std::string>{
                        "PrintUnsortedReport", "ConvertPlatestoBars", "ConvertBarstoPlates",
                        "StandardizeBarDescriptions", "StandardizePlateDescriptions", "ConvertTStoHSS",
                        "ConvertHSStoTS", "SortMaterial", "PrintSortedReport", "PrintSortedLabels", "NestMaterial",
                        "PrintNestedReport", "PrintNestedLabels", "BuildBuyListfromNestedSummary1",
                        "BuildBuyListfromNestedSummary2", "ApplyPrices", "UnsortedEstimating", "SortedEstimating",
                        "ShippingEstimating", "MasterShipperEstimating", "ShippingList", "MasterShipperReport",
                        "MasterShipperLabels", "ShippingTicketReport", "ShippingTicketLabels", "StatusReport",
                        "ShortageReport", "ExtractSequences", "ExporttoASCIIDelimited", "pmnuSelectAllItems",
                        "pmnuCopyByPieceMarkToClipboard"}));
    // Twin names the button that a popup item goes with. It is stored because it can't be had by
    // swapping the prefix: the paste item is spelled with "at" and its button with "At".
    EXPECT_STREQ(FindMenuEntry("pmnuEditSelectedItem")->Twin, "btnEditSelectedItem");
    EXPECT_STREQ(FindMenuEntry("pmnuPasteatInsertionPoint")->Twin, "btnPasteAtInsertionPoint");
    // An empty or unknown name gives nullptr, so a caller that isn't sure of the name has to test
    // the result before using it.
    EXPECT_EQ(FindMenuEntry(""), nullptr);
    EXPECT_EQ(FindMenuEntry("NoSuchCommand"), nullptr);
}

// Two conditions must hold together: the command is wired, and the context supplies what the entry
// needs. The cases take one away at a time, so neither can stand in for the other.
TEST(MainMenuTable, AnItemIsEnabledWhenWiredAndWhatItNeedsIsThere) {
    TMenuContext none;
    TMenuContext job;
    job.JobOpen = true;
    // Each context is copied from a simpler one and changes one field, so a failing case points at
    // that field.
    TMenuContext rows = job;
    rows.ItemRows = 3;
    TMenuContext one = rows;
    one.SelectedRows = 1;
    TMenuContext two = rows;
    two.SelectedRows = 2;
    // This context and the next have no rows, because pasting and repeating an entry must work in
    // an open job whose list is still empty.
    TMenuContext clip = job;
    clip.ClipboardItems = 1;
    TMenuContext repeat = job;
    repeat.PreviousEntryAvailable = true;
    struct Case {
        TMenuNeeds needs;
        // Refers to a context above instead of copying it, so the contexts must outlive the table.
        const TMenuContext &context;
        bool wired;
        bool enabled;
    };
    // The limits lie between neighbours: Selection refuses 0 selected rows and accepts 2, while
    // SingleSelection accepts 1 and refuses 2. The unwired cases are false even where the context
    // has everything needed.
    const Case cases[] = {
        {TMenuNeeds::Nothing, none, true, true},         {TMenuNeeds::Nothing, none, false, false},
        {TMenuNeeds::OpenJob, none, true, false},        {TMenuNeeds::OpenJob, job, true, true},
        {TMenuNeeds::OpenJob, job, false, false},        {TMenuNeeds::ItemRows, job, true, false},
        {TMenuNeeds::ItemRows, rows, true, true},        {TMenuNeeds::ItemRows, rows, false, false},
        {TMenuNeeds::Selection, rows, true, false},      {TMenuNeeds::Selection, two, true, true},
        {TMenuNeeds::SingleSelection, one, true, true},  {TMenuNeeds::SingleSelection, two, true, false},
        {TMenuNeeds::ClipboardItems, job, true, false},  {TMenuNeeds::ClipboardItems, clip, true, true},
        {TMenuNeeds::PreviousEntry, job, true, false},   {TMenuNeeds::PreviousEntry, repeat, true, true},
        {TMenuNeeds::PreviousEntry, repeat, false, false},
    };
    for (const Case &c : cases) {
        // A made-up item in which just the need varies, so changes to the real table can't alter
        // these results.
        const TMenuEntry entry{"MainMenuFile", "X", "X", "", TMenuEntryKind::Item, c.needs, ""};
        EXPECT_EQ(MenuItemEnabled(entry, c.wired, c.context), c.enabled)
            << "needs " << static_cast<int>(c.needs) << ", wired " << c.wired;
    }
}

// A submenu has no command to wire, so its state comes from its entries, looked up through the
// table by parent.
TEST(MainMenuTable, ASubmenuIsEnabledWhileOneOfItsEntriesIs) {
    TMenuContext rows;
    rows.JobOpen = true;
    rows.ItemRows = 1;
    std::set<std::string> wired;
    // Holds the set by reference, so names inserted later count in the checks that follow. The
    // view is copied to a string because this set can't be searched with a string_view.
    const auto isWired = [&wired](std::string_view name) { return wired.count(std::string(name)) > 0; };
    // Dereferenced without a test, since the table test above requires these names to be present.
    const TMenuEntry &master = *FindMenuEntry("MasterShipper");
    const TMenuEntry &print = *FindMenuEntry("ProdControlMenuPrint");
    const TMenuEntry &prices = *FindMenuEntry("ApplyPrices");
    // The job and its row are there but nothing is wired, so no entry is enabled and the submenu
    // goes grey.
    EXPECT_FALSE(MenuEntryEnabled(master, rows, isWired));
    EXPECT_FALSE(MenuEntryEnabled(print, rows, isWired));
    EXPECT_TRUE(MenuEntryEnabled(*FindMenuEntry("MainMenuEstimating"), rows, isWired)); // the bar's menus stay
    // One wired leaf is enough for two levels: MasterShipperLabels enables MasterShipper, and that
    // enables ProdControlMenuPrint, so the rule must descend through nested submenus.
    wired.insert("MasterShipperLabels");
    EXPECT_TRUE(MenuEntryEnabled(master, rows, isWired));
    EXPECT_TRUE(MenuEntryEnabled(print, rows, isWired)); // through its own submenu
    // The leaf is still wired, but with no job and no rows it is disabled itself, and the submenu
    // with it.
    EXPECT_FALSE(MenuEntryEnabled(master, TMenuContext{}, isWired));
    // Apply Material Prices needs rows itself; its two items need nothing more.
    wired.insert("ApplyPricesManually");
    EXPECT_TRUE(MenuEntryEnabled(prices, rows, isWired));
    TMenuContext noRows = rows;
    // ApplyPricesManually is still wired and asks for nothing, so the refusal below can come only
    // from the submenu's own need for rows. Looking at the entries alone would leave it enabled.
    noRows.ItemRows = 0;
    EXPECT_FALSE(MenuEntryEnabled(prices, noRows, isWired));
}

} // namespace
} // namespace twk
