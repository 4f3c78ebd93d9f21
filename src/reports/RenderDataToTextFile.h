#pragma once
// The text-file renderer: a printout work file copied line by line with its codes removed
// (StripPseudoCodes keeps the IGNRIFPRINT filler, so double-width title lines come out as
// wide as the others; NEWPAGE leaves no mark, the writers having padded every page to
// LinesPerPage lines). Lines end with CR LF; the text stays in Windows-1252.
#include <cstdint>
#include <functional>
#include <string>

namespace twk {

inline constexpr const char *TextFileWaitStatus = "Please wait while data is written to the text file...";

// Appends to an existing output file when append is set; otherwise the output file is
// replaced as a whole (through a temporary file, so a failure leaves an earlier file as it
// was). Answers the status text for the user. File failures raise their message after the
// retries of the file routines; both files are closed on every way out. The text passes
// through in blocks, so a report of any size takes the same memory. showPage hears of each
// page as it starts (1 to the work file's count of pages).
std::string
RenderWorkFileToTextFile(const std::string &inputFile, const std::string &outputFile, bool append,
                         const std::function<void(std::int32_t page, std::int32_t pages)> &showPage = {});

} // namespace twk
