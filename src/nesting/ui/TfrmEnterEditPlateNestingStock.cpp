/*
 * Edits one stock entry for plate or bar grating in a single form whose controls are created once
 * and then arranged by Grunt for the material type in StockPlate. Grunt fills the fields, and in
 * automatic mode it presses Ok itself instead of waiting for the user. Ok turns the texts into a
 * new record and replaces StockPlate only if the check finds no error; both Ok and Cancel end in
 * Finish, which sets the state flags and emits Finished. Keys typed in the entry controls pass
 * through eventFilter first, which translates them to virtual-key codes and hands them to the key
 * handlers.
 */
#include "nesting/ui/TfrmEnterEditPlateNestingStock.h"

#include "core/ItemMessages.h"
#include "core/UserSettings.h"
#include "core/ui/DialogKit.h"
#include "core/ui/FormSettings.h"
#include "core/ui/FunctionKeysEditBox.h"
#include "materials/EnterEditMaterialItemFields.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace twk {

namespace {

constexpr int kCaptionLeft = 16;
constexpr int kBoxWidth = 120;
constexpr int kRowHeight = 32;

QLineEdit *NewEdit(QWidget *parent, const char *name, const char *hint = nullptr) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (hint)
        edit->setToolTip(hint);
    return edit;
}

} // namespace

TfrmEnterEditPlateNestingStock::TfrmEnterEditPlateNestingStock(TSettingsList &settings, QWidget *owner)
    : QDialog(owner), settings_(settings) {
    setObjectName("frmEnterEditPlateNestingStock");
    setWindowTitle("Enter / Edit Plate-Nesting Stock");
    SetBorderIcons(this, TBorderIcons::None);
    edtQuantity = NewEdit(this, "edtQuantity");
    edtThickness = NewEdit(this, "edtThickness", "Examples: 1/4, 1/2, etc.");
    edtWidth = NewEdit(this, "edtWidth", "Examples: 24, 32 1/2, etc.");
    edtBearingBarDepthHeight = NewEdit(this, "edtBearingBarDepthHeight", "Examples: 3/4, 1 1/2, etc.");
    edtBearingBarWidthThickness = NewEdit(this, "edtBearingBarWidthThickness", "Examples: 1/8, 3/16, etc.");
    cbMeshType = new QComboBox(this);
    cbMeshType->setObjectName("cbMeshType");
    for (const std::string &entry : MeshTypeListEntries())
        cbMeshType->addItem(AnsiToQString(entry));
    edtGratingWidth = NewEdit(this, "edtGratingWidth", "Examples: 12 3/4, 15 11/16, 48, etc.");
    edtLength = NewEdit(this, "edtLength");
    edtGrade = NewEdit(this, "edtGrade");
    edtCamber = NewEdit(this, "edtCamber", "Examples: 1/2, 1 1/4, 15 11/16, etc.");
    edtKerf = NewEdit(this, "edtKerf");
    // The order is fixed: the enum in Grunt uses these positions as indices. A row added or moved
    // here must be added or moved there too.
    rows_ = {NewRow(edtQuantity, "Quantity", nullptr, false),
             NewRow(edtThickness, "Thickness", nullptr, false),
             NewRow(edtWidth, "Width", nullptr, true),
             NewRow(edtBearingBarDepthHeight, "Bearing Bar", "Depth / Height", true),
             NewRow(edtBearingBarWidthThickness, "Bearing Bar", "Width / Thickness", true),
             NewRow(cbMeshType, "Mesh", "Type", false),
             NewRow(edtGratingWidth, "Grating", "Width", true),
             NewRow(edtLength, "Length", nullptr, false),
             NewRow(edtGrade, "Grade", nullptr, false),
             NewRow(edtCamber, "Camber / MO", nullptr, true),
             NewRow(edtKerf, "Kerf :", nullptr, false)};
    grpFlips = NewGroup(this, "grpFlips", "Flipping of Rectangular Plates within Stock");
    rbAllowFlips = new QRadioButton("Allow rectangles to be flipped within stock", grpFlips);
    rbAllowFlips->setObjectName("rbAllowFlips");
    rbDoNotAllowFlips =
        new QRadioButton("Do not flip rectangles (always maintain original orientation)", grpFlips);
    rbDoNotAllowFlips->setObjectName("rbDoNotAllowFlips");
    StackInColumn(grpFlips, {rbAllowFlips, rbDoNotAllowFlips});
    btnOk = NewButton(this, "btnOk", "&Ok");
    btnOk->setDefault(true);
    btnCancel = NewButton(this, "btnCancel", "Cancel");
    // The filter sits on the entry controls and radio buttons only. Ok and Cancel keep Qt's own
    // key handling.
    for (const TRow &row : rows_)
        row.Control->installEventFilter(this);
    for (QWidget *radio : {static_cast<QWidget *>(rbAllowFlips), static_cast<QWidget *>(rbDoNotAllowFlips)})
        radio->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, Guarded([this] { btnOkClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));
    FormCreate();
}

