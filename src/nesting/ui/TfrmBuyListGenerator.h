#pragma once
// "Build Buy List from Nested Summary": the sixteen buy-list options of the nested job
// (JobSlots 1), then the buy list written into the new job (JobSlots 2) by unit
// BuyListGenerator. The caller reads Canceled afterwards: false only when a buy list was
// written.
#include "core/Globals.h"
#include "nesting/BuyListGenerator.h"

#include <QDialog>

#include <array>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTimer;

namespace twk {

class TfrmBuyListGenerator : public QDialog {
    Q_OBJECT

public:
    // The nested job is slot 1 of jobSlots, the buy list's job slot 2.
    TfrmBuyListGenerator(std::string dataRoot, const TJobSlots &jobSlots, QWidget *parent = nullptr);

    // The open job's lines (the nested job, saved before the dialog opens).
    const TMaterialList *JobItems = nullptr;
    int JobItemCount = 0;
    // The renames, deletions and folder flushes of the buy list's commit: the session's.
    TJobFileOperations *JobFileOperations = &ProgramJobFileOperations();

    bool Canceled = true;
    bool BuyListGUIDisabled = false;

    QScrollArea *ScrollBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QGroupBox *gbStockSizes = nullptr;
    QGroupBox *gbNonNestableItems = nullptr;
    QLabel *Label2 = nullptr;
    QGroupBox *gbCamber = nullptr;
    // Element n - 1 is the box of option n (cbSupplierStocksTransferToBuyList first).
    std::array<QCheckBox *, BuyListIndicatorCount> OptionBoxes{};
    QPushButton *btnGenerateBuyList = nullptr;
    QPushButton *btnCancel = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 3> StatusPanels{}; // panel 1 reads "Status:"
    QTimer *tmrLoadSettings = nullptr;

    // Checks the box of every true option; never removes a check mark.
    void SetGUIStatusBasedOnBuyListIndicators(const TBuyListIndicators &BuyListIndicators);
    // True for every box that bears a check mark, enabled or not.
    void TransferGUIStatusToBuyListIndicators(TBuyListIndicators &BuyListIndicators) const;

    void btnGenerateBuyListClick();
    void btnCancelClick();
    void tmrLoadSettingsTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void FormShow();
    void OptionBoxClick(int option);
    void StackControls();

    bool OnShowEventPreviouslyEncountered = false;
    TBuyListIndicators LoadedIndicators_{};
    std::string dataRoot_;
    const TJobSlots &jobSlots_;
};

} // namespace twk
