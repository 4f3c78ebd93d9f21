/*
 * Lets the user pick an absolute and a preferred longest stock from two lists with the same
 * entries. The caller sets both values before the first show, when FormShow fills the lists and
 * remembers the values; OK writes the picked ones back once ShopLimitsOkVerdict accepts them, and
 * Cancel restores the remembered ones. Tab and Enter in a list pass through the event filter to a
 * TDropDownKeyState, which decides where the focus goes. A separate helper builds a group that
 * displays the limits beside an edit button.
 */
#include "nesting/ui/TShopLimitsDialog.h"

#include "core/ui/DialogKit.h"
#include "nesting/ShopLimits.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace twk {

// Returns the value labels empty and the button unconnected, for the caller to fill and connect.
// The widgets belong to the group and so to parent; the returned pointers are valid only as long
// as it is.
TShopLimitsGroup NewShopLimitsGroup(QWidget *parent, const TShopLimitsGroupNames &names) {
    TShopLimitsGroup made{NewGroup(parent, "", "Shop Limits"), nullptr, nullptr, nullptr};
    auto *grid = new QGridLayout(made.Group);
    grid->addWidget(NewLabel(made.Group, names.AbsoluteCaption, names.AbsoluteText), 0, 0);
    grid->addWidget(NewLabel(made.Group, names.PreferredCaption, names.PreferredText), 1, 0);
    made.AbsoluteValue = NewLabel(made.Group, names.AbsoluteValue, "");
    // Reserves the width of four digits, so the column does not start at nothing while both labels
    // are empty.
    made.AbsoluteValue->setMinimumWidth(made.AbsoluteValue->fontMetrics().horizontalAdvance("0000"));
    made.PreferredValue = NewLabel(made.Group, names.PreferredValue, "");
    grid->addWidget(made.AbsoluteValue, 0, 1);
    grid->addWidget(made.PreferredValue, 1, 1);
    made.EditShopLimits = NewButton(made.Group, "btnEditShopLimits", "Edit Shop Limits");
    grid->addWidget(made.EditShopLimits, 2, 0, Qt::AlignLeft);
    return made;
}

// Returns true when the key has been dealt with and must not reach the list. Entering a list is
// only noted in keys, and the focus event still goes on to the widget.
bool HandleDropDownListKey(QWidget *form, QObject *watched, QEvent *event, TDropDownKeyState &keys) {
    if (event->type() == QEvent::FocusIn) {
        keys.ListEntered();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // The Shift state has to be recorded first, because ListKeyPress receives just a character and
    // cannot tell Tab from Shift+Tab by itself.
    keys.FormKeyDown((key->modifiers() & Qt::ShiftModifier) ? ssShift : TShiftState{});
    char character = 0;
    // Qt reports Shift+Tab as Key_Backtab, and the keypad's Enter as Key_Enter beside the main
    // Key_Return; each pair becomes one character.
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
    // The key is swallowed even when no move was made. Otherwise Qt would move the focus a second
    // time on Tab, or Enter would press the default OK button.
    return true;
}

// The parameter is moved into texts_, so the body must read texts_ and not texts.
TShopLimitsDialog::TShopLimitsDialog(TShopLimitsDialogTexts texts, QWidget *parent)
    : QDialog(parent), texts_(std::move(texts)) {
    setObjectName(texts_.ObjectName);
    setWindowTitle(texts_.Caption);
    SetBorderIcons(this, TBorderIcons::None);
    setFixedSize(texts_.ClientWidth, texts_.ClientHeight);
    // Builds one titled group and stores its widgets through references to the member pointers, so
    // both limits get the same layout and the same event filter.
    auto group = [&](const char *title, QLabel *&instructions, QLabel *&caption, const char *captionText,
                     QComboBox *&list, const char *listName) {
        QGroupBox *box = NewGroup(this, "", title);
        instructions = new QLabel(box);
        instructions->setWordWrap(true);
        instructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        caption = new QLabel(captionText, box);
        list = new QComboBox(box);
        list->setObjectName(listName);
        // The list is empty until FormShow, so its width is asked for in characters and not taken
        // from its entries.
        list->setMinimumContentsLength(7);
        list->installEventFilter(this);
        auto *value = new QHBoxLayout;
        value->addWidget(caption);
        value->addWidget(list);
        value->addStretch();
        auto *inside = new QVBoxLayout(box);
        inside->addWidget(instructions, 1);
        inside->addLayout(value);
        return box;
    };
    grpAbsolute = group(texts_.AbsoluteGroup, lblAbsoluteInstructions, lblAbsoluteCurrentValue, "Current Value:",
                        cbAbsoluteLongestLength, "cbAbsoluteLongestLength");
    grpPreferred = group(texts_.PreferredGroup, lblPreferredInstructions, lblPreferredCurrentValue, "Current Value",
                         cbPreferredLongestLength, "cbPreferredLongestLength");
    btnOk = NewButton(this, "btnOk", "OK");
    btnOk->setDefault(true);
    btnCancel = NewButton(this, "btnCancel", "Cancel");
    auto *form = new QVBoxLayout(this);
    form->addWidget(grpAbsolute, 1);
    form->addWidget(grpPreferred, 1);
    form->addWidget(NewButtonRow(this, {btnOk, btnCancel}, true));
    connect(btnOk, &QPushButton::clicked, this, Guarded([this] { btnOkClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));
    FormCreate();
}

// Zero in OriginalAbsoluteLongestStock means that the caller's values have not been taken yet;
// FormShow tests for it.
void TShopLimitsDialog::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    OriginalAbsoluteLongestStock = 0;
    OriginalPreferredLongestStock = 0;
    keys_ = TDropDownKeyState{};
}

void TShopLimitsDialog::FormKeyDown(TShiftState Shift) {
    keys_.FormKeyDown(Shift);
}

void TShopLimitsDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!OnShowEventPreviouslyEncountered) {
        OnShowEventPreviouslyEncountered = true;
        FormShow();
    }
}

