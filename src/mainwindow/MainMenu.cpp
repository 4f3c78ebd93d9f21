/*
 * Holds the menu bar and the list's popup menu as one flat constant table and answers which
 * entries can be used in a given state. Small constexpr builders fill the rows, which point to
 * their parent by object name instead of by nesting, so the tree is recovered by comparing names.
 * The header's MenuEntryEnabled scans the table from MainMenuEntries for a submenu's children; for
 * an item it passes the wired flag to MenuItemEnabled, which asks MenuNeedsMet about the context.
 * Nothing here changes at run time, so the functions can be called in any order.
 */
#include "mainwindow/MainMenu.h"

#include <array>

namespace twk {
namespace {

using K = TMenuEntryKind;
using N = TMenuNeeds;

// The parent is fixed to the bar's own name, so a top-level menu can't be placed anywhere else. It
// takes no needs because MenuEntryEnabled answers true for this kind without looking at them.
constexpr TMenuEntry Menu(const char *name, const char *caption) {
    return {MainMenuBarName, name, caption, "", K::Menu, N::Nothing, ""};
}
// Needs given here act as a gate in front of the children: MenuEntryEnabled tests them first and
// doesn't look at the children when they fail. With the default, the submenu's state depends on
// its children alone.
constexpr TMenuEntry Sub(const char *parent, const char *name, const char *caption, N needs = N::Nothing) {
    return {parent, name, caption, "", K::Submenu, needs, ""};
}
// The shortcut comes last because few items have one; a caller that gives it must also spell out
// the needs, as "Open Job" does with N::Nothing.
constexpr TMenuEntry Item(const char *parent, const char *name, const char *caption, N needs = N::Nothing,
                          const char *shortcut = "") {
    return {parent, name, caption, shortcut, K::Item, needs, ""};
}
// Needs has no default here, so every popup row states its condition, even when that is
// N::Nothing. A twin left out becomes an empty string, not null, so it can be read as text without
// a check.
constexpr TMenuEntry Popup(const char *name, const char *caption, N needs, const char *twin = "") {
    return {ListPopupMenuName, name, caption, "", K::Item, needs, twin};
}
// The name stays empty, which keeps separators out of FindMenuEntry. The parent still matters,
// since it tells which menu the line belongs to; its position in the table tells where.
constexpr TMenuEntry Separator(const char *parent) {
    return {parent, "", "-", "", K::Separator, N::Nothing, ""};
}

// std::to_array takes the length from the list, so adding a row needs no count changed. Non-empty
// names must stay unique across both menus, because FindMenuEntry returns the first match: the two
// "Build Buy List from Nested Summary" items share a caption but have names ending in 1 and 2. A
// Parent must repeat its menu's Name exactly, case included, or MenuEntryEnabled will not find the
// child. A submenu must not become its own ancestor, because that lookup recurses and would never
// end.
constexpr auto kEntries = std::to_array<TMenuEntry>({
    Menu("MainMenuFile", "&File"),
    Item("MainMenuFile", "OpenJob", "&Open Job", N::Nothing, "Ctrl+O"),
    Item("MainMenuFile", "CloseCurrentJob", "&Close Current Job", N::OpenJob, "Ctrl+F4"),
    Separator("MainMenuFile"),
    Sub("MainMenuFile", "Rename", "Rename"),
    Item("Rename", "RenameFolder", "Folder"),
    Item("Rename", "RenameJob", "Job"),
    Sub("MainMenuFile", "FileMenuDelete", "Delete"),
    Item("FileMenuDelete", "DeleteFolder", "Folder"),
    Item("FileMenuDelete", "DeleteJob", "Job"),
    Separator("MainMenuFile"),
    Item("MainMenuFile", "CopyJob", "Copy Job", N::OpenJob),
    Item("MainMenuFile", "MergeJob", "Merge Job", N::OpenJob),
    Separator("MainMenuFile"),
    Item("MainMenuFile", "BackUpFolder", "Back up Folder to Archive"),
    Item("MainMenuFile", "RestoreFolder", "Restore Folder from Archive"),
    Separator("MainMenuFile"),
    Item("MainMenuFile", "PrinterFontSetup", "Printer Font Setup"),
    Separator("MainMenuFile"),
    Item("MainMenuFile", "ExitProg", "&Exit", N::Nothing, "Alt+F4"),

    Menu("MainMenuMaterialList", "Material List"),
    Item("MainMenuMaterialList", "PrintUnsortedReport", "Print Unsorted Report", N::ItemRows),
    Separator("MainMenuMaterialList"),
    Item("MainMenuMaterialList", "DefineAltFKeys", "Define Alt-Function Keys", N::OpenJob),
    Separator("MainMenuMaterialList"),
    Item("MainMenuMaterialList", "ConvertTStoHSS", "Convert TS to HSS", N::ItemRows),
    Item("MainMenuMaterialList", "ConvertHSStoTS", "Convert HSS to TS", N::ItemRows),
    Separator("MainMenuMaterialList"),
    Item("MainMenuMaterialList", "ConvertPlatestoBars", "Convert Plates to Bars", N::ItemRows),
    Item("MainMenuMaterialList", "ConvertBarstoPlates", "Convert Bars to Plates", N::ItemRows),
    Separator("MainMenuMaterialList"),
    Item("MainMenuMaterialList", "StandardizePlateDescriptions", "Standardize Plate Descriptions", N::ItemRows),
    Item("MainMenuMaterialList", "StandardizeBarDescriptions", "Standardize Bar Descriptions", N::ItemRows),
    Separator("MainMenuMaterialList"),
    Item("MainMenuMaterialList", "ChangeListForegroundColor", "Change List's Foreground Color"),
    Item("MainMenuMaterialList", "ChangeListBackgroundColor", "Change List's Background Color"),
    Item("MainMenuMaterialList", "StyleEntireApp", "Set the Entire Application's Display Style"),

    Menu("MainMenuSorting", "Sorting"),
    Item("MainMenuSorting", "SortMaterial", "Sort Material", N::ItemRows),
    Sub("MainMenuSorting", "PrintSorted", "Print Sorted"),
    Item("PrintSorted", "PrintSortedReport", "Report", N::ItemRows),
    Item("PrintSorted", "PrintSortedLabels", "Adhesive Labels", N::ItemRows),

    Menu("MainMenuNesting", "Nesting"),
    Item("MainMenuNesting", "NestMaterial", "Nest Material", N::ItemRows),
    Item("MainMenuNesting", "BuildBuyListfromNestedSummary1", "Build Buy List from Nested Summary", N::ItemRows),
    Sub("MainMenuNesting", "PrintNested", "Print Nested"),
    Item("PrintNested", "PrintNestedReport", "Report", N::ItemRows),
    Item("PrintNested", "PrintNestedLabels", "Adhesive Labels", N::ItemRows),

    Menu("MainMenuEstimating", "Estimating"),
    Item("MainMenuEstimating", "SetUpPriceUnits", "Set Up Price Units", N::OpenJob),
    Item("MainMenuEstimating", "SetUpExtendedEstimatingValues", "Set Up Extended Estimating Values", N::OpenJob),
    Separator("MainMenuEstimating"),
    Item("MainMenuEstimating", "BuildBuyListfromNestedSummary2", "Build Buy List from Nested Summary",
         N::ItemRows),
    Separator("MainMenuEstimating"),
    Sub("MainMenuEstimating", "ApplyPrices", "Apply Material Prices", N::ItemRows),
    Item("ApplyPrices", "ApplyPricesAutomatically", "Automatically (use a Master Price List)"),
    Item("ApplyPrices", "ApplyPricesManually", "Manually (enter a price for each section size)"),
    Separator("MainMenuEstimating"),
    Sub("MainMenuEstimating", "PrintEstimatingReport", "Print Estimating Report"),
    Item("PrintEstimatingReport", "UnsortedEstimating", "Unsorted", N::ItemRows),
    Item("PrintEstimatingReport", "SortedEstimating", "Sorted", N::ItemRows),
    Item("PrintEstimatingReport", "ShippingEstimating", "Shipping List", N::ItemRows),
    Item("PrintEstimatingReport", "MasterShipperEstimating", "Master Shipper", N::ItemRows),

    Menu("MainMenuProdControlShipping", "Prod-Control/Shipping"),
    Item("MainMenuProdControlShipping", "SpecifyPieceMarkScheme", "Specify Piece Mark Scheme", N::OpenJob),
    Sub("MainMenuProdControlShipping", "ProdControlMenuPrint", "Print"),
    Item("ProdControlMenuPrint", "ShippingList", "Shipping List", N::ItemRows),
    Sub("ProdControlMenuPrint", "MasterShipper", "Master Shipper"),
    Item("MasterShipper", "MasterShipperReport", "Report", N::ItemRows),
    Item("MasterShipper", "MasterShipperLabels", "Adhesive Labels", N::ItemRows),
    Sub("ProdControlMenuPrint", "ShippingTicket", "Shipping Ticket"),
    Item("ShippingTicket", "ShippingTicketReport", "Report", N::ItemRows),
    Item("ShippingTicket", "ShippingTicketLabels", "Adhesive Labels", N::ItemRows),
    Item("ProdControlMenuPrint", "StatusReport", "Status Report", N::ItemRows),
    Item("ProdControlMenuPrint", "ShortageReport", "Shortage Report", N::ItemRows),

    Menu("MainMenuSequencing", "Sequencing"),
    Item("MainMenuSequencing", "SetDefaultSequence", "Set Default Sequence", N::OpenJob),
    Item("MainMenuSequencing", "ExtractSequences", "Extract Sequences", N::ItemRows),

    Menu("MainMenuDataExchange", "Data Exchange"),
    Item("MainMenuDataExchange", "ImportExternalData", "Import External Data", N::OpenJob),
    Item("MainMenuDataExchange", "ExporttoASCIIDelimited", "Export to ASCII-Delimited", N::ItemRows),

    Menu("MainMenuHelp", "Help"),
    Sub("MainMenuHelp", "UsersGuide", "User's Guide"),
    Item("UsersGuide", "AdobePDF", "Adobe PDF"),
    Item("UsersGuide", "HTML", "HTML"),
    Separator("MainMenuHelp"),
    Item("MainMenuHelp", "ContactBRKIndustries", "&Contact Brennick Industries"),
    Separator("MainMenuHelp"),
    Item("MainMenuHelp", "WebSite", "&Web Site"),
    Separator("MainMenuHelp"),
    Item("MainMenuHelp", "About", "&About"),

    Popup("pmnuSelectAllItems", "Select All Items", N::ItemRows, "btnSelectAllItems"),
    Separator(ListPopupMenuName),
    Popup("pmnuEditSelectedItem", "Edit Selected Item", N::SingleSelection, "btnEditSelectedItem"),
    Popup("pmnuDeleteSelectedItems", "Delete Selected Item(s)", N::Selection, "btnDeleteSelectedItems"),
    Separator(ListPopupMenuName),
    Popup("pmnuCutSelectedItemsToClipboard", "Cut Selected Item(s) to Clipboard", N::Selection,
          "btnCutSelectedItemsToClipboard"),
    Popup("pmnuCopySelectedItemsToClipboard", "Copy Selected Item(s) to Clipboard", N::Selection,
          "btnCopySelectedItemsToClipboard"),
    Popup("pmnuCopyByPieceMarkToClipboard", "Copy by Piece Mark to Clipboard", N::ItemRows,
          "btnCopyByPieceMarkToClipboard"),
    Popup("pmnuPasteatInsertionPoint", "Paste at Insertion Point", N::ClipboardItems, "btnPasteAtInsertionPoint"),
    Separator(ListPopupMenuName),
    Popup("pmnuRepeatPreviousEntry", "Repeat Previous Entry", N::PreviousEntry, "btnRepeatPreviousEntry"),
    Separator(ListPopupMenuName),
    Popup("pmnuChangeListForegroundColor", "Change List's Foreground Color", N::Nothing),
    Popup("pmnuChangeListBackgroundColor", "Change List's Background Color", N::Nothing),
    Popup("pmnuStyleEntireApp", "Set the Entire Application's Display Style", N::Nothing),
});

} // namespace

// The span views the table itself and copies nothing. The table has static storage, so the view
// and pointers into it stay valid for the whole run.
std::span<const TMenuEntry> MainMenuEntries() {
    return kEntries;
}

// A linear search that compares text, not pointers, so the name may come from any string. The
// result points into the table and must not be freed.
const TMenuEntry *FindMenuEntry(std::string_view name) {
    // Separators carry empty names, so without this test an empty name would return the first
    // separator of the File menu instead of null.
    if (name.empty())
        return nullptr;
    for (const TMenuEntry &entry : kEntries)
        if (name == entry.Name)
            return &entry;
    return nullptr;
}

// Each need is judged from its own field of the context, with no cross-checks: ItemRows doesn't
// also ask whether a job is open, for example. The caller therefore has to supply a context whose
// fields agree with each other.
bool MenuNeedsMet(TMenuNeeds needs, const TMenuContext &context) {
    switch (needs) {
    case TMenuNeeds::Nothing:
        return true;
    case TMenuNeeds::OpenJob:
        return context.JobOpen;
    case TMenuNeeds::ItemRows:
        return context.ItemRows > 0;
    case TMenuNeeds::Selection:
        return context.SelectedRows > 0;
    // With three rows selected, Selection is met but this is not, so deleting is offered while
    // editing is not.
    case TMenuNeeds::SingleSelection:
        return context.SelectedRows == 1;
    case TMenuNeeds::ClipboardItems:
        return context.ClipboardItems > 0;
    case TMenuNeeds::PreviousEntry:
        return context.PreviousEntryAvailable;
    }
    // Reached only when needs holds a value outside the enumerators. The switch has no default, so
    // a compiler can warn when a new need lacks a case; until it gets one, its entries stay
    // disabled.
    return false;
}

// Kind isn't looked at, so the answer is right for items only; submenus need the child scan in
// MenuEntryEnabled. An unwired item is off whatever the context says, since the needs are then not
// even tested.
bool MenuItemEnabled(const TMenuEntry &entry, bool wired, const TMenuContext &context) {
    return wired && MenuNeedsMet(entry.Needs, context);
}

} // namespace twk
