#pragma once
// The decisions of the "Set Default Sequence" dialog (mainwindow/ui/TfrmSetDefaultSequence.h):
// the sequence as typed becomes the stored form, and where it is kept.
#include <string>

namespace twk {

// Upper case, blanks at both ends removed, cut to 4 characters and padded with blanks to 4.
std::string DefaultSequenceFromText(const std::string &typed);

// Persistent: the job's sequence file holds the sequence (an all-blank one removes it).
// Temporary: the job's sequence file is removed, so the job opens with a blank sequence
// the next time.
void StoreDefaultSequence(const std::string &dataRoot, int folderNumber, int jobNumber,
                          const std::string &sequence, bool persistent);

} // namespace twk
