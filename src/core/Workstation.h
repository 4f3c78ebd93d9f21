#pragma once
// This workstation's run of the program: the open job and what goes with it. The program
// body makes the one TWorkstation; the main window and the commands are handed it, and
// units take the part they read and write (the job) as an argument. Tests make their own.
#include "core/Folders.h"
#include "core/FunctionKeys.h"
#include "core/Globals.h"
#include "core/JobCommit.h"
#include "core/PriceUnit.h"
#include "core/SystemOptions.h"
#include "core/TimeRoutines.h"
#include "core/UserSettings.h"
#include "core/Version.h"

#include <cstdint>
#include <string>
#include <vector>

namespace twk {

// Which item files a save of the open job rewrites.
enum class TTypesToWrite : uint8_t {
    AllTypes,
    OnlyPlates,
    OnlyBars,
    OnlyPlatesAndBars,
    OnlyTSAndSquareRectHSS
};

// The open job in memory (JobSlots[1]): its lines, the counts and flags that go with them,
// and the job's settings that the list and the entry form use. User-interface thread only.
struct TOpenJob {
    // The items in list order (the main window's "JobItems"); line k is JobMaterialList[k].
    TMaterialList JobMaterialList;
    // Lines of the job, 0..15,000.
    int JobItemCount = 0;
    // Lines per material type; the sum equals JobItemCount.
    TMaterialLineCount JobLineCountByType{};
    // Changes since the job was read or saved.
    int JobChangeCount = 0;
    // When JobChangeCount was last reset (a moment of unit TimeRoutines).
    double TimeOfLastJobSave = 0.0;
    // Types that hold lines; read from the types file on open, recomputed by WriteJob.
    TTypesPresent TypesPresentInJob{};
    // Types whose item files exist as far as the program knows (after the last open or save).
    TTypesPresent TypesPresentOnDisk{};
    // Types whose item file was read damaged and has not been written anew since: whatever
    // writes over or deletes it keeps a copy first.
    TTypesPresent DamagedItemFiles{};
    // The lines the job lists of each type whose item file could not be opened: they are
    // not in JobMaterialList, and a save keeps them listed and leaves the file untouched.
    TMaterialLineCount UnreadableItemLines{};
    // 'E' feet and inches, 'I' inches only, 'M' millimetres for lengths and plate widths;
    // the two flags follow the letter (SetDimensionSystem).
    char DimensionSystemIndicator = 'E';
    bool MetricJob = false;
    bool InchesOnlyJob = false;
    // Four characters, blanks when the job has none.
    std::string JobDefaultSequence = "    ";
    TDefaultGradePrefixList JobDefaultGradePrefixes{};
    TDefaultGradeList JobDefaultGrades{};
    TDefaultGradeSuffixList JobDefaultGradeSuffixes{};
    // Price unit of each material type, for the list and the entry form.
    TPriceUnitArray PriceUnits{};
    // The distinct piece marks of the job's production-control history, padded to 19
    // characters (entry k is ShippedMarks[k - 1]), and the quantity shipped of each.
    int ShippedMarkCount = 0;
    std::vector<std::string> ShippedMarks;
    std::vector<int32_t> ShippedQuantities;
    // The job's Alt+F1 .. Alt+F12 texts (its FK file), read when the job opens.
    TFunctionKeyTexts FunctionKeyTexts;
    // The job's piece-mark scheme, read from its scheme file when it opens: normal (major
    // marks are upper-case letters and digits) or, when false, alternate (major marks begin
    // with a letter).
    bool normal_mark_scheme = true;

    // The dimension-system flags from the letter.
    void SetDimensionSystem(char indicator);
};

class TWorkstation {
public:
    TOpenJob Job;
    TUserSettings Settings;
    // The installation's options, read once at start.
    TSystemOptions SystemOptions;
    // The jobs the program works on, 1 the open one, and their held lock files.
    TJobSlots JobSlots;
    TJobLockFiles JobLockFiles;
    // Made once at start from the time of day; prefixes the printout and nesting work files.
    std::string SessionTag;
    // The folder the program runs from, fixed by the start-up check of the folders.
    std::string ProgramFolder;
    // The folder that holds the data tree ("Data", "TWKUsers", "folders.txt" and the
    // system-wide default files). Set once at start, before the main window is created; by
    // default the folder the program runs from.
    std::string DataRoot;
    // Set by the command line ("DoBackgroundCopy"); the main window starts the copy once,
    // after the first job of the run is open, and clears the flag.
    bool BackgroundProgramCopyPending = false;
    TBackgroundProgramCopy BackgroundProgramCopy;
    // The clock the automatic save of the open job reads; empty: the time of day.
    TMomentClock Clock;
    // The processors a nest may offer its cores from; 0: the machine's.
    int ProcessorCount = 0;
    // The renames, deletions and folder flushes of the job commits that the window and its
    // commands make (the save, the copy, the merge, the extraction); tests put failing ones in.
    TJobFileOperations *JobFileOperations = &ProgramJobFileOperations();
    // How the window's own file work (its settings file, its mutex) waits between attempts;
    // tests put one in that counts the pauses or makes writes fail.
    TFileRetryPolicy *FileRetryPolicy = &ProgramFileRetryPolicy();
};

} // namespace twk
