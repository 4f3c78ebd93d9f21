/*
 * Drives a label and a progress bar through one stock-list run, in the order Begin, SetRange,
 * SetPosition and End.
 */
#include "nesting/ui/TStockListProgressBar.h"

#include "core/Files.h"
#include "platform/Ansi.h"

#include <QLabel>
#include <QProgressBar>

namespace twk {

void TStockListProgressBar::Begin(const std::string &caption) {
    label_->setText(AnsiToQString(caption));
    label_->adjustSize();
    label_->setVisible(true);
    // The label must already have its new size. In a 400-pixel client area, a label ending at 95
    // puts the bar at 100, 295 wide.
    const int left = label_->x() + label_->width() + 5;
    bar_->setGeometry(left, bar_->y(), clientWidth_ - left - 5, bar_->height());
}

void TStockListProgressBar::SetRange(int maximum) {
    bar_->setRange(0, maximum);
    bar_->setValue(0);
    bar_->setVisible(true);
}

void TStockListProgressBar::SetPosition(int position) { bar_->setValue(position); }

void TStockListProgressBar::End() {
    bar_->setValue(bar_->maximum());
    bar_->setVisible(false);
    bar_->setValue(0);
    label_->setVisible(false);
    label_->clear();
}

} // namespace twk
