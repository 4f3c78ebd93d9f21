#pragma once
// The open job in memory: its lines (JobMaterialList of unit Globals), the counts and flags
// that go with them, the job's settings that the list and the entry form use, and the
// reader and writer that move the job between memory and its files.
//
// All of it describes the main job (JobSlots[1]). User-interface thread only.
#include "core/Globals.h"
#include "materials/PriceUnits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace twk {

// ---------------------------------------------------------------------------------------
// State

// Lines of the open job, 0..15,000; line k is JobMaterialList[k].
extern int JobItemCount;
// Lines per material type; the sum equals JobItemCount.
extern TMaterialLineCount JobLineCountByType;
// Changes since the job was read or saved.
extern int JobChangeCount;
// When JobChangeCount was last reset (a moment of unit TimeRoutines).
extern double TimeOfLastJobSave;
// Types that hold lines; read from the types file on open, recomputed by WriteJob.
extern TTypesPresent TypesPresentInJob;
// Types whose item files exist as far as the program knows (after the last open or save).
extern TTypesPresent TypesPresentOnDisk;
// 'E' feet and inches, 'I' inches only, 'M' millimetres for lengths and plate widths.
extern char DimensionSystemIndicator;
extern bool MetricJob;
extern bool InchesOnlyJob;
// Four characters, blanks when the job has none.
extern std::string JobDefaultSequence;
extern TDefaultGradePrefixList JobDefaultGradePrefixes;
extern TDefaultGradeList JobDefaultGrades;
extern TDefaultGradeSuffixList JobDefaultGradeSuffixes;
// Price unit of each material type, for the list and the entry form.
extern TPriceUnitArray PriceUnits;
// The distinct piece marks of the job's production-control history, padded to 19
// characters (entry k is ShippedMarks[k - 1]), and the quantity shipped of each.
extern int ShippedMarkCount;
extern std::vector<std::string> ShippedMarks;
extern std::vector<int32_t> ShippedQuantities;

// The open job's dimension-system flags from the letter.
void SetDimensionSystem(char indicator);

// ---------------------------------------------------------------------------------------
// Progress of the long loops. The reader and writer move the bar every 25 lines and let
// pending events run every 250 lines; a caller without a window passes NoJobFileProgress.

class TJobFileProgress {
public:
    virtual ~TJobFileProgress() = default;
    // Shows the task's label and a bar running from 0 to maximum.
    virtual void Show(const std::string &label, int maximum) = 0;
    virtual void SetPosition(int position) = 0;
    virtual void ProcessMessages() = 0;
    // Bar back to 0, label emptied and hidden.
    virtual void Hide() = 0;
};

class TNoJobFileProgress : public TJobFileProgress {
public:
    void Show(const std::string &, int) override {}
    void SetPosition(int) override {}
    void ProcessMessages() override {}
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

enum class TTypesToWrite : uint8_t {
    AllTypes,
    OnlyPlates,
    OnlyBars,
    OnlyPlatesAndBars,
    OnlyTSAndSquareRectHSS
};

// True when a save with that choice rewrites the item file of the type.
bool TypeSelectedForWrite(TTypesToWrite typesToWrite, int materialType);

// Loads JobMaterialList, JobItemCount and JobLineCountByType of the job from its files. A
// missing type-sequence file is an empty job. A type-sequence file longer than a job can
// be or holding a byte that is no material type is refused as a damaged file. A record that
// cannot be read becomes the "*** DATA READ ERROR! ***" item after one message, and so do
// the later lines of that type (their file is damaged from there on). Open, read and close
// failures raise; nothing is then changed in memory that a caller relies on.
void ReadEntireJob(const std::string &dataRoot, const TFolderAndJobCombo &job, TJobFileProgress &progress);

// Saves the open job's lines to the job's files: the item files of the types that
// typesToWrite selects (the others keep their content), the type-sequence file and the
// types file in full; item files of types the job no longer holds are deleted, and so are
// the derived files (sorted copies and the item totals; the nest results too when the job
// has them). Recomputes TypesPresentInJob and JobLineCountByType, sets TypesPresentOnDisk,
// resets JobChangeCount and TimeOfLastJobSave.
//
// All of it is one TJobFileTransaction: a save that fails before its commit leaves the
// job's files as they were; one that fails or is killed after it is finished by whoever
// next takes the job's lock. A line of an impossible material type raises before anything
// is written.
void WriteJob(const std::string &dataRoot, const TFolderAndJobCombo &job, TTypesToWrite typesToWrite,
              TJobFileProgress &progress);

// ---------------------------------------------------------------------------------------
// Opening

// Reads the job's settings when it becomes the open job: the types file (dimension system,
// TypesPresentInJob, TypesPresentOnDisk), the default sequence, the default grades and the
// production-control history's marks and shipped quantities.
void LoadOpenJobSettings(const std::string &dataRoot, const TFolderAndJobCombo &job);
// Only the shipped totals by mark (ShippedMarkCount, ShippedMarks, ShippedQuantities), after
// a shipping ticket may have changed the history.
void ReadShippedTotalsOfOpenJob(const std::string &dataRoot, const TFolderAndJobCombo &job);

} // namespace twk
