/*
 * Asks for the date under which shipping history is stored and writes it straight into the
 * caller's TShippingState, which is held by reference and must outlive the dialog. Each date
 * change updates shipment_date, while its text form is made only when Update is pressed. The two
 * buttons are the way out: they set closing_, without which close events and Escape are ignored.
 */
#include "estimating/ui/TfrmShippingHistoryUpdate.h"

#include "core/Time_Mod.h"
#include "core/ui/DialogKit.h"
#include "estimating/ShippingTicketEntry.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace twk {

namespace {

// Fields that form no real date, such as month 0 or 30 February, give an invalid QDate; FormCreate
// then leaves the picker's own date.
QDate QDateOf(const TDateRecord &date) {
    return QDate(date.Year, date.Month, date.Day);
}

} // namespace

TfrmShippingHistoryUpdate::TfrmShippingHistoryUpdate(TShippingState &shipping, QWidget *owner)
    : QDialog(owner), shipping_(shipping) {
    setObjectName("frmShippingHistoryUpdate");
    setWindowTitle(AnsiToQString(ShippingHistoryUpdateCaption));
    SetBorderIcons(this, TBorderIcons::None);
    resize(520, 300);
    lblInstructions = new QLabel(this);
    lblInstructions->setObjectName("lblInstructions");
    lblInstructions->setWordWrap(true);
    lblInstructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1 = new QLabel(AnsiToQString(ShippingHistoryDateLabel), this);
    Label1->setObjectName("Label1");
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setCalendarPopup(true);
    btnUpdate = new QPushButton(AnsiToQString(UpdateHistoryButtonCaption), this);
    btnUpdate->setObjectName("btnUpdate");
    btnUpdate->setDefault(true);
    btnCancel = NewButton(this, "btnCancel", "Cancel", false);

    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(Label1);
    dateRow->addWidget(DateTimePicker1);
    dateRow->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblInstructions, 1);
    layout->addLayout(dateRow);
    layout->addWidget(NewButtonRow(this, {btnUpdate, btnCancel}));

    // Must come before the connections: setting the starting date would otherwise fire dateChanged
    // and write into the shipping state before the user has done anything.
    FormCreate();
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, Guarded([this] { DateTimePicker1Change(); }));
    connect(btnUpdate, &QPushButton::clicked, this, Guarded([this] { btnUpdateClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));
}

void TfrmShippingHistoryUpdate::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    Busy = false;
    const QDate date = QDateOf(shipping_.shipment_date);
    if (date.isValid())
        DateTimePicker1->setDate(date);
}

void TfrmShippingHistoryUpdate::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TfrmShippingHistoryUpdate::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    const int left = lblInstructions->x();
    // With the label at x = 11, for example, the text gets 520 - 22 - 6 = 492 pixels. The max
    // keeps a very narrow dialog from asking for a negative width.
    lblInstructions->setFixedWidth(std::max(0, width() - 2 * left - 6));
    TDateRecord today;
    GetTodayDateRecord(today);
    lblInstructions->setText(AnsiToQString(ShippingHistoryUpdateInstructions(
        !(shipping_.shipment_date == today), QStringToAnsi(btnUpdate->text()))));
    // As tall as the text needs at the width it opened with: no empty band, nothing cut.
    layout()->activate();
    // heightForWidth gives -1 when the layout's height does not depend on its width; the size then
    // stays as it is.
    if (const int height = heightForWidth(width()); height > 0)
        resize(width(), height);
}

void TfrmShippingHistoryUpdate::DateTimePicker1Change() {
    const QDate date = DateTimePicker1->date();
    shipping_.shipment_date =
        TDateRecord{static_cast<uint16_t>(date.year()), static_cast<uint16_t>(date.month()),
                    static_cast<uint16_t>(date.day())};
}

// Busy is not lowered here, so a second click cannot end the dialog twice. mrYes is neither
// Accepted nor Rejected, so Qt sends finished but not accepted or rejected.
void TfrmShippingHistoryUpdate::btnUpdateClick() {
    if (Busy)
        return;
    Busy = true;
    shipping_.shipment_date_text = HistoryDateText(shipping_.shipment_date);
    closing_ = true;
    done(mrYes);
}

void TfrmShippingHistoryUpdate::btnCancelClick() {
    closing_ = true;
    done(mrCancel);
}

// QDialog::closeEvent is not called, as it would go through reject(). A close event starts out
// accepted, so leaving it alone lets the window close.
void TfrmShippingHistoryUpdate::closeEvent(QCloseEvent *event) {
    // No close box: only the two buttons close the dialog.
    if (!closing_)
        event->ignore();
}

void TfrmShippingHistoryUpdate::reject() {
    if (closing_)
        QDialog::reject();
}

} // namespace twk
