#pragma once
// "Choose Existing Ticket or Create New One": lists the dates of the job's stored shipping
// tickets (the shipping state's shipment_dates, at most the first 750) and either retrieves
// the selected one (retrieving_existing_ticket, ticket_num_to_retrieve) or starts a fresh
// ticket, which leaves both as they were.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace twk {

struct TShippingState;

class TfrmChooseExistingTicketOrCreateNewOne : public QDialog {
    Q_OBJECT

public:
    explicit TfrmChooseExistingTicketOrCreateNewOne(TShippingState &shipping, QWidget *owner = nullptr);

    QLabel *lblHeader = nullptr;
    QListWidget *lstbxTickets = nullptr;
    QLabel *lblInstructions = nullptr;
    QPushButton *btnRetrieveSelectedExistingTicket = nullptr;
    QPushButton *btnCreateNewTicket = nullptr;
    QTimer *Timer1 = nullptr;

    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void btnRetrieveSelectedExistingTicketClick();
    void btnCreateNewTicketClick();
    bool FormCloseQuery() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    TShippingState &shipping_;
    bool OnShowEventPreviouslyEncountered = false;
    bool Busy = false;
    bool closing_ = false;
};

} // namespace twk
