/*
 * Collects the texts, date and options of a shipping ticket and prints it as a report or as
 * labels. The constructor builds the controls and loads CurrentPrintoutInfo for the job; the first
 * showing picks the printer settings, runs the frame's opening and sets the date from shipping_.
 * For printing, StoreOwnOptions copies the controls into CurrentPrintoutInfo and shipping_,
 * BeforeDestination records a pending shipment in the history, and RunBody prints from shipping_.
 * Cancel, Escape and the close box share one handler, which asks before leaving while a history
 * update is pending.
 */
#include "reports/ui/TShippingTicketForm.h"

#include "core/Globals.h"
#include "core/PrintoutSettings.h"
#include "core/Strings2.h"
#include "core/SystemOptions.h"
#include "core/ui/GUI.h"
#include "core/ui/MainWindowLink.h"
#include "estimating/Shipping.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/QtEventPump.h"
#include "reports/Printout.h"
#include "reports/ShippingTicketPrint.h"
#include "reports/UnsortedFamilyReport.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>

namespace twk {

namespace {

constexpr const char *kCaption = "Shipping Ticket";
constexpr const char *kDateCaption = "Shipping Ticket Date";
constexpr int kAddressLength = 25;
constexpr int kTimeOfDayLength = 14;

// One edit of the ticket's texts and the settings field it shows and stores.
struct TTicketEdit {
    QLineEdit *TShippingTicketForm::*Edit;
    std::string TPrintoutInfo::*Field;
};

// ShowOwnOptions and StoreOwnOptions both walk this table, so a new text needs one row here to be
// shown and saved. The ticket time has no row: BeforePrint takes it into ShipTimeText instead.
constexpr TTicketEdit kTicketEdits[] = {
    {&TShippingTicketForm::eShipToLine1, &TPrintoutInfo::ShipToLine1},
    {&TShippingTicketForm::eShipToLine2, &TPrintoutInfo::ShipToLine2},
    {&TShippingTicketForm::eShipToLine3, &TPrintoutInfo::ShipToLine3},
    {&TShippingTicketForm::eAttentionName, &TPrintoutInfo::AttentionName},
    {&TShippingTicketForm::eJobPhone, &TPrintoutInfo::JobPhone},
    {&TShippingTicketForm::eBillToLine1, &TPrintoutInfo::BillToLine1},
    {&TShippingTicketForm::eBillToLine2, &TPrintoutInfo::BillToLine2},
    {&TShippingTicketForm::eBillToLine3, &TPrintoutInfo::BillToLine3},
    {&TShippingTicketForm::eCustomerPo, &TPrintoutInfo::CustomerPo},
    {&TShippingTicketForm::eShipVia, &TPrintoutInfo::ShipVia},
    {&TShippingTicketForm::eShipmentTrackingNum, &TPrintoutInfo::ShipmentTrackingNum},
};

QLineEdit *NewEdit(QWidget *parent, const char *name, int maxLength) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // QLineEdit cuts longer text to this limit even when it is set from code: with 25, a saved
    // line of 30 characters shows its first 25, and those are what StoreOwnOptions writes back.
    edit->setMaxLength(maxLength);
    return edit;
}

// Takes a field and its label out of a form layout; the label goes, the field stays.
void TakeOutOfFormLayout(QFormLayout &layout, QWidget *field) {
    // takeRow gives up ownership of both layout items without deleting them. Deleting an item does
    // not delete its widget, which is why the label is deleted separately and the field survives
    // to be placed in a group.
    const QFormLayout::TakeRowResult row = layout.takeRow(field);
    if (row.labelItem) {
        delete row.labelItem->widget();
        delete row.labelItem;
    }
    delete row.fieldItem;
}

QGroupBox *NewGroup(QWidget *parent, const char *name, const char *caption,
                    std::initializer_list<std::pair<const char *, QWidget *>> rows) {
    auto *group = new QGroupBox(caption, parent);
    group->setObjectName(name);
    auto *layout = new QFormLayout(group);
    // addRow makes the label and puts the field under the group as its parent, so hiding or
    // deleting the group takes the field along.
    for (const auto &[label, field] : rows)
        layout->addRow(label, field);
    return group;
}

} // namespace

