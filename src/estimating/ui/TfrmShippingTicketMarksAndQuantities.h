#pragma once
// "Build Shipping Ticket": which major marks of the open job go on the truck, and how many.
// 300 ms after the form is first shown, Timer1 runs the start-up checks (the job's major
// marks, bad detail quantities, duplicates, the history, retrieving a stored ticket); then
// the user adds marks and quantities, ships the balance of the job, reorders and deletes
// lines, and ends with Done (the ticket stays in the shipping state it was handed, for the
// print dialog, AbortTicket false) or Cancel (AbortTicket set). The decisions are the ticket model's
// (estimating/ShippingTicketEntry.h); this form mirrors its lists. The four dialogs it
// opens are virtual, so tests answer them without a person.
#include "estimating/ShippingTicketEntry.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace twk {

class TfrmShippingTicketMarksAndQuantities : public QDialog {
    Q_OBJECT

public:
    // The ticket is built in shipping, which outlives the form; normalMarkScheme is the open
    // job's piece-mark scheme, customAluminumIBeamSizes the installation's switch.
    TfrmShippingTicketMarksAndQuantities(TShippingState &shipping, bool normalMarkScheme,
                                         bool customAluminumIBeamSizes, QWidget *owner = nullptr);
    ~TfrmShippingTicketMarksAndQuantities() override;

    // The ticket model: the lists the form mirrors and the totals.
    TShippingTicketEntry Entry;
    // The entry ends without a ticket.
    bool AbortTicket = false;
    // The sum of the ticket's quantities, and the pounds on the truck (the model's).
    int32_t &AssembliesShipping;
    double &TruckWeight;
    bool OnShowEventPreviouslyEncountered = false;
    // True while the start-up checks run, and what building the major-mark list found.
    bool Loading = false;
    TMajorMarkListResult MajorMarkListResult;
    // The entry's printout settings: the rounding of the mark weights, and the texts of a
    // retrieved ticket.
    TPrintoutInfo CurrentPrintoutInfo;

    QLabel *lblPleaseWait = nullptr;
    QGroupBox *grpbxPieceMarkStatus = nullptr;
    QLabel *lblPieceMarkStatusDirections = nullptr;
    QTreeWidget *ListViewMarkStatus = nullptr;
    QCheckBox *cbHideZeroQuans = nullptr;
    QLabel *lblDirectionsForHidingAndRevealingFullyShippedMarks = nullptr;
    QGroupBox *grpbxMarksAndQuantities = nullptr;
    QLabel *lblPieceMarkToShip = nullptr;
    QComboBox *cbMarks = nullptr;
    QLabel *lblQuantityToShip = nullptr;
    QLineEdit *edtQuantity = nullptr;
    QLabel *lblMaxQuanAvailToShip = nullptr;
    QPushButton *btnAddMarkAndQuantity = nullptr;
    QGroupBox *grpbxShipBalanceOfJob = nullptr;
    QLabel *lblShipBalanceOfJob = nullptr;
    QPushButton *btnShipBalanceOfJob = nullptr;
    QGroupBox *grpBoxTicketInProgress = nullptr;
    QTreeWidget *ListViewShippingTicket = nullptr;
    QPushButton *btnMoveSelectionUp = nullptr;
    QPushButton *btnMoveSelectionDown = nullptr;
    QPushButton *btnDeleteSelectedMarks = nullptr;
    QLabel *lblAssembliesBeingShipped = nullptr;
    QLabel *lblAssembliesBeingShippedValue = nullptr;
    QLabel *lblTruckWeight = nullptr;
    QLabel *lblTruckWeightValue = nullptr;
    QPushButton *btnDone = nullptr;
    QPushButton *btnCancel = nullptr;
    QTimer *Timer1 = nullptr;

    // Published methods.
    void ReadEntireJob();
    void AddMarkAndQuantityToTicket();
    void SortPieceMarkStatusControl();
    void LoadPieceMarkStatusControlWithItemsRemainingToShip();
    void LoadDropDownBoxWithMarksRemainingToShip();
    void UpdateAssemblyCountAndTruckWeightLabels();

    // Handlers. The key handlers answer true when they took the key.
    void FormCreate();
    void FormShow();
    void Timer1Timer();
    bool FormCloseQuery() const;
    bool FormKeyDown(QKeyEvent *event);
    void cbMarksExit();
    bool cbMarksKeyDown(QKeyEvent *event);
    bool cbMarksKeyPress(QKeyEvent *event);
    void edtQuantityEnter();
    void edtQuantityExit();
    void edtQuantityKeyPress();
    void btnAddMarkAndQuantityClick();
    void btnShipBalanceOfJobClick();
    void ListViewMarkStatusDblClick();
    void cbHideZeroQuansClick();
    void ListViewShippingTicketSelectItem();
    bool ListViewShippingTicketKeyDown(QKeyEvent *event);
    void btnMoveSelectionUpClick();
    void btnMoveSelectionDownClick();
    void btnDeleteSelectedMarksClick();
    void btnDoneClick();
    void btnCancelClick();

    // The entry's dialogs, shown modally.
    virtual void ChooseExistingTicketOrCreateNewOne();
    virtual void ShowMarksWithBadDetailItemQuantities();
    virtual void ShowDuplicateMajorMarks();
    // True when the user stored the date ("Update Production-Control History").
    virtual bool ExecuteShippingHistoryUpdate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    // The window's groups, built in tab order, and its signals.
    void BuildPieceMarkStatusGroup();
    void BuildMarksAndQuantitiesGroup();
    void BuildShipBalanceOfJobGroup();
    void BuildTicketInProgressGroup();
    void WireEvents();

    void RunStartUpChecks();
    // Ends the entry during the start-up checks: the wait label hidden, the message shown.
    void EndEntry(const std::string &message);
    // Closes the form when it may close.
    void CloseForm();
    void ShowStatusRows();
    void ShowDropDown();
    void ShowTicketRows(const std::vector<int> &selectedRows);
    void ApplyOutcome(const TEntryOutcome &outcome);
    void SetColumnWidths();
    std::vector<int> SelectedTicketRows() const;
    int ChosenDropDownIndex() const;
    void MoveSelection(bool up);

    TShippingState &shipping_;
    bool normalMarkScheme_;
    bool customAluminumIBeamSizes_;
    bool closing_ = false;
};

} // namespace twk