// Builds the labels that go with a control. A second caption or an inch mark that isn't wanted
// stays null, and PlaceRow tests for that.
TfrmEnterEditPlateNestingStock::TRow TfrmEnterEditPlateNestingStock::NewRow(QWidget *control,
                                                                            const char *caption,
                                                                            const char *caption2,
                                                                            bool inches) {
    TRow row{control, new QLabel(caption, this), caption2 ? new QLabel(caption2, this) : nullptr,
             inches ? new QLabel("in.", this) : nullptr};
    return row;
}

// Modeless use is the default, and there the caller has to run Grunt itself. For modal use
// DialogIsBeingUsedInModelessFashion must be cleared before the first show, so that FormShow runs
// Grunt.
void TfrmEnterEditPlateNestingStock::FormCreate() {
    ModelessDialogFinished = true;
    DialogIsBeingUsedInModelessFashion = true;
    FormCloseAllowed = false;
    OnShowEventPreviouslyEncountered = false;
}

TDefaultGrades TfrmEnterEditPlateNestingStock::Defaults() const {
    return {default_grade_prefix, default_grade, default_grade_suffix};
}

void TfrmEnterEditPlateNestingStock::PlaceRow(const TRow &row, int x, int top) {
    const int captionWidth = 110;
    // Two captions straddle the box: for a row at 100 they start at 92 and 110 beside a box from
    // 100 to 124. A single caption starts at 103.
    row.Caption->setGeometry(x, top + (row.Caption2 ? -8 : 3), captionWidth, 18);
    row.Caption->show();
    if (row.Caption2) {
        row.Caption2->setGeometry(x, top + 10, captionWidth, 18);
        row.Caption2->show();
    }
    row.Control->setGeometry(x + captionWidth, top, kBoxWidth, 24);
    row.Control->show();
    if (row.Inches) {
        row.Inches->setGeometry(x + captionWidth + kBoxWidth + 5, top + 3, 24, 18);
        row.Inches->show();
    }
}

// Reads every field, including those hidden for the current material type. Nothing is checked
// here; that is left to CheckPlateStockEntry.
TPlateStockEntryTexts TfrmEnterEditPlateNestingStock::EntryTexts() const {
    TPlateStockEntryTexts texts;
    auto text = [](const QLineEdit *edit) { return QStringToAnsi(edit->text()); };
    texts.Quantity = text(edtQuantity);
    texts.Length = text(edtLength);
    texts.Grade = text(edtGrade);
    texts.Thickness = text(edtThickness);
    texts.Width = text(edtWidth);
    texts.BearingBarDepth = text(edtBearingBarDepthHeight);
    texts.BearingBarThickness = text(edtBearingBarWidthThickness);
    // With no list entry selected the mesh type is empty, which SetEntryTexts turns back into no
    // selection.
    texts.MeshType =
        cbMeshType->currentIndex() >= 0 ? QStringToAnsi(cbMeshType->currentText()) : std::string();
    texts.GratingWidth = text(edtGratingWidth);
    texts.Camber = text(edtCamber);
    texts.Kerf = text(edtKerf);
    texts.AllowFlips = rbAllowFlips->isChecked();
    return texts;
}

