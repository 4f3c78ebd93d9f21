#pragma once
// The list editing that the item-list editors share (the main window's material list and
// the plate-stock list): where a new line goes, the delete questions, the automatic save
// rule and its clock, and the busy flag of a running list command. The open job's side is
// in mainwindow/ListEditing.h.
#include <functional>
#include <vector>

namespace twk {

// ---- Insertion point ----------------------------------------------------------------

// The three "Insert Position" radio buttons.
enum class TInsertPosition { AboveSelection, BelowSelection, EndOfList };

// The 0-based row a new line takes. selectedRows in any order; focusedRow -1 for none.
int DetermineInsertionPoint(int rowCount, const std::vector<int> &selectedRows, int focusedRow,
                            TInsertPosition position);

// ---- Keys ---------------------------------------------------------------------------

// Up, Down, Page Up, Page Down, Home and End: pressed elsewhere in the window, they move in
// the list.
bool MovesInTheList(int key);

// ---- Delete -------------------------------------------------------------------------

inline constexpr char DeleteOneItemQuestion[] =
    "Are you sure you want to delete the selected item from the material list?";
inline constexpr char DeleteSeveralItemsQuestion[] =
    "All selected items will be deleted.  Are you sure you want to delete them?";
// Changes of 26 rows or more are bracketed in one update of the list.
inline constexpr int ListUpdateBracketThreshold = 26;

// ---- Automatic save -----------------------------------------------------------------

inline constexpr int AutomaticSaveChangeCount = 50;
inline constexpr int AutomaticSaveSeconds = 900;

// Due after 50 changes, or at the first change more than 900 seconds after the last save.
bool AutomaticSaveIsDue(int changeCount, double timeOfLastSave, double now);

// ---- Busy flags ---------------------------------------------------------------------

// Sets one busy flag for the lifetime of a command, cleared on every way out.
class TBusyFlagGuard {
public:
    explicit TBusyFlagGuard(bool &flag) : flag_(flag) { flag_ = true; }
    ~TBusyFlagGuard() { flag_ = false; }
    TBusyFlagGuard(const TBusyFlagGuard &) = delete;
    TBusyFlagGuard &operator=(const TBusyFlagGuard &) = delete;

private:
    bool &flag_;
};

} // namespace twk
