/*
 * Runs the dialog in which the user builds a shipping ticket from piece marks and quantities. The
 * tallies, validation and row contents live in Entry; the form passes it the user's input and then
 * redraws its lists, drop-down and labels from what Entry holds. The first show starts a timer
 * whose handler reads the job, checks it, reads the shipping history and fills the lists. The
 * Loading flag blocks Done and Cancel until that is finished, and AbortTicket decides whether the
 * dialog ends as Rejected or Accepted. shipping_ carries the job and ticket state shared with the
 * other dialogs.
 */
#include "estimating/ui/TfrmShippingTicketMarksAndQuantities.h"

#include "core/Time_Mod.h"
#include "core/ui/DialogKit.h"
#include "core/ui/GUI.h"
#include "estimating/ui/TfrmChooseExistingTicketOrCreateNewOne.h"
#include "estimating/ui/TfrmShippingHistoryUpdate.h"
#include "estimating/ui/TfrmShowDuplicateMajorMarks.h"
#include "estimating/ui/TfrmShowMarksWithBadDetailItemQuantities.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/FormatSettings.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"
#include "platform/ui/ModalRunner.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace twk {

namespace {

// Builds the read-only, row-selecting list used for both the mark status and the ticket. Only the
// header of column 1 is right-aligned here, so a caller with a further numeric column aligns that
// header itself, as the weight column does.
QTreeWidget *NewReportList(QWidget *parent, const char *name, const QStringList &columns) {
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setColumnCount(columns.size());
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    return list;
}

} // namespace

// The order matters: the Build methods and the lines after them create every widget and the timer,
// the layout then takes them in, and WireEvents connects to them through their pointers.
// FormCreate comes last and resets the shared shipping state, so merely constructing the form
// already changes shipping_.
TfrmShippingTicketMarksAndQuantities::TfrmShippingTicketMarksAndQuantities(TShippingState &shipping,
                                                                           bool normalMarkScheme,
                                                                           bool customAluminumIBeamSizes,
                                                                           QWidget *owner)
    : QDialog(owner), Entry(shipping), AssembliesShipping(Entry.AssembliesShipping),
      TruckWeight(Entry.TruckWeight), shipping_(shipping), normalMarkScheme_(normalMarkScheme),
      customAluminumIBeamSizes_(customAluminumIBeamSizes) {
    setObjectName("frmShippingTicketMarksAndQuantities");
    setWindowTitle(AnsiToQString(ShippingTicketEntryCaption));
    SetBorderIcons(this, TBorderIcons::None);
    resize(560, 700);

    lblPleaseWait = NewLabel(this, "lblPleaseWait", AnsiToQString(PleaseWaitWhileJobInfoIsLoadedText));
    QFont bold = lblPleaseWait->font();
    bold.setBold(true);
    lblPleaseWait->setFont(bold);

    BuildPieceMarkStatusGroup();
    BuildMarksAndQuantitiesGroup();
    BuildShipBalanceOfJobGroup();
    BuildTicketInProgressGroup();

    btnDone = NewButton(this, "btnDone", "Done", false);
    btnDone->setToolTip("Click this button when ready to print the Shipping Ticket");
    btnCancel = NewButton(this, "btnCancel", "Cancel", false);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // The job must be loaded once per dialog, so the timer does not repeat.
    Timer1->setSingleShot(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPleaseWait);
    layout->addWidget(grpbxPieceMarkStatus, 3);
    layout->addWidget(grpbxMarksAndQuantities);
    layout->addWidget(grpbxShipBalanceOfJob);
    layout->addWidget(grpBoxTicketInProgress, 2);
    layout->addWidget(NewButtonRow(this, {btnDone, btnCancel}));

    WireEvents();
    FormCreate();
}

void TfrmShippingTicketMarksAndQuantities::BuildPieceMarkStatusGroup() {
    grpbxPieceMarkStatus = new QGroupBox("Piece Mark Status", this);
    grpbxPieceMarkStatus->setObjectName("grpbxPieceMarkStatus");
    lblPieceMarkStatusDirections =
        NewLabel(grpbxPieceMarkStatus, "lblPieceMarkStatusDirections",
                 "The job's shipping history is summarized below: how many of each major mark remain\n"
                 "to ship, and what one weighs.  Double-click a line to enter that mark in the\n"
                 "\"Piece Mark to Ship\" drop-down box.");
    ListViewMarkStatus = NewReportList(grpbxPieceMarkStatus, "ListViewMarkStatus", {"Piece Mark", "Available", "Lbs. Each"});
    ListViewMarkStatus->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    ListViewMarkStatus->setSelectionMode(QAbstractItemView::SingleSelection);
    lblDirectionsForHidingAndRevealingFullyShippedMarks =
        NewLabel(grpbxPieceMarkStatus, "lblDirectionsForHidingAndRevealingFullyShippedMarks",
                 AnsiToQString(FullyShippedMarksShownText));
    lblDirectionsForHidingAndRevealingFullyShippedMarks->setWordWrap(true);
    cbHideZeroQuans = new QCheckBox(AnsiToQString(HideFullyShippedCaption), grpbxPieceMarkStatus);
    cbHideZeroQuans->setObjectName("cbHideZeroQuans");
    auto *statusLayout = new QVBoxLayout(grpbxPieceMarkStatus);
    statusLayout->addWidget(lblPieceMarkStatusDirections);
    statusLayout->addWidget(ListViewMarkStatus, 1);
    statusLayout->addWidget(lblDirectionsForHidingAndRevealingFullyShippedMarks);
    statusLayout->addWidget(cbHideZeroQuans);
}