TShippingTicketForm::TShippingTicketForm(TShippingState &shipping, TPrintServices &printing,
                                         const TUserSettings &userSettings, const std::string &dataRoot,
                                         const TFolderAndJobCombo &job, QWidget *owner)
    : TPrintDialogFrame({kCaption, "ShipTick.Rec", false}, printing, userSettings, dataRoot, job, owner),
      shipping_(shipping) {
    setObjectName("ShippingTicketForm");
    // FormShow reads the same field by name when it refills eRemarks, so the two must stay in
    // step.
    RemarksField = &TPrintoutInfo::ShippingTicketRemarks;
    Button1 = btnRoundingOptions;
    Button1->setObjectName("Button1");
    LayOutTicketFields();
    FormCreate();
}

void TShippingTicketForm::LayOutTicketFields() {
    eShipToLine1 = NewEdit(this, "eShipToLine1", kAddressLength);
    eShipToLine2 = NewEdit(this, "eShipToLine2", kAddressLength);
    eShipToLine3 = NewEdit(this, "eShipToLine3", kAddressLength);
    eAttentionName = NewEdit(this, "eAttentionName", kAddressLength);
    eJobPhone = NewEdit(this, "eJobPhone", kAddressLength);
    eBillToLine1 = NewEdit(this, "eBillToLine1", kAddressLength);
    eBillToLine2 = NewEdit(this, "eBillToLine2", kAddressLength);
    eBillToLine3 = NewEdit(this, "eBillToLine3", kAddressLength);
    eCustomerPo = NewEdit(this, "eCustomerPo", kAddressLength);
    eShipVia = NewEdit(this, "eShipVia", kAddressLength);
    eShipmentTrackingNum = NewEdit(this, "eShipmentTrackingNum", kAddressLength);
    eTimeOfDay = NewEdit(this, "eTimeOfDay", kTimeOfDayLength);
    cbCompleteShipment = new QCheckBox("Complete Shipment", this);
    cbCompleteShipment->setObjectName("cbCompleteShipment");
    cbAlphaSortPieceMarks = new QCheckBox("Sort Shipping Marks into Alpha-Numeric Order", this);
    cbAlphaSortPieceMarks->setObjectName("cbAlphaSortPieceMarks");

    // The frame's title fields move into the ticket's groups.
    auto *main = static_cast<QVBoxLayout *>(layout());
    // titleRow remembers where the title fields stood so the groups can take their place: found at
    // index 1, the layout is removed there and the grid is inserted at 1. If no form layout is
    // found, titleRow ends at count() and the grid goes last.
    int titleRow = 0;
    for (; titleRow < main->count(); ++titleRow)
        if (auto *titleFields = qobject_cast<QFormLayout *>(main->itemAt(titleRow)->layout())) {
            for (QWidget *field : {static_cast<QWidget *>(eContract), static_cast<QWidget *>(eProject),
                                   static_cast<QWidget *>(eRemarks), static_cast<QWidget *>(DateTimePicker1)})
                TakeOutOfFormLayout(*titleFields, field);
            delete main->takeAt(titleRow);
            break;
        }

    QGroupBox *yours = NewGroup(this, "grpbxYourInformation", "Your Information",
                                {{"Contract #", eContract}, {"Project", eProject}, {"Remarks", eRemarks}});
    QGroupBox *destination = NewGroup(this, "grpbxDestinationInformation", "Destination Information",
                                      {{"Company", eShipToLine1},
                                       {"Address Line 1", eShipToLine2},
                                       {"Address Line 2", eShipToLine3},
                                       {"Attention", eAttentionName},
                                       {"Job Phone", eJobPhone}});
    QGroupBox *billing = NewGroup(this, "grpbxBillingInformation", "Billing Information",
                                  {{"Company", eBillToLine1},
                                   {"Address Line 1", eBillToLine2},
                                   {"Address Line 2", eBillToLine3},
                                   {"Customer PO#", eCustomerPo}});
    QGroupBox *carrier = NewGroup(this, "grpbxCarrierInformation", "Carrier Information",
                                  {{"Ship Via", eShipVia}, {"Shipment Tracking #", eShipmentTrackingNum}});

    grpbxShippingTicketDate = new QGroupBox(kDateCaption, this);
    grpbxShippingTicketDate->setObjectName("grpbxShippingTicketDate");
    lblTimeOfDay = new QLabel("Time:", grpbxShippingTicketDate);
    lblTimeOfDay->setObjectName("lblTimeOfDay");
    lblTimeOfDay->setBuddy(eTimeOfDay);
    // The row belongs to the group, so its widgets become the group's children and FormShow can
    // hide date and time together.
    auto *dateRow = new QHBoxLayout(grpbxShippingTicketDate);
    dateRow->addWidget(DateTimePicker1);
    dateRow->addWidget(lblTimeOfDay);
    dateRow->addWidget(eTimeOfDay);
    // SystemOptions is filled in after construction, so whether the time is wanted is decided in
    // FormActivate; until then it stays hidden.
    lblTimeOfDay->hide();
    eTimeOfDay->hide();

    auto *groups = new QGridLayout;
    groups->addWidget(yours, 0, 0);
    groups->addWidget(carrier, 0, 1);
    groups->addWidget(destination, 1, 0);
    groups->addWidget(billing, 1, 1);
    main->insertLayout(titleRow, groups);

    OptionsLayout->addWidget(cbCompleteShipment);
    OptionsLayout->addWidget(cbAlphaSortPieceMarks);
    OptionsLayout->addWidget(grpbxShippingTicketDate);
}

