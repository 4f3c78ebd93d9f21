#pragma once
// The items a nest reads from an item file: the job's own lines, or a stock list's stocks.
// A nest refers to items by their places in the file, so a file that cannot be read whole
// is never nested: the shared reader's message (JobItemFiles.h) is passed on as a file
// error, nothing has been read into the nest, and the file is left as it is.
#include "core/Globals.h"

#include <string>
#include <vector>

namespace twk {

// Every record of the job's item file of the type: as many as its count word or the job's
// type sequence says, whichever is more (a file whose count was lost still has its lines).
// A file that exists only when asked for (a stock list's) is no records when it is missing
// and the list has no line of the type. Raises the file error otherwise.
std::vector<TMaterialItem> ReadItemsToNest(const std::string &dataRoot, int folderNumber, int jobNumber,
                                           int materialType);

// The text of that file error: the reader's messages, then what it means for the nest.
std::string NestItemFileMessage(const std::vector<std::string> &readerMessages);

} // namespace twk
