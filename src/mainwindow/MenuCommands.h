#pragma once
// The decisions and texts of the main window's menu commands that need no window: which
// kinds of material a job can nest, and the questions, refusals and Open Job texts of the
// window's own commands (those the modules share are in core/CommandTexts.h). The handlers
// themselves are in mainwindow/ui/TfrmMainMenu.cpp.
#include "core/CommandTexts.h"
#include "core/Globals.h"
#include "mainwindow/OpenJob.h"

#include <optional>
#include <string>

namespace twk {

// ---- Nest Material ------------------------------------------------------------------

// Lineal material is present when a type 1..21 other than the plate types is; plate
// material when type 10, 11 or 12 is. Types 22..24 do not count. Nothing when the job
// holds neither.
std::optional<TTypesToNest> TypesToNestInJob(const TTypesPresent &typesPresent);

inline constexpr char NoNestableMaterialMessage[] =
    "This job contains no nestable material items.\r\n\r\nNesting cannot be performed.";
inline constexpr char AlreadyNestedQuestion[] = "This job is already nested.  Do you want to re-nest it?";

// ---- The Open Job dialog of a command -----------------------------------------------

// The job that receives a copy of the open job (level 2, a new job of the open job's
// dimension system), chosen in the open job's folder first.
extern const TOpenJobDialogTexts CopyJobDialogTexts;
TOpenJobDialogSpecs CopyJobDialogSpecs(int openJobFolder, char openJobDimensionSystem);
inline constexpr char CopyShippingHistoryQuestion[] = "The source job has a shipping history associated with "
                                                      "it.\r\n\r\nDo you want to copy it to the destination "
                                                      "job?";

// The job to merge into the open job (level 2, an existing job of a compatible dimension
// system: feet-inches or inches with 'E' and 'I', metric with 'M').
extern const TOpenJobDialogTexts MergeJobDialogTexts;
TOpenJobDialogSpecs MergeJobDialogSpecs(int openJobFolder, char openJobDimensionSystem);

// The job that receives the extracted sequences (level 2, as for Copy Job).
extern const TOpenJobDialogTexts ExtractSequencesDialogTexts;

// ---- Help ---------------------------------------------------------------------------

// The maker's name, postal address, telephone and fax numbers and e-mail addresses, one
// item a line.
std::string ContactInformationText();
inline constexpr char MakerWebSiteAddress[] = "https://www.brennick-industries.example/tarnwick";
// The user's guide in the program folder: "Document/UserGuide.Pdf" and ".Htm".
std::string UsersGuideFileName(const std::string &programFolder, bool html);

} // namespace twk
