/*
 * Pulls blocks of code-free lines from one reader object and passes them to one of two writers.
 * RenderWorkFileToTextFile builds the reader first, then asks it for blocks until an empty one
 * comes back. Appending writes straight into the existing file and cuts it back on failure, while
 * the other path fills a TSafeSaveFile that counts only once Commit has run. Page progress is
 * reported from inside the reader, as its lines go by.
 */
#include "reports/RenderDataToTextFile.h"

#include "core/Files.h"
#include "core/SafeSave.h"
#include "reports/PageRenderer.h"
#include "reports/PseudoCodes.h"

#include <filesystem>
#include <system_error>

namespace twk {

namespace {

// The text goes out in blocks of about this size.
constexpr std::size_t kBlockBytes = 256 * 1024;

// Reads the work file's lines without their codes, in blocks, and tells each page begun.
class TStrippedLines {
public:
    TStrippedLines(const std::string &inputFile,
                   const std::function<void(std::int32_t, std::int32_t)> &showPage)
        : input_(inputFile), showPage_(showPage), newPage_(PseudoCode("NEWPAGE")) {
        // Counting the pages is a separate step before the file is opened for reading, and it is
        // skipped when nobody listens. Page 1 is announced here because only later pages are
        // announced by a NEWPAGE code.
        if (showPage_) {
            pages_ = CountWorkFilePages(inputFile);
            showPage_(page_, pages_);
        }
        SafeResetTextFile(input_);
    }
    ~TStrippedLines() { CloseTextFileQuietly(input_); }
    TStrippedLines(const TStrippedLines &) = delete;
    TStrippedLines &operator=(const TStrippedLines &) = delete;

    // The next block; empty at the end.
    const std::string &Next() {
        block_.clear();
        // Even a blank line adds its CR LF, so an empty block can only mean the end of the input.
        // The last line may take a block past kBlockBytes.
        while (block_.size() < kBlockBytes && !input_.Eof()) {
            std::string line = input_.ReadLine();
            // The search has to come before StripPseudoCodes, which removes the NEWPAGE codes it
            // looks for.
            if (showPage_)
                for (std::size_t at = line.find(newPage_); at != std::string::npos;
                     at = line.find(newPage_, at + newPage_.size()))
                    showPage_(++page_, pages_);
            StripPseudoCodes(line);
            block_ += line;
            block_ += "\r\n";
        }
        return block_;
    }

private:
    TTextFile input_;
    // Held by reference, so the caller's function must outlive this object.
    const std::function<void(std::int32_t, std::int32_t)> &showPage_;
    const std::string newPage_;
    std::string block_;
    std::int32_t page_ = 1;
    std::int32_t pages_ = 0;
};

} // namespace

std::string RenderWorkFileToTextFile(const std::string &inputFile, const std::string &outputFile, bool append,
                                     const std::function<void(std::int32_t, std::int32_t)> &showPage) {
    const bool appending = append && FileExists(outputFile);
    TStrippedLines lines(inputFile, showPage);
    if (appending) {
        // A failure on the way leaves the file as long as it was.
        std::error_code sizeUnknown;
        const std::uintmax_t before = std::filesystem::file_size(outputFile, sizeUnknown);
        TTextFile output(outputFile);
        SafeAppendTextFile(output);
        try {
            for (const std::string *block = &lines.Next(); !block->empty(); block = &lines.Next())
                output.Write(*block);
            SafeCloseTextFile(output);
        } catch (...) {
            // The file is closed before it is cut back to its earlier size, and the first error is
            // then passed on.
            CloseTextFileQuietly(output);
            std::error_code ignored;
            if (!sizeUnknown)
                std::filesystem::resize_file(outputFile, before, ignored);
            throw;
        }
        return "The printout data has been appended to the existing " + outputFile + " file.";
    }
    TSafeSaveFile save(outputFile);
    TRecordFile &file = save.Create(1);
    for (const std::string *block = &lines.Next(); !block->empty(); block = &lines.Next())
        SafeBlockWrite(file, block->data(), static_cast<std::uint32_t>(block->size()));
    save.Commit();
    return "The printout data has been written to " + outputFile + ".";
}

} // namespace twk
