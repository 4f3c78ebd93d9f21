#pragma once
// What a module's menu commands need of the main window: wiring a menu entry, saving the
// job, reloading the display, the busy state, the item list's place and its own commands,
// choosing a job and taking up a new open job. The main window implements it; a module sees
// nothing else of it. The run's session (the data root, slots, locks, the open job, options
// and settings) is handed to the commands beside it (core/Workstation.h).
#include "core/CommandTexts.h"
#include "core/PriceUnit.h"
#include "core/Workstation.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace twk {

// The item list's own commands: the window carries them out, the module that brings them
// into the menu decides when they are there.
enum class TItemListCommand : std::uint8_t {
    CutToClipboard,
    CopyToClipboard,
    CopyByPieceMarkToClipboard,
    PasteAtInsertionPoint,
    ImportExternalData,
};

// Where the item list stood when a command set it aside.
struct TItemListPlace {
    std::vector<int> SelectedRows; // ascending
    int TopRow = -1;               // -1: the list was empty
};

class TMainWindowLink {
public:
    // The parent of the commands' dialogs.
    virtual QWidget *DialogParent() = 0;

    // Connects the menu entry of that object name, and its button, to command.
    virtual void WireMenuEntry(std::string_view name, std::function<void()> command) = 0;

    // Saves a changed job before a command reads its files.
    virtual void SaveJobBeforeCommand() = 0;
    // Saves the open job (all types, or only those a command changed) with the window busy.
    virtual void WriteJob(TTypesToWrite typesToWrite) = 0;
    // Reads the open job again and shows it; the busy state ends.
    virtual void LoadOrReloadMainDisplay() = 0;

    // A command that runs long disables the window (all but the item list when asked) with
    // the hourglass; EndBusy enables it again.
    virtual bool Busy() const = 0;
    virtual void BeginBusy(bool keepItemListEnabled) = 0;
    virtual void EndBusy() = 0;

    // Empties the item list for a command that rewrites the job, and brings back the rows in
    // view and the selection after the reload.
    virtual TItemListPlace SetItemListAside() = 0;
    virtual void RestoreItemListPlace(const TItemListPlace &place) = 0;
    // The item list's selected rows, ascending.
    virtual std::vector<int> SelectedItemRows() const = 0;
    virtual void RunItemListCommand(TItemListCommand command) = 0;

    // The Open Job dialog over owner with these texts and this request; true when a job was
    // chosen (specs then holds the choice).
    virtual bool ChooseJob(QWidget *owner, const TOpenJobDialogTexts &texts, TOpenJobDialogSpecs &specs) = 0;

    // Another job became the open one (in slot 1): the window takes up its settings.
    virtual void TakeUpNewOpenJob() = 0;

protected:
    ~TMainWindowLink() = default;
};

} // namespace twk