void TfrmShippingTicketMarksAndQuantities::BuildMarksAndQuantitiesGroup() {
    grpbxMarksAndQuantities = new QGroupBox("Specify Piece Marks and Quantities", this);
    grpbxMarksAndQuantities->setObjectName("grpbxMarksAndQuantities");
    lblPieceMarkToShip = NewLabel(grpbxMarksAndQuantities, "lblPieceMarkToShip", "Piece Mark to Ship:");
    cbMarks = new QComboBox(grpbxMarksAndQuantities);
    cbMarks->setObjectName("cbMarks");
    cbMarks->setEditable(true);
    // Entries come only from Entry.DropDown. If Enter could insert typed text, the box's indexes
    // would no longer match Entry's, and count() would stop telling whether any marks remain to
    // ship.
    cbMarks->setInsertPolicy(QComboBox::NoInsert);
    cbMarks->setMaxVisibleItems(20);
    // Typing opens the list of the marks that match.
    cbMarks->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // Typing "b1" also offers "B12". This agrees with cbMarksExit, which ignores case when it
    // looks up the typed text.
    cbMarks->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    lblQuantityToShip = NewLabel(grpbxMarksAndQuantities, "lblQuantityToShip", "Quantity to Ship:");
    edtQuantity = new QLineEdit(grpbxMarksAndQuantities);
    edtQuantity->setObjectName("edtQuantity");
    lblMaxQuanAvailToShip = NewLabel(grpbxMarksAndQuantities, "lblMaxQuanAvailToShip", "");
    // The label is visible only while the quantity box has the focus: edtQuantityEnter fills and
    // shows it, edtQuantityExit hides it again.
    lblMaxQuanAvailToShip->hide();
    btnAddMarkAndQuantity = NewButton(grpbxMarksAndQuantities, "btnAddMarkAndQuantity",
                                      AnsiToQString(AddMarkAndQuantityCaption), false);
    auto *entryLayout = new QGridLayout(grpbxMarksAndQuantities);
    entryLayout->addWidget(lblPieceMarkToShip, 0, 0);
    entryLayout->addWidget(cbMarks, 0, 1);
    entryLayout->addWidget(lblQuantityToShip, 1, 0);
    entryLayout->addWidget(edtQuantity, 1, 1);
    entryLayout->addWidget(lblMaxQuanAvailToShip, 1, 2);
    entryLayout->addWidget(btnAddMarkAndQuantity, 2, 0, 1, 3);
}

void TfrmShippingTicketMarksAndQuantities::BuildShipBalanceOfJobGroup() {
    grpbxShipBalanceOfJob = new QGroupBox(AnsiToQString(ShipBalanceOfJobCaption), this);
    grpbxShipBalanceOfJob->setObjectName("grpbxShipBalanceOfJob");
    lblShipBalanceOfJob = NewLabel(grpbxShipBalanceOfJob, "lblShipBalanceOfJob",
                                   "Adds every mark that still has items to ship, with all of its remaining items.");
    lblShipBalanceOfJob->setWordWrap(true);
    btnShipBalanceOfJob = NewButton(grpbxShipBalanceOfJob, "btnShipBalanceOfJob",
                                    AnsiToQString(ShipBalanceOfJobCaption), false);
    auto *balanceLayout = new QHBoxLayout(grpbxShipBalanceOfJob);
    balanceLayout->addWidget(lblShipBalanceOfJob, 1);
    balanceLayout->addWidget(btnShipBalanceOfJob);
}

void TfrmShippingTicketMarksAndQuantities::BuildTicketInProgressGroup() {
    grpBoxTicketInProgress = new QGroupBox("Ticket in Progress", this);
    grpBoxTicketInProgress->setObjectName("grpBoxTicketInProgress");
    ListViewShippingTicket =
        NewReportList(grpBoxTicketInProgress, "ListViewShippingTicket", {"Piece Mark", "Qty. to Ship"});
    // Several rows can be selected for deletion, but a move works on exactly one row;
    // MoveSelection sorts out the other cases.
    ListViewShippingTicket->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab skips this list, so keyboard entry runs from mark to quantity to buttons. A mouse click
    // or setFocus() from code can still give it the focus, which its Delete and Ctrl+A keys need.
    ListViewShippingTicket->setFocusPolicy(Qt::ClickFocus);
    ListViewShippingTicket->setToolTip("Multiple selections can be made with Shift-Click and Ctrl-Click");
    btnMoveSelectionUp = NewButton(grpBoxTicketInProgress, "btnMoveSelectionUp", "One Up", false);
    btnMoveSelectionDown = NewButton(grpBoxTicketInProgress, "btnMoveSelectionDown", "One Down", false);
    btnDeleteSelectedMarks =
        NewButton(grpBoxTicketInProgress, "btnDeleteSelectedMarks", "Delete Selected Mark(s)", false);
    lblAssembliesBeingShipped = NewLabel(grpBoxTicketInProgress, "lblAssembliesBeingShipped", "Assemblies Shipping:");
    lblAssembliesBeingShippedValue = NewLabel(grpBoxTicketInProgress, "lblAssembliesBeingShippedValue", "0");
    lblTruckWeight = NewLabel(grpBoxTicketInProgress, "lblTruckWeight", "Truck Lbs.:");
    lblTruckWeightValue = NewLabel(grpBoxTicketInProgress, "lblTruckWeightValue", "0.0");
    auto *moveButtons = new QHBoxLayout;
    moveButtons->addWidget(btnMoveSelectionUp);
    moveButtons->addWidget(btnMoveSelectionDown);
    moveButtons->addWidget(btnDeleteSelectedMarks);
    auto *totals = new QHBoxLayout;
    totals->addWidget(lblAssembliesBeingShipped);
    totals->addWidget(lblAssembliesBeingShippedValue);
    totals->addStretch(1);
    totals->addWidget(lblTruckWeight);
    totals->addWidget(lblTruckWeightValue);
    auto *ticketLayout = new QVBoxLayout(grpBoxTicketInProgress);
    ticketLayout->addWidget(ListViewShippingTicket, 1);
    ticketLayout->addLayout(moveButtons);
    ticketLayout->addLayout(totals);
}

