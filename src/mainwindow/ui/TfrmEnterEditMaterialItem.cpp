/*
 * Enters or edits one material item through a fixed set of controls that are laid out anew for
 * each use. Grunt starts a use: it turns MaterialItem into field values, puts them into the
 * controls and places those the layout names. OK reads the fields back and has them checked, and
 * only a passed check replaces MaterialItem; both OK and Cancel end in FinishUse. In
 * AutomaticEntryMode Grunt presses OK itself without showing the form, which appears only when the
 * check finds an error. Key presses run through HandleFormKey, which lets the form act before the
 * control.
 */
#include "mainwindow/ui/TfrmEnterEditMaterialItem.h"

#include "core/ItemMessages.h"
#include "core/ui/FormSettings.h"
#include "core/ui/FunctionKeysEditBox.h"
#include "materials/EnterEditMaterialItemTransfer.h"
#include "materials/JobInMemory.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"
#include "platform/ui/QtEventPump.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <algorithm>

namespace twk {

namespace {

using C = TEntryControl;

// Limits what can be typed into an edit (and upper-cases it where asked) without refusing a
// longer text that was set by the program: that one is refused by the checks at OK, and the
// user may still shorten it.
class TEntryTextValidator : public QValidator {
public:
    TEntryTextValidator(int maxLength, bool upperCase, QObject *parent)
        : QValidator(parent), maxLength_(maxLength), upperCase_(upperCase) {}

    // The text the program set: lengths up to its length stay acceptable.
    void AllowLength(int length) { allowed_ = std::max(maxLength_, length); }