// Both lists get the same entries in the same order, so an index means the same length in either.
// The selection is set after filling, since clear removes it.
void TShopLimitsDialog::FormShow() {
    lblAbsoluteInstructions->setText(AnsiToQString(texts_.AbsoluteInstructions));
    lblPreferredInstructions->setText(AnsiToQString(texts_.PreferredInstructions));
    for (QComboBox *list : {cbAbsoluteLongestLength, cbPreferredLongestLength}) {
        list->clear();
        for (const std::string &entry : ShopLimitEntries())
            list->addItem(QString::fromStdString(entry));
    }
    // The absolute value alone tells whether the originals were taken, and both are taken
    // together. With 60 and 40 from the caller, the originals become 60 and 40, and Cancel later
    // writes those back.
    if (OriginalAbsoluteLongestStock == 0) {
        OriginalAbsoluteLongestStock = AbsoluteLongestStock;
        OriginalPreferredLongestStock = PreferredLongestStock;
    }
    cbAbsoluteLongestLength->setCurrentIndex(ShopLimitEntryIndex(OriginalAbsoluteLongestStock));
    cbPreferredLongestLength->setCurrentIndex(ShopLimitEntryIndex(OriginalPreferredLongestStock));
    btnOk->setFocus();
}

bool TShopLimitsDialog::eventFilter(QObject *watched, QEvent *event) {
    if (HandleDropDownListKey(this, watched, event, keys_))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Neither public value is touched until the verdict is Accept, so after an error box the dialog
// stays open with the user's selections and the old values intact.
void TShopLimitsDialog::btnOkClick() {
    const int absoluteIndex = cbAbsoluteLongestLength->currentIndex();
    const int preferredIndex = cbPreferredLongestLength->currentIndex();
    switch (ShopLimitsOkVerdict(absoluteIndex, preferredIndex)) {
    case TShopLimitsOk::Unselected:
        ShowErrorBox(texts_.UnselectedError);
        return;
    case TShopLimitsOk::AbsoluteBelowPreferred:
        ShowErrorBox(texts_.AbsoluteBelowPreferredError);
        return;
    case TShopLimitsOk::Accept:
        break;
    }
    AbsoluteLongestStock = ShopLimitOfEntry(absoluteIndex);
    PreferredLongestStock = ShopLimitOfEntry(preferredIndex);
    accept();
}

void TShopLimitsDialog::DropDownListComboBoxOnEnterHandler(QObject *) {
    keys_.ListEntered();
}

// Makes the focus move for a key already turned into a character; a null Sender, or one that is
// not a widget, leaves the focus where it is.
void TShopLimitsDialog::DropDownListComboBoxOnKeyPressHandler(QObject *Sender, char &Key) {
    const TFocusMove move = keys_.ListKeyPress(Key);
    auto *widget = qobject_cast<QWidget *>(Sender);
    if (move == TFocusMove::Next && widget)
        widget->nextInFocusChain()->setFocus(Qt::TabFocusReason);
    else if (move == TFocusMove::Previous && widget)
        widget->previousInFocusChain()->setFocus(Qt::BacktabFocusReason);
}

// Escape goes straight to QDialog::reject and skips this method; the public values are then simply
// left alone, as only an accepted OK changes them.
void TShopLimitsDialog::btnCancelClick() {
    AbsoluteLongestStock = OriginalAbsoluteLongestStock;
    PreferredLongestStock = OriginalPreferredLongestStock;
    QDialog::reject();
}

} // namespace twk