// Hides the frame's FormCreate, which FormShow calls by its qualified name. Just the settings are
// loaded here, because PrintingLabels is not yet set when the constructor calls this.
void TShippingTicketForm::FormCreate() {
    PrintingInProgress = false;
    LoadPrintoutInfoForJob(CurrentPrintoutInfo, Job, false, UserSettings().UserSettingsFolder, DataRoot,
                           CurrentPrompt());
}

void TShippingTicketForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // the window came back from the task bar: nothing is read again
    // Separate guards let FormActivate set the focus even when FormShow fails.
    RunGuarded([this] { FormShow(); });
    RunGuarded([this] { FormActivate(); });
}

void TShippingTicketForm::FormShow() {
    if (OnShowEventPreviouslyEncountered) {
        // A later showing shows the settings again.
        const TPrintoutInfo &info = CurrentPrintoutInfo;
        eContract->setText(AnsiToQString(info.Contract));
        eProject->setText(AnsiToQString(info.Project));
        eRemarks->setText(AnsiToQString(info.ShippingTicketRemarks));
        ShowOwnOptions();
        return;
    }
    OnShowEventPreviouslyEncountered = true;
    // The mode picks the printer settings first, so that they are in place when the frame's
    // FormCreate runs.
    if (PrintingLabels)
        UseLabelMode("Labels.Rec");
    else
        SetPrinterSettingsLeafName("ShipTick.Rec");
    TPrintDialogFrame::FormCreate();

    const TDateRecord &date = shipping_.shipment_date;
    // Set after the frame's FormCreate, so the ticket's date has the last word. QDateEdit ignores
    // an invalid date: year, month and day of zero would leave the picker as it was.
    DateTimePicker1->setDate(QDate(date.Year, date.Month, date.Day));
    // After the history-update dialog fixed the date, that date is the one printed.
    grpbxShippingTicketDate->setVisible(shipping_.show_ticket_date);
    if (PrintingLabels) {
        cbAlphaSortPieceMarks->hide();
        cbCompleteShipment->hide();
        setWindowTitle(QString::fromLatin1(kCaption) + " Labels");
    }
    FitToShownControls();
}

void TShippingTicketForm::ShowOwnOptions() {
    const TPrintoutInfo &info = CurrentPrintoutInfo;
    for (const TTicketEdit &edit : kTicketEdits)
        (this->*edit.Edit)->setText(AnsiToQString(info.*edit.Field));
    cbCompleteShipment->setChecked(info.CompleteShipment);
    cbAlphaSortPieceMarks->setChecked(info.AlphaSortPieceMarks);
}