void TfrmShippingTicketMarksAndQuantities::WireEvents() {
    // Each slot connected here is wrapped in Guarded, because Qt does not support exceptions
    // passing out of a handler into its event loop. A new handler needs the same wrapper.
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    connect(edtQuantity, &QLineEdit::returnPressed, this, Guarded([this] { edtQuantityKeyPress(); }));
    connect(btnAddMarkAndQuantity, &QPushButton::clicked, this, Guarded([this] { btnAddMarkAndQuantityClick(); }));
    connect(btnShipBalanceOfJob, &QPushButton::clicked, this, Guarded([this] { btnShipBalanceOfJobClick(); }));
    connect(ListViewMarkStatus, &QTreeWidget::itemDoubleClicked, this,
            Guarded([this] { ListViewMarkStatusDblClick(); }));
    // clicked reports the user's action, not a change of state made with setChecked(), so code
    // that sets the box must refresh the rows itself.
    connect(cbHideZeroQuans, &QCheckBox::clicked, this, Guarded([this] { cbHideZeroQuansClick(); }));
    connect(ListViewShippingTicket, &QTreeWidget::itemSelectionChanged, this,
            Guarded([this] { ListViewShippingTicketSelectItem(); }));
    connect(btnMoveSelectionUp, &QPushButton::clicked, this, Guarded([this] { btnMoveSelectionUpClick(); }));
    connect(btnMoveSelectionDown, &QPushButton::clicked, this, Guarded([this] { btnMoveSelectionDownClick(); }));
    connect(btnDeleteSelectedMarks, &QPushButton::clicked, this,
            Guarded([this] { btnDeleteSelectedMarksClick(); }));
    connect(btnDone, &QPushButton::clicked, this, Guarded([this] { btnDoneClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));
    // These controls send their events through eventFilter first. An editable QComboBox is the
    // focus proxy of its own line edit, so a filter on cbMarks sees the keys and focus changes of
    // the typed text too. A control left out of this list loses the form-wide key handling as
    // well.
    for (QWidget *control : std::initializer_list<QWidget *>{cbMarks, edtQuantity, ListViewMarkStatus,
                                                              ListViewShippingTicket, btnAddMarkAndQuantity,
                                                              btnShipBalanceOfJob, btnDone, btnCancel})
        control->installEventFilter(this);
}

TfrmShippingTicketMarksAndQuantities::~TfrmShippingTicketMarksAndQuantities() = default;

// Puts the shared ticket settings and the form's flags in their starting state: today's date, the
// date shown on the ticket, and no history update pending. btnDoneClick changes the last two when
// the ticket is stored in the history.
void TfrmShippingTicketMarksAndQuantities::FormCreate() {
    GetTodayDateRecord(shipping_.shipment_date);
    shipping_.show_ticket_date = true;
    shipping_.history_update_pending = false;
    Loading = false;
    AbortTicket = false;
    OnShowEventPreviouslyEncountered = false;
    // Uses nearly the full screen height: on a screen 1080 pixels high the form becomes 1005 high.
    // Without a screen, or with one lower than 480, the size set in the constructor stays.
    if (const QScreen *screen = this->screen(); screen && screen->geometry().height() >= 480)
        resize(width(), screen->geometry().height() - 75);
}

void TfrmShippingTicketMarksAndQuantities::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TfrmShippingTicketMarksAndQuantities::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    SetColumnWidths();
}

// Divides the columns in proportion to the current list widths. For a status list 300 wide the
// requested widths are 139, 70 and 71, together 280, which is 20 less than the list. A ticket list
// 300 wide gets 175 and 103.
void TfrmShippingTicketMarksAndQuantities::SetColumnWidths() {
    const int status = ListViewMarkStatus->width();
    ListViewMarkStatus->setColumnWidth(0, status / 3 + 39);
    ListViewMarkStatus->setColumnWidth(1, status / 3 - 30);
    ListViewMarkStatus->setColumnWidth(2, status / 3 - 29);
    const int ticket = ListViewShippingTicket->width();
    ListViewShippingTicket->setColumnWidth(0, 2 * ticket / 3 - 25);
    ListViewShippingTicket->setColumnWidth(1, ticket / 3 + 3);
}

// Qt sends a show event each time the dialog becomes visible, for example after being hidden, so
// the flag keeps the load from starting again.
void TfrmShippingTicketMarksAndQuantities::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    SetColumnWidths();
    // The load is long and runs on the GUI thread. Starting it from a timer rather than from the
    // show event lets the window, with its "please wait" label, be painted first.
    Timer1->start(300);
}