void TfrmEnterEditPlateNestingStock::SetEntryTexts(const TPlateStockEntryTexts &texts) {
    edtQuantity->setText(AnsiToQString(texts.Quantity));
    edtLength->setText(AnsiToQString(texts.Length));
    edtGrade->setText(AnsiToQString(texts.Grade));
    edtThickness->setText(AnsiToQString(texts.Thickness));
    edtWidth->setText(AnsiToQString(texts.Width));
    edtBearingBarDepthHeight->setText(AnsiToQString(texts.BearingBarDepth));
    edtBearingBarWidthThickness->setText(AnsiToQString(texts.BearingBarThickness));
    // findText gives -1 for a text that isn't in the list, so an unknown mesh type also leaves the
    // list without a selection.
    cbMeshType->setCurrentIndex(texts.MeshType.empty() ? -1
                                                       : cbMeshType->findText(AnsiToQString(texts.MeshType)));
    edtGratingWidth->setText(AnsiToQString(texts.GratingWidth));
    edtCamber->setText(AnsiToQString(texts.Camber));
    edtKerf->setText(AnsiToQString(texts.Kerf));
    (texts.AllowFlips ? rbAllowFlips : rbDoNotAllowFlips)->setChecked(true);
}

// Prepares the form for one entry, and can run again for the next one. StockPlate, UsageMode and
// AutomaticEntryMode must be set beforehand, since the caption, the fields and the layout all
// follow from them. The order matters: the texts go in before the radio buttons are examined, and
// the automatic Ok comes last, when the form is complete.
void TfrmEnterEditPlateNestingStock::Grunt() {
    ItemErrorCode = 0;
    FormCloseAllowed = false;
    ModelessDialogFinished = false;
    UserCanceled = false;
    const int type = StockPlate.mattype;
    const bool grating = type == mtBarGrating;
    setWindowTitle(AnsiToQString(PlateStockEntryCaption(UsageMode, type)));
    SetEntryTexts(PlateStockEntryTextsFor(StockPlate, UsageMode));

    // Everything but the buttons is hidden first and PlaceRow shows what it places, so no row of
    // an earlier material type remains.
    HideDataEntryControls();
    enum { Quantity, Thickness, Width, Depth, BarThickness, Mesh, GratingWidth, Length, Grade, Camber, Kerf };
    int top = 16;
    std::vector<QWidget *> tabs;
    // Rows are placed in the order the user should visit them, because each call also appends the
    // control to the tab sequence.
    auto place = [&](int index, int x, int y) {
        PlaceRow(rows_[static_cast<std::size_t>(index)], x, y);
        tabs.push_back(rows_[static_cast<std::size_t>(index)].Control);
    };
    place(Quantity, kCaptionLeft, top);
    if (!grating) {
        top += 40;
        place(Thickness, kCaptionLeft, top);
        const QRect box = edtThickness->geometry();
        // Width shares the line with Thickness. That box covers 126 to 245, so the Width caption
        // starts at 275 and its box at 385.
        place(Width, box.right() + 30, top);
    } else {
        for (int index : {Depth, BarThickness, Mesh, GratingWidth}) {
            top += kRowHeight;
            place(index, kCaptionLeft, top);
        }
    }
    // For a plate the rows end up at 16, 56 (Thickness and Width), 88, 120, 160 (Camber) and 200
    // (Kerf). For bar grating they run from 16 to 208 in steps of 32, with Kerf at 248 and no
    // Camber row.
    top += kRowHeight;
    place(Length, kCaptionLeft, top);
    top += kRowHeight;
    place(Grade, kCaptionLeft, top);
    if (!grating) {
        top += 40;
        place(Camber, kCaptionLeft, top);
    }
    top += 40;
    place(Kerf, kCaptionLeft, top);
    QRadioButton *chosen = rbAllowFlips->isChecked() ? rbAllowFlips : rbDoNotAllowFlips;
    // Only the button chosen at this point takes the focus, which makes the pair a single tab
    // stop. The other one can still be clicked.
    rbAllowFlips->setFocusPolicy(chosen == rbAllowFlips ? Qt::StrongFocus : Qt::NoFocus);
    rbDoNotAllowFlips->setFocusPolicy(chosen == rbDoNotAllowFlips ? Qt::StrongFocus : Qt::NoFocus);
    grpFlips->setGeometry(kCaptionLeft, top + 32, 460, 80);
    grpFlips->show();
    rbAllowFlips->show();
    rbDoNotAllowFlips->show();
    tabs.push_back(chosen);
    // The group starts 32 below the Kerf row's top and is 80 high. This puts the buttons 138 below
    // that top, 26 clear of the group.
    const int buttonTop = edtKerf->geometry().bottom() + 35 + 80;
    btnOk->setGeometry(kCaptionLeft + 110, buttonTop, 90, 28);
    btnCancel->setGeometry(btnOk->geometry().right() + 20, buttonTop, 90, 28);
    tabs.push_back(btnOk);
    tabs.push_back(btnCancel);
    for (std::size_t i = 1; i < tabs.size(); ++i)
        setTabOrder(tabs[i - 1], tabs[i]);
    setFixedSize(std::max(500, edtWidth->isVisible() ? edtWidth->geometry().right() + 60 : 500),
                 btnOk->geometry().bottom() + 50);
    if (!AutomaticEntryMode)
        edtQuantity->setFocus();

    RestoreFormPlacement(this, settings_, false, false, true, false, false);
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(Qt::ArrowCursor);
    // Takes the same path as a click, so automatic entries pass the same check. By the time Grunt
    // returns, the entry may already be finished and Finished emitted.
    if (AutomaticEntryMode)
        btnOkClick();
}

