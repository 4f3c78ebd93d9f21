/*
 * Shows, moves and hides a form's progress label and bar, handling pending events along the way so
 * that changes appear while the caller keeps the GUI thread.
 */
#include "mainwindow/ui/ArchiveGauge.h"

#include "core/Files.h"
#include "core/TimeRoutines.h"
#include "platform/Ansi.h"
#include "platform/ui/QtEventPump.h"

#include <QLabel>
#include <QProgressBar>

namespace twk {

void ActivateArchiveGauge(QLabel *label, QProgressBar *bar, const std::string &caption) {
    bar->setEnabled(true);
    bar->setValue(0);
    bar->show();
    label->setText(AnsiToQString(caption));
    label->show();
    ProcessPendingEvents();
}

void DeactivateArchiveGauge(QLabel *label, QProgressBar *bar) {
    bar->setValue(0);
    bar->hide();
    label->clear();
    label->hide();
    ProcessPendingEvents();
}

void ShowArchiveProgress(QLabel *label, QProgressBar *bar, double percent, int phase, const std::string &caption,
                         int pauseMilliseconds) {
    if (phase == 0)
        ActivateArchiveGauge(label, bar, caption);
    // Adding 0.5 rounds to the nearest whole percent: 49.4 gives 49, and 49.5 gives 50, which is
    // even and so also lets events run.
    const int value = static_cast<int>(percent + 0.5);
    bar->setValue(value);
    if (value % 2 == 0)
        ProcessPendingEvents();
    if (phase == 2) {
        DelayMilliseconds(pauseMilliseconds);
        DeactivateArchiveGauge(label, bar);
    }
}

} // namespace twk
