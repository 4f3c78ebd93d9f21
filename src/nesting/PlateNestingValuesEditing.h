#pragma once
// What the plate-nesting values editor decides, apart from its widgets: the stock list and
// its limits, where an entry goes, the change bookkeeping and the automatic save, the
// editor's own clipboard of stock plates, the busy flags of its commands, the files it
// replaces and its texts. The form (nesting/ui/TfrmPlateNestingValues) mirrors the list
// into its view row for row. Rows are 0-based.
#include "core/ListEditing.h"
#include "core/TimeRoutines.h"
#include "nesting/NestMod3.h"
#include "nesting/PlateStockEntry.h"

#include <string>
#include <vector>

namespace twk {

// One flag per kind of command; a list command refuses to start while any is set.
struct TPlateEditorBusyFlags {
    bool Cut = false, Copy = false, Paste = false, Insert = false, Dialog = false, Delete = false,
         Write = false, Sort = false, LoadDefaults = false;
    bool Any() const {
        return Cut || Copy || Paste || Insert || Dialog || Delete || Write || Sort || LoadDefaults;
    }
};

// The job the editor works on.
struct TPlateEditorJob {
    std::string DataRoot;
    int Folder = 0;
    int Job = 0;
};

class TPlateNestingValuesEditor {
public:
    TPlateNestingStocks Values;
    TDefaultGrades DefaultGrades;

    // The clipboard keeps its stocks after a paste; HoldsCutStocks while cut stocks wait.
    std::vector<StockPlateRecord> Clipboard;
    bool ClipboardHoldsCutStocks = false;

    StockPlateRecord PreviousEntry;
    bool PreviousEntryAvailable = false;

    int ChangesSinceSave = 0;
    bool Changed = false; // makes closing ask the save question
    double TimeOfLastSave = 0;
    // The clock of the automatic save; empty: the time of day.
    TMomentClock Clock;

    TPlateEditorBusyFlags Busy;

    int Count() const { return static_cast<int>(Values.Records.size()); }
    bool IsFull() const { return Count() >= MaxStockPlates; }

    // Reads the job's values (else the defaults); the change count starts again.
    void Load(const TPlateEditorJob &job, TStockListProgress &progress, TEventPump &events);

    // An accepted new stock at row p (0..Count()); it becomes the previous entry.
    void AcceptNewStock(int p, const StockPlateRecord &stock);
    // An accepted edit of a row: a change only when some field, quantity included, differs.
    // Answers whether the row changed.
    bool AcceptEditedStock(int row, const StockPlateRecord &before, const StockPlateRecord &after);

    // Removes the rows (any order); with cut they replace the clipboard in list order.
    // Answers the row to select afterwards (-1 when the list is empty).
    int RemoveRows(std::vector<int> rows, bool cut);
    // The rows (any order) replace the clipboard in list order, as copied stocks.
    void CopyRows(std::vector<int> rows);

    // 50 changes, or the first change after 900 seconds without a save.
    bool AutomaticSaveIsDue(double now) const;
    // Writes the job's file (and the default with makeDefault); the change count starts again.
    void Write(const TPlateEditorJob &job, bool makeDefault, TStockListProgress &progress,
               TEventPump &events);
    void SortAndMerge();
    // Closing after changes: with more than one stock sorted and merged first, then written.
    void WriteOnClose(const TPlateEditorJob &job, bool makeDefault, TStockListProgress &progress,
                      TEventPump &events);
    // The system default replaces the job's file, which is then read; nothing is changed.
    void LoadDefaults(const TPlateEditorJob &job, TStockListProgress &progress, TEventPump &events);
};

// The system default's bytes replace the job's file through a safe save.
void CopyDefaultPlateNestingValuesToJob(const TPlateEditorJob &job);

// The rows of a paste all at once would pass the limit: the refusal, else empty.
std::string PasteAllStockPlatesRefusal(int count, int clipboardCount);

// The default grades of new plate, checkered plate and bar grating stocks (rows in that
// order): all three taken, or at the first invalid grade its message and none taken.
std::string TakePlateDefaultGrades(const std::vector<std::string> &rows, TDefaultGrades &grades);

// Texts.
std::string TooManyStockPlatesMessage();
std::string ReplaceCutStockPlatesQuestion(bool cutOperation);
std::string CutStockPlatesNotPastedQuestion();
std::string SavePlateNestingValuesQuestion();
// "12 stocks are being loaded into display.  Progress:"
std::string StocksLoadingCaption(int count);
inline constexpr char SorryF2Text[] =
    "Sorry...the F2 shortcut for editing an item only applies when a single Plate-Nesting stock item is "
    "selected.  Select exactly one list item, and try again.";
inline constexpr char SorryF3Text[] =
    "Sorry...the F3 shortcut for deleting items only applies when one or more Plate-Nesting stock items are "
    "selected.  Make a list selection, and try again.";
inline constexpr char SorryF5Text[] = "Sorry...no item has been entered or edited in this session.  Thus, "
                                      "the Repeat Previous Entry function is "
                                      "not yet available.";
inline constexpr char SorryDeleteKeyText[] =
    "Sorry...the Delete key shortcut for deleting items only applies when one or more Plate-Nesting stock "
    "items are selected.  Make a list selection, and try again.";

} // namespace twk