void TfrmEnterEditPlateNestingStock::TransferGUIDataToStockPlate(StockPlateRecord &ItemInfo, int32_t &Error) {
    // The twk:: is needed: inside the class the plain name finds this member, not the free
    // function that does the work.
    twk::TransferGUIDataToStockPlate(EntryTexts(), StockPlate.mattype, Defaults(), ItemInfo, Error);
}

// Asks about camber combined with flips, checks the texts, then stores the result and finishes.
// Answering No, or an entry error, leaves the form open and StockPlate unchanged.
void TfrmEnterEditPlateNestingStock::btnOkClick() {
    const TPlateStockEntryTexts texts = EntryTexts();
    // An automatic run never stops for this question, even if the form has since been shown
    // because of an error.
    if (!AutomaticEntryMode && CamberWithFlipsNeedsQuestion(texts.Camber, texts.AllowFlips) &&
        !AskYesNo(CamberWithFlipsQuestion()))
        return;
    if (isVisible())
        SaveFormPlacement(this, settings_);
    // The check writes into a separate record, so a failed entry can't leave StockPlate half
    // changed.
    StockPlateRecord accepted;
    const int32_t error = CheckPlateStockEntry(texts, StockPlate.mattype, Defaults(), accepted);
    ItemErrorCode = error;
    if (error != 0) {
        // The automatic entry failed, so the form is brought up for the user to correct it.
        // AutomaticEntryMode stays set, and the next successful Ok therefore hides the form in
        // Finish instead of ending the dialog.
        if (AutomaticEntryMode) {
            RestoreFormPlacement(this, settings_, false, false, true, false, false);
            show();
        }
        ShowMaterialItemError(error, CurrentPrompt());
        return;
    }
    StockPlate = accepted;
    Finish(false);
}

void TfrmEnterEditPlateNestingStock::btnCancelClick() {
    if (isVisible())
        SaveFormPlacement(this, settings_);
    UserCanceled = true;
    Finish(true);
}

// Common end of Ok and Cancel. An automatic run only hides the form and gives no dialog result, so
// UserCanceled is what tells the two apart there.
void TfrmEnterEditPlateNestingStock::Finish(bool canceled) {
    FormCloseAllowed = true;
    ModelessDialogFinished = true;
    if (AutomaticEntryMode) {
        HideAllDataEntryComponents();
        hide();
        SaveFormPlacement(this, settings_);
    } else {
        QDialog::done(canceled ? QDialog::Rejected : QDialog::Accepted);
    }
    // Emitted last, so that a listener finds the flags, the error code and StockPlate in their
    // final state.
    Q_EMIT Finished();
}

void TfrmEnterEditPlateNestingStock::HideDataEntryControls() {
    // Only direct children are hidden; the radio buttons vanish with their group box. Ok and
    // Cancel are left out by the button test.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QPushButton *>(child))
            child->hide();
}

void TfrmEnterEditPlateNestingStock::HideAllDataEntryComponents() {
    HideDataEntryControls();
}

void TfrmEnterEditPlateNestingStock::KeyHandlerCommonToAllEditBoxes(QObject *, char &Key) {
    if (Key != '\r')
        return;
    // The zero tells eventFilter that the key has been used up.
    Key = 0;
    focusNextPrevChild(true);
}

