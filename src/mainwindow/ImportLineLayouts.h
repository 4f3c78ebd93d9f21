#pragma once
// Where each item field of an imported line comes from, for the three kinds of import file,
// and how its text is converted: the body of the entry form's
// PopulateGUIControlsFromImportLine, working on the form's fields as plain values. It reads
// the import's state (mainwindow/ImportExternalData.h) and keeps the run-wide assembly-mark
// and SDS/2 answers there. Questions go through the prompt interface; the SDS/2 options
// dialog through a callback.
#include "core/Globals.h"
#include "materials/EnterEditMaterialItemFields.h"
#include "platform/Prompt.h"

#include <cstdint>
#include <functional>
#include <string>

namespace twk {

struct TImportState;

struct TSizeDescriptionParts {
    std::string Part1, Part2, Part3, Part4;
};

// Splits a size description into up to four parts by material type (1 1/4 x 3/16 x 24 19W4
// of a grating gives 1 1/4, 3/16, 24 and 19W4; 6 SCH 40 of a pipe gives 6 and SCH 40).
TSizeDescriptionParts SplitSizeDescription(const std::string &description, int32_t materialType);
// The first "X" (either case) at position 2 or later splits a into a and the rest b.
void SplitAtFirstX(std::string &a, std::string &b);
void SplitAtLastBlankBeforeFirstLetter(std::string &a, std::string &b);

// The assembly-mark question of a KISS assembly whose major mark A heads a detail mark P.
std::string AssemblyMarkCorrectionQuestion(const std::string &assemblyMark, const std::string &pieceMark);

// What the fields of one import line need besides the import state.
struct TImportLineContext {
    bool InchesJob = false;
    bool MetricJob = false;
    bool NormalMarkScheme = true;
    // The piece mark of the main member entered just before; empty when none.
    std::string RedundantMajorPieceMarkToWatchFor;
    // The SDS/2 options dialog, shown at most once per import; answers its choice.
    std::function<TSDS2MajorMarkCorrectionMode()> AskSDS2ImportOptions;
};

// Fills the fields as a user would type the run's current import line (ImportLine and the
// field lists) of that material type. Fields the line does not give keep their texts; an
// unplaceable list value is appended as an invalid entry and selected.
void PopulateImportLineFields(TMaterialItemEntryFields &fields, int32_t materialType, TImportState &run,
                              const TImportLineContext &context, Prompt &prompt);

// The drop-down value: the equal entry is selected, else "text; invalid" ("blank; invalid")
// is appended and selected.
void SelectOrAppendInvalid(TDropDownList &list, const std::string &text);

} // namespace twk
