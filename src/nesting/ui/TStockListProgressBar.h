#pragma once
// Shows the progress of reading or writing a plate-nesting stock list on a form's label and
// progress bar: the bar sits 5 pixels right of the label and ends 5 pixels short of the
// form's client width.
#include "nesting/NestMod3.h"

class QLabel;
class QProgressBar;

namespace twk {

class TStockListProgressBar : public TStockListProgress {
public:
    TStockListProgressBar(int clientWidth, QLabel *label, QProgressBar *bar)
        : clientWidth_(clientWidth), label_(label), bar_(bar) {}

    void Begin(const std::string &caption) override;
    void SetRange(int maximum) override;
    void SetPosition(int position) override;
    void End() override;

private:
    int clientWidth_;
    QLabel *label_;
    QProgressBar *bar_;
};

} // namespace twk
