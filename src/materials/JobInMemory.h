#pragma once
// The reader and writer that move the open job (core/Workstation.h) between memory and its
// files, and the settings it takes up when it becomes the open job. User-interface thread
// only.
#include "core/Globals.h"
#include "core/JobCommit.h"
#include "core/Workstation.h"
#include "materials/PriceUnits.h"
#include "platform/EventPump.h"

#include <cstdint>
#include <string>
#include <vector>

namespace twk {

class Prompt;

// ---------------------------------------------------------------------------------------
// Progress of the long loops. The reader and writer move the bar every 25 lines and let
// events through every 250 lines; a caller without a window passes NoJobFileProgress and
// NoEventPump.

class TJobFileProgress {
public:
    virtual ~TJobFileProgress() = default;
    // Shows the task's label and a bar running from 0 to maximum.
    virtual void Show(const std::string &label, int maximum) = 0;
    virtual void SetPosition(int position) = 0;
    // Bar back to 0, label emptied and hidden.
    virtual void Hide() = 0;
};

class TNoJobFileProgress : public TJobFileProgress {
public:
    void Show(const std::string &, int) override {}
    void SetPosition(int) override {}
    void Hide() override {}
};
TJobFileProgress &NoJobFileProgress();

inline constexpr int ProgressBarInterval = 25;
inline constexpr int ProcessMessagesInterval = 250;

// Labels of the long loops: the count followed by these texts.
std::string ItemsBeingReadLabel(int count);         // " items are being read from file.  Progress:"
std::string IndicatorsBeingWrittenLabel(int count); // " indicators are being written to file.  Progress:"
std::string ItemsBeingWrittenLabel(int count);      // " items are being written to file.  Progress:"
std::string ItemsBeingLoadedLabel(int count);       // " items are being loaded into display.  Progress:"

// ---------------------------------------------------------------------------------------
// Reading and writing

// True when a save with that choice rewrites the item file of the type.
bool TypeSelectedForWrite(TTypesToWrite typesToWrite, int materialType);

// Loads openJob's JobMaterialList, JobItemCount and JobLineCountByType from the job's files. A
// missing type-sequence file is an empty job. A type-sequence file longer than a job can
// be or holding a byte that is no material type is refused as a damaged file. One type's
// damaged, missing or unopenable item file never keeps the job's other lines out of reach
// (core/JobItemFiles.h), and no file is renamed or changed by the read:
// - a missing item file: one message on report names the type and the file, and the
//   type's lines are left out;
// - a file that cannot be opened: one message in plain words, the type's lines are left out
//   and counted in UnreadableItemLines, so that a save keeps them listed;
// - a file too short for its count: one message, the type's lines are left out and the
//   type is marked in DamagedItemFiles;
// - a record that cannot be read: it and the later lines of that type become the
//   "*** DATA READ ERROR! ***" item after one message, and the type is marked damaged.
// After a missing or damaged file JobChangeCount goes up by one, so that the job is saved
// as it now is (never for a file that cannot be opened). Other open, read and close
// failures raise; nothing is then changed in memory that a caller relies on.
void ReadEntireJob(const std::string &dataRoot, const TFolderAndJobCombo &job, TOpenJob &openJob,
                   TJobFileProgress &progress, TEventPump &events, Prompt &report,
                   TFileRetryPolicy &policy = ProgramFileRetryPolicy());

// Saves openJob's lines to the job's files: the item files of the types that
// typesToWrite selects (the others keep their content), the type-sequence file and the
// types file in full; item files of types the job no longer holds are deleted, and so are
// the derived files (sorted copies and the item totals; the nest results too when the job
// has them). Recomputes TypesPresentInJob and JobLineCountByType, sets TypesPresentOnDisk,
// resets JobChangeCount and TimeOfLastJobSave.
//
// A type marked in DamagedItemFiles keeps a byte-identical copy of its file before the save
// writes over it or deletes it (the mark goes then). A type with UnreadableItemLines keeps
// its file untouched and its lines listed at the end of the type sequence, its types byte
// "1"; a save that holds lines of such a type is refused with nothing written.
//
// All of it is one TJobFileTransaction: a save that fails before its commit leaves the
// job's files as they were; one that fails or is killed after it is finished by whoever
// next takes the job's lock. A line of an impossible material type raises before anything
// is written.
void WriteJob(const std::string &dataRoot, const TFolderAndJobCombo &job, TOpenJob &openJob,
              TTypesToWrite typesToWrite, TJobFileProgress &progress, TEventPump &events,
              TJobFileOperations &operations = ProgramJobFileOperations());

// ---------------------------------------------------------------------------------------
// Opening

// Reads the job's settings when it becomes the open job: the types file (dimension system,
// TypesPresentInJob, TypesPresentOnDisk), the default sequence, the default grades and the
// production-control history's marks and shipped quantities.
void LoadOpenJobSettings(const std::string &dataRoot, const TFolderAndJobCombo &job, TOpenJob &openJob,
                         Prompt &prompt);
// Only the shipped totals by mark (ShippedMarkCount, ShippedMarks, ShippedQuantities), after
// a shipping ticket may have changed the history.
void ReadShippedTotalsOfOpenJob(const std::string &dataRoot, const TFolderAndJobCombo &job,
                                TOpenJob &openJob);

} // namespace twk
