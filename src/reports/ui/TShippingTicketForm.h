#pragma once
// "Shipping Ticket": prints the ticket built in ticket entry as a report or as adhesive
// labels, and writes it into the job's production-control history on Print. The ticket is
// the shipping state it is handed, which outlives the form. The caller sets
// PrintingLabels after creating it; the frame's opening therefore runs at the first showing.
#include "reports/ui/TPrintDialogFrame.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace twk {

class TMainWindowLink;
class TWorkstation;
struct TShippingState;

class TShippingTicketForm : public TPrintDialogFrame {
    Q_OBJECT

public:
    TShippingTicketForm(TShippingState &shipping, TPrintServices &printing, const TUserSettings &userSettings,
                        const std::string &dataRoot, const TFolderAndJobCombo &job, QWidget *owner = nullptr);

    bool PrintingLabels = false;
    bool OnShowEventPreviouslyEncountered = false;

    QLineEdit *eShipToLine1 = nullptr;
    QLineEdit *eShipToLine2 = nullptr;
    QLineEdit *eShipToLine3 = nullptr;
    QLineEdit *eAttentionName = nullptr;
    QLineEdit *eJobPhone = nullptr;
    QLineEdit *eBillToLine1 = nullptr;
    QLineEdit *eBillToLine2 = nullptr;
    QLineEdit *eBillToLine3 = nullptr;
    QLineEdit *eCustomerPo = nullptr;
    QLineEdit *eShipVia = nullptr;
    QLineEdit *eShipmentTrackingNum = nullptr;
    QCheckBox *cbCompleteShipment = nullptr;
    QCheckBox *cbAlphaSortPieceMarks = nullptr;
    QGroupBox *grpbxShippingTicketDate = nullptr;
    QLabel *lblTimeOfDay = nullptr;
    QLineEdit *eTimeOfDay = nullptr;
    QPushButton *Button1 = nullptr; // the frame's "Rounding Options" button

    void FormCreate();
    void FormShow();
    void FormActivate();
    void Button1Click() { btnRoundingOptionsClick(); }
    void btnPrintClick() override;
    void btnCancelClick();
    // Escape and the close box take the way of Cancel, pending question included.
    void reject() override { btnCancelClick(); }

protected:
    void ShowOwnOptions() override;
    bool BeforePrint() override;
    void StoreOwnOptions() override;
    bool BeforeDestination() override;
    std::int32_t RunBody(TPrintout &printout, TEventPump &events) override;
    void showEvent(QShowEvent *event) override;

private:
    void LayOutTicketFields();
    TShippingState &shipping_;
    bool historyWriteFailed_ = false;
};

// Shows the ticket's print dialog modally over the ticket built in shipping, as labels when
// asked: the print step of the shipping-ticket commands, which the main window wires in.
void ShowShippingTicketPrintDialog(TShippingState &shipping, bool printingLabels, TPrintServices &printing,
                                   TMainWindowLink &window, TWorkstation &session);

} // namespace twk