// ---- Start-up ------------------------------------------------------------------------------

void TfrmShippingTicketMarksAndQuantities::Timer1Timer() {
    Timer1->stop();
    if (Loading)
        return;
    // Stays set for the whole load. Message boxes and dialogs opened by the checks run their own
    // event loops, so events can reach this form in the meantime; Cancel, Escape and Done return
    // at once while the flag is set.
    Loading = true;
    btnDone->hide();
    btnCancel->hide();
    DisableFormWhileBusy(this, nullptr, crHourGlass);
    AbortTicket = false;
    // The exception is caught here, not left to the slot's wrapper, so that the code below still
    // runs: it enables the form again, clears Loading and closes the dialog. Otherwise the form
    // would stay disabled with its buttons hidden.
    try {
        RunStartUpChecks();
    } catch (...) {
        // A damaged job file or any other failure ends the entry with its text.
        lblPleaseWait->hide();
        ShowCurrentException();
        AbortTicket = true;
    }
    EnableFormAfterBusy(this, crDefault, cbMarks);
    // This has to follow EnableFormAfterBusy, which ends the busy state of the whole form. No
    // ticket row is selected yet, so the buttons that act on a selection start disabled.
    btnDeleteSelectedMarks->setEnabled(false);
    btnMoveSelectionUp->setEnabled(false);
    btnMoveSelectionDown->setEnabled(false);
    btnShipBalanceOfJob->setEnabled(cbMarks->count() > 0);
    Loading = false;
    // The checks only set AbortTicket; this is the place where a failed start-up closes the
    // dialog, and the result is then Rejected.
    if (AbortTicket) {
        CloseForm();
        return;
    }
    btnDone->show();
    btnCancel->show();
    // Also sets the state of Done, which stays disabled as long as the ticket has no assemblies.
    UpdateAssemblyCountAndTruckWeightLabels();
    cbMarks->setFocus();
    // Both conditions are needed. A retrieved ticket may hold the last items of the job, which
    // leaves no mark to choose but still gives a ticket to work on, so the form stays open. Only
    // when there is nothing to choose and nothing on the ticket does the entry end.
    if (cbMarks->count() == 0 && ListViewShippingTicket->topLevelItemCount() == 0) {
        ShowInformationBox(FullyShippedJobMessage(shipping_.num_shipment_dates > 0));
        AbortTicket = true;
        CloseForm();
    }
}

// Marks the entry as failed but does not close the form; Timer1Timer does that once
// RunStartUpChecks has returned. Callers therefore return right after it. They pass an empty
// message when a dialog of their own explains the reason.
void TfrmShippingTicketMarksAndQuantities::EndEntry(const std::string &message) {
    lblPleaseWait->hide();
    if (!message.empty())
        ShowErrorBox(message);
    AbortTicket = true;
}

// Each step relies on the ones before it: the mark list is read and checked before the history is
// read, and the history must be known before an old ticket can be offered. A failed check calls
// EndEntry and returns, so the lists are filled only when every check has passed.
void TfrmShippingTicketMarksAndQuantities::RunStartUpChecks() {
    ReadEntireJob();
    if (const std::string refusal = MajorMarkListRefusal(MajorMarkListResult); !refusal.empty()) {
        EndEntry(refusal);
        return;
    }
    if (MajorMarkListResult.BadDetailItemQuantity) {
        EndEntry({});
        ShowMarksWithBadDetailItemQuantities();
        return;
    }
    if (!DuplicatedMajorMarks(shipping_).empty()) {
        EndEntry({});
        ShowDuplicateMajorMarks();
        return;
    }
    if (!ReadTicketEntryHistory(shipping_, CurrentPrompt())) {
        EndEntry(HistoryReadFailedMessage);
        return;
    }
    // Cleared before the choice, because a job without shipments skips the dialog and must then
    // count as a new ticket. The dialog gives its answer through shipping_, and the flag is read
    // again below.
    shipping_.retrieving_existing_ticket = false;
    shipping_.ticket_num_to_retrieve = 0;
    if (shipping_.num_shipment_dates > 0)
        ChooseExistingTicketOrCreateNewOne();
    // Runs for both kinds of ticket, so a retrieved ticket is loaded into an entry that has
    // already been started afresh.
    Entry.StartNewTicket();
    if (shipping_.retrieving_existing_ticket) {
        std::vector<std::string> notes;
        // Caught here to show the history message in place of the exception's own text, which the
        // handler in Timer1Timer would display. Notes collected before the failure are dropped.
        try {
            Entry.RetrieveTicket(notes, CurrentPrompt());
        } catch (const std::exception &) {
            EndEntry(HistoryReadFailedMessage);
            return;
        }
        for (const std::string &note : notes)
            ShowErrorBox(note);
    }
    // The ticket rows come from Entry, which is complete only at this point. The empty list means
    // that no row is selected.
    ShowTicketRows({});
    LoadPieceMarkStatusControlWithItemsRemainingToShip();
    LoadDropDownBoxWithMarksRemainingToShip();
    lblPleaseWait->hide();
}

void TfrmShippingTicketMarksAndQuantities::ReadEntireJob() {
    // The twk:: qualifier is required: inside the class the plain name finds this member function,
    // which takes no arguments, and hides the free function.
    MajorMarkListResult =
        twk::ReadEntireJob(shipping_, CurrentPrintoutInfo.DecimalPlaces, CurrentPrintoutInfo.ForceRoundUp,
                           normalMarkScheme_, customAluminumIBeamSizes_, CurrentPrompt());
}

