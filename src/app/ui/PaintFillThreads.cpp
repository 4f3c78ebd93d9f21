/*
 * Caps Qt's global pool, so everything queued there runs one task at a time.
 */
#include "app/ui/PaintFillThreads.h"

#include <QThreadPool>

namespace twk {

void KeepPaintFillsOnOneWorker() {
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

} // namespace twk
