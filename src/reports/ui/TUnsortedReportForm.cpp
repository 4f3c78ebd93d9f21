/*
 * Supplies the plain unsorted report with its title, record file and kind, leaving options and
 * print sequence to the common frame.
 */
#include "reports/ui/TUnsortedReportForm.h"

#include "platform/ui/QtEventPump.h"
#include "reports/UnsortedFamilyReport.h"
#include "reports/ui/ListReportDialogs.h"

#include <QDate>
#include <QDateEdit>

namespace twk {

TUnsortedReportForm::TUnsortedReportForm(TPrintServices &printing, const TUserSettings &userSettings,
                                         const std::string &dataRoot, const TFolderAndJobCombo &job,
                                         QWidget *owner)
    : TPrintDialogFrame({"Unsorted Report", "Unsorted.Rec", false}, printing, userSettings, dataRoot, job,
                        owner) {
    setObjectName("UnsortedReportForm");
    // Dates before 1 January 1980 can't be chosen; the limit is in place before FormCreate runs.
    DateTimePicker1->setMinimumDate(QDate(1980, 1, 1));
    FormCreate();
}

std::int32_t TUnsortedReportForm::RunBody(TPrintout &printout, TEventPump &events) {
    return PrintUnsortedFamilyReport(printout, UnsortedReportKind, false, false, false, events);
}

} // namespace twk
