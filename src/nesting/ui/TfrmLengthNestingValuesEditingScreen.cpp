/*
 * Edits one material type's length-nesting values in the form's own fields, which the caller fills
 * before showing it and reads back afterwards. The first show fills the lists and selects the
 * entries that match those fields. From then on each user change goes straight from its control
 * into its field and sets ChangesMade. OK checks and sorts the stock lengths when something
 * changed, while Cancel clears ChangesMade. That flag, rather than the dialog result, therefore
 * tells the caller whether to take the fields, and it must stay correct on every way out.
 */
#include "nesting/ui/TfrmLengthNestingValuesEditingScreen.h"

#include "core/MaterialItemHelpers.h"
#include "core/ui/DialogKit.h"
#include "nesting/LengthNestingValuesEditing.h"
#include "nesting/ui/TfrmLengthNestingValuesShopLimits.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace twk {

namespace {

QComboBox *NewList(QWidget *parent, const QString &name) {
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    list->setMinimumContentsLength(8);
    return list;
}

QLabel *NewWrappedText(QWidget *parent, const QString &text) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Hands the new list back through the pointer reference, so the caller's member is set as a side
// effect of building the group. The empty third column takes the spare width and keeps the list
// and its unit together at the left.
QGroupBox *NewAllowanceGroup(QWidget *parent, const QString &caption, const QString &text, QComboBox *&list,
                             const QString &listName) {
    QGroupBox *group = NewGroup(parent, "", caption);
    auto *inside = new QGridLayout(group);
    inside->addWidget(NewWrappedText(group, text), 0, 0, 1, 3);
    list = NewList(group, listName);
    inside->addWidget(list, 1, 0);
    inside->addWidget(new QLabel("Inches", group), 1, 1);
    inside->setColumnStretch(2, 1);
    return group;
}

} // namespace

TfrmLengthNestingValuesEditingScreen::TfrmLengthNestingValuesEditingScreen(QWidget *parent) : QDialog(parent) {
    setObjectName("frmLengthNestingValuesEditingScreen");
    setWindowTitle("Edit Length-Nesting Values");
    SetBorderIcons(this, TBorderIcons::None);
    QGroupBox *stocks = NewGroup(this, "", "Stock Lengths");
    auto *stockGrid = new QGridLayout(stocks);
    stockGrid->addWidget(
        NewWrappedText(stocks, "Specify up to (9) stock lengths, and choose one as the Preferred Stock."), 0, 0, 1, 2);
    stockGrid->addWidget(new QLabel("Stock Length (feet)", stocks), 1, 0);
    stockGrid->addWidget(new QLabel("Preferred Stock", stocks), 1, 1, Qt::AlignHCenter);
    // Control arrays count from 0, but object names and stock_length slots count from 1: k = 0 is
    // cbStockLength1 and stock_length[1]. The nine buttons share one parent, which makes them
    // mutually exclusive.
    for (int k = 0; k < 9; ++k) {
        cbStockLength[k] = NewList(stocks, QString("cbStockLength%1").arg(k + 1));
        rbPreferred[k] = new QRadioButton(stocks);
        rbPreferred[k]->setObjectName(QString("rbPreferred%1").arg(k + 1));
        stockGrid->addWidget(cbStockLength[k], 2 + k, 0);
        stockGrid->addWidget(rbPreferred[k], 2 + k, 1, Qt::AlignHCenter);
    }
    stockGrid->setRowStretch(11, 1);
    auto *allowanceColumn = new QVBoxLayout;
    allowanceColumn->addWidget(NewAllowanceGroup(
        this, "Cut Width", "The cut width indicates how much \"kerf\" for which to allow between items.", cbCutWidth,
        "cbCutWidth"));
    allowanceColumn->addWidget(NewAllowanceGroup(
        this, "Milling Clearance",
        "The milling clearance is the amount of material to allow at each end that is ro be milled.",
        cbMillingClearance, "cbMillingClearance"));
    allowanceColumn->addWidget(NewAllowanceGroup(
        this, "Squaring Clearance",
        "Specify the squaring clearance as the amount of material to leave for each squared end.",
        cbSquaringClearance, "cbSquaringClearance"));
    allowanceColumn->addWidget(NewAllowanceGroup(this, "Safety Buffer",
                                            "The safety buffer compensates for mill tolerances and material lost "
                                            "when removing the stock's mill edge.  It is subtracted from every "
                                            "stock length.",
                                            cbSafetyBuffer, "cbSafetyBuffer"));
    grpCamber = NewGroup(this, "", "Nesting of Cambered Items");
    auto *camber = new QVBoxLayout(grpCamber);
    camber->addWidget(NewWrappedText(grpCamber, "This option applies only to beams and channels.  It indicates "
                                                "whether cambered items should be nested.  Cambered items will be "
                                                "considered non-nestable if this box is left unchecked."));
    chkbxNestCamberedItems = new QCheckBox("Nest cambered beams and channels", grpCamber);
    chkbxNestCamberedItems->setObjectName("chkbxNestCamberedItems");
    camber->addWidget(chkbxNestCamberedItems);
    btnOk = NewButton(this, "btnOk", "OK");
    btnOk->setDefault(true);
    btnCancel = NewButton(this, "btnCancel", "Cancel");

    auto *form = new QGridLayout(this);
    form->addWidget(stocks, 0, 0);
    form->addLayout(allowanceColumn, 0, 1);
    form->addWidget(grpCamber, 1, 0, 1, 2);
    form->addWidget(NewButtonRow(this, {btnOk, btnCancel}, true), 2, 0, 1, 2);
    form->setColumnStretch(1, 1);
    OpenAtDesignedSize(this, 640, 560);

    for (int k = 0; k < 9; ++k) {
        // The fields are passed by reference, so the handler writes the form's state directly. The
        // loading_ test keeps FormShow's own filling and selecting from counting as edits.
        connect(cbStockLength[k], &QComboBox::currentIndexChanged, this, Guarded([this, k] {
                    if (!loading_)
                        RecordStockLengthChange(cbStockLength[k], stock_length[k + 1], rbPreferred[k],
                                                preferred_stock, ChangesMade);
                }));
        // The clicked signal comes from the user and not from setChecked, so this connection needs
        // no loading_ test.
        connect(rbPreferred[k], &QRadioButton::clicked, this,
                Guarded([this, k] { RecordPreferredStockChange(k + 1, preferred_stock, ChangesMade); }));
    }
    // Pairs each allowance list with the field it edits, so one loop can connect all four. The
    // pointers lead to members of this form, and the connections end with it.
    const std::array<std::pair<QComboBox *, int32_t *>, 4> allowances{
        {{cbCutWidth, &cut_width}, {cbMillingClearance, &mill}, {cbSquaringClearance, &square}, {cbSafetyBuffer, &buffer}}};
    for (const auto &[list, value] : allowances) {
        // Copies, for the lambda: some compilers refuse to capture a structured binding.
        QComboBox *const changed = list;
        int32_t *const stored = value;
        connect(changed, &QComboBox::currentIndexChanged, this, Guarded([this, changed, stored] {
                    if (!loading_)
                        RecordClearanceChange(changed, *stored, ChangesMade);
                }));
    }
    connect(chkbxNestCamberedItems, &QCheckBox::clicked, this, Guarded([this] { chkbxNestCamberedItemsClick(); }));
    for (QComboBox *list : cbStockLength)
        list->installEventFilter(this);
    for (const auto &entry : allowances)
        entry.first->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, Guarded([this] { btnOkClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));
}

