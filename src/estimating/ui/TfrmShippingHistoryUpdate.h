#pragma once
// "Update Production-Control History": the date under which the ticket is stored. The
// picker starts at the shipping state's shipment_date and writes every change into it at
// once (also when the dialog is then cancelled); "Update Production-Control History" sets
// shipment_date_text and ends with the modal result Yes, "Cancel" with Cancel.
#include <QDialog>
#include <QDialogButtonBox>

class QDateEdit;
class QLabel;
class QPushButton;

namespace twk {

struct TShippingState;

class TfrmShippingHistoryUpdate : public QDialog {
    Q_OBJECT

public:
    // The modal results.
    static constexpr int mrYes = QDialogButtonBox::Yes;
    static constexpr int mrCancel = QDialogButtonBox::Cancel;

    explicit TfrmShippingHistoryUpdate(TShippingState &shipping, QWidget *owner = nullptr);

    QLabel *lblInstructions = nullptr;
    QLabel *Label1 = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QPushButton *btnUpdate = nullptr;
    QPushButton *btnCancel = nullptr;

    void FormCreate();
    void FormShow();
    void DateTimePicker1Change();
    void btnUpdateClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    TShippingState &shipping_;
    bool OnShowEventPreviouslyEncountered = false;
    bool Busy = false; // Update is running
    bool closing_ = false;
};

} // namespace twk
