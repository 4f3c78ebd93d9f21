#pragma once
// The texts of the main program's job and help commands that need no window: their
// questions and Open Job texts (those the modules share are in core/CommandTexts.h). The
// commands themselves are in mainwindow/ui/JobMaintenanceCommands.cpp and HelpCommands.cpp.
#include "core/CommandTexts.h"
#include "core/Globals.h"
#include "mainwindow/OpenJob.h"

#include <optional>
#include <string>

namespace twk {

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
