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
#include "platform/WorkerThread.h"

#include <QTextCharFormat>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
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

// One insertion of the preview: text of one format.
struct TPreviewRun {
    QString Text;
    QTextCharFormat Format;
};

// Where a page of the preview starts in the work file: its first line (byte offset and
// number, 0 the file's first), the line breaks held back from the page before, and the
// format in force.
struct TPreviewPageStart {
    std::int64_t Offset = 0;
    std::int64_t Line = 0;
    int CarriedBreaks = 0;
    QTextCharFormat Format;
};

// The pages of a work file as the preview shows them, read when they are shown. A worker
// reads the file once, when made, and notes where each page starts (a page is what a NEWPAGE
// code begins, parts of at most 250 lines where a page is longer); any page known can be
// read at once, however far the worker has come. The runs of pages first to last, inserted
// one after the other, are the text the whole document would hold there (LoadPreviewLines),
// from the breaks held back before the first page on. Made and read on the user-interface
// thread; ending it stops the worker.
class TPreviewPages {
public:
    TPreviewPages(std::string workFile, bool printingLabels);
    ~TPreviewPages();
    TPreviewPages(const TPreviewPages &) = delete;
    TPreviewPages &operator=(const TPreviewPages &) = delete;

    // The worker has read the whole file (or stopped at an error).
    bool Complete() const { return complete_.load(std::memory_order_acquire); }
    // The pages that can be read: every page whose end is known.
    std::int32_t PagesReady();
    // The file's lines, once Complete.
    std::int64_t Lines();
    // What stopped the worker (the file routines' error, a file over the bound).
    std::exception_ptr Error();
    // The runs of pages first to last (excluded), both at most PagesReady.
    std::vector<TPreviewRun> Read(std::int32_t first, std::int32_t last);

private:
    struct TStopped {};
    void Index();

    const std::string workFile_;
    const bool labels_;
    TWorkerThread worker_;
    std::mutex mutex_;
    std::vector<TPreviewPageStart> starts_;
    std::int64_t lines_ = 0;
    std::exception_ptr error_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> complete_{false};
};

// Every run of the preview of the work file in order (as LoadPreviewLines inserts them),
// read through in blocks; file failures raise.
void ForEachPreviewRun(const std::string &workFile, bool printingLabels,
                       const std::function<void(const QString &text, const QTextCharFormat &format)> &run);

// The document's lines, each ending with CR LF, in Windows-1252.
std::string PreviewPlainText(const QTextDocument &document);
// The document as RTF: a font table and a colour table, then each run of text with its
// font, 10 points, colour, underline, italic and strike-out, and a \par between lines.
std::string PreviewRichText(const QTextDocument &document);

// The same of the preview of a whole work file, read through in blocks (as the document
// of LoadPreviewLines would give them).
std::string PreviewFilePlainText(const std::string &workFile, bool printingLabels);
std::string PreviewFileRichText(const std::string &workFile, bool printingLabels);

// What a save of a work file's preview reports while it runs, and how it is stopped. Both
// are called on the thread that saves, between blocks of lines.
struct TPreviewSaveProgress {
    // Bytes of the work file taken in so far and in all (a rich-text save reads the file
    // twice, its tables first: twice its size in all).
    std::function<void(std::int64_t done, std::int64_t total)> Show;
    // True stops the save: no file is left, and a file of that name keeps what it held.
    std::function<bool()> Aborted;
};

// Replace the file as a whole (through a temporary file); failures raise. The saves of a
// work file write as they read, so memory does not grow with the report; false when aborted.
void SavePreviewAsPlainText(const QTextDocument &document, const std::string &fileName);
void SavePreviewAsRichText(const QTextDocument &document, const std::string &fileName);
bool SavePreviewFileAsPlainText(const std::string &workFile, bool printingLabels, const std::string &fileName,
                                const TPreviewSaveProgress &progress = {});
bool SavePreviewFileAsRichText(const std::string &workFile, bool printingLabels, const std::string &fileName,
                               const TPreviewSaveProgress &progress = {});

} // namespace twk