void TShippingTicketForm::FormActivate() {
    if (SystemOptions.SystemOptionEnabled(kShowShipTimeOnShippingTicket)) {
        lblTimeOfDay->show();
        eTimeOfDay->show();
        // Built afresh from kDateCaption rather than appended, so a second showing does not give
        // "/Time/Time".
        grpbxShippingTicketDate->setTitle(QString::fromLatin1(kDateCaption) + "/Time");
        // With the date fixed by the history update the group, time included, is hidden.
        if (grpbxShippingTicketDate->isVisibleTo(this)) {
            eTimeOfDay->setFocus();
            return;
        }
    }
    eContract->setFocus();
}

bool TShippingTicketForm::BeforePrint() {
    ShipTimeText = TrimControlsAndBlanks(QStringToAnsi(eTimeOfDay->text()));
    // Cleared for this attempt, so btnPrintClick does not act on the result of an earlier one.
    historyWriteFailed_ = false;
    return true;
}

void TShippingTicketForm::StoreOwnOptions() {
    TPrintoutInfo &info = CurrentPrintoutInfo;
    for (const TTicketEdit &edit : kTicketEdits)
        info.*edit.Field = QStringToAnsi((this->*edit.Edit)->text());
    info.CompleteShipment = cbCompleteShipment->isChecked();
    info.AlphaSortPieceMarks = cbAlphaSortPieceMarks->isChecked();
    // Taken from info after the edits and boxes are stored; any earlier and the ticket would carry
    // the previous texts.
    shipping_.ticket_specific_information = TicketInformationOfPrintout(info);
    if (!PrintingLabels) {
        info.NormalWidthCharsPerLine = ShippingTicketCharsPerLine;
        info.MaxUsablePageWidthInches = ShippingTicketMaxUsableWidthInches;
    }
}

bool TShippingTicketForm::BeforeDestination() {
    // The history is written before the print or save dialog, once: a second Print after
    // a cancelled dialog finds nothing pending.
    historyWriteFailed_ = !RunGuarded([this] { RecordPendingShipment(shipping_, CurrentPrompt()); });
    // False stops the printout; the member keeps the result for btnPrintClick, which looks at it
    // once the frame's handler has returned.
    return !historyWriteFailed_;
}

void TShippingTicketForm::btnPrintClick() {
    TPrintDialogFrame::btnPrintClick();
    // A failed history write prints nothing; only Cancel is left to the user.
    if (historyWriteFailed_)
        DisableFormWhileBusy(this, btnCancel, crDefault);
}

// During a printout this stops the printing and leaves the dialog open. Otherwise a pending
// history update must be confirmed with Yes, and No returns to the dialog.
void TShippingTicketForm::btnCancelClick() {
    if (PrintingInProgress) {
        CancelPrintout();
        return;
    }
    if (shipping_.history_update_pending) {
        PromptAnswer answer;
        // An answer other than Yes or No asks the question again.
        do
            answer = CurrentPrompt().ConfirmYesNo(PendingHistoryUpdateQuestion);
        while (answer != PromptAnswer::Yes && answer != PromptAnswer::No);
        if (answer == PromptAnswer::No)
            return;
    }
    // Calls the base by name because this class's reject() leads back to btnCancelClick; a plain
    // reject() would recurse without end.
    QDialog::reject();
}

void ShowShippingTicketPrintDialog(TShippingState &shipping, bool printingLabels, TPrintServices &printing,
                                   TMainWindowLink &window, TWorkstation &session) {
    // The unique_ptr destroys the dialog on return, so it does not linger as a child of its parent
    // window.
    auto dialog = std::make_unique<TShippingTicketForm>(
        shipping, printing, session.Settings, session.DataRoot, session.JobSlots[1], window.DialogParent());
    // These fields must be set before ShowModal, since the first showing already reads
    // PrintingLabels and SystemOptions.
    dialog->PrintingLabels = printingLabels;
    dialog->NormalMarkScheme = session.Job.normal_mark_scheme;
    dialog->SystemOptions = session.SystemOptions;
    dialog->SessionTag = session.SessionTag;
    ShowModal(*dialog);
}

std::int32_t TShippingTicketForm::RunBody(TPrintout &printout, TEventPump &events) {
    return PrintUnsortedFamilyReportOn(printout, ShippingTicketKind, false, PrintingLabels, false, shipping_,
                                       events);
}

} // namespace twk
