#pragma once
// Qt's raster engine hands each fill of more than 96 rows to its shared worker pool, in
// pieces, and waits for them: a scroll bar, a column header or a progress bar of the main
// window is such a fill. Waking a thread for each piece costs far more than the piece, and
// more again while other programs keep the processors busy (at start-up several milliseconds
// of the window's thread, half of them in the scroll bars' paints). With one worker in the
// pool a fill wakes one thread, which takes the pieces in turn; the pixels are the same.

namespace twk {

// Once the application object exists.
void KeepPaintFillsOnOneWorker();

} // namespace twk
