/*
 * Lets the user confirm, change or step back through item prices while a TPricingRun does the
 * pricing. The first show starts a 300 ms timer whose handler builds and starts the run; a 20 ms
 * watch timer then collects what the run has to show and displays a progress text or asks for a
 * price. Each reply goes back through Answer, the one place that leaves an asked item. When the
 * run has ended, its outcome is copied into the public result flags and the dialog closes itself.
 * running_, asking_ and AutomaticPhase decide which clicks and close requests count.
 */
#include "estimating/ui/TfrmPriceJobItems.h"

#include "core/ui/DialogKit.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace twk {

TfrmPriceJobItems::TfrmPriceJobItems(QWidget *owner) : QDialog(owner) {
    setObjectName("frmPriceJobItems");
    setWindowTitle("Apply Prices to Job Items");
    SetBorderIcons(this, TBorderIcons::None);
    resize(614, 507);

    lblInstructions = new QLabel(this);
    lblInstructions->setObjectName("lblInstructions");
    lblInstructions->setWordWrap(true);
    lblInstructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont large = lblInstructions->font();
    large.setPointSize(large.pointSize() + 2);
    lblInstructions->setFont(large);
    Label1 = new QLabel("Current Price:", this);
    Label1->setObjectName("Label1");
    edtPrice = new QLineEdit(this);
    edtPrice->setObjectName("edtPrice");
    lblPriceUnit = new QLabel(this);
    lblPriceUnit->setObjectName("lblPriceUnit");
    btbtnAcceptPriceMoveToNextItem =
        NewButton(this, "btbtnAcceptPriceMoveToNextItem", "Accept Price / Move to Next Item");
    btbtnAcceptPriceMoveToNextItem->setDefault(true);
    btbtnGoBackToPreviousItemOfThisMaterialType = NewButton(
        this, "btbtnGoBackToPreviousItemOfThisMaterialType", "Go Back to Previous Item", false);
    btbtnCancel = NewButton(this, "btbtnCancel", "Cancel Rest of Pricing Operation", false);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    runWatch = new QTimer(this);
    runWatch->setInterval(20);

    auto *priceRow = new QHBoxLayout;
    priceRow->addWidget(Label1);
    priceRow->addWidget(edtPrice);
    priceRow->addWidget(lblPriceUnit, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblInstructions, 1);
    layout->addLayout(priceRow);
    layout->addWidget(NewButtonRow(
        this, {btbtnAcceptPriceMoveToNextItem, btbtnGoBackToPreviousItemOfThisMaterialType, btbtnCancel}));

    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    connect(runWatch, &QTimer::timeout, this, Guarded([this] { WatchRun(); }));
    connect(edtPrice, &QLineEdit::returnPressed, this, Guarded([this] { edtPriceKeyPress(); }));
    connect(btbtnAcceptPriceMoveToNextItem, &QPushButton::clicked, this,
            Guarded([this] { btbtnAcceptPriceMoveToNextItemClick(); }));
    connect(btbtnGoBackToPreviousItemOfThisMaterialType, &QPushButton::clicked, this,
            Guarded([this] { btbtnGoBackToPreviousItemOfThisMaterialTypeClick(); }));
    connect(btbtnCancel, &QPushButton::clicked, this, Guarded([this] { btbtnCancelClick(); }));
    FormCreate();
}

TfrmPriceJobItems::~TfrmPriceJobItems() = default;

// Runs last in the constructor because it touches the buttons and the price field. Canceled is
// cleared here and not when pricing starts, so a cancel during the 300 ms before the start is
// kept.
void TfrmPriceJobItems::FormCreate() {
    Canceled = false;
    JobWasChanged = false;
    PriceListWasChanged = false;
    AcceptRequested = false;
    GoBackRequested = false;
    AutomaticPhase = true;
    // Nothing waits for the user until the walk asks.
    btbtnAcceptPriceMoveToNextItem->setEnabled(false);
    btbtnGoBackToPreviousItemOfThisMaterialType->setEnabled(false);
    edtPrice->installEventFilter(this);
}

// FocusIn arrives before the mouse press that caused it is handled, and that press would clear a
// selection made at once. The zero-delay timer selects after the press.
bool TfrmPriceJobItems::eventFilter(QObject *watched, QEvent *event) {
    // The price is typed over, never appended to.
    if (watched == edtPrice && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, edtPrice, [this] { edtPrice->selectAll(); });
    return QDialog::eventFilter(watched, event);
}

