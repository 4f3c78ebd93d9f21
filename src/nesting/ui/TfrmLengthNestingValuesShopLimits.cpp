#include "nesting/ui/TfrmLengthNestingValuesShopLimits.h"

#include "nesting/ShopLimits.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace twk {

bool HandleDropDownListKey(QWidget *form, QObject *watched, QEvent *event, TDropDownKeyState &keys) {
    if (event->type() == QEvent::FocusIn) {
        keys.ListEntered();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    keys.FormKeyDown((key->modifiers() & Qt::ShiftModifier) ? ssShift : TShiftState{});
    char character = 0;
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        character = '\t';
    else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        character = '\r';
    else
        return false;
    const TFocusMove move = keys.ListKeyPress(character);
    auto *widget = qobject_cast<QWidget *>(watched);
    if (move == TFocusMove::Next && widget)
        widget->nextInFocusChain()->setFocus(Qt::TabFocusReason);
    else if (move == TFocusMove::Previous && widget)
        widget->previousInFocusChain()->setFocus(Qt::BacktabFocusReason);
    (void)form;
    return true;
}

TfrmLengthNestingValuesShopLimits::TfrmLengthNestingValuesShopLimits(QWidget *parent) : QDialog(parent) {
    setObjectName("frmLengthNestingValuesShopLimits");
    setWindowTitle("Edit Length-Nesting Shop Limits");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(470, 400);
    auto *absolute = new QGroupBox("Absolute longest stock length that shop can handle", this);
    absolute->setGeometry(8, 8, 454, 170);
    lblAbsoluteInstructions = new QLabel(absolute);
    lblAbsoluteInstructions->setWordWrap(true);
    lblAbsoluteInstructions->setGeometry(12, 20, 454 - 2 * 12 - 6, 110);
    new QLabel("Current Value:", absolute);
    absolute->findChildren<QLabel *>().back()->setGeometry(12, 136, 100, 22);
    cbAbsoluteLongestLength = new QComboBox(absolute);
    cbAbsoluteLongestLength->setObjectName("cbAbsoluteLongestLength");
    cbAbsoluteLongestLength->setGeometry(116, 134, 100, 24);
    auto *preferred = new QGroupBox("Longest stock length that shop prefers to handle", this);
    preferred->setGeometry(8, 186, 454, 170);
    lblPreferredInstructions = new QLabel(preferred);
    lblPreferredInstructions->setWordWrap(true);
    lblPreferredInstructions->setGeometry(12, 20, 454 - 2 * 12 - 6, 110);
    new QLabel("Current Value", preferred);
    preferred->findChildren<QLabel *>().back()->setGeometry(12, 136, 100, 22);
    cbPreferredLongestLength = new QComboBox(preferred);
    cbPreferredLongestLength->setObjectName("cbPreferredLongestLength");
    cbPreferredLongestLength->setGeometry(116, 134, 100, 24);
    btnOk = new QPushButton("OK", this);
    btnOk->setObjectName("btnOk");
    btnOk->setGeometry(150, 364, 80, 28);
    btnOk->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setGeometry(240, 364, 80, 28);
    for (QComboBox *list : {cbAbsoluteLongestLength, cbPreferredLongestLength})
        list->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, Guarded([this] { btnOkClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));
}

void TfrmLengthNestingValuesShopLimits::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!OnShowEventPreviouslyEncountered) {
        OnShowEventPreviouslyEncountered = true;
        FormShow();
    }
}

void TfrmLengthNestingValuesShopLimits::FormShow() {
    lblAbsoluteInstructions->setText(
        QString::fromStdString(std::string("This value sets the maximum stock length that your shop can handle.  No "
                                           "stocks longer than this will be selected unless longer items are "
                                           "present in the material list; the shortest stock that can accept the "
                                           "length will be chosen in this case.  By specifying a value lower than ") +
                               "105" +
                               "'-0, you are informing the system that manageable stock lengths are more "
                               "important to you than the " +
                               "possible efficiency improvements that may be gained by nesting into longer stocks."));
    lblPreferredInstructions->setText(
        "This value indicates the longest length you would like items to be nested into, but does not exclude the "
        "use of other stocks.  The system will attempt to use stocks of this length or less whenever possible, but "
        "never at the expense of efficiency.\n\nNote that the preferred longest stock length is always less than or "
        "equal to the absolute longest stock that you specify above.");
    for (QComboBox *list : {cbAbsoluteLongestLength, cbPreferredLongestLength}) {
        list->clear();
        for (const std::string &entry : ShopLimitEntries())
            list->addItem(QString::fromStdString(entry));
    }
    if (OriginalAbsoluteLongestStock == 0) {
        OriginalAbsoluteLongestStock = AbsoluteLongestStock;
        OriginalPreferredLongestStock = PreferredLongestStock;
    }
    cbAbsoluteLongestLength->setCurrentIndex(ShopLimitEntryIndex(OriginalAbsoluteLongestStock));
    cbPreferredLongestLength->setCurrentIndex(ShopLimitEntryIndex(OriginalPreferredLongestStock));
    btnOk->setFocus();
}

bool TfrmLengthNestingValuesShopLimits::eventFilter(QObject *watched, QEvent *event) {
    if (HandleDropDownListKey(this, watched, event, keys_))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmLengthNestingValuesShopLimits::btnOkClick() {
    const int absoluteIndex = cbAbsoluteLongestLength->currentIndex();
    const int preferredIndex = cbPreferredLongestLength->currentIndex();
    switch (ShopLimitsOkVerdict(absoluteIndex, preferredIndex)) {
    case TShopLimitsOk::Unselected:
        ShowErrorBox("Please choose both shop limits before the Edit Length-Nesting Shop Limits dialog is closed.");
        return;
    case TShopLimitsOk::AbsoluteBelowPreferred:
        ShowErrorBox("The absolute longest stock length is currently set to a value less than the preferred stock "
                     "length.  Before the Edit Length-Nesting Shop Limits dialog can be closed, this must be "
                     "corrected.");
        return;
    case TShopLimitsOk::Accept:
        break;
    }
    AbsoluteLongestStock = ShopLimitOfEntry(absoluteIndex);
    PreferredLongestStock = ShopLimitOfEntry(preferredIndex);
    accept();
}

void TfrmLengthNestingValuesShopLimits::btnCancelClick() {
    AbsoluteLongestStock = OriginalAbsoluteLongestStock;
    PreferredLongestStock = OriginalPreferredLongestStock;
    QDialog::reject();
}

} // namespace twk