    // The allowance only shrinks, and never below the limit. With a limit of 10 and a set text of
    // 14 characters, shortening to 12 gives max(10, min(14, 12)) = 12, so a 13th character is
    // refused from then on; at 10 or fewer the normal limit holds.
    State validate(QString &input, int &) const override {
        // Changed in place and before measuring, as upper-casing can lengthen a text.
        if (upperCase_)
            input = input.toUpper();
        // A limit of zero or less means no limit.
        if (maxLength_ <= 0)
            return Acceptable;
        const int length = static_cast<int>(input.size());
        if (length > allowed_)
            return Invalid;
        allowed_ = std::max(maxLength_, std::min(allowed_, length));
        return Acceptable;
    }

private:
    int maxLength_;
    bool upperCase_;
    // Mutable because validate() is const in Qt yet has to lower it. It starts at 0, so with a
    // positive limit non-empty text is invalid until AllowLength has been called; SetEntryFields
    // does that for each edit.
    mutable int allowed_ = 0;
};

int ControlWidth(C control) {
    switch (control) {
    case C::PieceMark:
        return 150;
    case C::Quantity:
    case C::Sequence:
        return 60;
    case C::Length:
    case C::Grade:
        return 110;
    case C::Remarks:
        return 230;
    case C::MiscItemDescription:
        return 200;
    case C::MainMemberDescription:
        return 240;
    case C::PipeStrength:
        return 190;
    case C::RebarSize:
        return 100;
    default:
        return 80;
    }
}

void ShowLabel(QLabel *label, const std::string &text, int x, int y) {
    label->setText(AnsiToQString(text));
    // The label takes its final size at once, because PlaceControls reads its width and right edge
    // straight after this call.
    label->adjustSize();
    label->move(x, y);
    label->show();
}

} // namespace

TfrmEnterEditMaterialItem::TfrmEnterEditMaterialItem(TSettingsList &settings, const TSystemOptions &options,
                                                     QWidget *owner)
    : QDialog(owner), settings_(settings), options_(options) {
    setObjectName("frmEnterEditMaterialItem");
    setWindowTitle("Enter / Edit Material Item");
    // No title-bar buttons: the form closes only through OK and Cancel. Its size is that of
    // the layout of each use, so it is never maximised, nor restored maximised from settings
    // stored before.
    SetBorderIcons(this, TBorderIcons::None);
    CreateControls();
    FormCreate();
}

void TfrmEnterEditMaterialItem::CreateControls() {
    // The control's number is the index into controls_, validators_, captions_, captions2_ and
    // indicators_, so the enumeration has to run from 0 to EntryControlCount - 1 without gaps.
    for (int i = 0; i < EntryControlCount; ++i) {
        const C control = static_cast<C>(i);
        QWidget *widget = nullptr;
        if (IsDropDownList(control)) {
            auto *combo = new QComboBox(this);
            for (const std::string &entry : standardLists_.List(control).Items)
                combo->addItem(AnsiToQString(entry));
            // Adding the first entry makes Qt select it; this returns the list to no selection.
            combo->setCurrentIndex(-1);
            widget = combo;
        } else {
            auto *edit = new QLineEdit(this);
            auto *validator =
                new TEntryTextValidator(EntryControlMaxLength(control, options_.MiscTextInDescriptionColumn),
                                        control == C::Sequence, edit);
            edit->setValidator(validator);
            validators_[static_cast<std::size_t>(i)] = validator;
            widget = edit;
        }
        widget->setObjectName(EntryControlName(control));
        // Keys and focus changes of every entry control pass through eventFilter first.
        widget->installEventFilter(this);
        widget->hide();
        controls_[static_cast<std::size_t>(i)] = widget;
        // Drops the name's prefix, two characters for a list and three for an edit, to form the
        // label names. substr() raises if a control name is shorter than its prefix.
        const std::string name =
            std::string(EntryControlName(control)).substr(IsDropDownList(control) ? 2 : 3);
        captions_[static_cast<std::size_t>(i)] = new QLabel(this);
        captions_[static_cast<std::size_t>(i)]->setObjectName(QString::fromStdString("lbl" + name));
        captions2_[static_cast<std::size_t>(i)] = new QLabel(this);
        captions2_[static_cast<std::size_t>(i)]->setObjectName(QString::fromStdString("lbl" + name + "2"));
        indicators_[static_cast<std::size_t>(i)] = new QLabel(this);
        indicators_[static_cast<std::size_t>(i)]->setObjectName(
            QString::fromStdString("lbl" + name + "Units"));
        for (QLabel *label : {captions_[static_cast<std::size_t>(i)], captions2_[static_cast<std::size_t>(i)],
                              indicators_[static_cast<std::size_t>(i)]})
            label->hide();
    }
    lblPriceUnit = new QLabel("per Unit", this);
    lblPriceUnit->setObjectName("lblPerUnit");
    lblPriceUnit->hide();
    btnOk = new QPushButton("&Ok", this);
    btnOk->setObjectName("btnOk");
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    connect(btnOk, &QPushButton::clicked, this, Guarded([this] { btnOkClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));
}

void TfrmEnterEditMaterialItem::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    // The limits of typing and the last standard entry of each list are set with the
    // controls; the short misc-description mode is read then.
    ModelessDialogFinished = true;
    // With this set, FormShow does not call Grunt. A caller that shows the form modally has to
    // clear it first, and any other has to call Grunt itself.
    DialogIsBeingUsedInModelessFashion = true;
}

// Gives null for a drop-down list, as List() does for an edit, so callers test IsDropDownList or
// name a control of known kind.
QLineEdit *TfrmEnterEditMaterialItem::Edit(TEntryControl control) const {
    return qobject_cast<QLineEdit *>(Control(control));
}

QComboBox *TfrmEnterEditMaterialItem::List(TEntryControl control) const {
    return qobject_cast<QComboBox *>(Control(control));
}

// Built afresh on each call, so the job members have to be set before Grunt and stay unchanged
// until OK, or the item would be shown and checked under different settings.
TEntryJobSettings TfrmEnterEditMaterialItem::JobSettings() const {
    TEntryJobSettings job;
    job.InchesJob = inches_job;
    job.MetricJob = metric_job;
    job.DefaultSequence = default_sequence;
    job.DefaultGradePrefix = default_grade_prefix;
    job.DefaultGrade = default_grade;
    job.DefaultGradeSuffix = default_grade_suffix;
    job.PriceUnit = PriceUnit;
    job.MiscTextInDescriptionColumn = options_.MiscTextInDescriptionColumn;
    job.CustomAluminumIBeamSizes = options_.CustomAluminumIBeamSizes;
    return job;
}

// Reads every control, hidden ones included, so fields outside the current layout keep their
// content. A list without a selection gives ItemIndex -1.
TMaterialItemEntryFields TfrmEnterEditMaterialItem::EntryFields() const {
    TMaterialItemEntryFields fields;
    for (int i = 0; i < EntryControlCount; ++i) {
        const C control = static_cast<C>(i);
        if (IsDropDownList(control)) {
            const QComboBox *combo = List(control);
            TDropDownList &list = fields.List(control);
            // Any entries the new structure starts with are dropped: the result mirrors what the
            // combo box holds now, including an entry added for an import.
            list.Items.clear();
            for (int k = 0; k < combo->count(); ++k)
                list.Items.push_back(QStringToAnsi(combo->itemText(k)));
            list.ItemIndex = combo->currentIndex();
        } else {
            fields.Text(control) = QStringToAnsi(Edit(control)->text());
        }
    }
    return fields;
}

void TfrmEnterEditMaterialItem::SetEntryFields(const TMaterialItemEntryFields &fields) {
    for (int i = 0; i < EntryControlCount; ++i) {
        const C control = static_cast<C>(i);
        if (IsDropDownList(control)) {
            QComboBox *combo = List(control);
            const TDropDownList &list = fields.List(control);
            // The combo box is refilled only if its entries differ from the wanted ones in number
            // or text.
            bool same = combo->count() == static_cast<int>(list.Items.size());
            for (int k = 0; same && k < combo->count(); ++k)
                same = QStringToAnsi(combo->itemText(k)) == list.Items[static_cast<std::size_t>(k)];
            if (!same) {
                combo->clear();
                for (const std::string &entry : list.Items)
                    combo->addItem(AnsiToQString(entry));
            }
            // An index past the end becomes no selection: in a list of 5 entries, index 5 gives
            // -1.
            combo->setCurrentIndex(list.ItemIndex < combo->count() ? list.ItemIndex : -1);
        } else {
            QLineEdit *edit = Edit(control);
            const QString text = AnsiToQString(fields.Text(control));
            // Raised before the text is set, so the validator accepts a text longer than the
            // typing limit. The cast holds because each edit was given this validator in
            // CreateControls.
            static_cast<TEntryTextValidator *>(validators_[static_cast<std::size_t>(i)])
                ->AllowLength(static_cast<int>(text.size()));
            if (edit->text() != text)
                edit->setText(text);
        }
    }
}

void TfrmEnterEditMaterialItem::PopulateGUIControlsFromImportLine(int32_t MaterialType) {
    // The populator is optional; without one the controls keep what the item gave them.
    if (ImportLinePopulator)
        ImportLinePopulator(*this, MaterialType);
}

void TfrmEnterEditMaterialItem::PlaceControls(const TEntryFormLayout &layout) {
    const int left = 12;
    const int firstTop = 12;
    const int rowHeight = 40;
    // The first field of every row starts in one column, right of the widest first caption
    // ("Camber / MO" is wider than the others), so that the edits line up.
    int captionColumn = 84;
    // A first pass finds the common column. A caption 80 pixels wide makes it 95, while one of 60
    // would need only 75 and leaves the minimum of 84. Rows that start with a two-line caption are
    // left out and may push their own field further right below.
    for (const auto &row : layout.Rows) {
        if (row.empty() || !row.front().Caption2.empty())
            continue;
        QLabel *caption = captions_[static_cast<std::size_t>(row.front().Control)];
        caption->setText(AnsiToQString(row.front().Caption));
        caption->adjustSize();
        captionColumn = std::max(captionColumn, caption->width() + 15);
    }
    int top = firstTop;
    int right = 0;
    QWidget *last = nullptr; // the field the buttons go below
    for (const auto &row : layout.Rows) {
        int x = left;
        bool first = true;
        for (const TEntryFieldLayout &field : row) {
            const auto i = static_cast<std::size_t>(field.Control);
            QWidget *widget = controls_[i];
            const bool list = IsDropDownList(field.Control);
            QLabel *caption = captions_[i];
            int labelWidth = 0;
            if (field.Caption2.empty()) {
                ShowLabel(caption, field.Caption, x, top + (list ? 2 : 3));
                labelWidth = caption->width();
            } else {
                // The two lines straddle the usual caption position, one above and one below it.
                ShowLabel(caption, field.Caption, x, top - 6);
                ShowLabel(captions2_[i], field.Caption2, x, top + 10);
                labelWidth = std::max(caption->width(), captions2_[i]->width());
            }
            // Only the first field of a row uses the common column. With a column of 84 it starts
            // at 12 + 84 = 96; if it is 80 wide and has no indicator, its right edge is 175 and
            // the next caption starts at 205.
            const int editLeft = first ? x + std::max(captionColumn, labelWidth + 15) : x + labelWidth + 15;
            widget->setGeometry(editLeft, top, ControlWidth(field.Control), widget->sizeHint().height());
            widget->setToolTip(AnsiToQString(field.Hint));
            widget->show();
            int fieldRight = widget->geometry().right();
            if (!field.Indicator.empty()) {
                ShowLabel(indicators_[i], field.Indicator, fieldRight + 5, top + 3);
                fieldRight = indicators_[i]->geometry().right();
            }
            // The unit text follows the price and its indicator, and counts towards the width of
            // the row.
            if (field.Control == C::Price && !layout.PriceUnitLabel.empty()) {
                ShowLabel(lblPriceUnit, layout.PriceUnitLabel, fieldRight + 5, top + 3);
                fieldRight = lblPriceUnit->geometry().right();
            }
            right = std::max(right, fieldRight);
            x = fieldRight + 30;
            first = false;
            // The buttons hang below the field hours or, in a layout without them, below the
            // price.
            if (field.Control == C::FieldHours || (field.Control == C::Price && !layout.Find(C::FieldHours)))
                last = widget;
        }
        top += rowHeight;
    }

    // With neither field present the buttons follow the last row: three rows leave top at 12 + 3 *
    // 40 = 132, which puts them at 167.
    const int buttonTop = (last ? last->geometry().bottom() : top) + 35;
    btnOk->setGeometry(left + captionColumn, buttonTop, 90, btnOk->sizeHint().height());
    btnCancel->setGeometry(btnOk->geometry().right() + 20, buttonTop, 90, btnCancel->sizeHint().height());
    btnOk->show();
    btnCancel->show();
    right = std::max(right, btnCancel->geometry().right());

    QWidget *previous = nullptr;
    // setTabOrder links two widgets at a time, so the chain is built pair by pair and then closed
    // with OK and Cancel.
    for (C control : layout.TabSequence()) {
        QWidget *widget = Control(control);
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
    if (previous)
        setTabOrder(previous, btnOk);
    setTabOrder(btnOk, btnCancel);

    // The size belongs to this layout; the user cannot change it, and the next use sets it again.
    setFixedSize(right + 20, btnOk->geometry().bottom() + 16);
}

void TfrmEnterEditMaterialItem::Grunt() {
    ItemErrorCode = 0;
    FormCloseAllowed = false;
    ModelessDialogFinished = false;
    UserCanceled = false;

    // PlaceControls only shows what its layout needs, so whatever the previous use left visible is
    // hidden first. The buttons stay.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QPushButton *>(child))
            child->hide();
    // Kept apart from the edit, so the check at OK can compare the typed mark with the one the
    // item came with.
    markBeforeEditing_ = MaterialItem.PieceMark;

    const TEntryJobSettings job = JobSettings();
    const TEntryFormLayout layout = MaterialItemEntryLayout(MaterialItem.MaterialType, UsageMode, job);
    setWindowTitle(AnsiToQString(layout.Caption));

    // Starts from the present controls, so the filling step sees the drop-down entries as they are
    // now.
    TMaterialItemEntryFields fields = EntryFields();
    FillEntryFieldsFromItem(MaterialItem, UsageMode, job, fields, ListView1);
    SetEntryFields(fields);
    PlaceControls(layout);
    if (!AutomaticEntryMode)
        Control(C::PieceMark)->setFocus();
    RestoreFormPlacement(this, settings_, false, false, true, false, false);

    // Comes after the item's own values are in the controls, so what the import line supplies
    // replaces them.
    if (UsageMode == TEnterEditImportMode::ImportExternalItem)
        PopulateGUIControlsFromImportLine(MaterialItem.MaterialType);

    // A caller's busy cursor must not stay over a form that asks the user for something.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(Qt::ArrowCursor);
    // Interactive use lays out from inside the show event, where running events could end
    // the dialog before its modal loop has begun; only invisible use lets them run here.
    if (AutomaticEntryMode) {
        // Pending events run before OK is pressed on the user's behalf; the outcome is therefore
        // known when Grunt returns, unless an error brought up the form.
        ProcessPendingEvents();
        btnOkClick();
    }
    // The row serves one use only and must not reach the next item.
    ListView1 = TListRow();
}

void TfrmEnterEditMaterialItem::TransferGUIDataToMaterialItem(TMaterialItem &ItemInfo, int32_t &Error) {
    TMaterialItemEntryFields fields = EntryFields();
    // The qualified name calls the free function rather than this method. It may rewrite the leg
    // and face texts, which go back into the edits below.
    twk::TransferGUIDataToMaterialItem(fields, JobSettings(), ItemInfo, Error);
    for (C control : {C::Leg1, C::Leg2, C::FaceA, C::FaceB})
        Edit(control)->setText(AnsiToQString(fields.Text(control)));
}

void TfrmEnterEditMaterialItem::btnOkClick() {
    // An invisible automatic run must not overwrite the position stored from a form the user has
    // moved.
    if (isVisible())
        SaveFormPlacement(this, settings_);

    TMaterialItemEntryFields fields = EntryFields();
    TEntryOkContext context;
    context.MaterialType = MaterialItem.MaterialType;
    context.UsageMode = UsageMode;
    context.MarkBeforeEditing = markBeforeEditing_;
    // Without an open job the shipped-mark data keep their defaults and the normal mark scheme is
    // assumed. The pointers lead into the open job, which has to stay in place during the check.
    if (OpenJob) {
        context.ShippedMarkCount = OpenJob->ShippedMarkCount;
        context.ShippedMarks = &OpenJob->ShippedMarks;
        context.ShippedQuantities = &OpenJob->ShippedQuantities;
    }
    context.NormalMarkScheme = OpenJob ? OpenJob->normal_mark_scheme : true;
    context.RedundantMajorPieceMarkToWatchFor = RedundantMajorPieceMarkToWatchFor;
    context.RedundantMajorMarkQuantityToWatchFor = RedundantMajorMarkQuantityToWatchFor;
    context.SDS2MajorMarkCorrectionMode = SDS2MajorMarkCorrectionMode;
    const TEntryOkOutcome outcome = CheckMaterialItemEntry(fields, JobSettings(), context);
    // Written back whether or not the check passed, so the user sees the texts in the form in
    // which they were judged.
    for (C control : {C::Leg1, C::Leg2, C::FaceA, C::FaceB})
        Edit(control)->setText(AnsiToQString(fields.Text(control)));

    ItemErrorCode = outcome.ErrorCode;
    // Only ever raised here, so an outcome without the request does not clear an earlier one.
    if (outcome.MarkPreviousItemForDeletion)
        MarkPreviousItemForDeletion = true;
    // On an error the method returns without FinishUse: MaterialItem is unchanged,
    // ModelessDialogFinished stays false and the user can correct the entry and press OK again.
    if (outcome.ErrorCode != 0) {
        if (AutomaticEntryMode) {
            RestoreFormPlacement(this, settings_, false, false, true, false, false);
            // Modal from the start: the caller waits for the answer in the dialog's own loop.
            setWindowModality(Qt::ApplicationModal);
            show();
            ProcessPendingEvents();
        }
        ShowMaterialItemError(outcome.ErrorCode, CurrentPrompt());
        return;
    }
    MaterialItem = outcome.Item;
    FinishUse(false);
}

void TfrmEnterEditMaterialItem::btnCancelClick() {
    if (isVisible())
        SaveFormPlacement(this, settings_);
    // MaterialItem is not written on this path, so the caller still has the item it passed in.
    UserCanceled = true;
    FinishUse(true);
}

void TfrmEnterEditMaterialItem::FinishUse(bool canceled) {
    // Both flags are set before the form is hidden or ended, so closing is already permitted and a
    // waiting caller sees the use as finished.
    FormCloseAllowed = true;
    ModelessDialogFinished = true;
    // An import may have added an entry to a list; it is taken out so that the next item does not
    // offer it.
    if (UsageMode == TEnterEditImportMode::ImportExternalItem)
        RemoveExtraDropDownItems();
    // An automatic run only hides the form and sets no dialog result; its outcome is read from the
    // members.
    if (AutomaticEntryMode) {
        HideAllDataEntryComponents();
        hide();
    } else {
        QDialog::done(canceled ? QDialog::Rejected : QDialog::Accepted);
    }
}

void TfrmEnterEditMaterialItem::RemoveExtraDropDownItems() {
    for (C control : {C::BoltDiameter, C::MeshType, C::PipeStrength, C::PriceUnit, C::RebarSize}) {
        QComboBox *combo = List(control);
        // One past the last standard entry. With LastStandardIndex 6 the extra entry is number 7,
        // removed if the list holds at least 8 entries; a list of 7 is left alone. One entry at
        // most is removed per list.
        const int extra = standardLists_.List(control).LastStandardIndex + 1;
        if (combo->count() > extra)
            combo->removeItem(extra);
    }
}

void TfrmEnterEditMaterialItem::HideAllDataEntryComponents() {
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QPushButton *>(child))
            child->hide();
    ProcessPendingEvents();
}

void TfrmEnterEditMaterialItem::KeyHandlerCommonToAllEditBoxes(QLineEdit *, char &key) {
    if (key != '\r')
        return;
    // Zero tells HandleFormKey that the key is used up; Enter moves to the next field instead of
    // pressing a button.
    key = 0;
    focusNextPrevChild(true);
}

void TfrmEnterEditMaterialItem::FormShow() {
    // A second show event must not run Grunt again, since that would refill the controls over what
    // the user has typed.
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    if (!DialogIsBeingUsedInModelessFashion)
        Grunt();
}

void TfrmEnterEditMaterialItem::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

// Does not go on to the base class, so a close request never turns into reject(); FormCloseQuery
// alone decides.
void TfrmEnterEditMaterialItem::closeEvent(QCloseEvent *event) {
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TfrmEnterEditMaterialItem::reject() {
    // Esc therefore counts as Cancel. FinishUse ends through QDialog::done, so this does not call
    // itself.
    RunGuarded([this] { btnCancelClick(); });
}

void TfrmEnterEditMaterialItem::keyPressEvent(QKeyEvent *event) {
    // The dialog itself is neither an edit nor a list, so for keys that arrive here only the
    // form's own handling applies.
    if (HandleFormKey(this, event))
        return;
    QDialog::keyPressEvent(event);
}

bool TfrmEnterEditMaterialItem::eventFilter(QObject *watched, QEvent *event) {
    bool handled = false;
    RunGuarded([&] {
        if (event->type() == QEvent::FocusIn) {
            if (auto *list = qobject_cast<QComboBox *>(watched))
                DropDownListComboBoxOnEnterHandler(list);
        } else if (event->type() == QEvent::KeyPress) {
            handled = HandleFormKey(watched, static_cast<QKeyEvent *>(event));
        }
    });
    // Returning true keeps the key from the control. If the handler raises, handled is still false
    // and the control gets the key as usual.
    return handled || QDialog::eventFilter(watched, event);
}

void TfrmEnterEditMaterialItem::FormKeyDown(int32_t &key, TShiftState shift) {
    // Told of every key press before anything else, so the list handling knows the shift state
    // when a list key follows.
    dropDownKeys_.FormKeyDown(shift);
    if (KeyPressesOk(key, shift)) {
        key = 0;
        btnOkClick();
    }
}

bool TfrmEnterEditMaterialItem::EditKeyDown(QLineEdit *edit, const QKeyEvent *event) {
    // Without an open job an empty set of function key texts is used.
    return HandleFunctionKeyInEditBox(OpenJob ? OpenJob->FunctionKeyTexts : TFunctionKeyTexts{}, edit, event);
}

void TfrmEnterEditMaterialItem::DropDownListComboBoxOnEnterHandler(QComboBox *) {
    dropDownKeys_.ListEntered();
}

void TfrmEnterEditMaterialItem::DropDownListKeyDown(QComboBox *, int32_t &key) {
    dropDownKeys_.ListKeyDown(key);
}

void TfrmEnterEditMaterialItem::DropDownListComboBoxOnKeyPressHandler(QComboBox *, char &key) {
    const TFocusMove move = dropDownKeys_.ListKeyPress(key);
    if (move != TFocusMove::None)
        focusNextPrevChild(move == TFocusMove::Next);
}

// One key press as the form and then the control see it: key-down, then the character.
bool TfrmEnterEditMaterialItem::HandleFormKey(QObject *watched, QKeyEvent *event) {
    // Qt reports Shift+Tab as a key of its own, so the shift is added by hand in case the
    // modifiers lack it.
    const bool backtab = event->key() == Qt::Key_Backtab;
    int32_t key = VirtualKeyFromQtKey(event->key());
    FormKeyDown(key, ShiftStateFromQt(event->modifiers()) | (backtab ? ssShift : 0u));
    // FormKeyDown sets the key to zero when it pressed OK. An Insert used that way stops here and
    // does not reach the control as well.
    if (key == 0 && VirtualKeyFromQtKey(event->key()) == VK_INSERT)
        return true;
    if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
        if (EditKeyDown(edit, event))
            return true;
        // Ordinary typing goes on to the edit. An Enter that already pressed OK is now zero and
        // does not move the focus too.
        if (key != VK_RETURN)
            return false;
        char character = '\r';
        KeyHandlerCommonToAllEditBoxes(edit, character);
        return character == 0;
    }
    auto *list = qobject_cast<QComboBox *>(watched);
    // Lists handle only Tab and Enter here; arrows and letters are left to the combo box.
    if (list == nullptr || (key != VK_TAB && key != VK_RETURN))
        return false;
    // Remembered before the key-down handler, which receives the key by reference and may change
    // it.
    const bool tab = key == VK_TAB;
    DropDownListKeyDown(list, key);
    char character = tab ? '\t' : '\r';
    DropDownListComboBoxOnKeyPressHandler(list, character);
    // The Tab became an Enter, which the list sees next.
    if (tab)
        DropDownListComboBoxOnKeyPressHandler(list, character);
    // Reported as handled even if the focus stayed, so Qt does not act on the same Tab or Enter a
    // second time.
    return true;
}

} // namespace twk