// ---- The lists -------------------------------------------------------------------------------

void TfrmShippingTicketMarksAndQuantities::ShowStatusRows() {
    // Painting is off while the list is emptied and refilled, so that a job with many marks does
    // not flicker or repaint in between.
    ListViewMarkStatus->setUpdatesEnabled(false);
    ListViewMarkStatus->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(static_cast<int>(Entry.StatusRows.size()));
    for (const TMarkStatusRow &row : Entry.StatusRows) {
        auto *item = new QTreeWidgetItem(
            {AnsiToQString(row.Mark), QString::number(row.Available), AnsiToQString(row.LbsEach)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // Numbers on the right of both columns: the width of the weight column between them.
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    ListViewMarkStatus->addTopLevelItems(items);
    ListViewMarkStatus->setUpdatesEnabled(true);
}

void TfrmShippingTicketMarksAndQuantities::ShowDropDown() {
    // Clearing the box would lose the user's entry, so the text and the choice are saved first.
    // The choice is kept as text, not as an index, because indexes shift when marks drop out: if
    // the mark at 2 goes, the one at 5 is found again at 4.
    const QString typed = cbMarks->currentText();
    const int chosen = ChosenDropDownIndex();
    const QString chosenText = chosen >= 0 ? cbMarks->itemText(chosen) : QString();
    // Clearing and refilling change the current index several times; listeners to the box must not
    // take that for a choice by the user.
    cbMarks->blockSignals(true);
    cbMarks->clear();
    QStringList marks;
    for (const std::string &mark : Entry.DropDown)
        marks.append(AnsiToQString(mark));
    cbMarks->addItems(marks);
    // Set explicitly even when nothing was chosen, since adding entries to an empty combo box can
    // select the first one.
    cbMarks->setCurrentIndex(chosen >= 0 ? cbMarks->findText(chosenText, Qt::MatchExactly) : -1);
    // Selecting index -1 empties the edit field, so the typed text is put back. This also covers a
    // chosen mark that is no longer in the list.
    if (cbMarks->currentIndex() < 0)
        cbMarks->setEditText(typed);
    cbMarks->blockSignals(false);
    btnShipBalanceOfJob->setEnabled(cbMarks->count() > 0);
}

// Redraws the ticket from Entry.TicketRows in the same order, so list positions can serve as row
// numbers for deleting and moving. Rebuilding discards the old selection; callers name the rows to
// select afterwards, and a number outside the list is skipped.
void TfrmShippingTicketMarksAndQuantities::ShowTicketRows(const std::vector<int> &selectedRows) {
    ListViewShippingTicket->setUpdatesEnabled(false);
    // Otherwise the selection handler would run for each row selected below. It is called once at
    // the end instead, which is needed because the blocked signals never reached it.
    ListViewShippingTicket->blockSignals(true);
    ListViewShippingTicket->clear();
    QList<QTreeWidgetItem *> items;
    for (const TTicketRow &row : Entry.TicketRows) {
        auto *item = new QTreeWidgetItem({AnsiToQString(row.Mark), AnsiToQString(row.Quantity)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // Numbers on the right of both columns: the width of the weight column between them.
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    ListViewShippingTicket->addTopLevelItems(items);
    for (int row : selectedRows)
        if (QTreeWidgetItem *item = ListViewShippingTicket->topLevelItem(row)) {
            item->setSelected(true);
            // Moves the keyboard position to the row. NoUpdate keeps this from replacing the
            // selection built up so far.
            ListViewShippingTicket->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        }
    ListViewShippingTicket->blockSignals(false);
    ListViewShippingTicket->setUpdatesEnabled(true);
    ListViewShippingTicketSelectItem();
}

void TfrmShippingTicketMarksAndQuantities::LoadPieceMarkStatusControlWithItemsRemainingToShip() {
    ListViewMarkStatus->setEnabled(false);
    // Entry must know the filter before it loads the rows, so the check box is read first.
    Entry.HideFullyShipped = cbHideZeroQuans->isChecked();
    Entry.LoadStatusRows();
    ShowStatusRows();
    ListViewMarkStatus->setEnabled(true);
}

void TfrmShippingTicketMarksAndQuantities::SortPieceMarkStatusControl() {
    Entry.SortStatusRows();
    ShowStatusRows();
}

void TfrmShippingTicketMarksAndQuantities::LoadDropDownBoxWithMarksRemainingToShip() {
    Entry.LoadDropDown();
    ShowDropDown();
}

// Needs to be called after each change to the ticket. Besides the totals it controls Done, so a
// ticket without assemblies cannot be finished.
void TfrmShippingTicketMarksAndQuantities::UpdateAssemblyCountAndTruckWeightLabels() {
    lblAssembliesBeingShippedValue->setText(QString::number(AssembliesShipping));
    lblTruckWeightValue->setText(AnsiToQString(Entry.TruckWeightText()));
    btnDone->setEnabled(AssembliesShipping > 0);
}

std::vector<int> TfrmShippingTicketMarksAndQuantities::SelectedTicketRows() const {
    std::vector<int> rows;
    for (QTreeWidgetItem *item : ListViewShippingTicket->selectedItems())
        rows.push_back(ListViewShippingTicket->indexOfTopLevelItem(item));
    // selectedItems() promises no row order. With rows 4 and 1 selected in that sequence, callers
    // still get 1, 4.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TfrmShippingTicketMarksAndQuantities::ChosenDropDownIndex() const {
    // The entry counts as chosen only while the box still shows its text.
    const int index = cbMarks->currentIndex();
    // After "B12" has been chosen and edited to "B1", currentIndex() can still point to "B12". The
    // texts differ, so the result is -1 and the old mark is not used by mistake. The comparison
    // respects case, which is why cbMarksExit first replaces typed text with the entry's own
    // spelling.
    return index >= 0 && cbMarks->itemText(index) == cbMarks->currentText() ? index : -1;
}

// ---- Choosing and adding ------------------------------------------------------------------

void TfrmShippingTicketMarksAndQuantities::cbMarksExit() {
    const QString typed = cbMarks->currentText();
    // MatchFixedString ignores case unless told otherwise, so typed "b12" selects the entry "B12",
    // and ChosenDropDownIndex then accepts it.
    const int index = cbMarks->findText(typed, Qt::MatchFixedString);
    // With -1 this empties the edit field, so the unmatched text is restored below and the user
    // can correct it.
    cbMarks->setCurrentIndex(index);
    if (index < 0)
        cbMarks->setEditText(typed);
}

// Enter completes the mark and moves on to the quantity; Tab completes it but leaves the move to
// Qt. Returning true consumes the key, so Enter in this box does not also reach the dialog, where
// it could press a button.
bool TfrmShippingTicketMarksAndQuantities::cbMarksKeyDown(QKeyEvent *event) {
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
        return false;
    // Completes the typed text to the entry the list shows selected.
    const QModelIndex current = cbMarks->completer()->popup()->isVisible()
                                    ? cbMarks->completer()->popup()->currentIndex()
                                    : QModelIndex();
    // With "b1" typed and "B12" highlighted in the open popup, the text becomes "B12". If the
    // popup is closed or has no current line, the typed text stays as it is.
    if (current.isValid())
        cbMarks->setEditText(current.data().toString());
    cbMarks->completer()->popup()->hide();
    if (cbMarks->lineEdit())
        cbMarks->lineEdit()->deselect();
    if (key == Qt::Key_Tab)
        return false; // moves on as a dialog key
    // Called directly so that the mark is settled before edtQuantityEnter asks for its limit. The
    // focus change may run both handlers again through eventFilter, which does no harm because
    // they reach the same result.
    cbMarksExit();
    edtQuantity->setFocus();
    edtQuantityEnter();
    return true;
}

bool TfrmShippingTicketMarksAndQuantities::cbMarksKeyPress(QKeyEvent *event) {
    // Enter never becomes a character of the mark.
    return event->text() == "\r" || event->text() == "\n";
}

void TfrmShippingTicketMarksAndQuantities::edtQuantityEnter() {
    // If the text matches no entry, the index is -1 and Entry gets the typed text along with it to
    // choose the label.
    lblMaxQuanAvailToShip->setText(AnsiToQString(
        Entry.QuantityLimitLabel(ChosenDropDownIndex(), QStringToAnsi(cbMarks->currentText()))));
    lblMaxQuanAvailToShip->show();
}

void TfrmShippingTicketMarksAndQuantities::edtQuantityExit() {
    lblMaxQuanAvailToShip->hide();
}

void TfrmShippingTicketMarksAndQuantities::edtQuantityKeyPress() {
    AddMarkAndQuantityToTicket();
}

void TfrmShippingTicketMarksAndQuantities::btnAddMarkAndQuantityClick() {
    AddMarkAndQuantityToTicket();
}

// Entry checks the input and makes the change; the outcome tells the form what to show. The lists
// and totals are redrawn only when something was added, while ApplyOutcome runs either way to show
// a message and place the focus.
void TfrmShippingTicketMarksAndQuantities::AddMarkAndQuantityToTicket() {
    const TEntryOutcome outcome = Entry.AddMarkAndQuantity(
        ChosenDropDownIndex(), QStringToAnsi(cbMarks->currentText()), QStringToAnsi(edtQuantity->text()));
    if (outcome.Added) {
        ShowTicketRows({});
        // On an empty list the index is -1, for which topLevelItem() returns null.
        if (auto *last = ListViewShippingTicket->topLevelItem(ListViewShippingTicket->topLevelItemCount() - 1))
            ListViewShippingTicket->scrollToItem(last);
        ShowStatusRows();
        UpdateAssemblyCountAndTruckWeightLabels();
    }
    ApplyOutcome(outcome);
}

// The order counts: the message box comes first because it takes the focus, the fields are cleared
// before ShowDropDown because that method preserves whatever text it finds, and the focus is set
// last.
void TfrmShippingTicketMarksAndQuantities::ApplyOutcome(const TEntryOutcome &outcome) {
    if (!outcome.Message.empty())
        ShowErrorBox(outcome.Message);
    if (outcome.ClearFields) {
        cbMarks->setCurrentIndex(-1);
        cbMarks->clearEditText();
        edtQuantity->clear();
    }
    ShowDropDown();
    switch (outcome.Focus) {
    case TEntryFocus::Marks:
        cbMarks->setFocus();
        break;
    case TEntryFocus::QuantitySelected:
        edtQuantity->setFocus();
        edtQuantity->selectAll();
        break;
    case TEntryFocus::Done:
        btnDone->setFocus();
        break;
    case TEntryFocus::TicketList:
        ListViewShippingTicket->setFocus();
        break;
    case TEntryFocus::Unchanged:
        break;
    }
}

void TfrmShippingTicketMarksAndQuantities::ListViewMarkStatusDblClick() {
    const QList<QTreeWidgetItem *> selected = ListViewMarkStatus->selectedItems();
    if (selected.size() != 1)
        return;
    const int row = ListViewMarkStatus->indexOfTopLevelItem(selected.front());
    if (const std::string refusal = Entry.StatusRowPickRefusal(row); !refusal.empty()) {
        ShowErrorBox(refusal);
        return;
    }
    // Setting the text alone does not select the entry. cbMarks need not have had the focus, so no
    // focus-out event can be relied on to do it, and cbMarksExit is called directly.
    cbMarks->setEditText(selected.front()->text(0));
    cbMarksExit();
    edtQuantity->setFocus();
    edtQuantityEnter();
    ListViewMarkStatus->clearSelection();
}

void TfrmShippingTicketMarksAndQuantities::cbHideZeroQuansClick() {
    const bool hide = cbHideZeroQuans->isChecked();
    lblDirectionsForHidingAndRevealingFullyShippedMarks->setText(
        AnsiToQString(hide ? FullyShippedMarksHiddenText : FullyShippedMarksShownText));
    Entry.SetHideFullyShipped(hide);
    ShowStatusRows();
}

// ---- Ship balance, delete, move ------------------------------------------------------------

void TfrmShippingTicketMarksAndQuantities::btnShipBalanceOfJobClick() {
    // Planning is separate from doing: the plan holds a refusal or a question, and the ticket is
    // changed only by ShipBalance after both have been dealt with. Answering No leaves everything
    // as it was.
    const TShipBalancePlan plan = Entry.PlanShipBalance(QStringToAnsi(btnShipBalanceOfJob->text()));
    if (!plan.Refusal.empty()) {
        ShowErrorBox(plan.Refusal);
        return;
    }
    if (plan.Ask && !AskYesNo(plan.Question))
        return;
    Entry.ShipBalance(plan);
    ShowTicketRows({});
    ShowStatusRows();
    ShowDropDown();
    UpdateAssemblyCountAndTruckWeightLabels();
    // Must come after ShowDropDown, which sets this button according to the number of entries in
    // the box.
    btnShipBalanceOfJob->setEnabled(false);
    // Qt ignores setFocus() on a disabled widget, so the update that may enable Done has to run
    // first.
    btnDone->setFocus();
}

// Serves both the button and the Delete key. The row numbers are valid only until the ticket is
// redrawn, so Entry gets them before ShowTicketRows runs.
void TfrmShippingTicketMarksAndQuantities::btnDeleteSelectedMarksClick() {
    const std::vector<int> rows = SelectedTicketRows();
    if (rows.empty())
        return;
    if (!AskYesNo(rows.size() == 1 ? DeleteOneLineQuestion : DeleteLinesQuestion))
        return;
    Entry.DeleteTicketRows(rows);
    ShowTicketRows({});
    ShowStatusRows();
    ShowDropDown();
    UpdateAssemblyCountAndTruckWeightLabels();
    btnShipBalanceOfJob->setEnabled(true);
    cbMarks->setFocus();
}

void TfrmShippingTicketMarksAndQuantities::MoveSelection(bool up) {
    const std::vector<int> rows = SelectedTicketRows();
    // With no row or several rows selected there is no single row to move, so -1 stands in for it.
    // Three selected rows, for example, reach MoveRefusal as a count of 3 and row -1.
    const int row = rows.size() == 1 ? rows.front() : -1;
    if (const std::string refusal = Entry.MoveRefusal(up, static_cast<int>(rows.size()), row); !refusal.empty()) {
        ShowErrorBox(refusal);
        return;
    }
    // Guards MoveTicketRow against -1, should MoveRefusal return no text for such a selection.
    if (row < 0)
        return;
    // MoveTicketRow returns the row to select after the redraw, so the selection is kept and the
    // button can be pressed again.
    ShowTicketRows({Entry.MoveTicketRow(row, up)});
    ListViewShippingTicket->setFocus();
}

void TfrmShippingTicketMarksAndQuantities::btnMoveSelectionUpClick() {
    MoveSelection(true);
}

void TfrmShippingTicketMarksAndQuantities::btnMoveSelectionDownClick() {
    MoveSelection(false);
}

void TfrmShippingTicketMarksAndQuantities::ListViewShippingTicketSelectItem() {
    const bool any = !ListViewShippingTicket->selectedItems().isEmpty();
    btnDeleteSelectedMarks->setEnabled(any);
    btnMoveSelectionUp->setEnabled(any);
    btnMoveSelectionDown->setEnabled(any);
}

bool TfrmShippingTicketMarksAndQuantities::ListViewShippingTicketKeyDown(QKeyEvent *event) {
    // With nothing selected the key is not consumed and takes its normal course.
    if (event->key() == Qt::Key_Delete && !ListViewShippingTicket->selectedItems().isEmpty()) {
        btnDeleteSelectedMarksClick();
        return true;
    }
    if (event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
        ListViewShippingTicket->selectAll();
        // Puts the keyboard position on the last row without disturbing the full selection; on an
        // empty list there is no such item.
        if (auto *last = ListViewShippingTicket->topLevelItem(ListViewShippingTicket->topLevelItemCount() - 1))
            ListViewShippingTicket->setCurrentItem(last, 0, QItemSelectionModel::NoUpdate);
        return true;
    }
    return false;
}

// ---- Keys, closing -----------------------------------------------------------------------

bool TfrmShippingTicketMarksAndQuantities::FormKeyDown(QKeyEvent *event) {
    const int key = event->key();
    // Takes Ctrl+Home and Ctrl+End away from all watched controls. Plain Home and End pass, as
    // does Ctrl+Shift+End. The mask ignores other modifier bits, such as the one Qt sets for
    // keypad keys.
    return (key == Qt::Key_Home || key == Qt::Key_End) &&
           (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == Qt::ControlModifier;
}

// The form-wide keys are tested before those of the single control. A key counts as handled only
// when its handler says so, while focus events are always passed on, because the widgets need them
// for their own cursor and popup handling.
bool TfrmShippingTicketMarksAndQuantities::eventFilter(QObject *watched, QEvent *event) {
    bool handled = false;
    RunGuarded([&] {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (FormKeyDown(key))
                handled = true;
            else if (watched == cbMarks)
                handled = cbMarksKeyDown(key) || cbMarksKeyPress(key);
            else if (watched == ListViewShippingTicket)
                handled = ListViewShippingTicketKeyDown(key);
        } else if (event->type() == QEvent::FocusOut && watched == cbMarks) {
            cbMarksExit();
        } else if (event->type() == QEvent::FocusIn && watched == edtQuantity) {
            edtQuantityEnter();
        } else if (event->type() == QEvent::FocusOut && watched == edtQuantity) {
            edtQuantityExit();
        }
    });
    return handled || QDialog::eventFilter(watched, event);
}

// Closing is barred during the load unless the entry has been aborted.
bool TfrmShippingTicketMarksAndQuantities::FormCloseQuery() const {
    return !Loading || AbortTicket;
}

// Callers set AbortTicket before calling, since it both passes the check and selects the dialog
// result. closing_ is true only while done() runs, which lets closeEvent tell this close from one
// requested from outside.
void TfrmShippingTicketMarksAndQuantities::CloseForm() {
    if (!FormCloseQuery())
        return;
    closing_ = true;
    done(AbortTicket ? QDialog::Rejected : QDialog::Accepted);
    closing_ = false;
}

void TfrmShippingTicketMarksAndQuantities::closeEvent(QCloseEvent *event) {
    // No close box: the form closes through Done and Cancel only.
    if (!closing_)
        event->ignore();
}

// The base method is not called, since it would close the dialog without the Cancel question and
// the Loading check.
void TfrmShippingTicketMarksAndQuantities::reject() {
    // Escape is Cancel.
    RunGuarded([this] { btnCancelClick(); });
}

void TfrmShippingTicketMarksAndQuantities::btnCancelClick() {
    if (Loading)
        return;
    // Set on trial and taken back if the user answers No. An empty ticket has nothing to lose and
    // is cancelled without a question; a flag left set after No would make a later close end as
    // Rejected.
    AbortTicket = true;
    if (shipping_.num_marks_to_print > 0 && !AskYesNo(CancelTicketQuestion))
        AbortTicket = false;
    if (AbortTicket)
        CloseForm();
}

void TfrmShippingTicketMarksAndQuantities::btnDoneClick() {
    if (Loading)
        return;
    // Read once, before any of the calls below that receive shipping_, so the question and the
    // date notice refer to the same kind of ticket.
    const bool retrieving = shipping_.retrieving_existing_ticket;
    if (retrieving)
        StoreRetrievedTicketSettings(shipping_, CurrentPrintoutInfo, CurrentPrompt());
    const PromptAnswer answer = AskYesNoCancel(StoreTicketInHistoryQuestion(retrieving));
    if (answer == PromptAnswer::Yes) {
        // If the history dialog ends with anything but Yes, the form stays open with its ticket.
        // The two flags below are set only after it has succeeded, so no update is marked as
        // pending for a ticket that was not confirmed.
        if (!ExecuteShippingHistoryUpdate())
            return;
        shipping_.show_ticket_date = false;
        shipping_.history_update_pending = true;
    } else {
        TDateRecord today;
        GetTodayDateRecord(today);
        // A new ticket started with today's date, but a retrieved one can carry an earlier date,
        // which the user is told about before the form closes.
        if (retrieving && !(shipping_.shipment_date == today))
            ShowInformationBox(
                RetrievedTicketDateNotice(ShortDateText(shipping_.shipment_date, GetFormatSettings())));
    }
    AbortTicket = false;
    CloseForm();
}

// ---- The dialogs ---------------------------------------------------------------------------

void TfrmShippingTicketMarksAndQuantities::ChooseExistingTicketOrCreateNewOne() {
    TfrmChooseExistingTicketOrCreateNewOne dialog(shipping_);
    ShowModal(dialog);
}

void TfrmShippingTicketMarksAndQuantities::ShowMarksWithBadDetailItemQuantities() {
    TfrmShowMarksWithBadDetailItemQuantities dialog(shipping_);
    ShowModal(dialog);
}

void TfrmShippingTicketMarksAndQuantities::ShowDuplicateMajorMarks() {
    TfrmShowDuplicateMajorMarks dialog(shipping_);
    ShowModal(dialog);
}

bool TfrmShippingTicketMarksAndQuantities::ExecuteShippingHistoryUpdate() {
    TfrmShippingHistoryUpdate dialog(shipping_);
    return ShowModal(dialog) == TfrmShippingHistoryUpdate::mrYes;
}

} // namespace twk
