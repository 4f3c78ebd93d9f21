#pragma once
// The main window's menu bar and the item list's popup menu, declared once, in order: the
// window builds both from this table and enables every entry through MenuEntryEnabled.
//
// A command is "wired" once the module that carries it out has connected it. Until then
// its entry, and the button that does the same, stay disabled. A module wires its own
// entries from its own ui/ file with TfrmMain::WireMenuEntry(name, command) (see
// mainwindow/ui/ModuleCommands.h), never by adding to the window class.
#include <cstdint>
#include <span>
#include <string_view>

namespace twk {

enum class TMenuEntryKind : std::uint8_t { Menu, Submenu, Item, Separator };

// What an entry needs before it can be used.
enum class TMenuNeeds : std::uint8_t {
    Nothing,
    OpenJob,          // a job is open
    ItemRows,         // the item list has rows
    Selection,        // one or more rows are selected
    SingleSelection,  // exactly one row is selected
    ClipboardItems,   // the program's clipboard holds lines
    PreviousEntry,    // an item was entered or edited in this session
};

// Parent: the object name of the menu the entry is in ("MainMenu" is the menu bar,
// "PopupMenu1" the list's popup menu). Shortcut: in QKeySequence's portable text, or empty.
// Twin: the button that does what the entry does, or empty.
struct TMenuEntry {
    const char *Parent;
    const char *Name;
    const char *Caption;
    const char *Shortcut;
    TMenuEntryKind Kind;
    TMenuNeeds Needs;
    const char *Twin;
};

inline constexpr const char *MainMenuBarName = "MainMenu";
inline constexpr const char *ListPopupMenuName = "PopupMenu1";

// The whole menu bar, then the popup menu, each in display order.
std::span<const TMenuEntry> MainMenuEntries();
// The entry of that object name (separators have none); null when there is none.
const TMenuEntry *FindMenuEntry(std::string_view name);

// What the window is showing when it decides.
struct TMenuContext {
    bool JobOpen = false;
    int ItemRows = 0;
    int SelectedRows = 0;
    int ClipboardItems = 0;
    bool PreviousEntryAvailable = false;
};

bool MenuNeedsMet(TMenuNeeds needs, const TMenuContext &context);

// An item is enabled when its command is wired and what it needs is there. A submenu is
// enabled when what it needs is there and one of its entries is enabled; a menu of the bar
// always is. wired(name) answers whether an item's command is wired.
template <typename WiredPredicate>
bool MenuEntryEnabled(const TMenuEntry &entry, const TMenuContext &context, WiredPredicate wired);

// The enabled state of an item alone, given whether it is wired.
bool MenuItemEnabled(const TMenuEntry &entry, bool wired, const TMenuContext &context);

// ---- implementation of the template ----

template <typename WiredPredicate>
bool MenuEntryEnabled(const TMenuEntry &entry, const TMenuContext &context, WiredPredicate wired) {
    switch (entry.Kind) {
    case TMenuEntryKind::Separator:
    case TMenuEntryKind::Menu:
        return true;
    case TMenuEntryKind::Item:
        return MenuItemEnabled(entry, wired(std::string_view(entry.Name)), context);
    case TMenuEntryKind::Submenu:
        if (!MenuNeedsMet(entry.Needs, context))
            return false;
        for (const TMenuEntry &child : MainMenuEntries())
            if (child.Kind != TMenuEntryKind::Separator && std::string_view(child.Parent) == entry.Name &&
                MenuEntryEnabled(child, context, wired))
                return true;
        return false;
    }
    return false;
}

} // namespace twk
