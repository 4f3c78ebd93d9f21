#pragma once
// The progress gauge of the backup and restore forms: a caption and a percentage bar,
// both hidden while idle, moved by the archive's overall progress.
#include <string>

class QLabel;
class QProgressBar;

namespace twk {

void ActivateArchiveGauge(QLabel *label, QProgressBar *bar, const std::string &caption);
void DeactivateArchiveGauge(QLabel *label, QProgressBar *bar);
// phase 0 shows the gauge with the caption, every call sets the percentage (messages
// pumped at even ones), phase 2 pauses so the full bar shows, then hides the gauge.
void ShowArchiveProgress(QLabel *label, QProgressBar *bar, double percent, int phase, const std::string &caption,
                         int pauseMilliseconds);

} // namespace twk