// Connected to clicked, so the setChecked calls in FormShow leave nest_camber and ChangesMade
// alone.
void TfrmLengthNestingValuesEditingScreen::chkbxNestCamberedItemsClick() {
    nest_camber = chkbxNestCamberedItems->isChecked();
    ChangesMade = true;
}

void TfrmLengthNestingValuesEditingScreen::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // The lists are filled by appending, so running FormShow again on a later show would double
    // their entries.
    if (!OnShowEventPreviouslyEncountered) {
        OnShowEventPreviouslyEncountered = true;
        FormShow();
    }
}

void TfrmLengthNestingValuesEditingScreen::FormShow() {
    setWindowTitle("Edit Length-Nesting Values for " +
                   QString::fromStdString(MaterialTypeDescription(MaterialType, true, true, false)));
    // Adding the first item to an empty combo box selects it and signals a change. Without this
    // flag that signal would overwrite stock_length and the allowances before the code below has
    // read them.
    loading_ = true;
    for (QComboBox *list : cbStockLength)
        for (const std::string &entry : StockLengthEntries())
            list->addItem(QString::fromStdString(entry));
    for (QComboBox *list : {cbCutWidth, cbMillingClearance, cbSquaringClearance, cbSafetyBuffer})
        for (const std::string &entry : AllowanceEntries())
            list->addItem(QString::fromStdString(entry));
    for (int k = 0; k < 9; ++k) {
        const int32_t length = stock_length[k + 1];
        cbStockLength[k]->setCurrentIndex(StockLengthEntryIndex(length));
        // Preference is matched by length, not by slot. If two slots hold the preferred length,
        // the later one ends up checked, because checking a button clears the others.
        if (length != 0) {
            if (length == preferred_stock)
                rbPreferred[k]->setChecked(true);
        } else {
            // An unused slot cannot be preferred; its button comes back when
            // RecordStockLengthChange sees a length chosen.
            rbPreferred[k]->setEnabled(false);
        }
    }
    cbCutWidth->setCurrentIndex(AllowanceEntryIndex(cut_width));
    cbMillingClearance->setCurrentIndex(AllowanceEntryIndex(mill));
    cbSquaringClearance->setCurrentIndex(AllowanceEntryIndex(square));
    cbSafetyBuffer->setCurrentIndex(AllowanceEntryIndex(buffer));
    // Types above 9 have no camber choice, so the box is shown cleared and disabled. The
    // nest_camber field itself keeps the value the caller gave it.
    if (MaterialType <= 9) {
        chkbxNestCamberedItems->setChecked(nest_camber);
    } else {
        chkbxNestCamberedItems->setChecked(false);
        chkbxNestCamberedItems->setEnabled(false);
        grpCamber->setEnabled(false);
    }
    loading_ = false;
    btnOk->setFocus();
    // Comes last so that an editor opened and closed untouched reports no change.
    ChangesMade = false;
}

