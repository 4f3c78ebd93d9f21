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
// User-interface thread only.
#include "platform/EventPump.h"

#include <QTextCharFormat>

#include <cstdint>
#include <functional>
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

// The document's lines, each ending with CR LF, in Windows-1252.
std::string PreviewPlainText(const QTextDocument &document);
// The document as RTF: a font table and a colour table, then each run of text with its
// font, 10 points, colour, underline, italic and strike-out, and a \par between lines.
std::string PreviewRichText(const QTextDocument &document);

// Replace the file as a whole (through a temporary file); failures raise.
void SavePreviewAsPlainText(const QTextDocument &document, const std::string &fileName);
void SavePreviewAsRichText(const QTextDocument &document, const std::string &fileName);

} // namespace twk
