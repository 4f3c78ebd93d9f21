#pragma once
// "Apply Prices to Job Items": runs the pricing walk of the open job, shows each item that
// waits for the user and waits for an answer in a local event loop. Set the dialog state
// before showing; read Canceled, JobWasChanged and PriceListWasChanged after.
#include "estimating/PriceJobItems.h"

#include <QDialog>

#include <optional>

class QEventLoop;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace twk {

class TfrmPriceJobItems : public QDialog, public TPricingPrompter {
    Q_OBJECT

public:
    explicit TfrmPriceJobItems(QWidget *owner = nullptr);
    ~TfrmPriceJobItems() override;

    // The dialog state.
    bool AppyingPricesFromMasterPriceList = false;
    TPriceConfirmationMode PriceConfirmationMode = TPriceConfirmationMode::OncePerSession;
    bool UpdateExistingMasterPriceListPrices = false;
    bool MiscTextInDescriptionColumn = false;
    bool Canceled = false;
    bool JobWasChanged = false;
    bool PriceListWasChanged = false;
    // The job priced and, in automatic mode, the master price list.
    TPricingJob Job;
    std::optional<TPricingJob> MasterPriceList;

    QLabel *lblInstructions = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *edtPrice = nullptr;
    QLabel *lblPriceUnit = nullptr;
    QPushButton *btbtnAcceptPriceMoveToNextItem = nullptr;
    QPushButton *btbtnGoBackToPreviousItemOfThisMaterialType = nullptr;
    QPushButton *btbtnCancel = nullptr;
    QTimer *Timer1 = nullptr;

    void LoadGUIWithCurrentPriceAndPriceUnit(int WholePrice, int DecimalPrice, TPriceUnitInteger price_unit_num);
    void ParsePrice(int &IntegerWholePrice, uint8_t &ByteDecimalPrice, bool &Success);
    void ApplyPrices();

    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void edtPriceKeyPress();
    void btbtnAcceptPriceMoveToNextItemClick();
    void btbtnGoBackToPreviousItemOfThisMaterialTypeClick();
    void btbtnCancelClick();
    bool FormCloseQuery() { return true; }
    void FormClose();

    // TPricingPrompter
    void ShowWaiting(const std::string &text) override;
    TPricingAnswer AskPrice(const TPricingRequest &request) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void EndWait();

    bool OnShowEventPreviouslyEncountered = false;
    bool AcceptRequested = false;
    bool GoBackRequested = false;
    bool AutomaticPhase = true;
    bool running_ = false;
    std::optional<TPricingAnswer> answer_;
    QEventLoop *wait_ = nullptr;
};

} // namespace twk