// Stores the newly chosen entry of one slot and keeps the preferred length in step with it. A foot
// mark identifies a length entry. If the slot's button is checked, the preferred stock follows the
// new length: changing a preferred 40-foot slot to 60 feet makes 60 feet preferred. An entry that
// is neither a length nor "Not used" leaves the values as they were.
void TfrmLengthNestingValuesEditingScreen::RecordStockLengthChange(QComboBox *list, int32_t &NewStockLength,
                                                                   QRadioButton *button, int32_t &NewPreferredStock,
                                                                   bool &changesMade) {
    const std::string entry = list->currentText().toStdString();
    if (entry.find('\'') != std::string::npos) {
        NewStockLength = EntryFeetToSixteenths(entry);
        if (button->isChecked())
            NewPreferredStock = NewStockLength;
        if (!button->isEnabled())
            button->setEnabled(true);
    } else if (entry == "Not used") {
        NewStockLength = 0;
        // Clearing the preferred slot leaves no preferred stock, but its button stays checked and
        // enabled, so choosing a length there again makes that length preferred. In other slots
        // the button is disabled.
        if (button->isChecked())
            NewPreferredStock = 0;
        else
            button->setEnabled(false);
    }
    changesMade = true;
}

void TfrmLengthNestingValuesEditingScreen::RecordClearanceChange(QComboBox *list, int32_t &NewClearance,
                                                                 bool &changesMade) {
    // The entry's position is itself the stored value, so picking the third entry stores 2. The
    // order of AllowanceEntries must therefore agree with AllowanceEntryIndex.
    NewClearance = list->currentIndex();
    changesMade = true;
}

void TfrmLengthNestingValuesEditingScreen::RecordPreferredStockChange(int stock_index, int32_t &NewPreferredStock,
                                                                      bool &changesMade) {
    // Takes the slot number counted from 1 and stores the length found there, not the number.
    // Clicking the third button copies stock_length[3].
    NewPreferredStock = stock_length[stock_index];
    changesMade = true;
}

bool TfrmLengthNestingValuesEditingScreen::eventFilter(QObject *watched, QEvent *event) {
    // Returning true consumes the key, so the combo box does not also act on it. The key state in
    // keys_ is shared by all the lists.
    if (HandleDropDownListKey(this, watched, event, keys_))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmLengthNestingValuesEditingScreen::btnOkClick() {
    // With no edits the values are accepted as they came in, without the stock checks or sorting.
    if (!ChangesMade) {
        accept();
        return;
    }
    switch (EditingScreenOkVerdict(stock_length, preferred_stock)) {
    case TEditingOk::CloseAfterNoStocksNotice:
        // Having no stock lengths is allowed: the user is told, and the dialog still closes
        // through the accept() below.
        ShowInformationBox(NoStockLengthsText);
        break;
    case TEditingOk::StayOpenNoPreferredStock:
        ShowErrorBox(PreferredStockNotUsedText);
        // Leaves the dialog open with the edits intact, so the user can choose a preferred stock.
        return;
    case TEditingOk::Close:
        // Sorting may move lengths to other slots, which does not disturb preferred_stock because
        // it holds a length. The lists on screen are not refreshed, as the dialog closes next.
        SortAndDeduplicateStockLengths(stock_length);
        break;
    }
    accept();
}

void TfrmLengthNestingValuesEditingScreen::btnCancelClick() {
    if (ChangesMade && !AskYesNo(CancelChangesText))
        return;
    // The caller looks at ChangesMade after the dialog closes, so clearing it is what discards the
    // edited fields.
    ChangesMade = false;
    // The base class must be named here: this form's reject() calls btnCancelClick, and an
    // unqualified call would recurse.
    QDialog::reject();
}

} // namespace twk
