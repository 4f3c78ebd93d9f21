#pragma once
// A click on a print dialog's Print as a person makes it: the printout's body runs on its
// worker while the window's events go on; this waits, letting them through, until the
// printout has finished (or, at the latest, 60 seconds).
#include "common/EventsWhile.h"
#include "reports/ui/TPrintDialogFrame.h"

namespace twk::test {

inline void WaitForPrintout(TPrintDialogFrame &form) {
    ProcessEventsWhile([&] { return form.PrintoutRunning(); });
}

inline void ClickPrint(TPrintDialogFrame &form) {
    form.btnPrintClick();
    WaitForPrintout(form);
}

} // namespace twk::test