void TfrmPriceJobItems::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

// A dialog hidden and shown again gets another show event; the flag keeps that from starting a
// second run.
void TfrmPriceJobItems::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    Timer1->start(300);
}

void TfrmPriceJobItems::Timer1Timer() {
    Timer1->stop();
    // Cancel too stays disabled until AskPrice enables it for the first item. Escape still cancels
    // meanwhile, since reject looks at running_ and not at the button.
    btbtnAcceptPriceMoveToNextItem->setEnabled(false);
    btbtnGoBackToPreviousItemOfThisMaterialType->setEnabled(false);
    btbtnCancel->setEnabled(false);
    btbtnCancel->setFocus();
    ApplyPrices();
}

void TfrmPriceJobItems::ApplyPrices() {
    running_ = true;
    TPricingSettings settings;
    settings.PriceConfirmationMode = PriceConfirmationMode;
    settings.UpdateExistingMasterPriceListPrices = UpdateExistingMasterPriceListPrices;
    settings.MiscTextInDescriptionColumn = MiscTextInDescriptionColumn;
    hourglass_.emplace();
    run_ = std::make_unique<TPricingRun>(
        Job, AppyingPricesFromMasterPriceList ? MasterPriceList : std::nullopt, settings, CurrentPrompt());
    // A cancel made before run_ existed could only set Canceled; it is passed on before Start so
    // that the walk begins already cancelled.
    if (Canceled)
        run_->Cancel();
    run_->Start();
    runWatch->start();
}

// One tick of the watch. An item to ask wins over a progress text, because ShowWaiting would clear
// the price field and block Accept. EndRun comes last, as it destroys run_.
void TfrmPriceJobItems::WatchRun() {
    if (!run_)
        return;
    run_->AnswerWaiting();
    // Asked before what was shown, so that a walk seen ended has shown everything.
    const bool running = run_->Running();
    const TPricingRun::TShown shown = run_->Take();
    if (shown.Item)
        AskPrice(*shown.Item);
    else if (shown.Waiting)
        ShowWaiting(*shown.Waiting);
    if (!running)
        EndRun();
}

void TfrmPriceJobItems::EndRun() {
    // Stopped first: an error message below can run an event loop, in which another tick would
    // enter WatchRun for the same ended run.
    runWatch->stop();
    bool failed = false;
    try {
        run_->Finish();
    } catch (...) {
        // A file error ends the pricing as cancelled: the prices written so far stay and the
        // caller reports them and re-sorts.
        running_ = false;
        hourglass_.reset();
        ShowExceptionMessage(std::current_exception());
        failed = true;
    }
    const TPricingOutcome outcome = run_->Outcome();
    run_.reset();
    hourglass_.reset();
    // closeEvent refuses to close while running_ is true, and FormClose may still clear
    // PriceListWasChanged, so running_ and the results are set before close(). Canceled is or-ed
    // to keep the user's cancel even when the walk had ended by itself.
    running_ = false;
    Canceled = Canceled || failed || outcome.Canceled;
    JobWasChanged = outcome.JobWasChanged;
    PriceListWasChanged = outcome.PriceListWasChanged;
    close();
}

// With AutomaticPhase set, Accept and Go Back do nothing; the old price is cleared so that it does
// not stand beside the next text.
void TfrmPriceJobItems::ShowWaiting(const std::string &text) {
    AutomaticPhase = true;
    lblInstructions->setText(AnsiToQString(text));
    edtPrice->clear();
}

void TfrmPriceJobItems::LoadGUIWithCurrentPriceAndPriceUnit(int WholePrice, int DecimalPrice,
                                                             TPriceUnitInteger price_unit_num) {
    lblPriceUnit->setText(AnsiToQString(" per " + PriceUnitName(price_unit_num, false, false)));
    edtPrice->setText(AnsiToQString(PriceText(WholePrice, DecimalPrice)));
    edtPrice->setFocus();
    // Needed besides the event filter: setFocus sends no FocusIn when the field already has the
    // focus.
    edtPrice->selectAll();
}