void TfrmEnterEditPlateNestingStock::DropDownListComboBoxOnEnterHandler(QObject *) {
    dropDownKeys_.ListEntered();
}

void TfrmEnterEditPlateNestingStock::DropDownListComboBoxOnKeyPressHandler(QObject *, char &Key) {
    const TFocusMove move = dropDownKeys_.ListKeyPress(Key);
    if (move != TFocusMove::None)
        focusNextPrevChild(move == TFocusMove::Next);
}

void TfrmEnterEditPlateNestingStock::cbMeshTypeKeyDown(int32_t &Key) {
    dropDownKeys_.ListKeyDown(Key);
}

// The Shift state is recorded first, because the list's later Tab handling depends on it. A key
// that presses Ok is set to 0 so the caller can see it was taken.
void TfrmEnterEditPlateNestingStock::FormKeyDown(int32_t &Key, TShiftState Shift) {
    dropDownKeys_.FormKeyDown(Shift);
    if (KeyPressesOk(Key, Shift)) {
        Key = 0;
        btnOkClick();
    }
}

// Translates Qt key events for the form's handlers, in the order form, function keys, mesh list,
// then Enter. A return inside the lambda leaves only the lambda; the answer to Qt is carried out
// in handled.
bool TfrmEnterEditPlateNestingStock::eventFilter(QObject *watched, QEvent *event) {
    bool handled = false;
    RunGuarded([&] {
        if (event->type() == QEvent::FocusIn && watched == cbMeshType) {
            DropDownListComboBoxOnEnterHandler(watched);
            return;
        }
        if (event->type() != QEvent::KeyPress)
            return;
        auto *key = static_cast<QKeyEvent *>(event);
        const bool backtab = key->key() == Qt::Key_Backtab;
        // Qt reports Shift+Tab as a key of its own, Key_Backtab. It is turned back into Tab with
        // Shift set, which is what the handlers expect.
        int32_t code = backtab ? VK_TAB : VirtualKeyFromQtKey(key->key());
        FormKeyDown(code, ShiftStateFromQt(key->modifiers()) | (backtab ? ssShift : 0u));
        // An Insert that has pressed Ok is stopped here, so it doesn't go on to the edit box as
        // well.
        if (code == 0 && VirtualKeyFromQtKey(key->key()) == VK_INSERT) {
            handled = true;
            return;
        }
        if (auto *edit = qobject_cast<QLineEdit *>(watched);
            edit && HandleFunctionKeyInEditBox(FunctionKeyTexts ? *FunctionKeyTexts : TFunctionKeyTexts{},
                                               edit, key)) {
            handled = true;
            return;
        }
        if (watched == cbMeshType) {
            // Other keys are left to the combo box, so arrows and typed letters still pick an
            // entry.
            if (code != VK_TAB && code != VK_RETURN)
                return;
            // Remembered before the call below, which receives code by reference and may change
            // it.
            const bool tab = code == VK_TAB;
            cbMeshTypeKeyDown(code);
            char character = tab ? '\t' : '\r';
            DropDownListComboBoxOnKeyPressHandler(watched, character);
            // The Tab became an Enter, which the list sees next.
            if (tab)
                DropDownListComboBoxOnKeyPressHandler(watched, character);
            handled = true;
            return;
        }
        // Tab in the edit boxes and radio buttons is left to Qt, which follows the order set in
        // Grunt.
        if (code != VK_RETURN)
            return;
        char character = '\r';
        KeyHandlerCommonToAllEditBoxes(watched, character);
        // Consuming Enter matters: otherwise it would reach the dialog and press Ok, its default
        // button, instead of moving to the next field.
        handled = character == 0;
    });
    return handled || QDialog::eventFilter(watched, event);
}

// In modal use the first show starts the entry through Grunt; later shows do nothing.
void TfrmEnterEditPlateNestingStock::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    if (!DialogIsBeingUsedInModelessFashion)
        Grunt();
}

void TfrmEnterEditPlateNestingStock::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TfrmEnterEditPlateNestingStock::closeEvent(QCloseEvent *event) {
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

// Esc is treated as Cancel, so the placement is saved, UserCanceled is set and Finished is
// emitted. Finish closes through QDialog::done, so this doesn't call itself again.
void TfrmEnterEditPlateNestingStock::reject() {
    RunGuarded([this] { btnCancelClick(); });
}

} // namespace twk
