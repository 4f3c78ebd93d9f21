#pragma once
// "Apply Prices to Job Items": starts the pricing walk of the open job on a worker, shows
// each item that waits for the user and hands the answer back; the dialog's own event loop
// runs meanwhile. Set the dialog state before showing; read Canceled, JobWasChanged and
// PriceListWasChanged after.
#include "core/ui/GUI.h"
#include "estimating/PricingRun.h"

#include <QDialog>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace twk {

class TfrmPriceJobItems : public QDialog {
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
    // Looks at the walk now and then while it runs.
    QTimer *runWatch = nullptr;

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

    // What the walk shows: a type being priced, or an item waiting for the user.
    void ShowWaiting(const std::string &text);
    void AskPrice(const TPricingRequest &request);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void WatchRun();
    void EndRun();
    // Hands the answer to the walk and leaves the item.
    void Answer(const TPricingAnswer &answer);

    bool OnShowEventPreviouslyEncountered = false;
    bool AcceptRequested = false;
    bool GoBackRequested = false;
    bool AutomaticPhase = true;
    bool running_ = false;
    bool asking_ = false;
    std::optional<THourglassGuard> hourglass_;
    std::unique_ptr<TPricingRun> run_;
};

} // namespace twk
