/*
 * Lets the user pick one of the stored shipment dates or ask for a new ticket, and reports the
 * choice through the shared shipping state and the dialog result. The first show starts a short
 * timer, and Timer1Timer then fills the list and selects its last row. Busy is set from that first
 * show until the list is filled, and both button handlers as well as closing are refused
 * meanwhile. After that a handler sets closing_, without which closeEvent and reject keep the
 * dialog open.
 */
#include "estimating/ui/TfrmChooseExistingTicketOrCreateNewOne.h"

#include "core/ui/GUI.h"
#include "estimating/ShippingTicketEntry.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace twk {

// The shipping state is held by reference and written on retrieval, so it must outlive the dialog.
TfrmChooseExistingTicketOrCreateNewOne::TfrmChooseExistingTicketOrCreateNewOne(TShippingState &shipping,
                                                                               QWidget *owner)
    : QDialog(owner), shipping_(shipping) {
    setObjectName("frmChooseExistingTicketOrCreateNewOne");
    setWindowTitle(AnsiToQString(ChooseTicketCaption));
    SetBorderIcons(this, TBorderIcons::None);
    resize(560, 400);
    lblHeader = new QLabel(AnsiToQString(ExistingTicketsHeader), this);
    lblHeader->setObjectName("lblHeader");
    lstbxTickets = new QListWidget(this);
    lstbxTickets->setObjectName("lstbxTickets");
    lstbxTickets->setSelectionMode(QAbstractItemView::SingleSelection);
    btnRetrieveSelectedExistingTicket = new QPushButton(AnsiToQString(RetrieveSelectedTicketCaption), this);
    btnRetrieveSelectedExistingTicket->setObjectName("btnRetrieveSelectedExistingTicket");
    btnCreateNewTicket = new QPushButton(AnsiToQString(CreateNewTicketCaption), this);
    btnCreateNewTicket->setObjectName("btnCreateNewTicket");
    // With auto-default off here, the retrieve button is the one Enter falls back to when the
    // focus is in the list.
    btnCreateNewTicket->setAutoDefault(false);
    lblInstructions = new QLabel(this);
    lblInstructions->setObjectName("lblInstructions");
    lblInstructions->setWordWrap(true);
    lblInstructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The instructions quote the captions read back from the two buttons, so both buttons must
    // exist and have their texts by this point.
    lblInstructions->setText(AnsiToQString(ChooseTicketInstructions(
        QStringToAnsi(btnRetrieveSelectedExistingTicket->text()), QStringToAnsi(btnCreateNewTicket->text()))));
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);

    auto *right = new QVBoxLayout;
    right->addWidget(lblInstructions, 1);
    right->addWidget(btnRetrieveSelectedExistingTicket);
    right->addWidget(btnCreateNewTicket);
    auto *layout = new QGridLayout(this);
    layout->addWidget(lblHeader, 0, 0);
    layout->addWidget(lstbxTickets, 1, 0);
    layout->addLayout(right, 1, 1);
    layout->setColumnStretch(1, 1);

    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    connect(btnRetrieveSelectedExistingTicket, &QPushButton::clicked, this,
            Guarded([this] { btnRetrieveSelectedExistingTicketClick(); }));
    connect(lstbxTickets, &QListWidget::itemDoubleClicked, this,
            Guarded([this] { btnRetrieveSelectedExistingTicketClick(); }));
    connect(btnCreateNewTicket, &QPushButton::clicked, this, Guarded([this] { btnCreateNewTicketClick(); }));
    FormCreate();
}

void TfrmChooseExistingTicketOrCreateNewOne::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    Busy = false;
}

void TfrmChooseExistingTicketOrCreateNewOne::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

// The list is filled once per dialog object; a later show returns early and leaves the list and
// selection alone.
void TfrmChooseExistingTicketOrCreateNewOne::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    Busy = true; // until the list is filled
    Timer1->start(300);
}

// Fills the list from shipment_dates, which is indexed from 1, while list rows count from 0. With
// 3 stored dates, entries 1 to 3 become rows 0 to 2.
void TfrmChooseExistingTicketOrCreateNewOne::Timer1Timer() {
    Timer1->stop();
    Busy = true;
    {
        TFormBusyGuard busy(this);
        lstbxTickets->clear();
        // The cap limits the rows to the first MaxListedShipmentDates entries, however many are
        // stored.
        const int count = std::min(shipping_.num_shipment_dates, MaxListedShipmentDates);
        for (int i = 1; i <= count; ++i)
            lstbxTickets->addItem(AnsiToQString(StoredTicketRowText(i, shipping_.shipment_dates[i])));
    }
    Busy = false;
    // The last row is the highest listed ticket number. With no stored dates nothing is selected,
    // and the retrieve handler then does nothing.
    if (lstbxTickets->count() > 0) {
        lstbxTickets->setCurrentRow(lstbxTickets->count() - 1);
        lstbxTickets->setFocus();
    }
}

// Serves both the button and a double click on a row. It returns without closing while the list is
// being filled or when no row is selected.
void TfrmChooseExistingTicketOrCreateNewOne::btnRetrieveSelectedExistingTicketClick() {
    if (Busy)
        return;
    const QList<QListWidgetItem *> selected = lstbxTickets->selectedItems();
    if (selected.isEmpty())
        return;
    shipping_.retrieving_existing_ticket = true;
    // Turns the row back into the 1-based ticket number: row 2 gives ticket 3. This holds because
    // rows are added in index order and not sorted.
    shipping_.ticket_num_to_retrieve = lstbxTickets->row(selected.front()) + 1;
    closing_ = true;
    accept();
}

// Reports a new ticket through the Rejected result and leaves the shipping state untouched.
// closing_ must be set first, because reject here is the override below, which otherwise drops the
// call.
void TfrmChooseExistingTicketOrCreateNewOne::btnCreateNewTicketClick() {
    if (Busy)
        return;
    closing_ = true;
    reject();
}

bool TfrmChooseExistingTicketOrCreateNewOne::FormCloseQuery() const {
    return !Busy;
}

void TfrmChooseExistingTicketOrCreateNewOne::closeEvent(QCloseEvent *event) {
    // No close box: only the two buttons close the dialog.
    if (!closing_ || !FormCloseQuery())
        event->ignore();
}

// Also receives Escape, which is ignored until one of the buttons has set closing_.
void TfrmChooseExistingTicketOrCreateNewOne::reject() {
    if (closing_ && FormCloseQuery())
        QDialog::reject();
}

} // namespace twk
