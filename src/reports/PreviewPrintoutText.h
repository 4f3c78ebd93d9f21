#pragma once
// The screen preview of a printout work file, as rich text: the text in "Courier New" at
// 10 points with the colour, underline, italic and strike-out codes of the file (the size
// stays and bold is never shown), the IGNRIFPRINT filler shown so that double-width lines
// are as wide as the others, and page breaks turned into line breaks. Label work files
// lose their codes before they are shown. Also the two ways the preview is saved: plain
// text and rich text (RTF, written here from the document's fragments).
//
// Line breaks are held back: each line after the first, and each NEWPAGE, adds a pending
// break that is inserted only with the next text, so trailing empty lines add nothing and a
// page of LinesPerPage lines followed by NEWPAGE shows one extra break before the next page.
// Text of one format runs on across pieces and lines and goes into the document as one
// insertion, which the document keeps as the same fragments as piece-by-piece insertions.
// The document is the user-interface thread's; TPreviewLoader reads and takes the file
// apart on a worker thread and hands the runs over.
#include "platform/EventPump.h"

#include <QTextCharFormat>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QTextCursor;
class QTextDocument;

namespace twk {

// The largest work file the preview shows: several times the largest report of a
// 15,000-line job, and well below what its document could not hold.
inline constexpr std::int64_t PreviewWorkFileByteLimit = std::int64_t{256} << 20;

// What the load reports while it runs, after each block of lines and at the end.
struct TPreviewLoadProgress {
    std::function<void(std::int64_t linesDone, std::int64_t lines)> ShowLines;
};

// "Courier New", 10 points, black, no style.
QTextCharFormat PreviewStartFormat();

// The lines of the work file (read whole; the file routines retry and report). A file over
// PreviewWorkFileByteLimit is refused with PreviewTooLargeText before it is read.
std::vector<std::string> ReadPreviewLines(const std::string &workFile);
std::string PreviewTooLargeText(const std::string &workFile, std::int64_t bytes);

// Inserts the lines at the cursor, letting events through after each block so that the
// window repaints.
void LoadPreviewLines(const std::vector<std::string> &lines, bool printingLabels, QTextCursor &cursor,
                      TEventPump &pump, const TPreviewLoadProgress &progress = {});

// One insertion of the preview: text of one format, or (with no text) the end of a block
// of lines, after LinesDone lines.
struct TPreviewRun {
    QString Text;
    QTextCharFormat Format;
    std::int64_t LinesDone = 0;
};

// The load of a preview on a worker thread, started when made: the window inserts the runs
// it takes (in their order, each at the end) and so builds the document LoadPreviewLines
// builds. Made and taken from on the user-interface thread; ending it stops the worker.
class TPreviewLoader {
public:
    TPreviewLoader(std::string workFile, bool printingLabels);
    ~TPreviewLoader();
    TPreviewLoader(const TPreviewLoader &) = delete;
    TPreviewLoader &operator=(const TPreviewLoader &) = delete;

    // The next run, when one is ready.
    bool Take(TPreviewRun &run);
    // The worker has ended and every run has been taken.
    bool Finished();
    // What stopped the worker (the file's error), once Finished.
    std::exception_ptr Error() const { return error_; }
    // The file's lines, once read (0 until then).
    std::int64_t Lines() const { return lines_.load(); }

private:
    // About this much text waits for the window at most.
    static constexpr std::int64_t kMostQueuedChars = 4 << 20;
    struct TStopped {};

    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable roomForMore_;
    std::deque<TPreviewRun> queue_;
    std::int64_t queuedChars_ = 0;
    bool stop_ = false;
    std::atomic<bool> finished_{false};
    std::atomic<std::int64_t> lines_{0};
    std::exception_ptr error_;
};

// The document's lines, each ending with CR LF, in Windows-1252.
std::string PreviewPlainText(const QTextDocument &document);
// The document as RTF: a font table and a colour table, then each run of text with its
// font, 10 points, colour, underline, italic and strike-out, and a \par between lines.
std::string PreviewRichText(const QTextDocument &document);

// Replace the file as a whole (through a temporary file); failures raise.
void SavePreviewAsPlainText(const QTextDocument &document, const std::string &fileName);
void SavePreviewAsRichText(const QTextDocument &document, const std::string &fileName);

} // namespace twk
