#pragma once
// A click on a print dialog's Print as a person makes it: the printout's body runs on its
// worker while the window's events go on; this waits, letting them through, until the
// printout has finished (or, at the latest, 60 seconds).
#include "reports/ui/TPrintDialogFrame.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>

namespace twk::test {

inline void WaitForPrintout(TPrintDialogFrame &form) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (form.PrintoutRunning() && std::chrono::steady_clock::now() < giveUp) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

inline void ClickPrint(TPrintDialogFrame &form) {
    form.btnPrintClick();
    WaitForPrintout(form);
}

} // namespace twk::test