// The twk:: prefix is needed, since the plain name would find this method and not the free
// function. IntegerWholePrice is written even on failure, so check Success before using the
// numbers.
void TfrmPriceJobItems::ParsePrice(int &IntegerWholePrice, uint8_t &ByteDecimalPrice, bool &Success) {
    int32_t whole = 0;
    Success = twk::ParsePrice(QStringToAnsi(edtPrice->text()), whole, ByteDecimalPrice, CurrentPrompt());
    IntegerWholePrice = whole;
}

// Opens the question that Answer closes: the arrow cursor pushed here is popped there.
void TfrmPriceJobItems::AskPrice(const TPricingRequest &request) {
    AutomaticPhase = false;
    AcceptRequested = false;
    GoBackRequested = false;
    asking_ = true;
    // The walk runs under the hourglass; the user gets the normal cursor while asked.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    lblInstructions->setText(AnsiToQString(request.Instructions));
    btbtnCancel->setEnabled(true);
    btbtnAcceptPriceMoveToNextItem->setEnabled(true);
    btbtnGoBackToPreviousItemOfThisMaterialType->setEnabled(request.CanGoBack);
    LoadGUIWithCurrentPriceAndPriceUnit(request.WholePrice, request.DecimalPrice, request.Unit);
    // The cancel may have come while the walk was still on its way to this item. asking_ is
    // already true, so this answer gets through and the walk does not wait for a user who has
    // cancelled.
    if (Canceled)
        Answer(TPricingAnswer{TPricingAction::Cancel, 0, 0});
}

// asking_ lets one answer through per item. A second click, or a cancel between items, returns
// here without popping a cursor that was not pushed.
void TfrmPriceJobItems::Answer(const TPricingAnswer &answer) {
    if (!asking_)
        return;
    asking_ = false;
    run_->Answer(answer);
    QApplication::restoreOverrideCursor();
    btbtnAcceptPriceMoveToNextItem->setEnabled(false);
    btbtnGoBackToPreviousItemOfThisMaterialType->setEnabled(false);
    AutomaticPhase = true;
    AcceptRequested = false;
    GoBackRequested = false;
}

void TfrmPriceJobItems::edtPriceKeyPress() {
    if (AcceptRequested || GoBackRequested)
        return;
    focusNextChild();
    btbtnAcceptPriceMoveToNextItemClick();
}

void TfrmPriceJobItems::btbtnAcceptPriceMoveToNextItemClick() {
    if (GoBackRequested || AutomaticPhase || !asking_)
        return;
    // Up only while the text is parsed, so that Go Back or Enter arriving during a message from
    // the parser is ignored. On failure the item stays asked and its text is selected for
    // retyping.
    AcceptRequested = true;
    int whole = 0;
    uint8_t hundredths = 0;
    bool success = false;
    ParsePrice(whole, hundredths, success);
    AcceptRequested = false;
    if (!success) {
        edtPrice->setFocus();
        edtPrice->selectAll();
        return;
    }
    Answer(TPricingAnswer{TPricingAction::Accept, whole, hundredths});
}

void TfrmPriceJobItems::btbtnGoBackToPreviousItemOfThisMaterialTypeClick() {
    if (AcceptRequested || AutomaticPhase || !asking_)
        return;
    GoBackRequested = true;
    Answer(TPricingAnswer{TPricingAction::GoBack, 0, 0});
}

// Before ApplyPrices there is no run, and setting Canceled is enough. Later, Answer releases an
// item on screen and does nothing when none is asked.
void TfrmPriceJobItems::btbtnCancelClick() {
    Canceled = true;
    if (!run_)
        return;
    Answer(TPricingAnswer{TPricingAction::Cancel, 0, 0});
    // A walk between items stops at its next one.
    run_->Cancel();
}

void TfrmPriceJobItems::reject() {
    // Escape is the cancel button; the dialog closes itself when the walk has ended.
    if (running_)
        btbtnCancelClick();
    else
        QDialog::reject();
}

void TfrmPriceJobItems::closeEvent(QCloseEvent *event) {
    if (running_) {
        // Closing while the walk runs cancels it; the walk closes the dialog when it ends.
        btbtnCancelClick();
        event->ignore();
        return;
    }
    FormClose();
    QDialog::closeEvent(event);
}

// Reports a changed price list only when master price updates were requested. EndRun stores the
// outcome before closing, so this has the last word.
void TfrmPriceJobItems::FormClose() {
    if (!UpdateExistingMasterPriceListPrices)
        PriceListWasChanged = false;
}

} // namespace twk
