#pragma once
// The piece-mark scheme of a job: normal or alternate, kept in the job's scheme file with a
// system-wide default beside it; and the dialog's question whether the scheme chosen for the
// open job is also to become that default.
#include "core/Files.h"

#include <string>

namespace twk {

// True (normal scheme) when the first character of the job's scheme file, or else of the
// default file, is "N". A missing default raises the open failure of the retrying layer.
bool ReadMarkScheme(const std::string &dataRoot, int folderNumber, int jobNumber,
                    TFileRetryPolicy &policy = ProgramFileRetryPolicy());
// Writes "N" or "A" and CR LF to the job's scheme file and, when asked, to the default.
void WriteMarkScheme(const std::string &dataRoot, int folderNumber, int jobNumber, bool normalScheme,
                     bool alsoDefault);

std::string PieceMarkSchemeDefaultQuestion(bool normalChosen);

} // namespace twk
